// Toolkit-neutral window model. Window classes hold their state here and
// change only this model; a binding (ui/qt) mirrors it on screen and feeds
// events back into the handlers. Nothing in this header knows Qt.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// TColor-style value: red in the lowest byte, then green, then blue.
using TColor = std::uint32_t;
constexpr TColor RGBColor(int r, int g, int b)
{
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clYellow = RGBColor(255, 255, 0);
constexpr TColor clAqua = RGBColor(0, 255, 255);
constexpr TColor clFuchsia = RGBColor(255, 0, 255);
constexpr TColor clNavy = RGBColor(0, 0, 128);
// A canvas brush of no colour: shapes are not filled and text is drawn
// without a box behind it, so what lies under both stays seen.
constexpr TColor clNone = 0x1FFFFFFF;
// The button-face colour of a classic desktop theme.
constexpr TColor clBtnFace = RGBColor(240, 240, 240);

enum class ControlKind { Label, Button, CloseButton, ComboBox, Edit, RadioButton, ScrollBar, Shape, Bevel, Image };
enum class MouseButton { Left, Right, Middle };
enum class BevelStyle { Raised, Lowered };

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    int tag = 0;

    std::string caption;             // labels, buttons, radio buttons
    bool checked = false;            // radio buttons
    bool isDefault = false;          // buttons: the default button reacts to Enter
    bool isCancel = false;           // buttons: the cancel button reacts to Escape
    std::string text;                // edits
    int maxLength = 0;               // edits: most characters the user may type; 0 for no limit
    std::vector<std::string> items;  // combo boxes (drop-down lists)
    int itemIndex = -1;
    int min = 0, max = 100, position = 0;  // scroll bars (vertical)
    TColor penColor = clBlack;             // shapes: rectangles with outline and fill
    int penWidth = 1;
    TColor brushColor = clWhite;
    bool hatched = false;        // shapes: a light diagonal cross over the fill (a patch not read yet)
    TColor fontColor = clBlack;  // labels
    int fontSize = 8;
    bool fontBold = false;
    bool transparent = true;  // labels: false fills brushColor behind the text
    bool wordWrap = false;    // labels: the text breaks into lines within the width instead of widening it
    // Labels: a caption wider than the label is shown cut in the middle with
    // "…", and whole as the label's tooltip; the caption itself stays whole.
    bool elided = false;
    bool tabStop = true;  // buttons, edits, combo boxes: reached with the Tab key
    BevelStyle bevelStyle = BevelStyle::Raised;
    std::string imageName;  // images: a picture drawn by the binding

    std::function<void()> onClick;                               // buttons, radio buttons
    std::function<void()> onChange;                              // combo boxes, edits, scroll bars
    std::function<void(MouseButton, int x, int y)> onMouseDown;  // shapes
};

struct MenuItem {
    std::string name;  // "K7", "N351", "Exit1"; "-" for a separator
    std::string caption;
    std::string shortcut;  // "Ctrl+Q"
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::function<void()> onClick;
    std::vector<MenuItem> items;
};

// The text a menu shows for siblings[index]: its caption with a keyboard
// mnemonic ("&File"), the first letter or digit no earlier sibling took, and
// any '&' of the caption doubled so it shows as written. The model's caption
// stays as it is; every binding marks mnemonics this one way.
std::string MnemonicCaption(const std::vector<MenuItem>& siblings, std::size_t index);

// Menu building without partly filled aggregates: a command item, a
// separator, and a drop-down menu holding items.
inline MenuItem MakeMenuItem(std::string name, std::string caption, std::string shortcut = {})
{
    MenuItem item;
    item.name = std::move(name);
    item.caption = std::move(caption);
    item.shortcut = std::move(shortcut);
    return item;
}
inline MenuItem MakeMenuItem(std::string name, std::string caption, std::function<void()> onClick,
                             std::string shortcut = {})
{
    MenuItem item = MakeMenuItem(std::move(name), std::move(caption), std::move(shortcut));
    item.onClick = std::move(onClick);
    return item;
}
inline MenuItem MenuSeparator() { return MakeMenuItem("-", "-"); }
inline MenuItem MakeMenu(std::string name, std::string caption, std::vector<MenuItem> items)
{
    MenuItem menu = MakeMenuItem(std::move(name), std::move(caption));
    menu.items = std::move(items);
    return menu;
}

// A window timer. The binding drives enabled timers with real time; tests
// call Tick() by hand.
struct Timer {
    std::string name;
    int interval = 1000;
    bool enabled = true;
    std::function<void()> onTimer;
    // What a tick does instead while one of the program's modal boxes or file
    // choosers is open: nothing unless set. A handler running behind a modal
    // box would change what the box is about (the set being saved, the set a
    // question is about to throw away).
    std::function<void()> onModalTick;
    void Tick()
    {
        if (enabled && onTimer) onTimer();
    }
    void ModalTick()
    {
        if (enabled && onModalTick) onModalTick();
    }
};

// Painting surface; colours are TColor values, positions in client pixels.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void SetPen(TColor color, int width = 1) = 0;
    virtual void SetBrush(TColor color) = 0;
    virtual void SetFont(TColor color, int size) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;       // pen outline, brush fill; x2,y2 exclusive
    virtual void FillRect(int x1, int y1, int x2, int y2) = 0;        // brush only
    virtual void EtchedEdge(int x1, int y1, int x2, int y2) = 0;      // sunken etched frame
    virtual void TextOut(int x, int y, const std::string& text) = 0;  // top-left corner at x, y
};

