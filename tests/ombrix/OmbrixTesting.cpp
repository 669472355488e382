/*
 * Supplies the fixtures and helpers that the browser's tests share. A global environment,
 * registered when the program loads, creates the XDG folders, points the variables at them, builds
 * the QApplication and loads the language databases before the first test runs. The recorder and
 * the watch then hook into process-wide state (dialog handlers, the application's event filter)
 * for as long as they live and unhook in their destructors. The free functions read what the tests
 * compare: expected box texts, tree items and the pixels of the progress form.
 */
#include "tests/ombrix/OmbrixTesting.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/StringUtils.h"
#include "ombrix/Forms.h"
#include "translation/LanguageLoader.h"

namespace Testing {

namespace {

class TOmbrixEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* name : {"config", "data", "runtime"})
            std::filesystem::create_directories(XdgRoot() + "/" + name);
        // The XDG rules want the runtime folder open to its owner alone; this call replaces the
        // permissions the folder was created with.
        std::filesystem::permissions(XdgRoot() + "/runtime", std::filesystem::perms::owner_all);
        setenv("XDG_CONFIG_HOME", (XdgRoot() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (XdgRoot() + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (XdgRoot() + "/runtime").c_str(), 1);
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // and not locals of SetUp.
        static int argc = 1;
        static char name[] = "test_ombrix";
        static char* argv[] = {name, nullptr};
        MApp = new QApplication(argc, argv);
        // On Unix the QApplication constructor takes the locale from the environment, so this must
        // come after it. Under a Norwegian locale C functions would otherwise read and write "1,5"
        // for 1.5.
        std::setlocale(LC_NUMERIC, "C");
        ASSERT_TRUE(Translation::LoadLanguageDBs());
    }
    void TearDown() override
    {
        delete MApp;
        MApp = nullptr;
    }

private:
    QApplication* MApp = nullptr;
};

::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(new TOmbrixEnvironment);

} // namespace

const std::string& XdgRoot()
{
    // A death-test child runs the program anew: it shares its parent's folders.
    static const std::string root = [] {
        // An empty variable counts as unset.
        if (const char* shared = std::getenv("PALVORO_OMBRIX_TEST_XDG"); shared != nullptr && shared[0] != '\0')
            return std::string(shared);
        // Static, so the folder outlives this lambda and lasts until the program ends.
        static TTempFolder folder;
        // The environment is inherited, so a child started later takes the branch above and makes
        // no folder of its own.
        setenv("PALVORO_OMBRIX_TEST_XDG", folder.Path().c_str(), 1);
        return folder.Path();
    }();
    return root;
}

TFreshRegistry::TFreshRegistry()
{
    // An unset variable is saved as "" and comes back as an empty one, which the XDG rules treat
    // alike.
    MSaved = std::getenv("XDG_CONFIG_HOME") != nullptr ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", MFolder.Path().c_str(), 1);
}

// The variable is put back before MFolder is destroyed, since members go after the destructor's
// body.
TFreshRegistry::~TFreshRegistry() { setenv("XDG_CONFIG_HOME", MSaved.c_str(), 1); }

std::string TFreshRegistry::IniText() const
{
    // If nothing has been stored yet the file can't be opened, and the result is "".
    std::ifstream in(MFolder.Path() + "/Palvoro/Registry.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both handlers capture this object, so it must stay where it is until the destructor replaces
// them. Nested recorders must end in reverse order, or an older handler is put back too late.
TBoxRecorder::TBoxRecorder()
{
    MPreviousBox = MessageBoxes::SetMessageBoxHandler(
        [this](const std::string& Text, const std::string& Caption, std::uint32_t) {
            Boxes.push_back("!" + Caption + "|" + Text);
            return MessageBoxes::IdOk;
        });
    MPreviousDialog = Ombrix::SetOpenDialogHandler(
        [this](QWidget*, const Ombrix::TOpenDialogRequest& Request) -> std::optional<std::string> {
            // Noted before Answers is looked at, so a cancelled dialog is recorded too.
            Dialogs.push_back("dialog " + Request.InitialDir);
            if (Answers.empty())
                return std::nullopt;
            std::string answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
}

TBoxRecorder::~TBoxRecorder()
{
    MessageBoxes::SetMessageBoxHandler(MPreviousBox);
    Ombrix::SetOpenDialogHandler(MPreviousDialog);
}

// Written in the form TBoxRecorder gives a box, so the result can be compared directly with an
// entry of Boxes.
std::string CommonMessage(const char* Key, const std::string& FileName)
{
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    return "!" + db.GetMessageTitle(Key) + "|" + ReplaceFirst(db.GetMessageText(Key), "%s", FileName);
}

std::vector<QTreeWidgetItem*> TreeItems(const QTreeWidget& Tree)
{
    std::vector<QTreeWidgetItem*> items;
    // A std::function because the lambda calls itself. A parent is added before its children, and
    // collapsed children are included.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* Item) {
        items.push_back(Item);
        for (int i = 0; i < Item->childCount(); ++i)
            walk(Item->child(i));
    };
    for (int i = 0; i < Tree.topLevelItemCount(); ++i)
        walk(Tree.topLevelItem(i));
    return items;
}

QWidget* VisibleProgressForm()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "ProgressForm" && window->isVisible())
            return window;
    return nullptr;
}

bool ScreenShowsProgressClip()
{
    QWidget* form = VisibleProgressForm();
    QWidget* clip = form != nullptr ? form->findChild<QWidget*>("Animate") : nullptr;
    if (clip == nullptr || form->screen() == nullptr)
        return false;
    const QImage shot = form->screen()->grabWindow(form->winId()).toImage();
    // The clip's ground, where its falling digits leave it.
    const QRect area = clip->geometry();
    // Counted in 64 bits and compared doubled: a clip of 100 x 50 needs 2500 of its 5000 pixels in
    // the ground colour.
    std::int64_t ground = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ground += shot.valid(x, y) && shot.pixel(x, y) == qRgb(0, 24, 0) ? 1 : 0;
    return ground * 2 >= static_cast<std::int64_t>(area.width()) * area.height();
}

TProgressFormWatch::TProgressFormWatch(bool FrameAtEveryReading) : MFrameAtEveryReading(FrameAtEveryReading)
{
    // A filter on the application sees the events of its widgets before they do, so forms need not
    // exist yet when the watch starts.
    qApp->installEventFilter(this);
}

TProgressFormWatch::~TProgressFormWatch() { qApp->removeEventFilter(this); }

// Returns false on every path, so the watch observes events and never holds one back.
bool TProgressFormWatch::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (widget == nullptr || widget->window()->objectName() != "ProgressForm")
        return false;
    if (Event->type() == QEvent::Show && widget->isWindow()) {
        // Set before the form handles its Show event. The first reading gives one frame's
        // milliseconds, the second two, and so on; MNow runs on from one form to the next. The
        // clock captures this watch, so the watch must outlive the form's readings.
        if (auto* form = qobject_cast<Ombrix::TProgressForm*>(widget); form != nullptr && MFrameAtEveryReading)
            form->SetClock([this] { return MNow += Ombrix::TProgressForm::FrameMilliseconds; });
        ++Shows;
        if (OnShow)
            OnShow();
    } else if (Event->type() == QEvent::Paint && widget->objectName() == "Animate") {
        // Counted first, so OnPaint sees the new number. It runs before the clip handles this
        // paint, so the screen may still hold the earlier picture.
        ++Paints;
        if (OnPaint)
            OnPaint();
    }
    return false;
}

} // namespace Testing
