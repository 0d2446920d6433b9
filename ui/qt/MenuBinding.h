// Mirrors Form::menu in a QMenuBar: built once, rebuilt only when items are
// added or removed, otherwise captions, check marks, shortcuts and states
// are updated in place.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Ui.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ui {

class MenuBinding {
public:
    using Path = std::vector<int>;  // indices from Form::menu down to the item
    // onClick runs for an item the user chose; shortcutOwner also gets the
    // actions so their shortcuts work while its window is active.
    MenuBinding(QMenuBar& bar, QWidget& shortcutOwner, std::function<void(const Path&)> onClick);
    void Sync(std::vector<MenuItem>& menu);

    static MenuItem* Resolve(std::vector<MenuItem>& menu, const Path& path);

private:
    void Rebuild(std::vector<MenuItem>& menu);
    void AddItems(QMenu* parent, std::vector<MenuItem>& items, Path& path);
    QAction* AddItem(QMenu* parent, MenuItem& item, Path& path);

    QMenuBar& bar;
    QWidget& shortcutOwner;
    std::function<void(const Path&)> onClick;
    std::string builtShape;
    std::vector<QMenu*> menus;  // all owned by the bar, so any deletion order is safe
    std::vector<QAction*> ownedActions;
    std::vector<std::pair<Path, QAction*>> actions;
};

}  // namespace ui
