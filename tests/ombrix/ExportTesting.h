#pragma once
// The export tests: save dialogs, folder browsers and message boxes answered from scripts and
// logged; study fixtures whose variables carry given locations.
#include <QApplication>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"
#include "ombrix/Dialogs.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

// Logs every box as "!CAPTION|TEXT" (a question as "?CAPTION|TEXT", with " [No]" when No is the
// default) and every save dialog as "save TITLE|FILTER-INDEX|FILE|FOLDER". Questions take Yes
// and No from Replies (front first; No when empty); dialogs take their answers from Saves (a
// name and a filter position; cancel when empty).
class TExportRecorder {
public:
    struct TSave {
        std::string FileName;
        int FilterIndex = 1;
    };
    TExportRecorder();
    ~TExportRecorder();
    std::vector<std::string> Log;
    std::deque<bool> Replies;
    std::deque<TSave> Saves;

private:
    MessageBoxes::TMessageBoxHandler MPreviousBox;
    Ombrix::TSaveDialogHandler MPreviousSave;
};

// A study of one or more datasets from study-builder statements ("dataset ..." to "end" each).
std::string LocationVar(int ID, const std::string& Kind, const std::string& Name, std::int64_t Start,
                        std::int64_t Width);

// What must hold after every export run: no override cursor, no progress form.
void ExpectIdle();

} // namespace Testing
