// The study bindings on real studies: every binding writes a value of its own into a writable
// copy of the sample, which reads back after a save in both languages (so no two identifiers
// share a field), and the broken calls end the program with the model's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/Exceptions.h"
#include "core/ToString.h"
#include "itemedits/StudyItemEdits.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/variables/Variable.h"
#include "study-dump/BindingsDump.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/itemedits/StudyBindingsSupport.h"
#include "tests/itemedits/StudyRoundTrip.h"

namespace {

using namespace Templates;
using TypeConversion::ToString;

using Testing::IsSingleText;

using namespace Testing::StudyRoundTrip;

// What the dump prints of the item, in the study's active language.
std::string Printed(const TItemEdit& Edit, const TStudyPointer& Study, const TTarget& At)
{
    // The place is left empty, so lines begin with "item " and the identifier, the head that
    // Unnamed removes. Items other than FileDescription_ ones get the variable's ID.
    std::ostringstream out;
    const std::string id = Edit.GetID();
    const std::int32_t key = id.rfind("FileDescription_", 0) == 0 ? At.Dataset : At.Var;
    StudyDump::PrintItem(Edit, Study, "", key, out);
    return out.str();
}

// The lines without their "item ID" heads, to compare the values of two items.
std::string Unnamed(const std::string& Lines, const std::string& ID)
{
    // Each occurrence of the head is cut out and the search starts over until none is left. The
    // blank after the identifier stays, so a boolean line becomes " TRUE\n".
    std::string text = Lines;
    const std::string head = "item " + ID;
    for (std::size_t at; (at = text.find(head)) != std::string::npos;)
        text.erase(at, head.size());
    return text;
}

bool Has(const std::string& Text, const std::string& Part)
{
    return Text.find(Part) != std::string::npos;
}

// Puts a backslash before quotes and backslashes, so a"b becomes a\"b, the form in which the text
// is searched for in the dump. It adds no surrounding quotes.
std::string Quoted(const std::string& Text)
{
    std::ostringstream out;
    for (char c : Text) {
        if (c == '"' || c == '\\')
            out << '\\';
        out << c;
    }
    return out.str();
}

// Records what every item prints, fills each binding with a value derived from its position,
// saves, and reads everything back from the reopened file.
TEST(StudyBindingsValuesTest, EveryBindingKeepsItsOwnValueThroughASave)
{
    Testing::TScratchFolder folder;
    const std::string copy = folder / "study.psd";
    // The test writes, so it works on a copy and leaves the shared sample unchanged.
    std::filesystem::copy_file(PALVORO_DEMO_STUDY, copy);
    const auto manager = CreateItemEditManager();
    const std::vector<std::string> ids = manager->GetIDs();
    std::map<std::string, std::string> before;
    {
        TStudyPointer study = Open(copy, false);
        // Must run before the fill: the booleans and the two kind 14 lists are checked against
        // these old values.
        for (const std::string& id : ids)
            before[id] = Unnamed(Printed(*manager->Get(id), study, Target(*study)), id);
        FillEveryBinding(*manager, study);
        ASSERT_TRUE(study->Save());
    }
    // The writable study was closed at the end of the block, so what is read from here on comes
    // from the saved file.
    TStudyPointer study = Open(copy, true);
    const TTarget at = Target(*study);
    // The empty string stands for the study's default language, so language[0] is false in the
    // first pass and true in the second.
    for (const char* language : {"", "NO"}) {
        study->SetActiveLang(language[0] ? language : study->GetDefaultLang());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Memory::TShared<TItemEdit> edit = manager->Get(ids[i]);
            // The expected text, date and link are derived from this position, so the order of the
            // identifiers must be the one in which the bindings were filled.
            const int index = static_cast<int>(i);
            const std::string text = Printed(*edit, study, at);
            const int kind = edit->GetKind();
            // Narrower than IsPerLanguage: list kinds such as 7 or 27 are left out and are checked
            // for the English text in both passes.
            const bool perLanguage = std::set<int>{1, 2, 3, 4, 5, 19, 20, 22, 23, 24, 26}.count(kind) == 1;
            // A boolean must have flipped. The two kind 14 lists must have swapped contents, which
            // is checked in the first pass only. A single text must show the Norwegian value in
            // both passes, because it has one text and not one per language.
            if (kind == 0)
                EXPECT_EQ(Unnamed(text, ids[i]), before[ids[i]] == " TRUE\n" ? " FALSE\n" : " TRUE\n") << text;
            else if (kind == 6 || kind == 21 || kind == 25)
                EXPECT_TRUE(Has(text, " " + Day(index).ToString())) << text;
            else if (kind == 14 && !language[0])
                EXPECT_EQ(Unnamed(text, ids[i]), before[ids[i] == TimePeriods ? CollectionDates : TimePeriods])
                    << "the two lists traded places";
            else if (kind == 14)
                continue;
            else if (perLanguage && IsSingleText(ids[i]))
                EXPECT_TRUE(Has(text, Quoted(Norwegian(index)))) << text;
            else if (perLanguage && language[0])
                EXPECT_TRUE(Has(text, Quoted(Norwegian(index)))) << text;
            else
                EXPECT_TRUE(Has(text, Quoted(English(index)))) << text;
            // The closing quote is part of the search. Without it, the link for position 1 would
            // also be found in the one for position 12.
            if (kind == 4 || kind == 20 || kind == 24 || kind == 26) {
                EXPECT_TRUE(Has(text, "link-uri=\"http://example.org/" + ToString(index) + "\"")) << text;
            }
            // An empty universe prints included=TRUE, so FALSE cannot come from a field that was
            // merely left empty.
            if (kind == 26) {
                EXPECT_TRUE(Has(text, "included=FALSE")) << text;
            }
        }
    }
}

