// Mirrors Form::menu in a native menu bar: built once, rebuilt only when
// items come, go, show or hide (a native menu has no hidden items), else
// captions, check marks and states are updated in place. Shortcuts become
// an accelerator table the message loop translates for the active form.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/Ui.h"
#include "ui/win32/SystemHeaders.h"

namespace ui {

class MenuBinding {
public:
    using Path = std::vector<int>;  // indices from Form::menu down to the item
    MenuBinding() = default;
    ~MenuBinding();
    MenuBinding(const MenuBinding&) = delete;
    MenuBinding& operator=(const MenuBinding&) = delete;

    // The window whose bar this is; its height changes when the bar comes or goes.
    void Attach(HWND owner) { window = owner; }
    // Returns true when the bar was rebuilt (the client area may have moved).
    bool Sync(std::vector<MenuItem>& menu);
    HMENU Bar() const { return bar; }
    HACCEL Accelerators() const { return accelerators; }
    // The item a WM_COMMAND identifier stands for; nullptr when none.
    MenuItem* ItemOf(std::vector<MenuItem>& menu, int commandId) const;

    static MenuItem* Resolve(std::vector<MenuItem>& menu, const Path& path);
    // The text the menu shows for siblings[index]: its MnemonicCaption, and
    // its shortcut after a tab.
    static std::string MnemonicText(const std::vector<MenuItem>& siblings, std::size_t index);
    // "Ctrl+Shift+S", "F5", "Del": false for a text that names no key.
    static bool ParseShortcut(const std::string& shortcut, ACCEL& accel);

    static constexpr int kFirstCommandId = 40000;  // clear of the controls' identifiers

private:
    void Destroy();
    void Rebuild(std::vector<MenuItem>& menu);
    void AddItems(HMENU parent, std::vector<MenuItem>& items, Path& path);
    void SyncItem(const MenuItem& item, const std::vector<MenuItem>& siblings, const Path& path, UINT id);

    HWND window = nullptr;
    HMENU bar = nullptr;
    HACCEL accelerators = nullptr;
    std::string builtShape;
    std::vector<std::pair<Path, UINT>> commands;  // every item with its identifier, submenus included
    std::vector<HMENU> parents;                   // the menu each entry of commands sits in
    std::vector<std::pair<UINT, ACCEL>> shortcuts;
};

}  // namespace ui
