#include "ui/qt/ControlWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "ui/qt/PaintedControls.h"
#include "ui/qt/QtCanvas.h"

namespace ui {

namespace {

QWidget* CreateButton(QWidget& parent, ControlAction act)
{
    auto* button = new QPushButton(&parent);
    QObject::connect(button, &QPushButton::clicked, [act] { act([](Form& f, Control& c) { UserClick(f, c); }); });
    return button;
}

QWidget* CreateComboBox(QWidget& parent, ControlAction act)
{
    auto* combo = new QComboBox(&parent);
    QObject::connect(combo, &QComboBox::activated,
                     [act](int index) { act([index](Form& f, Control& c) { UserSelect(f, c, index); }); });
    return combo;
}

QWidget* CreateEdit(QWidget& parent, ControlAction act)
{
    auto* edit = new QLineEdit(&parent);
    QObject::connect(edit, &QLineEdit::textEdited, [act](const QString& text) {
        act([value = text.toStdString()](Form& f, Control& c) { UserEdit(f, c, value); });
    });
    return edit;
}

QWidget* CreateRadioButton(QWidget& parent, ControlAction act)
{
    auto* radio = new QRadioButton(&parent);
    // The model decides which button of the form is checked.
    radio->setAutoExclusive(false);
    QObject::connect(radio, &QRadioButton::clicked, [act] { act([](Form& f, Control& c) { UserClick(f, c); }); });
    return radio;
}

QWidget* CreateScrollBar(QWidget& parent, ControlAction act)
{
    auto* bar = new QScrollBar(Qt::Vertical, &parent);
    bar->setPageStep(1);
    QObject::connect(bar, &QScrollBar::valueChanged,
                     [act](int value) { act([value](Form& f, Control& c) { UserScroll(f, c, value); }); });
    return bar;
}

QWidget* CreateShape(QWidget& parent, ControlAction act)
{
    auto* shape = new ShapeWidget(&parent);
    shape->onMouseDown = [act](MouseButton button, int x, int y) {
        act([=](Form& f, Control& c) { UserMouseDown(f, c, button, x, y); });
    };
    return shape;
}

// A label that shows its caption cut in the middle with "…" when the
// caption is wider than the label, and then the whole caption as its tooltip.
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;
    void SetWholeText(const QString& text)
    {
        whole = text;
        Elide();
    }
    int WholeWidth() const { return fontMetrics().horizontalAdvance(whole) + 2 * margin(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Elide();
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) Elide();
    }

private:
    void Elide()
    {
        const QString shown = fontMetrics().elidedText(whole, Qt::ElideMiddle, width() - 2 * margin());
        if (text() != shown) setText(shown);
        setToolTip(shown == whole ? QString() : whole);
    }

