// Widgets for the controls that draw themselves: shapes, bevels and images.
// Each keeps a copy of what it draws, set by the form's sync, so painting
// never reaches into the model.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "ui/Ui.h"

namespace ui {

class ShapeWidget : public QWidget {
public:
    struct Look {
        TColor pen = clBlack;
        int penWidth = 1;
        TColor brush = clWhite;
        bool hatched = false;
        bool operator==(const Look&) const = default;
    };
    explicit ShapeWidget(QWidget* parent);
    void SetLook(const Look& look);
    std::function<void(MouseButton, int x, int y)> onMouseDown;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Look look;
};

class BevelWidget : public QWidget {
public:
    explicit BevelWidget(QWidget* parent);
    void SetStyle(BevelStyle style);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    BevelStyle style = BevelStyle::Raised;
};

// A stand-in for a picture: a framed panel with the picture's name on it.
class ImageWidget : public QWidget {
public:
    explicit ImageWidget(QWidget* parent);
    void SetImageName(const std::string& name);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString imageName;
};

}  // namespace ui
