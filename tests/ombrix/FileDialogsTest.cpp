// The program's file dialogs over folders that would hold them: a FIFO nobody writes to (opening
// it blocks), a FIFO whose writer never writes (reading it blocks) and files whose type only their
// content would tell. The real dialog lists them in a child program with a deadline, while an
// inotify watch on the folder sees whether anything opened one; and what it shows of them comes
// in the interface language: the side bar's computer, the type column, the dates, and the context
// menus of text fields and text views.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "components/FileDialogView.h"
#include "ombrix/Dialogs.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "tests/platform/ChildProcess.h"
#include "translation/LanguageLoader.h"
#include "translation/forms/QtTexts.h"

namespace {

constexpr const char* ChildFolderVariable = "PALVORO_FILE_DIALOG_CHILD";

// The names of the entries opened in the watched folder since the watch began.
std::vector<std::string> OpenedEntries(int Watch)
{
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = read(Watch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder itself is opened to list it; an entry opened names itself.
            if ((event->mask & IN_OPEN) != 0 && event->len > 0)
                names.emplace_back(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return names;
}

TEST(FileDialogs, ListAFolderOfFifosAndUntypedFilesWithoutOpeningAny)
{
    Testing::TTempFolder folder;
    const std::string& f = folder.Path();
    std::filesystem::create_directories(f + "/results");
    std::ofstream(f + "/notes") << "#!/bin/sh\necho not a study\n";
    std::ofstream(f + "/picture") << "\x89PNG\r\n\x1a\n";
    std::ofstream(f + "/data.sav") << "$FL2";
    ASSERT_EQ(mkfifo((f + "/kmsg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((f + "/events.pipe").c_str(), 0600), 0);
    // A writer that never writes: an open for reading returns, a read waits for ever.
    const int writer = open((f + "/events.pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, f.c_str(), IN_OPEN), 0);

    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        setenv(ChildFolderVariable, f.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=FileDialogsChild.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const Testing::TChildOutput run = Testing::CollectChildOutput(pid, fds[0], 120);
    const std::vector<std::string> opened = OpenedEntries(watch);
    close(watch);
    close(writer);
    EXPECT_FALSE(run.TimedOut) << "the dialog did not answer\n" << run.Output;
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Output;
    EXPECT_NE(run.Output.find("[  PASSED  ] 1 test"), std::string::npos) << run.Output;
    EXPECT_TRUE(opened.empty()) << ::testing::PrintToString(opened) << "\n" << run.Output;
}

// The rows of the dialog's view under its folder, as the view shows them: name -> type and date,
// once every row has its type (the model gathers them on its own thread).
std::map<QString, std::pair<QString, QString>> ShownRows(QFileDialog& Dialog, const QString& Folder)
{
    std::map<QString, std::pair<QString, QString>> rows;
    auto* view = Dialog.findChild<QTreeView*>("treeView");
    auto* model = Dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || model == nullptr)
        return rows;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QAbstractItemModel* shown = view->model();
        const QModelIndex root = view->rootIndex();
        rows.clear();
        bool typed = true;
        for (int row = 0; row < shown->rowCount(root); ++row) {
            const QString type = shown->index(row, 2, root).data().toString();
            typed = typed && !type.isEmpty();
            rows[shown->index(row, 0, root).data().toString()] = {type, shown->index(row, 3, root).data().toString()};
        }
        // The FIFOs are system files, which the dialog's filter leaves out of the view.
        if (typed && rows.size() >= 4 && model->index(Folder).isValid())
            break;
    }
    return rows;
}

// The child's part: skipped when run on its own.
TEST(FileDialogsChild, TheOpenDialogListsTheFolderInNorwegian)
{
    const char* folder = std::getenv(ChildFolderVariable);
    if (folder == nullptr)
        GTEST_SKIP() << "runs in a child of FileDialogs.ListAFolderOfFifosAndUntypedFilesWithoutOpeningAny";
    Translation::InstallDatabaseQtTranslator();
    Translation::SetLanguage("NO");
    const QString path = QString::fromUtf8(folder);
    std::map<QString, std::pair<QString, QString>> rows;
    QStringList sideBar;
    QDateTime modified;
    bool ownProvider = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        rows = ShownRows(*dialog, path);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ownProvider = model != nullptr && model->iconProvider() == dialog->iconProvider() &&
                      dynamic_cast<Components::TFileIconProvider*>(dialog->iconProvider()) != nullptr;
        if (model != nullptr)
            modified = model->lastModified(model->index(path + "/notes"));
        if (auto* list = dialog->findChild<QAbstractItemView*>("sidebar"))
            for (int row = 0; row < list->model()->rowCount(); ++row)
                sideBar << list->model()->index(row, 0).data().toString();
        dialog->reject();
    });
    const Ombrix::TOpenDialogHandler previous = Ombrix::SetOpenDialogHandler({});
    EXPECT_FALSE(Ombrix::ShowOpenDialog(nullptr, {"Open", "", folder}).has_value());
    Ombrix::SetOpenDialogHandler(previous);
    Translation::SetLanguage("EN");

    EXPECT_TRUE(ownProvider);
    ASSERT_EQ(rows.size(), 4u) << ::testing::PrintToString(rows.size());
    const std::map<QString, QString> types = {
        {"results", "Mappe"}, {"notes", "Fil"}, {"picture", "Fil"}, {"data.sav", "SAV-fil"}};
    for (const auto& [name, type] : types) {
        ASSERT_TRUE(rows.count(name)) << name.toStdString();
        EXPECT_EQ(rows[name].first.toStdString(), type.toStdString()) << name.toStdString();
    }
    EXPECT_EQ(rows["notes"].second, QLocale("nb_NO").toString(modified, QLocale::ShortFormat));
    EXPECT_TRUE(sideBar.contains("Datamaskin")) << sideBar.join(", ").toStdString();
}

// The context menus Qt builds for a text field and a text view, in each language.
TEST(FileDialogs, ContextMenusOfTextFieldsAndViewsComeFromTheDatabase)
{
    Translation::InstallDatabaseQtTranslator();
    const auto actions = [](QMenu* Menu) {
        std::vector<std::string> texts;
        for (QAction* action : Menu->actions())
            if (!action->isSeparator())
                texts.push_back(action->text().section('\t', 0, 0).toStdString());
        delete Menu;
        return texts;
    };
    using TTexts = std::vector<std::string>;
    Translation::SetLanguage("NO");
    QTextBrowser view;
    view.setPlainText("text");
    view.selectAll();
    EXPECT_EQ(actions(view.createStandardContextMenu()), (TTexts{"&Kopier", "Kopier &lenkeadresse", "Merk alt"}));
    QLineEdit field("text");
    EXPECT_EQ(actions(field.createStandardContextMenu()),
              (TTexts{"&Angre", "&Gjør om", "Klipp &ut", "&Kopier", "&Lim inn", "Slett", "Merk alt"}));
    Translation::SetLanguage("EN");
    EXPECT_EQ(actions(view.createStandardContextMenu()), (TTexts{"&Copy", "Copy &Link Location", "Select All"}));
}

} // namespace