// Each call runs under InternalErrorText, which returns the message so that the test can go on.
// The expected messages are compared word for word, in the spelling the program gives them.
TEST(StudyBindingsValuesTest, BrokenCallsEndTheProgram)
{
    const auto manager = CreateItemEditManager();
    const auto& title =
        dynamic_cast<const TStudyAttributeEdit&>(*manager->Get("DocumentDescription_Citation_TitleStatement_Title"));
    // No study was set in this pointer, so both Get and Set must stop at the pointer itself.
    TStudyPointer empty;
    EXPECT_EQ(Testing::InternalErrorText([&] { title.Get(empty); }), "Trying to access an deallocated object.");
    EXPECT_EQ(Testing::InternalErrorText([&] { title.Set(empty, "x"); }), "Trying to access an deallocated object.");

    TStudyPointer study = Open(PALVORO_DEMO_STUDY, true);
    const auto& contents = dynamic_cast<const TDatasetLinkedTextEdit&>(*manager->Get("FileDescription_FileContents"));
    // The ID 987654 must not occur in the sample, neither as a dataset nor as a variable.
    EXPECT_EQ(Testing::InternalErrorText([&] { contents.Get(study, 987654); }),
              "There does not exist a indexed dataset with ID=987654.");
    const auto& notes = dynamic_cast<const TVarLinkedTextEdit&>(*manager->Get("VarDoc_Notes"));
    EXPECT_EQ(Testing::InternalErrorText([&] { notes.Get(study, 987654); }), "There is no variable with ID='987654'.");
    // The study was opened with true, yet the message expected of Set is about the unknown
    // variable, the same as for Get.
    EXPECT_EQ(Testing::InternalErrorText([&] { notes.Set(study, 987654, Palvoro::TLinkedText()); }),
              "There is no variable with ID='987654'.");
    // The calls share the study and leave it with its caller.
    EXPECT_TRUE(study.IsSet());
    // The pointer was passed to every call above, and it must still own the study afterwards.
    EXPECT_TRUE(study.IsOwner());
}

TEST(StudyBindingsValuesTest, TheDumpListsEveryBinding)
{
    std::ostringstream out;
    // Writes one line for each binding. One line of each level is checked in full up to its line
    // break, so an extra field at the end of a line would also be noticed.
    StudyDump::PrintBindingList(out);
    const std::string text = out.str();
    EXPECT_TRUE(Has(text, "binding DocumentDescription_Citation_Holdings_URI kind=2 level=study single-line=1 "
                          "class=TDocumentDescriptionCitationHoldingsURIEdit\n"))
        << text;
    EXPECT_TRUE(Has(text, "binding FileDescription_Version_Date kind=21 level=dataset single-line=1 "
                          "class=TFileDescriptionVersionDateEdit\n"));
    EXPECT_TRUE(Has(text, "binding VarDoc_Universe kind=26 level=variable single-line=0 class=TVarDocUniverseEdit\n"));
    EXPECT_TRUE(Has(StudyDump::BindingsHelpText, "--items"));
}

} // namespace
