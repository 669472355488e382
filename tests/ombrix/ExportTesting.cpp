/*
 * Puts scripted handlers in place of the message box and save dialog handlers for as long as a
 * recorder lives. Each call is first written to Log and then answered from the front of Replies or
 * Saves, so a test fills those queues before it triggers the action and reads Log afterwards. Two
 * free helpers build a variable statement and check what a finished run leaves on screen.
 */
#include "tests/ombrix/ExportTesting.h"

#include <gtest/gtest.h>

#include "ombrix/Forms.h"

namespace Testing {

TExportRecorder::TExportRecorder()
{
    // Both handlers capture this, so the recorder must stay at one address until its destructor
    // runs.
    MPreviousBox = MessageBoxes::SetMessageBoxHandler(
        [this](const std::string& Text, const std::string& Caption, std::uint32_t Style) {
            if ((Style & MessageBoxes::YesNo) != 0) {
                Log.push_back("?" + Caption + "|" + Text +
                              ((Style & MessageBoxes::DefaultButton2) != 0 ? " [No]" : " [Yes]"));
                bool yes = false;
                if (!Replies.empty()) {
                    yes = Replies.front();
                    Replies.pop_front();
                }
                return yes ? MessageBoxes::IdYes : MessageBoxes::IdNo;
            }
            Log.push_back("!" + Caption + "|" + Text);
            return MessageBoxes::IdOk;
        });
    MPreviousSave = Ombrix::SetSaveDialogHandler(
        [this](QWidget*, const Ombrix::TSaveDialogRequest& Request) -> std::optional<Ombrix::TSaveDialogResult> {
            Log.push_back("save " + Request.Title + "|" + std::to_string(Request.FilterIndex) + "|" + Request.FileName +
                          "|" + Request.InitialDir);
            // The request is already logged here, so a cancelled dialog shows in Log too.
            if (Saves.empty())
                return std::nullopt;
            Ombrix::TSaveDialogResult result{Saves.front().FileName, Saves.front().FilterIndex};
            Saves.pop_front();
            return result;
        });
}

TExportRecorder::~TExportRecorder()
{
    // Nested recorders must end in reverse order, or an ended one's handler comes back.
    MessageBoxes::SetMessageBoxHandler(MPreviousBox);
    Ombrix::SetSaveDialogHandler(MPreviousSave);
}

std::string LocationVar(int ID, const std::string& Kind, const std::string& Name, std::int64_t Start,
                        std::int64_t Width)
{
    std::string text = "  var " + std::to_string(ID) + " " + Kind + " " + Name + "\n";
    // 2147483647 leaves the line out; 0 is written.
    if (Start != 2147483647)
        text += "    field 145 i32 " + std::to_string(Start) + "\n";
    if (Width != 2147483647)
        text += "    field 149 i32 " + std::to_string(Width) + "\n";
    return text;
}

void ExpectIdle()
{
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The list includes hidden windows, so hiding a progress form is not enough.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Ombrix::TProgressForm*>(widget), nullptr) << "a progress form is left";
}

} // namespace Testing
