// A Toolkit for handler tests: answers are queued in advance, everything the
// handlers ask of the system is recorded, nothing waits or shows.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/Ui.h"

namespace ui {

class ScriptedToolkit : public Toolkit {
public:
    struct Message {
        std::string text;
        MessageIcon icon;
        bool question;  // OK/Cancel question rather than an OK message
    };
    struct DialogCall {
        bool save;
        FileDialogOptions chooser;
    };

    // Queued answers, consumed front first. An empty queue answers Cancel.
    std::deque<bool> okCancelAnswers;
    std::deque<std::string> fileAnswers;  // "" answers Cancel
    // The filter chosen with each accepted file answer that reports one; an
    // empty queue answers the first filter, as a chooser left alone does.
    std::deque<int> filterAnswers;
    // The further files of an open chooser that allows several, one entry
    // per such chooser; none when empty.
    std::deque<std::vector<std::string>> moreFileAnswers;

    std::vector<Message> messages;
    std::vector<DialogCall> dialogs;
    std::vector<Cursor> cursors;
    std::vector<int> waits;
    int beeps = 0;
    int processMessagesCalls = 0;
    bool terminated = false;
    std::string currentDirectory = ".";
    bool currentDirectoryAvailable = true;
    std::tm now{};

    void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::None) override;
    bool AskOkCancel(const std::string& text) override;
    bool RunOpenDialog(const FileDialogOptions& chooser, std::string& chosenPath) override;
    bool RunSaveDialog(const FileDialogOptions& chooser, std::string& chosenPath) override;
    void ProcessMessages() override { ++processMessagesCalls; }
    void WaitSeconds(int seconds) override { waits.push_back(seconds); }
    void Beep() override { ++beeps; }
    void SetCursor(Cursor cursor) override { cursors.push_back(cursor); }
    void Terminate() override { terminated = true; }
    std::tm Now() override { return now; }
    bool CurrentDirectory(std::string& dir) override;

    // Texts of the plain messages (not questions), in order.
    std::vector<std::string> MessageTexts() const;
};

// A Canvas that records each call as one line of text: numbers in decimal,
// colours as TColor in hex with six digits ("none" for clNone), the text of
// TextOut last:
//   "SetPen 0xC0C0C0 1", "SetBrush 0x808080", "SetFont 0x0000FF 10",
//   "MoveTo 40 280", "LineTo 290 25", "Rectangle 40 25 290 280",
//   "FillRect 0 0 10 10", "EtchedEdge 39 24 291 281", "TextOut 89 140 C(Cyan)".
class RecordingCanvas : public Canvas {
public:
    std::vector<std::string> calls;
    void SetPen(TColor color, int width = 1) override;
    void SetBrush(TColor color) override;
    void SetFont(TColor color, int size) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(int x1, int y1, int x2, int y2) override;
    void EtchedEdge(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;
};

}  // namespace ui
