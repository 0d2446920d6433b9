// How many readings the measuring windows take of each patch, and of the
// paper where the program's charts have one, before they store the mean
// and move on.
#pragma once

#include "ui/Ui.h"

namespace tvx {

struct ReadingCounts {
    int perPatch = 1;
    int paper = 1;
};

// The program's side of the dialog: where the counts are kept, and the
// window the dialog was opened from, which waits while the dialog is up.
class ReadingsOwner {
public:
    virtual ReadingCounts Counts() = 0;
    virtual void KeepCounts(const ReadingCounts& counts) = 0;
    virtual void Wait(bool waiting) = 0;

protected:
    ~ReadingsOwner() = default;
};

class TReadingsDlg : public ui::Form {
public:
    // withPaper: a second field for the paper's readings.
    TReadingsDlg(ui::Toolkit& toolkit, ReadingsOwner& owner, bool withPaper);
    TReadingsDlg(const TReadingsDlg&) = delete;
    TReadingsDlg& operator=(const TReadingsDlg&) = delete;

    // The window the next showing stands over.
    void SetOwner(ReadingsOwner& newOwner) { owner = &newOwner; }

    void FormShow();
    void Button1Click();  // "Apply"
    void Button2Click();  // "Cancel"
    void FormClose();

private:
    void BuildControls();

    ui::Toolkit& toolkit;
    ReadingsOwner* owner;
    const bool withPaper;
};

}  // namespace tvx
