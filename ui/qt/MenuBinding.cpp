#include "ui/qt/MenuBinding.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <cctype>

namespace ui {

namespace {

// Names and nesting only: a change here means items came or went.
void AppendShape(const std::vector<MenuItem>& items, std::string& shape)
{
    for (const MenuItem& item : items) {
        shape += item.name;
        shape += '(';
        AppendShape(item.items, shape);
        shape += ')';
    }
}

void SyncAction(QAction& action, const MenuItem& item, const std::string& shownText)
{
    const QString text = QString::fromStdString(shownText);
    if (action.text() != text) action.setText(text);
    // Only a checked item is checkable, so unchecked items show no empty box.
    if (action.isCheckable() != item.checked) action.setCheckable(item.checked);
    if (action.isChecked() != item.checked) action.setChecked(item.checked);
    if (action.isEnabled() != item.enabled) action.setEnabled(item.enabled);
    if (action.isVisible() != item.visible) action.setVisible(item.visible);
    const QKeySequence shortcut(QString::fromStdString(item.shortcut));
    if (action.shortcut() != shortcut) action.setShortcut(shortcut);
}

}  // namespace

MenuBinding::MenuBinding(QMenuBar& menuBar, QWidget& owner, std::function<void(const Path&)> clicked)
    : bar(menuBar), shortcutOwner(owner), onClick(std::move(clicked))
{
}

MenuItem* MenuBinding::Resolve(std::vector<MenuItem>& menu, const Path& path)
{
    std::vector<MenuItem>* level = &menu;
    MenuItem* item = nullptr;
    for (int index : path) {
        if (index < 0 || index >= int(level->size())) return nullptr;
        item = &(*level)[index];
        level = &item->items;
    }
    return item;
}

void MenuBinding::Sync(std::vector<MenuItem>& menu)
{
    std::string shape;
    AppendShape(menu, shape);
    if (shape != builtShape) {
        Rebuild(menu);
        builtShape = shape;
    }
    for (auto& [path, action] : actions) {
        const MenuItem* item = Resolve(menu, path);
        if (item == nullptr) continue;
        const Path parent(path.begin(), path.end() - 1);
        const std::vector<MenuItem>& siblings = parent.empty() ? menu : Resolve(menu, parent)->items;
        SyncAction(*action, *item, MnemonicCaption(siblings, std::size_t(path.back())));
    }
}

void MenuBinding::Rebuild(std::vector<MenuItem>& menu)
{
    bar.clear();
    for (auto& [path, action] : actions) shortcutOwner.removeAction(action);
    actions.clear();
    for (QAction* old : ownedActions) delete old;
    ownedActions.clear();
    for (QMenu* old : menus) delete old;
    menus.clear();
    Path path;
    AddItems(nullptr, menu, path);
}

void MenuBinding::AddItems(QMenu* parent, std::vector<MenuItem>& items, Path& path)
{
    for (int i = 0; i < int(items.size()); ++i) {
        path.push_back(i);
        QAction* action = AddItem(parent, items[i], path);
        if (action) actions.emplace_back(path, action);
        path.pop_back();
    }
}

QAction* MenuBinding::AddItem(QMenu* parent, MenuItem& item, Path& path)
{
    if (item.name == "-") {
        if (parent) parent->addSeparator();
        return nullptr;
    }
    if (!item.items.empty()) {
        auto* submenu = new QMenu(QString::fromStdString(item.caption), &bar);
        submenu->setObjectName(QString::fromStdString(item.name));
        submenu->menuAction()->setObjectName(QString::fromStdString(item.name));
        menus.push_back(submenu);
        if (parent)
            parent->addMenu(submenu);
        else
            bar.addMenu(submenu);
        AddItems(submenu, item.items, path);
        return submenu->menuAction();
    }
    auto* action = new QAction(QString::fromStdString(item.caption), &bar);
    ownedActions.push_back(action);
    action->setObjectName(QString::fromStdString(item.name));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, [this, itemPath = path] { onClick(itemPath); });
    if (parent)
        parent->addAction(action);
    else
        bar.addAction(action);
    shortcutOwner.addAction(action);
    return action;
}

}  // namespace ui
