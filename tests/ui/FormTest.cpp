#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/Ui.h"

namespace {

using ui::ControlKind;
using ui::Form;

TEST(FormTest, ControlsAreFoundByNameAndKeepTheirAddress)
{
    Form form("Main");
    ui::Control& first = form.Add(ControlKind::Button, "Button1", 10, 20, 75, 25);
    // Enough further controls to force the list to grow several times.
    for (int i = 0; i < 100; ++i) form.Add(ControlKind::Shape, "Shape" + std::to_string(i + 1), i, i, 40, 40);

    EXPECT_EQ(&form["Button1"], &first);
    EXPECT_EQ(form.Find("Shape100"), form.Controls().back().get());
    EXPECT_EQ(form.Find("Shape101"), nullptr);
    EXPECT_EQ(first.kind, ControlKind::Button);
    EXPECT_EQ(std::vector<int>({first.left, first.top, first.width, first.height}), std::vector<int>({10, 20, 75, 25}));
    EXPECT_EQ(form.Controls().size(), 101u);
}

TEST(FormTest, TimersAreFoundByNameAndTickOnlyWhenEnabled)
{
    Form form("Measure");
    int ticks = 0;
    ui::Timer& timer = form.AddTimer("Timer1", 1000, false);
    timer.onTimer = [&] { ++ticks; };
    EXPECT_EQ(&form.TimerNamed("Timer1"), &timer);

    timer.Tick();
    EXPECT_EQ(ticks, 0);
    timer.enabled = true;
    timer.Tick();
    timer.Tick();
    EXPECT_EQ(ticks, 2);

    ui::Timer& silent = form.AddTimer("Timer2", 100, true);
    silent.Tick();  // no handler: nothing happens, nothing breaks
    EXPECT_EQ(form.Timers().size(), 2u);
}

TEST(FormDeathTest, UnknownNamesStopTheProgram)
{
    Form form("Main");
    EXPECT_DEATH(form["Missing"], "control \"Missing\" not found on form \"Main\"");
    EXPECT_DEATH(form.TimerNamed("Timer9"), "timer \"Timer9\" not found");
}

TEST(FormTest, MenuItemsAreFoundAtAnyDepth)
{
    Form form("Main");
    form.menu = {ui::MakeMenu("File1", "File",
                              {ui::MakeMenuItem("K7", "Load Measurement file"), ui::MenuSeparator(),
                               ui::MakeMenuItem("Exit1", "Quit", "Ctrl+Q"),
                               ui::MakeMenu("Sub1", "More", {ui::MakeMenuItem("Deep1", "Deep")})}),
                 ui::MakeMenuItem("Help1", "Help")};

    ASSERT_NE(form.FindMenuItem("Exit1"), nullptr);
    EXPECT_EQ(form.FindMenuItem("Exit1")->shortcut, "Ctrl+Q");
    EXPECT_EQ(form.FindMenuItem("Deep1"), &form.menu[0].items[3].items[0]);
    EXPECT_EQ(form.FindMenuItem("Help1"), &form.menu[1]);
    EXPECT_EQ(form.FindMenuItem("K99"), nullptr);
}

// Records the window events of a form in order.
struct EventLog {
    std::vector<std::string> events;
    void Attach(Form& form)
    {
        form.onShow = [this, &form] { events.push_back(form.visible ? "show(visible)" : "show(hidden)"); };
        form.onHide = [this, &form] { events.push_back(form.visible ? "hide(visible)" : "hide(hidden)"); };
        form.onClose = [this, &form] { events.push_back(form.visible ? "close(visible)" : "close(hidden)"); };
    }
};

TEST(FormTest, ShowHideAndCloseFireTheirEventsOnlyOnAChange)
{
    struct Case {
        const char* name;
        bool startVisible;
        void (*act)(Form&);
        std::vector<std::string> events;
        bool endVisible;
    };
    const Case cases[] = {
        {"show hidden form", false, [](Form& f) { f.Show(); }, {"show(visible)"}, true},
        {"show shown form", true, [](Form& f) { f.Show(); }, {}, true},
        {"hide shown form", true, [](Form& f) { f.Hide(); }, {"hide(hidden)"}, false},
        {"hide hidden form", false, [](Form& f) { f.Hide(); }, {}, false},
        {"close shown form", true, [](Form& f) { f.Close(); }, {"close(visible)", "hide(hidden)"}, false},
        {"close hidden form", false, [](Form& f) { f.Close(); }, {"close(hidden)"}, false},
        {"show twice, close",
         false,
         [](Form& f) {
             f.Show();
             f.Show();
             f.Close();
         },
         {"show(visible)", "close(visible)", "hide(hidden)"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form("F");
        form.visible = c.startVisible;
        EventLog log;
        log.Attach(form);
        c.act(form);
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(form.visible, c.endVisible);
    }
}

TEST(FormTest, LiveFormsListsFormsWhileTheyExist)
{
    const size_t before = ui::LiveForms().size();
    auto first = std::make_unique<Form>("First");
    {
        Form second("Second");
        ASSERT_EQ(ui::LiveForms().size(), before + 2);
        EXPECT_EQ(ui::LiveForms()[before], first.get());
        EXPECT_EQ(ui::LiveForms()[before + 1], &second);
    }
    ASSERT_EQ(ui::LiveForms().size(), before + 1);
    first.reset();
    EXPECT_EQ(ui::LiveForms().size(), before);
}

TEST(FormTest, TheObserverHearsOfClosedAndDestroyedForms)
{
    std::vector<std::string> heard;
    ui::SetFormEventHook([&](Form& form, ui::FormEvent event) {
        heard.push_back(form.name + (event == ui::FormEvent::Closed ? " closed" : " destroyed"));
    });
    {
        Form form("Splash");
        form.Show();
        form.Hide();  // hiding is not closing
        form.Close();
    }
    ui::SetFormEventHook({});
    {
        Form unheard("Quiet");
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Splash closed", "Splash destroyed"}));
}

TEST(FieldValue, ReadsWholeDecimalIntegersOnly)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {"-1", -1}, {"+7", 7}, {"007", 7}, {"", 0}, {"4a", 0}, {" 4", 0}, {"-", 0}, {"1.5", 0}};
    for (const auto& c : cases) EXPECT_EQ(ui::FieldValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(MnemonicCaption, FirstFreeLetterOrDigitAmongSiblings)
{
    const std::vector<ui::MenuItem> items = {ui::MakeMenuItem("A", "Save File"),
                                             ui::MakeMenuItem("B", "Save As"),
                                             ui::MakeMenuItem("C", "SAVE"),
                                             ui::MakeMenuItem("D", "R&D"),
                                             ui::MenuSeparator(),
                                             ui::MakeMenuItem("E", "- -")};
    const char* expected[] = {"&Save File", "S&ave As", "SA&VE", "&R&&D", "", "- -"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == "-") continue;
        EXPECT_EQ(ui::MnemonicCaption(items, i), expected[i]) << i;
    }
}

}  // namespace
