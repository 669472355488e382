// The study item descriptions over a small item-descriptions database.
#include <gtest/gtest.h>

#include <string>

#include "pldb-build/LanguageDBWriter.h"
#include "pldb-build/LanguageSource.h"
#include "templates/TemplateItemsDesc.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/TestSupport.h"
#include "translation/LanguageDB.h"

namespace {

using namespace Templates;

// Each description is read from a compiled file, so source parsing, database building and lookup
// all run before the first check. The checks run under EN first, then under NO on the same
// objects.
TEST(TemplateItemsDescTest, LabelsTextsAndFlagsInTheActiveLanguage)
{
    Testing::TScratchFolder folder;
    const std::string file = folder / "ItemDesc.pldb";
    // A key is the item ID, a dollar sign and the field. OnlyText has no Label and Bare has
    // nothing else, so the pair shows that the label decides whether an item exists.
    std::string source = "id PALVORO_ITEM_DESCRIPTIONS_LDB\nversion 37\nlowest 37\nlanguages EN NO\n"
                         "[VarDoc_Notes$Label]\nEN Notes\nNO Merknader\n"
                         "[VarDoc_Notes$Text]\nEN Notes on the variable\nNO Merknader til variabelen\n"
                         "[VarDoc_Notes$DDINO]\nEN 4.3.19\nNO 4.3.19\n"
                         "[OnlyText$Text]\nEN A text without a label\nNO Tekst\n"
                         "[Bare$Label]\nEN Bare\nNO Bar\n";
    // Each flag text of EN and of NO, under its own identifier.
    const struct {
        const char* ID;
        const char* Text;
        // The result expected under EN: TRUE in any letter case counts as set, while yes, 1 or a
        // blank on either side does not.
        bool Value;
    } flags[] = {{"F1", "TRUE", true},  {"F2", "true", true},   {"F3", "True", true},   {"F4", "yes", false},
                 {"F5", "1", false},    {"F6", "FALSE", false}, {"F7", " TRUE", false}, {"F8", "TRUE ", false}};
    // The NO texts are the same for each flag, TRUE and nei, so after the switch F4 becomes
    // recommended and F1 stops being Dublin Core.
    for (const auto& f : flags)
        source += std::string("[") + f.ID + "$Label]\nEN " + f.ID + "\nNO " + f.ID + "\n[" + f.ID +
                  "$Recommended]\nEN " + f.Text + "\nNO TRUE\n[" + f.ID + "$DublinCore]\nEN " + f.Text + "\nNO nei\n";
    Testing::WriteWholeFile(file, PLDB::BuildLanguageDB(PLDB::ParseLanguageSource(source, "test")));
    Translation::LangDB::TLanguageDB database{FileUtils::TFileName(file)};
    const TTemplateItemsDesc descriptions(database);

    for (const auto& f : flags) {
        const TItemDesc d = descriptions.Get(f.ID);
        EXPECT_EQ(d.IsRecommended(), f.Value) << "'" << f.Text << "'";
        EXPECT_EQ(d.IsDublinCore(), f.Value) << "'" << f.Text << "'";
    }
    TItemDesc notes = descriptions.Get("VarDoc_Notes");
    EXPECT_EQ(notes.GetLabel(), "Notes");
    EXPECT_EQ(notes.GetText(), "Notes on the variable");
    EXPECT_EQ(notes.GetDDINO(), "4.3.19");
    TItemDesc copy(notes);
    copy.SetLabel("changed");
    EXPECT_EQ(descriptions.Get("VarDoc_Notes").GetLabel(), "Notes") << "descriptions are independent values";
    const TItemDesc bare = descriptions.Get("Bare");
    // Missing fields read as empty strings and raise no error; joining them checks both at once.
    EXPECT_EQ(bare.GetText() + bare.GetDDINO(), "");
    EXPECT_FALSE(bare.IsRecommended() || bare.IsDublinCore());
    EXPECT_FALSE(descriptions.Contains("OnlyText"));
    EXPECT_FALSE(descriptions.Contains("VarDoc_notes"));

    database.SetActiveLanguage("NO");
    // The item is fetched again through the old descriptions object, which follows the database's
    // active language.
    notes = descriptions.Get("VarDoc_Notes");
    EXPECT_EQ(notes.GetLabel(), "Merknader");
    EXPECT_EQ(notes.GetText(), "Merknader til variabelen");
    EXPECT_TRUE(descriptions.Get("F4").IsRecommended());
    EXPECT_FALSE(descriptions.Get("F1").IsDublinCore());

    // Get refuses what Contains denies, even though OnlyText has a text entry.
    EXPECT_EQ(Testing::InternalErrorText([&] { descriptions.Get("OnlyText"); }),
              "There is not item description with ID 'OnlyText'.");
}

} // namespace
