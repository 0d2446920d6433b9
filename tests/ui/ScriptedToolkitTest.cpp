#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ScriptedToolkit.h"

namespace {

using ui::FileDialogOptions;
using ui::MessageIcon;
using ui::ScriptedToolkit;

TEST(ScriptedToolkitTest, FileChoosersTakeQueuedAnswersAndRecordWhatWasAsked)
{
    ScriptedToolkit toolkit;
    toolkit.fileAnswers = {"/data/a.txt", "", "/data/b.txt"};
    ui::Toolkit& tk = toolkit;
    const FileDialogOptions load{"Load Measurement File", "", "", "*.txt|*.txt", false};
    const FileDialogOptions save{"Save file as:", "MeasurementData", "txt", "*.txt|*.txt", true};

    std::string path = "unchanged";
    EXPECT_TRUE(tk.RunOpenDialog(load, path));
    EXPECT_EQ(path, "/data/a.txt");
    path = "unchanged";
    EXPECT_FALSE(tk.RunSaveDialog(save, path));  // "" answers Cancel
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(tk.RunSaveDialog(save, path));
    EXPECT_EQ(path, "/data/b.txt");
    EXPECT_FALSE(tk.RunOpenDialog(load, path));  // queue empty: Cancel
    EXPECT_EQ(path, "/data/b.txt");

    ASSERT_EQ(toolkit.dialogs.size(), 4u);
    EXPECT_FALSE(toolkit.dialogs[0].save);
    EXPECT_EQ(toolkit.dialogs[0].chooser.title, "Load Measurement File");
    EXPECT_TRUE(toolkit.dialogs[1].save);
    EXPECT_EQ(toolkit.dialogs[1].chooser.fileName, "MeasurementData");
    EXPECT_EQ(toolkit.dialogs[1].chooser.defaultExt, "txt");
    EXPECT_TRUE(toolkit.dialogs[1].chooser.overwritePrompt);
}

// An accepted chooser reports the queued filter, else the first; a
// cancelled one leaves the caller's value alone.
TEST(ScriptedToolkitTest, AcceptedChoosersReportTheQueuedFilter)
{
    ScriptedToolkit toolkit;
    toolkit.fileAnswers = {"/data/a.ti3", "/data/b.txt", ""};
    toolkit.filterAnswers = {1};
    ui::Toolkit& tk = toolkit;
    int filter = -1;
    FileDialogOptions save{"Save file as:", "MeasurementData", "txt", "*.txt|*.txt|CGATS|*.ti3", true};
    save.chosenFilter = &filter;
    std::string path;

    EXPECT_TRUE(tk.RunSaveDialog(save, path));
    EXPECT_EQ(filter, 1);
    filter = -1;
    EXPECT_TRUE(tk.RunOpenDialog(save, path));
    EXPECT_EQ(filter, 0);
    filter = -1;
    EXPECT_FALSE(tk.RunSaveDialog(save, path));
    EXPECT_EQ(filter, -1);
}

TEST(ScriptedToolkitTest, MessagesAndQuestionsAreRecordedInOrder)
{
    ScriptedToolkit toolkit;
    toolkit.okCancelAnswers = {true, false};
    ui::Toolkit& tk = toolkit;
    tk.ShowMessage("Error: File format.");
    EXPECT_TRUE(tk.AskOkCancel("Save?"));
    tk.ShowMessage("Measurement device error", MessageIcon::Error);
    EXPECT_FALSE(tk.AskOkCancel("Again?"));
    EXPECT_FALSE(tk.AskOkCancel("Queue empty?"));  // answers Cancel

    EXPECT_EQ(toolkit.MessageTexts(), (std::vector<std::string>{"Error: File format.", "Measurement device error"}));
    ASSERT_EQ(toolkit.messages.size(), 5u);
    EXPECT_TRUE(toolkit.messages[1].question);
    EXPECT_EQ(toolkit.messages[2].icon, MessageIcon::Error);
    EXPECT_EQ(toolkit.messages[4].text, "Queue empty?");
}

TEST(ScriptedToolkitTest, SystemRequestsAreCountedNotPerformed)
{
    ScriptedToolkit toolkit;
    toolkit.currentDirectory = "/work/dir";
    toolkit.now.tm_year = 125;
    ui::Toolkit& tk = toolkit;
    tk.ProcessMessages();
    tk.WaitSeconds(2);
    tk.WaitSeconds(3);
    tk.Beep();
    tk.SetCursor(ui::Cursor::Hourglass);
    tk.SetCursor(ui::Cursor::Default);
    tk.Terminate();
    std::string dir;
    EXPECT_TRUE(tk.CurrentDirectory(dir));
    EXPECT_EQ(dir, "/work/dir");
    EXPECT_EQ(tk.Now().tm_year, 125);

    EXPECT_EQ(toolkit.processMessagesCalls, 1);
    EXPECT_EQ(toolkit.waits, (std::vector<int>{2, 3}));
    EXPECT_EQ(toolkit.beeps, 1);
    EXPECT_EQ(toolkit.cursors, (std::vector<ui::Cursor>{ui::Cursor::Hourglass, ui::Cursor::Default}));
    EXPECT_TRUE(toolkit.terminated);

    toolkit.currentDirectoryAvailable = false;
    dir = "kept";
    EXPECT_FALSE(tk.CurrentDirectory(dir));
    EXPECT_EQ(dir, "kept");
}

TEST(RecordingCanvasTest, EachCallBecomesOneLine)
{
    ui::RecordingCanvas recording;
    ui::Canvas& canvas = recording;
    canvas.SetPen(ui::RGBColor(192, 192, 192));
    canvas.SetPen(0xFFFF00, 3);
    canvas.SetBrush(ui::clGray);
    canvas.SetFont(ui::clRed, 10);
    canvas.MoveTo(40, 280);
    canvas.LineTo(290, 25);
    canvas.Rectangle(40, 25, 290, 280);
    canvas.FillRect(-1, 0, 10, 10);
    canvas.EtchedEdge(39, 24, 291, 281);
    canvas.TextOut(89, 140, "C(Cyan)");
    EXPECT_EQ(recording.calls, (std::vector<std::string>{
                                   "SetPen 0xC0C0C0 1",
                                   "SetPen 0xFFFF00 3",
                                   "SetBrush 0x808080",
                                   "SetFont 0x0000FF 10",
                                   "MoveTo 40 280",
                                   "LineTo 290 25",
                                   "Rectangle 40 25 290 280",
                                   "FillRect -1 0 10 10",
                                   "EtchedEdge 39 24 291 281",
                                   "TextOut 89 140 C(Cyan)",
                               }));
}

}  // namespace
