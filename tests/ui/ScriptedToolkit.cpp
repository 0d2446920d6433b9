#include "tests/ui/ScriptedToolkit.h"

#include <cstdio>

namespace ui {

namespace {

bool NextFileAnswer(std::deque<std::string>& answers, std::string& chosenPath)
{
    if (answers.empty()) return false;
    std::string answer = std::move(answers.front());
    answers.pop_front();
    if (answer.empty()) return false;
    chosenPath = std::move(answer);
    return true;
}

void NextFilterAnswer(std::deque<int>& answers, int* chosenFilter)
{
    if (!chosenFilter) return;
    *chosenFilter = 0;
    if (answers.empty()) return;
    *chosenFilter = answers.front();
    answers.pop_front();
}

std::string Color(TColor color)
{
    if (color == clNone) return "none";
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", unsigned(color & 0xFFFFFF));
    return text;
}

std::string Numbers(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values) text += ' ' + std::to_string(value);
    return text;
}

}  // namespace

void ScriptedToolkit::ShowMessage(const std::string& text, MessageIcon icon)
{
    messages.push_back({text, icon, false});
}

bool ScriptedToolkit::AskOkCancel(const std::string& text)
{
    messages.push_back({text, MessageIcon::None, true});
    if (okCancelAnswers.empty()) return false;
    bool answer = okCancelAnswers.front();
    okCancelAnswers.pop_front();
    return answer;
}

bool ScriptedToolkit::RunOpenDialog(const FileDialogOptions& chooser, std::string& chosenPath)
{
    dialogs.push_back({false, chooser});
    if (!NextFileAnswer(fileAnswers, chosenPath)) return false;
    NextFilterAnswer(filterAnswers, chooser.chosenFilter);
    if (chooser.morePaths != nullptr) {
        chooser.morePaths->clear();
        if (!moreFileAnswers.empty()) {
            *chooser.morePaths = moreFileAnswers.front();
            moreFileAnswers.pop_front();
        }
    }
    return true;
}

bool ScriptedToolkit::RunSaveDialog(const FileDialogOptions& chooser, std::string& chosenPath)
{
    dialogs.push_back({true, chooser});
    if (!NextFileAnswer(fileAnswers, chosenPath)) return false;
    NextFilterAnswer(filterAnswers, chooser.chosenFilter);
    return true;
}

bool ScriptedToolkit::CurrentDirectory(std::string& dir)
{
    if (!currentDirectoryAvailable) return false;
    dir = currentDirectory;
    return true;
}

std::vector<std::string> ScriptedToolkit::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const Message& message : messages)
        if (!message.question) texts.push_back(message.text);
    return texts;
}

void RecordingCanvas::SetPen(TColor color, int width) { calls.push_back("SetPen " + Color(color) + Numbers({width})); }
void RecordingCanvas::SetBrush(TColor color) { calls.push_back("SetBrush " + Color(color)); }
void RecordingCanvas::SetFont(TColor color, int size) { calls.push_back("SetFont " + Color(color) + Numbers({size})); }
void RecordingCanvas::MoveTo(int x, int y) { calls.push_back("MoveTo" + Numbers({x, y})); }
void RecordingCanvas::LineTo(int x, int y) { calls.push_back("LineTo" + Numbers({x, y})); }
void RecordingCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    calls.push_back("Rectangle" + Numbers({x1, y1, x2, y2}));
}
void RecordingCanvas::FillRect(int x1, int y1, int x2, int y2)
{
    calls.push_back("FillRect" + Numbers({x1, y1, x2, y2}));
}
void RecordingCanvas::EtchedEdge(int x1, int y1, int x2, int y2)
{
    calls.push_back("EtchedEdge" + Numbers({x1, y1, x2, y2}));
}
void RecordingCanvas::TextOut(int x, int y, const std::string& text)
{
    calls.push_back("TextOut" + Numbers({x, y}) + ' ' + text);
}

}  // namespace ui
