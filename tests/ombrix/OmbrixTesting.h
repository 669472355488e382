#pragma once
// The browser's tests share one QApplication (offscreen), the shipped language databases copied
// beside the test program, fresh XDG folders (registry, application data, runtime), and a
// recorder of the message boxes and open dialogs the window shows.
#include <QApplication>

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/MessageBoxes.h"
#include "core/Progress.h"
#include "ombrix/Dialogs.h"
#include "tests/platform/TempFolder.h"

namespace Testing {

// The XDG folders of the whole test program.
const std::string& XdgRoot();

// Points the registry at a fresh folder for one test (XDG_CONFIG_HOME).
class TFreshRegistry {
public:
    TFreshRegistry();
    ~TFreshRegistry();
    const std::string& Folder() const { return MFolder.Path(); }
    std::string IniText() const;

private:
    TTempFolder MFolder;
    std::string MSaved;
};

// Records every box as "!CAPTION|TEXT" and every open dialog as "dialog FOLDER"; dialogs are
// answered from Answers (front first; cancel when empty).
class TBoxRecorder {
public:
    TBoxRecorder();
    ~TBoxRecorder();
    std::vector<std::string> Boxes;
    std::vector<std::string> Dialogs;
    std::deque<std::string> Answers;

private:
    MessageBoxes::TMessageBoxHandler MPreviousBox;
    Ombrix::TOpenDialogHandler MPreviousDialog;
};

// Message title and text of a common-database key, "%s" filled.
std::string CommonMessage(const char* Key, const std::string& FileName);

// Every item of the tree in screen order.
std::vector<QTreeWidgetItem*> TreeItems(const QTreeWidget& Tree);

// Watches the progress forms shown while it lives. Each gets a clock that moves on a frame at
// every reading (unless not FrameAtEveryReading), so it paints at every change of the progress
// it follows, however fast the work runs; the paints of its clip are counted, and OnShow and
// OnPaint (where set) run at each.
class TProgressFormWatch : public QObject {
public:
    explicit TProgressFormWatch(bool FrameAtEveryReading = true);
    ~TProgressFormWatch() override;
    int Shows = 0;
    int Paints = 0;
    std::function<void()> OnShow;
    std::function<void()> OnPaint;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool MFrameAtEveryReading;
    std::int64_t MNow = 0;
};

// The visible progress form, if any.
QWidget* VisibleProgressForm();
// Whether the screen shows the visible progress form's clip painted: what the window system
// holds of its window, not a fresh paint of the widget.
bool ScreenShowsProgressClip();

// Runs Work whenever a level of Progress opens, with the level's number, while it lives.
class TAtLevelBegin : public Progress::ALevelChangedEvent {
public:
    TAtLevelBegin(Progress::TProgress& Progress, std::function<void(std::uint32_t)> Work) : MWork(std::move(Work))
    {
        Progress.OnLevelBegin.Attach(this);
    }
    void LevelChanged(Progress::TProgress*, std::uint32_t Level) override { MWork(Level); }

private:
    std::function<void(std::uint32_t)> MWork;
};

} // namespace Testing
