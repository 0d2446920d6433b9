#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Ui.h"

namespace {

using ui::Control;
using ui::ControlKind;
using ui::Form;

struct VisibleForm : Form {
    VisibleForm() : Form("Dialog") { visible = true; }
};

TEST(UserInputTest, ButtonsRunTheirHandlerAndClosingButtonsAlsoCloseTheForm)
{
    VisibleForm form;
    std::vector<std::string> log;
    form.onClose = [&] { log.push_back("close"); };
    Control& plain = form.Add(ControlKind::Button, "Button1", 0, 0, 75, 25);
    plain.onClick = [&] { log.push_back("Button1"); };
    Control& done = form.Add(ControlKind::CloseButton, "BitBtn1", 0, 30, 75, 25);
    done.onClick = [&] { log.push_back(form.visible ? "BitBtn1 while shown" : "BitBtn1 after hide"); };

    EXPECT_TRUE(ui::UserClick(form, plain));
    EXPECT_TRUE(form.visible);
    EXPECT_TRUE(ui::UserClick(form, done));
    EXPECT_FALSE(form.visible);
    EXPECT_EQ(log, (std::vector<std::string>{"Button1", "BitBtn1 while shown", "close"}));
}

TEST(UserInputTest, ClickingARadioButtonChecksItAloneBeforeItsHandlerRuns)
{
    VisibleForm form;
    Control& r1 = form.Add(ControlKind::RadioButton, "RadioButton1", 0, 0, 100, 17);
    Control& r2 = form.Add(ControlKind::RadioButton, "RadioButton2", 0, 20, 100, 17);
    r1.checked = true;
    std::vector<std::string> seen;
    auto record = [&](const char* name) {
        return [&, name] { seen.push_back(std::string(name) + (r1.checked ? " r1" : "") + (r2.checked ? " r2" : "")); };
    };
    r1.onClick = record("RadioButton1");
    r2.onClick = record("RadioButton2");

    EXPECT_TRUE(ui::UserClick(form, r2));
    EXPECT_TRUE(ui::UserClick(form, r2));  // already checked: no change, no event
    EXPECT_TRUE(ui::UserClick(form, r1));
    EXPECT_EQ(seen, (std::vector<std::string>{"RadioButton2 r2", "RadioButton1 r1"}));
}

TEST(UserInputTest, ValueControlsUpdateTheModelBeforeTheirChangeHandler)
{
    VisibleForm form;
    Control& combo = form.Add(ControlKind::ComboBox, "ComboBox2", 0, 0, 145, 21);
    combo.items = {"Custom Chart", "35 Colors Chart", "140 Colors Chart"};
    combo.itemIndex = 0;
    Control& edit = form.Add(ControlKind::Edit, "Edit1", 0, 30, 30, 21);
    edit.maxLength = 2;
    edit.text = "4";
    Control& bar = form.Add(ControlKind::ScrollBar, "ScrollBar1", 0, 60, 17, 120);
    bar.max = 9;

    std::vector<std::string> seen;
    combo.onChange = [&] { seen.push_back("combo " + std::to_string(combo.itemIndex)); };
    edit.onChange = [&] { seen.push_back("edit " + edit.text); };
    bar.onChange = [&] { seen.push_back("bar " + std::to_string(bar.position)); };

    EXPECT_TRUE(ui::UserSelect(form, combo, 2));
    EXPECT_TRUE(ui::UserSelect(form, combo, 2));   // choosing the same item again still reports
    EXPECT_FALSE(ui::UserSelect(form, combo, 3));  // no such item
    EXPECT_FALSE(ui::UserSelect(form, combo, -1));
    EXPECT_TRUE(ui::UserEdit(form, edit, "123"));  // cut to the field's length
    EXPECT_TRUE(ui::UserEdit(form, edit, "12"));   // same text: no change event
    EXPECT_TRUE(ui::UserScroll(form, bar, 4));
    EXPECT_TRUE(ui::UserScroll(form, bar, 50));  // held at Max
    EXPECT_TRUE(ui::UserScroll(form, bar, 9));   // already there
    EXPECT_EQ(seen, (std::vector<std::string>{"combo 2", "combo 2", "edit 12", "bar 4", "bar 9"}));
    EXPECT_EQ(combo.itemIndex, 2);
}

TEST(UserInputTest, MouseDownPassesButtonAndPosition)
{
    VisibleForm form;
    Control& shape = form.Add(ControlKind::Shape, "Shape7", 0, 0, 40, 40);
    shape.tag = 6;
    std::string seen;
    shape.onMouseDown = [&](ui::MouseButton button, int x, int y) {
        seen = std::to_string(shape.tag) + (button == ui::MouseButton::Right ? " right " : " other ") +
               std::to_string(x) + "," + std::to_string(y);
    };
    EXPECT_TRUE(ui::UserMouseDown(form, shape, ui::MouseButton::Right, 5, 9));
    EXPECT_EQ(seen, "6 right 5,9");
}

// Whatever the user cannot reach does nothing, for every kind of input.
TEST(UserInputTest, NothingHappensOnHiddenOrDisabledFormsAndControls)
{
    struct Case {
        const char* name;
        bool formVisible, formEnabled, controlVisible, controlEnabled;
    };
    const Case cases[] = {
        {"form hidden", false, true, true, true},
        {"form disabled", true, false, true, true},
        {"control hidden", true, true, false, true},
        {"control disabled", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form("F");
        form.visible = c.formVisible;
        form.enabled = c.formEnabled;
        int events = 0;
        std::vector<Control*> all;
        for (ControlKind kind :
             {ControlKind::Button, ControlKind::CloseButton, ControlKind::RadioButton, ControlKind::ComboBox,
              ControlKind::Edit, ControlKind::ScrollBar, ControlKind::Shape}) {
            Control& control = form.Add(kind, "C" + std::to_string(all.size()), 0, 0, 10, 10);
            control.visible = c.controlVisible;
            control.enabled = c.controlEnabled;
            control.items = {"a", "b"};
            control.onClick = control.onChange = [&] { ++events; };
            control.onMouseDown = [&](ui::MouseButton, int, int) { ++events; };
            all.push_back(&control);
        }
        form.onClose = [&] { ++events; };
        for (Control* control : all) {
            EXPECT_FALSE(ui::UserClick(form, *control));
            EXPECT_FALSE(ui::UserSelect(form, *control, 1));
            EXPECT_FALSE(ui::UserEdit(form, *control, "x"));
            EXPECT_FALSE(ui::UserScroll(form, *control, 5));
            EXPECT_FALSE(ui::UserMouseDown(form, *control, ui::MouseButton::Left, 1, 1));
        }
        EXPECT_EQ(events, 0);
        EXPECT_FALSE(all[2]->checked);
    }
}

TEST(UserInputTest, InputOfTheWrongKindIsRefused)
{
    VisibleForm form;
    int events = 0;
    Control& label = form.Add(ControlKind::Label, "Label1", 0, 0, 50, 13);
    Control& button = form.Add(ControlKind::Button, "Button1", 0, 0, 75, 25);
    button.items = {"a", "b"};
    label.onClick = button.onClick = button.onChange = [&] { ++events; };
    EXPECT_FALSE(ui::UserClick(form, label));
    EXPECT_FALSE(ui::UserSelect(form, button, 1));
    EXPECT_FALSE(ui::UserEdit(form, button, "x"));
    EXPECT_FALSE(ui::UserScroll(form, button, 1));
    EXPECT_EQ(events, 0);
}

TEST(UserInputTest, MenuItemsAndTheCloseBoxRespectTheirState)
{
    VisibleForm form;
    int clicks = 0, closes = 0;
    ui::MenuItem file = ui::MakeMenu(
        "File1", "File", {ui::MakeMenuItem("K7", "Load"), ui::MenuSeparator(), ui::MakeMenuItem("K8", "Save")});
    for (ui::MenuItem& item : file.items) item.onClick = [&] { ++clicks; };
    form.menu = {file};
    form.onClose = [&] { ++closes; };
    ui::MenuItem& k8 = *form.FindMenuItem("K8");

    EXPECT_TRUE(ui::UserMenuClick(form, *form.FindMenuItem("K7")));
    EXPECT_FALSE(ui::UserMenuClick(form, form.menu[0].items[1]));  // a separator
    k8.enabled = false;
    EXPECT_FALSE(ui::UserMenuClick(form, k8));
    k8.enabled = true;
    k8.visible = false;
    EXPECT_FALSE(ui::UserMenuClick(form, k8));
    EXPECT_EQ(clicks, 1);

    form.enabled = false;
    EXPECT_FALSE(ui::UserClose(form));
    form.enabled = true;
    EXPECT_TRUE(ui::UserClose(form));
    EXPECT_FALSE(form.visible);
    EXPECT_FALSE(ui::UserClose(form));  // already closed
    EXPECT_EQ(closes, 1);

    // The form may refuse the close box (the user's answer to a question).
    bool allow = false;
    form.onCloseQuery = [&] { return allow; };
    form.Show();
    EXPECT_TRUE(ui::UserClose(form));
    EXPECT_TRUE(form.visible);
    EXPECT_EQ(closes, 1);
    allow = true;
    EXPECT_TRUE(ui::UserClose(form));
    EXPECT_FALSE(form.visible);
    EXPECT_EQ(closes, 2);
}

TEST(UserInputTest, ResizingFollowsTheUserDownToTheMinimumAndOnlyOnResizableForms)
{
    VisibleForm form;
    form.clientWidth = form.minClientWidth = 300;
    form.clientHeight = form.minClientHeight = 200;
    std::vector<std::string> log;
    form.onResize = [&] { log.push_back(std::to_string(form.clientWidth) + "x" + std::to_string(form.clientHeight)); };

    EXPECT_FALSE(ui::UserResize(form, 500, 400)) << "fixed size";
    form.resizable = true;
    EXPECT_TRUE(ui::UserResize(form, 500, 400));
    EXPECT_TRUE(ui::UserResize(form, 100, 250));
    EXPECT_EQ(form.paintRequests, 2);
    form.visible = false;
    EXPECT_FALSE(ui::UserResize(form, 600, 600));
    EXPECT_EQ(log, (std::vector<std::string>{"500x400", "300x250"}));
}

}  // namespace
