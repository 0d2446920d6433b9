#include <gtest/gtest.h>

#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/Portable.h"
#include "tests/calibrator/MireltaFixture.h"

namespace tvx::test {
namespace {

const char* const kDeviceError = "Measurement device error:Please check the serial port and the power line.";

TEST_F(MireltaTest, FirstRunFindsTheInstrumentOnPort3StoresItAndCalibratesOnce)
{
    fake->answerPort = 3;
    StartProgram();
    EXPECT_EQ(fake->InitPorts(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(storedPort, 3);
    EXPECT_EQ(ReadLines(folder / "Mirelset.ini"), std::vector<std::string>{"3\r"});
    EXPECT_TRUE(toolkit.messages.empty());

    TMainDlg& main = program->mainDlg();
    EXPECT_FALSE(program->calDlg().visible);
    main.FormPaint();
    EXPECT_TRUE(program->calDlg().visible);
    EXPECT_EQ(program->calDlg().callerCode, 1);
    EXPECT_FALSE(main.enabled);
    EXPECT_FALSE(main.timer1.enabled) << "only the dialog polls the button";

    // Closing the dialog hands control back; later paints do not reopen it.
    ASSERT_TRUE(ui::UserClose(program->calDlg()));
    EXPECT_TRUE(main.enabled);
    EXPECT_TRUE(main.timer1.enabled);
    main.FormPaint();
    EXPECT_FALSE(program->calDlg().visible);

    // The next run opens port 3 at once and needs no calibration.
    program.reset();
    fake = &InstallFakeInstrument();
    fake->answerPort = 3;
    StartProgram();
    EXPECT_EQ(fake->InitPorts(), std::vector<int>{3});
    program->mainDlg().FormPaint();
    EXPECT_FALSE(program->calDlg().visible);
    EXPECT_TRUE(program->mainDlg().enabled);
}

struct PortCase {
    const char* name;
    const char* setting;
    int answerPort;
    std::vector<int> tried;
    int stored;
};

class PortSearchTest : public MireltaTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortSearchTest, TriesTheStoredPortFirstThenTheOthers)
{
    WriteSetting(GetParam().setting);
    fake->answerPort = GetParam().answerPort;
    StartProgram();
    EXPECT_EQ(fake->InitPorts(), GetParam().tried);
    EXPECT_EQ(storedPort, GetParam().stored);
    EXPECT_EQ(ReadLines(folder / "Mirelset.ini"), std::vector<std::string>{std::to_string(GetParam().stored) + "\r"});
    EXPECT_TRUE(program->mainDlg().visible);
    EXPECT_FALSE(toolkit.terminated);
}

// A port outside 1..4 counts as 1, so the search never asks for port 7.
INSTANTIATE_TEST_SUITE_P(Settings, PortSearchTest,
                         ::testing::Values(PortCase{"StoredPortAnswers", "2\r\n", 2, {2}, 2},
                                           PortCase{"StoredPortLeftOutOfSecondRound", "2\r\n", 4, {2, 1, 3, 4}, 4},
                                           PortCase{"SevenCountsAsOne", "7\r\n", 1, {1}, 1},
                                           PortCase{"SevenThenSearch", "7\r\n", 3, {1, 2, 3}, 3},
                                           PortCase{"ZeroCountsAsOne", "0\r\n", 2, {1, 2}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MireltaTest, NoInstrumentShowsTheDeviceErrorAndEndsTheProgram)
{
    WriteSetting("4\r\n");
    fake->answerPort = 0;
    StartProgram();
    EXPECT_EQ(fake->InitPorts(), (std::vector<int>{4, 1, 2, 3}));
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].text, kDeviceError);
    EXPECT_EQ(toolkit.messages[0].icon, ui::MessageIcon::Error);
    EXPECT_TRUE(toolkit.terminated) << "showing the main window ends the program";
    EXPECT_EQ(program->mainDlg().instrumentOpen, 0);
    EXPECT_EQ(ReadLines(folder / "Mirelset.ini"), std::vector<std::string>{"4\r"}) << "setting not rewritten";

    // Painting ends it as well, and nothing is measured or configured.
    toolkit.terminated = false;
    program->mainDlg().FormPaint();
    EXPECT_TRUE(toolkit.terminated);
    EXPECT_FALSE(program->calDlg().visible);
    EXPECT_EQ(fake->Count("CSDLSetMesData"), 0);

    // Every failed open closed its own connection; the end closes nothing more.
    const int closes = fake->Count("CSDLClose");
    program.reset();
    EXPECT_EQ(fake->Count("CSDLClose"), closes);
}

TEST_F(MireltaTest, UnwritableSettingIsReportedAndTheProgramGoesOn)
{
    WriteSetting("1\r\n");
    {
        const InjectedFault diskFull(Fault::Save);
        StartProgram();
    }
    EXPECT_EQ(toolkit.MessageTexts(),
              std::vector<std::string>{"Error: Can not open preference file.\n" + (folder / "Mirelset.ini").string() +
                                       ": " + test::DiskFullReason()});
    EXPECT_EQ(toolkit.messages[0].icon, ui::MessageIcon::Error);
    EXPECT_FALSE(toolkit.terminated);
    EXPECT_TRUE(program->mainDlg().timer1.enabled);
}

TEST_F(MireltaTest, StartUpCreatesTheWindowsInOrderAndShowsOnlyTheMainWindow)
{
    const std::size_t before = ui::LiveForms().size();
    StartMeasuring();
    const auto& forms = ui::LiveForms();
    ASSERT_EQ(forms.size(), before + 6) << "the splash is gone";
    std::vector<ui::Form*> created(forms.end() - 6, forms.end());
    EXPECT_EQ(created, (std::vector<ui::Form*>{&program->mainDlg(), &program->calDlg(), &program->openingDlg(),
                                               &program->meas2Dlg(), &program->meas3Dlg(), &program->readingsDlg()}));
    for (ui::Form* form : created) EXPECT_EQ(form->visible, form == &program->mainDlg()) << form->name;
    EXPECT_GE(toolkit.processMessagesCalls, 1) << "the splash was painted";
    for (ui::Form* form : {static_cast<ui::Form*>(&program->mainDlg()), static_cast<ui::Form*>(&program->meas2Dlg()),
                           static_cast<ui::Form*>(&program->meas3Dlg())})
        EXPECT_EQ(form->caption, "KAVLO Mirelta");
    EXPECT_EQ(program->openingDlg()["Label1"].caption, "Ver 2.1.0");
}

TEST_F(MireltaTest, InstrumentIsOpenedOnceAndClosedWhenTheMainWindowGoes)
{
    StartMeasuring();
    SwitchTo(program->mainDlg(), "VessraB1");
    SwitchTo(program->meas2Dlg(), "VessraC1");
    EXPECT_EQ(fake->Count("CSDLOpen"), 1);
    EXPECT_EQ(fake->Count("CSDLClose"), 0);
    program.reset();
    EXPECT_EQ(fake->Count("CSDLClose"), 1);
}

TEST_F(MireltaTest, EachWindowSetsTheInstrumentUpForItsDataWhenShown)
{
    StartMeasuring();
    const std::vector<std::string> colorimetric = {"CSDLSetReflMesMode 1", "CSDLGetMode", "CSDLSetMesData 2",
                                                   "CSDLSetWhitePoint 268435459"};
    EXPECT_EQ(std::vector<std::string>(fake->calls.end() - 4, fake->calls.end()), colorimetric);
    SwitchTo(program->mainDlg(), "VessraC1");
    EXPECT_EQ(std::vector<std::string>(fake->calls.end() - 4, fake->calls.end()),
              (std::vector<std::string>{"CSDLSetReflMesMode 1", "CSDLGetMode", "CSDLSetMesData 4",
                                        "CSDLSetDensityType 1415672915"}));
    SwitchTo(program->meas3Dlg(), "VessraB1");
    EXPECT_EQ(std::vector<std::string>(fake->calls.end() - 4, fake->calls.end()), colorimetric);
}

}  // namespace
}  // namespace tvx::test