enum class BorderStyle { Single, None, Dialog, ToolWindow };

// A window class derives from Form (TMainForm, TCM1000MeasureDlg35, ...):
// the window is its form, so the binding, the screenshots and the tests
// take the window itself wherever a form is asked for, and its handlers
// reach their controls as (*this)["Button1"].
class Form {
public:
    // Every live form is listed in LiveForms(), so a binding shows forms that
    // window classes create on their own (a splash made during start-up).
    explicit Form(std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    std::string name;
    std::string caption;
    int left = 0, top = 0;
    int clientWidth = 0, clientHeight = 0;
    TColor color = clBtnFace;
    BorderStyle border = BorderStyle::Single;
    bool centered = false;
    bool stayOnTop = false;
    // When set and on screen as this form is shown, the form opens beside
    // it (to its right, or below it when the screen has no room there)
    // instead of at left, top.
    const Form* beside = nullptr;
    bool visible = false;
    bool enabled = true;  // a disabled form takes no input but keeps its look
    // A resizable form's client size follows the user's resizing, never
    // below the minimum; any other form keeps the size it sets.
    bool resizable = false;
    int minClientWidth = 0, minClientHeight = 0;
    std::vector<MenuItem> menu;

    // Controls and timers keep their address for the life of the form.
    Control& Add(ControlKind kind, const std::string& controlName, int left, int top, int width, int height);
    Control& operator[](const std::string& controlName);  // aborts on an unknown name: a programming error
    Control* Find(const std::string& controlName);
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls; }
    Timer& AddTimer(const std::string& timerName, int interval, bool enabled);
    Timer& TimerNamed(const std::string& timerName);
    const std::vector<std::unique_ptr<Timer>>& Timers() const { return timers; }
    MenuItem* FindMenuItem(const std::string& itemName);

    // Window events, set by the window class. onPaint draws the client area
    // after the controls' background; Show/Hide/Close fire onShow/onHide/onClose.
    std::function<void()> onShow;
    std::function<void()> onHide;
    std::function<void()> onClose;
    std::function<void(Canvas&)> onPaint;
    std::function<void()> onResize;  // after the user resized the form, before it is painted again
    // Asked before the close box closes the form: false keeps it open.
    std::function<bool()> onCloseQuery;

    void Show();   // visible := true, then onShow (only when it was hidden)
    void Hide();   // visible := false, then onHide (only when it was visible)
    void Close();  // onClose, then Hide()
    void Repaint() { ++paintRequests; }
    int paintRequests = 0;

private:
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<std::unique_ptr<Timer>> timers;
};

// Forms alive right now, oldest first.
const std::vector<Form*>& LiveForms();

// One observer (the binding) hears of forms that are closed or destroyed;
// an empty function removes it.
enum class FormEvent { Closed, Destroyed };
void SetFormEventHook(std::function<void(Form&, FormEvent)> hook);

// What a user's action does to the model: the control's state changes first,
// then its handler runs. The binding calls these for real input; handler tests
// call them to act as the user. Each returns false and does nothing when the
// user could not have done it (form or control hidden or disabled).
bool UserClick(Form& form, Control& control);                          // buttons, closing buttons, radio buttons
bool UserSelect(Form& form, Control& control, int itemIndex);          // combo boxes
bool UserEdit(Form& form, Control& control, const std::string& text);  // edits
bool UserScroll(Form& form, Control& control, int position);           // scroll bars
bool UserMouseDown(Form& form, Control& control, MouseButton button, int x, int y);
bool UserMenuClick(Form& form, MenuItem& item);
bool UserClose(Form& form);  // the close box
// The frame of a visible resizable form dragged to a new client size.
bool UserResize(Form& form, int clientWidth, int clientHeight);

// An edit's text as a decimal integer: optional sign and digits filling the
// whole text; 0 when it is not one (empty text included).
int FieldValue(const std::string& text);

enum class MessageIcon { None, Error, Warning, Information };
enum class Cursor { Default, Hourglass };

struct FileDialogOptions {
    std::string title;
    std::string fileName;
    std::string defaultExt;
    std::string filter;  // "*.txt|*.txt": description|pattern pairs
    bool overwritePrompt = false;
    // When set, receives the index (from 0) of the filter pair the user had
    // chosen on accepting; untouched on Cancel.
    int* chosenFilter = nullptr;
    // When set (open choosers only), the user may choose several files: the
    // first is the chosen path, the others land here in order.
    std::vector<std::string>* morePaths = nullptr;
};

// Everything modal or system-side that the handlers need.
class Toolkit {
public:
    virtual ~Toolkit() = default;
    virtual void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::None) = 0;  // empty title, OK
    virtual bool AskOkCancel(const std::string& text) = 0;                                        // true on OK
    virtual bool RunOpenDialog(const FileDialogOptions& chooser, std::string& chosenPath) = 0;
    virtual bool RunSaveDialog(const FileDialogOptions& chooser, std::string& chosenPath) = 0;
    virtual void ProcessMessages() = 0;
    virtual void WaitSeconds(int seconds) = 0;
    virtual void Beep() = 0;
    virtual void SetCursor(Cursor cursor) = 0;
    virtual void Terminate() = 0;
    virtual std::tm Now() = 0;  // local time
    virtual bool CurrentDirectory(std::string& dir) = 0;
};

}  // namespace ui
