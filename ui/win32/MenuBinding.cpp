#include "ui/win32/MenuBinding.h"

#include <cctype>
#include <cstring>

#include "ui/win32/Wide.h"

namespace ui {

namespace {

// Names, nesting and visibility: a change here means the bar is rebuilt.
void AppendShape(const std::vector<MenuItem>& items, std::string& shape)
{
    for (const MenuItem& item : items) {
        if (!item.visible) continue;
        shape += item.name;
        shape += '(';
        AppendShape(item.items, shape);
        shape += ')';
    }
}

std::string Lower(std::string text)
{
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

WORD KeyOf(const std::string& key)
{
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return WORD(std::toupper(static_cast<unsigned char>(key[0])));
    if (key.size() >= 2 && key[0] == 'f' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        const int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 24) return WORD(VK_F1 + n - 1);
    }
    static const std::pair<const char*, WORD> named[] = {
        {"del", VK_DELETE}, {"delete", VK_DELETE}, {"ins", VK_INSERT},  {"insert", VK_INSERT},  {"home", VK_HOME},
        {"end", VK_END},    {"pgup", VK_PRIOR},    {"pgdown", VK_NEXT}, {"enter", VK_RETURN},   {"return", VK_RETURN},
        {"esc", VK_ESCAPE}, {"space", VK_SPACE},   {"tab", VK_TAB},     {"backspace", VK_BACK}, {"up", VK_UP},
        {"down", VK_DOWN},  {"left", VK_LEFT},     {"right", VK_RIGHT}};
    for (const auto& [name, vk] : named)
        if (key == name) return vk;
    return 0;
}

// Sets an item's text and state when they differ; true when they did.
bool SetItem(HMENU menu, UINT id, const std::wstring& text, UINT state)
{
    wchar_t shown[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.dwTypeData = shown;
    info.cch = 255;
    GetMenuItemInfoW(menu, id, FALSE, &info);
    const UINT kept = info.fState & (MFS_CHECKED | MFS_GRAYED);
    if (text == shown && kept == state) return false;
    info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    info.fState = state;
    SetMenuItemInfoW(menu, id, FALSE, &info);
    return true;
}

}  // namespace

MenuBinding::~MenuBinding() { Destroy(); }

void MenuBinding::Destroy()
{
    // A bar set on a window is destroyed with the window; take it off first.
    if (window && IsWindow(window) && GetMenu(window) == bar) SetMenu(window, nullptr);
    if (bar && IsMenu(bar)) DestroyMenu(bar);
    if (accelerators) DestroyAcceleratorTable(accelerators);
    bar = nullptr;
    accelerators = nullptr;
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

MenuItem* MenuBinding::ItemOf(std::vector<MenuItem>& menu, int commandId) const
{
    for (const auto& [path, id] : commands)
        if (int(id) == commandId) return Resolve(menu, path);
    return nullptr;
}

std::string MenuBinding::MnemonicText(const std::vector<MenuItem>& siblings, std::size_t index)
{
    std::string text = MnemonicCaption(siblings, index);
    if (index < siblings.size() && !siblings[index].shortcut.empty()) text += '\t' + siblings[index].shortcut;
    return text;
}

bool MenuBinding::ParseShortcut(const std::string& shortcut, ACCEL& accel)
{
    accel = {FVIRTKEY, 0, 0};
    std::string rest = Lower(shortcut);
    for (;;) {
        const size_t plus = rest.find('+', 1);
        if (plus == std::string::npos) break;
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "ctrl")
            accel.fVirt |= FCONTROL;
        else if (modifier == "shift")
            accel.fVirt |= FSHIFT;
        else if (modifier == "alt")
            accel.fVirt |= FALT;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    accel.key = KeyOf(rest);
    return accel.key != 0;
}

bool MenuBinding::Sync(std::vector<MenuItem>& menu)
{
    std::string shape;
    AppendShape(menu, shape);
    const bool rebuild = shape != builtShape || (!bar && !menu.empty());
    if (rebuild) {
        Rebuild(menu);
        builtShape = shape;
    }
    bool barChanged = false;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Path& path = commands[i].first;
        const MenuItem* item = Resolve(menu, path);
        if (!item) continue;
        const Path parent(path.begin(), path.end() - 1);
        const std::vector<MenuItem>& siblings = parent.empty() ? menu : Resolve(menu, parent)->items;
        const std::wstring text = Widen(MnemonicText(siblings, size_t(path.back())));
        const UINT state = (item->checked ? MFS_CHECKED : MFS_UNCHECKED) | (item->enabled ? MFS_ENABLED : MFS_GRAYED);
        if (SetItem(parents[i], commands[i].second, text, state) && parents[i] == bar) barChanged = true;
    }
    if (barChanged && window) DrawMenuBar(window);
    return rebuild;
}

void MenuBinding::Rebuild(std::vector<MenuItem>& menu)
{
    Destroy();
    commands.clear();
    parents.clear();
    shortcuts.clear();
    if (menu.empty()) {
        if (window) DrawMenuBar(window);
        return;
    }
    bar = CreateMenu();
    Path path;
    AddItems(bar, menu, path);
    std::vector<ACCEL> table;
    for (auto& [id, accel] : shortcuts) table.push_back(accel);
    if (!table.empty()) accelerators = CreateAcceleratorTableW(table.data(), int(table.size()));
    if (window) {
        SetMenu(window, bar);
        DrawMenuBar(window);
    }
}

void MenuBinding::AddItems(HMENU parent, std::vector<MenuItem>& items, Path& path)
{
    for (int i = 0; i < int(items.size()); ++i) {
        MenuItem& item = items[size_t(i)];
        if (!item.visible) continue;
        path.push_back(i);
        if (item.name == "-") {
            AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
            path.pop_back();
            continue;
        }
        const UINT id = UINT(kFirstCommandId + int(commands.size()));
        if (!item.items.empty()) {
            HMENU submenu = CreatePopupMenu();
            AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), L"");
            // A submenu's entry is addressed by its position; give it an identifier too.
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID;
            info.wID = id;
            SetMenuItemInfoW(parent, UINT(GetMenuItemCount(parent) - 1), TRUE, &info);
            commands.emplace_back(path, id);
            parents.push_back(parent);
            AddItems(submenu, item.items, path);
        } else {
            AppendMenuW(parent, MF_STRING, id, L"");
            commands.emplace_back(path, id);
            parents.push_back(parent);
            ACCEL accel;
            if (!item.shortcut.empty() && ParseShortcut(item.shortcut, accel)) {
                accel.cmd = WORD(id);
                shortcuts.emplace_back(id, accel);
            }
        }
        path.pop_back();
    }
}

}  // namespace ui
