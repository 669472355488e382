// Qt's own texts from a database: what the database holds is given, and where it lacks a key
// Qt keeps its own text (the translator answers nothing) and the dates their system locale.
#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include "pldb-build/LanguageDBWriter.h"
#include "pldb-build/LanguageSource.h"
#include "tests/platform/TempFolder.h"
#include "translation/LanguageDB.h"
#include "translation/forms/QtTexts.h"

namespace {

// The given entries are added to a header whose only language is NO. The file has a fixed name in
// the folder, so a second call with the same folder writes to the same path.
std::unique_ptr<Translation::LangDB::TLanguageDB> Database(const Testing::TTempFolder& Folder, const std::string& Keys)
{
    const std::string name = Folder.Path() + "/qt.pldb";
    PLDB::WriteLanguageDB(
        PLDB::ParseLanguageSource("id TEST\nversion 1\nlowest 1\nlanguages NO\n" + Keys, "qt.txt"), name);
    return std::make_unique<Translation::LangDB::TLanguageDB>(FileUtils::TFileName(name));
}

TEST(QtTexts, TheDatabaseGivesWhatItHoldsAndQtKeepsTheRest)
{
    Testing::TTempFolder folder;
    const auto db = Database(folder, "[QT_COPY]\nNO &Kopier\n[QT_FOLDER_TYPE]\nNO Mappe\n"
                                     "[QT_DATE_LOCALE]\nNO nb_NO\n[QT_COMPUTER]\nNO Datamaskin\n"
                                     "[QT_FOLDERS_FILE_TYPE]\nNO Mapper\n");
    // The translator takes two databases. The same one serves for both here, so this test does not
    // show which of them a text comes from.
    Translation::TDatabaseQtTranslator translator(*db, *db);
    // One key can serve several Qt contexts: QT_COPY answers "&Copy" for both the line edit and
    // the text control. The last four cases have no entry and must give an empty string, at which
    // Qt falls back to its source text.
    const struct {
        const char* Context;
        const char* Source;
        QString Expected; // empty: Qt's own
    } cases[] = {
        {"QLineEdit", "&Copy", "&Kopier"},
        {"QWidgetTextControl", "&Copy", "&Kopier"},
        {"QFileSystemModel", "Computer", "Datamaskin"},
        {"QAbstractFileIconProvider", "Folder", "Mappe"},
        {"QFileDialog", "Directories", "Mapper"},
        {"QWidgetTextControl", "Select All", ""},
        {"QLineEdit", "&Paste", ""},
        {"QAbstractFileIconProvider", "Drive", ""},
        {"QLineEdit", "Not a Qt text", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translator.translate(c.Context, c.Source).toStdString(), c.Expected.toStdString())
            << c.Context << " " << c.Source;

    const Translation::TFileDialogTexts texts = Translation::FileDialogTexts(*db);
    EXPECT_EQ(texts.Folder.toStdString(), "Mappe");
    // The database holds no entry for these two texts, so they stay empty instead of failing the
    // call.
    EXPECT_TRUE(texts.File.isEmpty());
    EXPECT_TRUE(texts.SuffixFile.isEmpty());
    EXPECT_EQ(texts.DateLocale.name().toStdString(), "nb_NO");
}

TEST(QtTexts, DatesStayInTheSystemLocaleWithoutAKnownLocaleName)
{
    Testing::TTempFolder folder;
    // The first database has no locale entry, the second names a locale that does not exist. Both
    // must lead to the system locale.
    for (const char* keys : {"[QT_COPY]\nNO &Kopier\n", "[QT_DATE_LOCALE]\nNO xx_not\n"}) {
        // The database is closed at the end of each round, before the next round writes its file
        // to the same path.
        const auto db = Database(folder, keys);
        EXPECT_EQ(Translation::FileDialogTexts(*db).DateLocale, QLocale::system()) << keys;
    }
}

} // namespace