    QString whole;
};

QWidget* CreateLabel(QWidget& parent, bool elided)
{
    QLabel* label = elided ? new ElidingLabel(&parent) : new QLabel(&parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QFont FontOf(const Control& control)
{
    QFont font = QApplication::font();
    font.setPointSize(control.fontSize > 0 ? control.fontSize : 8);
    font.setBold(control.fontBold);
    return font;
}

void SetColorRole(QWidget& widget, QPalette::ColorRole role, TColor color)
{
    const QColor qcolor = ToQColor(color);
    if (widget.palette().color(role) == qcolor) return;
    QPalette palette = widget.palette();
    palette.setColor(role, qcolor);
    widget.setPalette(palette);
}

void SyncText(QLabel& label, const Control& c)
{
    label.setWordWrap(c.wordWrap);
    if (auto* eliding = dynamic_cast<ElidingLabel*>(&label))
        eliding->SetWholeText(QString::fromStdString(c.caption));
    else
        label.setText(QString::fromStdString(c.caption));
    SetColorRole(label, QPalette::WindowText, c.fontColor);
    label.setAutoFillBackground(!c.transparent);
    if (!c.transparent) SetColorRole(label, QPalette::Window, c.brushColor);
}

void SyncItems(QComboBox& combo, const Control& c)
{
    QStringList items;
    for (const std::string& item : c.items) items << QString::fromStdString(item);
    combo.clear();
    combo.addItems(items);
}

void SyncLookOfKind(const Control& c, QWidget& widget)
{
    switch (c.kind) {
        case ControlKind::Label:
            SyncText(static_cast<QLabel&>(widget), c);
            break;
        case ControlKind::Button:
        case ControlKind::CloseButton: {
            auto& button = static_cast<QPushButton&>(widget);
            button.setText(QString::fromStdString(c.caption));
            button.setDefault(c.isDefault);
            break;
        }
        case ControlKind::ComboBox:
            SyncItems(static_cast<QComboBox&>(widget), c);
            break;
        case ControlKind::Edit:
            static_cast<QLineEdit&>(widget).setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
            break;
        case ControlKind::RadioButton:
            static_cast<QRadioButton&>(widget).setText(QString::fromStdString(c.caption));
            break;
        case ControlKind::ScrollBar:
            static_cast<QScrollBar&>(widget).setRange(c.min, std::max(c.min, c.max));
            break;
        case ControlKind::Shape:
            static_cast<ShapeWidget&>(widget).SetLook({c.penColor, c.penWidth, c.brushColor, c.hatched});
            break;
        case ControlKind::Bevel:
            static_cast<BevelWidget&>(widget).SetStyle(c.bevelStyle);
            break;
        case ControlKind::Image:
            static_cast<ImageWidget&>(widget).SetImageName(c.imageName);
            break;
    }
}

// The user's own values, compared with the widget as Qt keeps them: an index
// within the list, a text within the length limit, a position within range.
void SyncUserValue(const Control& c, QWidget& widget)
{
    switch (c.kind) {
        case ControlKind::ComboBox: {
            auto& combo = static_cast<QComboBox&>(widget);
            const int index = c.itemIndex >= 0 && c.itemIndex < combo.count() ? c.itemIndex : -1;
            if (combo.currentIndex() != index) combo.setCurrentIndex(index);
            break;
        }
        case ControlKind::Edit: {
            auto& edit = static_cast<QLineEdit&>(widget);
            const QString text = QString::fromStdString(c.text).left(edit.maxLength());
            if (edit.text() != text) edit.setText(text);
            break;
        }
        case ControlKind::RadioButton: {
            auto& radio = static_cast<QRadioButton&>(widget);
            if (radio.isChecked() != c.checked) radio.setChecked(c.checked);
            break;
        }
        case ControlKind::ScrollBar: {
            auto& bar = static_cast<QScrollBar&>(widget);
            const int position = std::clamp(c.position, bar.minimum(), bar.maximum());
            if (bar.value() != position) bar.setValue(position);
            break;
        }
        default:
            break;
    }
}

ControlLook LookOf(const Control& c)
{
    return {c.left,      c.top,       c.width,    c.height,      c.visible, c.enabled,  c.tabStop,    c.caption,
            c.isDefault, c.maxLength, c.items,    c.min,         c.max,     c.penColor, c.brushColor, c.fontColor,
            c.penWidth,  c.fontSize,  c.fontBold, c.transparent, c.hatched, c.wordWrap, c.bevelStyle, c.imageName};
}

// A label grows to its text, as an auto-sized label does, so a caption longer
// than the designed width is never cut off; a wrapping label keeps its width
// and grows downwards; an eliding label grows only up to the window's edge.
QRect GeometryOf(const Control& c, const QWidget& widget)
{
    QRect geometry(c.left, c.top, std::max(c.width, 0), std::max(c.height, 0));
    if (const auto* eliding = dynamic_cast<const ElidingLabel*>(&widget)) {
        const int room = widget.parentWidget() ? widget.parentWidget()->width() - c.left : eliding->WholeWidth();
        geometry.setWidth(std::max(geometry.width(), std::min(eliding->WholeWidth(), room)));
        geometry.setHeight(std::max(geometry.height(), widget.sizeHint().height()));
    } else if (c.kind == ControlKind::Label && c.wordWrap) {
        geometry.setHeight(std::max(geometry.height(), widget.heightForWidth(geometry.width())));
    } else if (c.kind == ControlKind::Label) {
        const QSize hint = widget.sizeHint();
        geometry.setWidth(std::max(geometry.width(), hint.width()));
        geometry.setHeight(std::max(geometry.height(), hint.height()));
    }
    return geometry;
}

}  // namespace

bool IsWindowedControl(ControlKind kind)
{
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Shape:
        case ControlKind::Bevel:
        case ControlKind::Image:
            return false;
        default:
            return true;
    }
}

QWidget* CreateControlWidget(const Control& control, QWidget& parent, ControlAction act)
{
    switch (control.kind) {
        case ControlKind::Label:
            return CreateLabel(parent, control.elided);
        case ControlKind::Button:
        case ControlKind::CloseButton:
            return CreateButton(parent, std::move(act));
        case ControlKind::ComboBox:
            return CreateComboBox(parent, std::move(act));
        case ControlKind::Edit:
            return CreateEdit(parent, std::move(act));
        case ControlKind::RadioButton:
            return CreateRadioButton(parent, std::move(act));
        case ControlKind::ScrollBar:
            return CreateScrollBar(parent, std::move(act));
        case ControlKind::Shape:
            return CreateShape(parent, std::move(act));
        case ControlKind::Bevel:
            return new BevelWidget(&parent);
        case ControlKind::Image:
            return new ImageWidget(&parent);
    }
    return new QWidget(&parent);
}

void SyncControlWidget(const Control& control, QWidget& widget, std::optional<ControlLook>& applied)
{
    const QSignalBlocker blocker(&widget);
    ControlLook look = LookOf(control);
    if (look != applied) {
        // Font and text first: a label's size follows them.
        widget.setFont(FontOf(control));
        SyncLookOfKind(control, widget);
        if (IsWindowedControl(control.kind)) widget.setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        widget.setGeometry(GeometryOf(control, widget));
        widget.setEnabled(control.enabled);
        widget.setVisible(control.visible);
        applied = std::move(look);
    }
    SyncUserValue(control, widget);
}

}  // namespace ui
