// Windows of every border style on a real X server: shown once, painted,
// idle while nobody touches them, and a user's move kept by the form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/display/OnScreen.h"
#include "ui/qt/QtApplication.h"

namespace tvx::test {
namespace {

struct StyleCase {
    const char* name;
    ui::BorderStyle border;
    bool stayOnTop;
};

std::unique_ptr<ui::Form> PaintedForm(const StyleCase& style, int left)
{
    auto form = std::make_unique<ui::Form>(std::string("OnScreen") + style.name);
    form->caption = style.name;
    form->border = style.border;
    form->stayOnTop = style.stayOnTop;
    form->left = left;
    form->top = 40;
    form->clientWidth = 160;
    form->clientHeight = 120;
    form->color = ui::clSilver;
    form->Add(ui::ControlKind::Label, "Label1", 8, 8, 140, 16).caption = "Painted text";
    form->Add(ui::ControlKind::Shape, "Shape1", 8, 40, 40, 40).brushColor = ui::clNavy;
    form->onPaint = [](ui::Canvas& canvas) {
        canvas.SetPen(ui::clRed, 2);
        canvas.MoveTo(60, 100);
        canvas.LineTo(150, 50);
    };
    return form;
}

void SetShown(ui::Form& form, bool shown)
{
    OnGui([&] {
        shown ? form.Show() : form.Hide();
        ui::QtApplication::Instance()->Sync();
    });
}

TEST(BindingOnScreen, EveryBorderStyleShowsOncePaintsAndStaysIdle)
{
    const std::vector<StyleCase> styles = {{"Single", ui::BorderStyle::Single, false},
                                           {"Dialog", ui::BorderStyle::Dialog, false},
                                           {"Tool", ui::BorderStyle::ToolWindow, true},
                                           {"None", ui::BorderStyle::None, false}};
    auto counter = OnGui([] { return std::make_shared<ShowCounter>(); });
    std::vector<std::unique_ptr<ui::Form>> forms;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        forms.push_back(OnGui([&] { return PaintedForm(styles[i], 20 + int(i) * 200); }));
        SetShown(*forms.back(), true);
    }
    ASSERT_TRUE(WaitUntil([&] { return Visible(*forms.back()); }));
    Idle(500);

    // Four windows and nothing to do: a generous bound that a window
    // re-created on every pass (a core busy) is far above.
    EXPECT_LT(CpuWhileIdle(2000), 0.2) << "CPU seconds in 2 s of idling";
    for (std::size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(styles[i].name);
        EXPECT_EQ(OnGui([&] { return counter->Shows(*forms[i]); }), 1);
        EXPECT_GT(OnGui([&] { return ShownShare(*WindowOf(*forms[i])); }), 0.97);
    }
    OnGui([&] {
        forms.clear();
        counter.reset();
    });
}

TEST(BindingOnScreen, AUserMoveIsKeptByTheFormAndUsedAtTheNextShow)
{
    auto form = OnGui([] { return PaintedForm({"Moved", ui::BorderStyle::ToolWindow, false}, 30); });
    SetShown(*form, true);
    ASSERT_TRUE(WaitUntil([&] { return Visible(*form); }));

    // The form keeps the window's place (its frame's, under a window
    // manager), and the window comes back where the user put it.
    ASSERT_TRUE(MoveWindow(*form, 300, 260));
    const auto client = [&] { return OnGui([&] { return WindowOf(*form)->mapToGlobal(QPoint(0, 0)); }); };
    ASSERT_TRUE(WaitUntil([&] {
        const QPoint frame = WindowOf(*form)->pos();
        return form->left > 250 && form->left == frame.x() && form->top == frame.y();
    })) << "form at "
        << form->left << "," << form->top;
    Idle(300);
    const QPoint moved = client();

    SetShown(*form, false);
    SetShown(*form, true);
    ASSERT_TRUE(WaitUntil([&] { return Visible(*form); }));
    EXPECT_TRUE(WaitUntil([&] { return WindowOf(*form)->mapToGlobal(QPoint(0, 0)) == moved; }))
        << "client at " << client().x() << "," << client().y();
    OnGui([&] { form.reset(); });
}

}  // namespace
}  // namespace tvx::test
