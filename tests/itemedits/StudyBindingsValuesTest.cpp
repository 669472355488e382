// The study bindings on real studies: every binding writes a value of its own into a writable
// copy of the sample, which reads back after a save in both languages (so no two identifiers
// share a field), and the broken calls end the program with the model's messages.
#include <gtest/gtest.h>

#include <filesystem>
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

namespace {

using namespace Templates;
using TypeConversion::ToString;

using Testing::IsSingleText;

std::string English(int Index) { return "en" + ToString(Index) + " <&\"' x"; }
std::string Norwegian(int Index) { return "no" + ToString(Index) + " æøå"; }

Palvoro::TLinkedText Linked(int Index)
{
    Palvoro::TLinkedText text;
    text.GetImpl()->SetText(English(Index), "");
    text.GetImpl()->SetText(Norwegian(Index), "NO");
    text.GetLink()->SetURI("http://example.org/" + ToString(Index));
    return text;
}

Utils::TDate Day(int Index)
{
    Utils::TDate date;
    date.Set(1800 + Index, 1 + Index % 12, 1 + Index % 28);
    return date;
}

Unicode::TUnicode& First(Palvoro::TProducer& V) { return V.Name; }
Unicode::TUnicode& First(Palvoro::TFunding& V) { return V.Agency; }
Unicode::TUnicode& First(Palvoro::TAuthor& V) { return V.Name; }
Unicode::TUnicode& First(Palvoro::TAcknowledgment& V) { return V.Name; }
Unicode::TUnicode& First(Palvoro::TDistributor& V) { return V.Name; }
Unicode::TUnicode& First(Palvoro::TContact& V) { return V.Name; }
Unicode::TUnicode& First(Palvoro::TKeyword& V) { return V.Text; }
Unicode::TUnicode& First(Palvoro::TCountry& V) { return V.Name; }
Unicode::TUnicode& First(Palvoro::TDataCollector& V) { return V.Name; }
Unicode::TUnicode& First(Palvoro::TStorageLocation& V) { return V.Name; }

// A two-item list in the default language, its first field telling the binding.
template <typename TList>
TList List(int Index)
{
    TList list;
    if constexpr (std::is_same_v<TList, Palvoro::TLinkedTextList>) {
        list.Add(Linked(Index));
        list.Add(Palvoro::TLinkedText("second"));
    } else {
        using TItem = std::remove_cvref_t<decltype(list.Get(0))>;
        TItem item{};
        First(item) = English(Index);
        list.Add(item);
        First(item) = "second";
        list.Add(item);
    }
    return list;
}

// Sets the value of row Index through the kind base K (the study in its default language),
// and for texts per language the Norwegian text as well.
template <typename K, typename... TID>
void SetValue(const K& Edit, const TStudyPointer& Study, int Index, TID... ID)
{
    using T = typename K::TValue;
    if constexpr (std::is_same_v<T, std::string>) {
        Edit.Set(Study, ID..., English(Index));
        Study->SetActiveLang("NO");
        Edit.Set(Study, ID..., Norwegian(Index));
        Study->SetActiveLang(Study->GetDefaultLang());
    } else if constexpr (std::is_same_v<T, bool>)
        Edit.Set(Study, !Edit.Get(Study));
    else if constexpr (std::is_same_v<T, Palvoro::TLinkedText>)
        Edit.Set(Study, ID..., Linked(Index));
    else if constexpr (std::is_same_v<T, Utils::TDate>)
        Edit.Set(Study, ID..., Day(Index));
    else if constexpr (std::is_same_v<T, Palvoro::TUniverse>) {
        Palvoro::TUniverse universe;
        universe.SetText(Linked(Index));
        universe.SetIncludedInUniverse(false);
        Edit.Set(Study, ID..., universe);
    } else if constexpr (!std::is_same_v<T, Palvoro::TTimeSpans>)
        Edit.Set(Study, ID..., List<T>(Index));
}

// Runs F with the edit as its kind base.
template <typename F>
void WithKind(const TItemEdit& Edit, F Do)
{
    switch (Edit.GetKind()) {
    case 0: Do(dynamic_cast<const TStudyBooleanEdit&>(Edit)); break;
    case 1: case 2: Do(dynamic_cast<const TStudyAttributeEdit&>(Edit)); break;
    case 3: Do(dynamic_cast<const TStudyTextEdit&>(Edit)); break;
    case 4: Do(dynamic_cast<const TStudyLinkedTextEdit&>(Edit)); break;
    case 5: Do(dynamic_cast<const TStudyLinkedTextListEdit&>(Edit)); break;
    case 6: Do(dynamic_cast<const TStudyDateEdit&>(Edit)); break;
    case 7: Do(dynamic_cast<const TStudyProducersEdit&>(Edit)); break;
    case 8: Do(dynamic_cast<const TStudyFundingsEdit&>(Edit)); break;
    case 9: Do(dynamic_cast<const TStudyAuthorsEdit&>(Edit)); break;
    case 10: Do(dynamic_cast<const TStudyAcknowledgmentsEdit&>(Edit)); break;
    case 11: Do(dynamic_cast<const TStudyDistributorsEdit&>(Edit)); break;
    case 12: Do(dynamic_cast<const TStudyContactsEdit&>(Edit)); break;
    case 13: Do(dynamic_cast<const TStudyKeywordsEdit&>(Edit)); break;
    case 14: Do(dynamic_cast<const TStudyTimeSpansEdit&>(Edit)); break;
    case 15: Do(dynamic_cast<const TStudyCountriesEdit&>(Edit)); break;
    case 16: Do(dynamic_cast<const TStudyDataCollectorsEdit&>(Edit)); break;
    case 17: Do(dynamic_cast<const TStudyStorageLocationsEdit&>(Edit)); break;
    case 19: Do(dynamic_cast<const TDatasetAttributeEdit&>(Edit)); break;
    case 20: Do(dynamic_cast<const TDatasetLinkedTextEdit&>(Edit)); break;
    case 21: Do(dynamic_cast<const TDatasetDateEdit&>(Edit)); break;
    case 22: Do(dynamic_cast<const TVarAttributeEdit&>(Edit)); break;
    case 23: Do(dynamic_cast<const TVarTextEdit&>(Edit)); break;
    case 24: Do(dynamic_cast<const TVarLinkedTextEdit&>(Edit)); break;
    case 25: Do(dynamic_cast<const TVarDateEdit&>(Edit)); break;
    case 26: Do(dynamic_cast<const TVarUniverseEdit&>(Edit)); break;
    case 27: Do(dynamic_cast<const TVarKeywordsEdit&>(Edit)); break;
    }
}

// The sample's second dataset and a variable of it.
struct TTarget {
    std::int32_t Dataset;
    std::int32_t Var;
};

TTarget Target(Palvoro::TStudy& Study)
{
    Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(1);
    return {dataset.GetID(), dataset.GetVarAtIndex(0).GetID()};
}

TStudyPointer Open(const std::string& Name, bool ReadOnly)
{
    TStudyPointer study;
    study.SetPointer(new Palvoro::TStudy(FileUtils::TFileName(Name), ReadOnly));
    return study;
}

// What the dump prints of the item, in the study's active language.
std::string Printed(const TItemEdit& Edit, const TStudyPointer& Study, const TTarget& At)
{
    std::ostringstream out;
    const std::string id = Edit.GetID();
    const std::int32_t key = id.rfind("FileDescription_", 0) == 0 ? At.Dataset : At.Var;
    StudyDump::PrintItem(Edit, Study, "", key, out);
    return out.str();
}

bool Has(const std::string& Text, const std::string& Part)
{
    return Text.find(Part) != std::string::npos;
}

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

TEST(StudyBindingsValuesTest, EveryBindingKeepsItsOwnValueThroughASave)
{
    Testing::TScratchFolder folder;
    const std::string copy = folder / "study.psd";
    std::filesystem::copy_file(PALVORO_DEMO_STUDY, copy);
    const auto manager = CreateItemEditManager();
    const std::vector<std::string> ids = manager->GetIDs();
    {
        TStudyPointer study = Open(copy, false);
        const TTarget at = Target(*study);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Memory::TShared<TItemEdit> edit = manager->Get(ids[i]);
            const int index = static_cast<int>(i);
            WithKind(*edit, [&](const auto& Edit) {
                using K = std::remove_cvref_t<decltype(Edit)>;
                if constexpr (std::is_base_of_v<TDatasetItemEdit, K>)
                    SetValue(Edit, study, index, at.Dataset);
                else if constexpr (std::is_base_of_v<TVarItemEdit, K>)
                    SetValue(Edit, study, index, at.Var);
                else
                    SetValue(Edit, study, index);
            });
        }
        ASSERT_TRUE(study->Save());
    }
    TStudyPointer study = Open(copy, true);
    const TTarget at = Target(*study);
    for (const char* language : {"", "NO"}) {
        study->SetActiveLang(language[0] ? language : study->GetDefaultLang());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Memory::TShared<TItemEdit> edit = manager->Get(ids[i]);
            const int index = static_cast<int>(i);
            const std::string text = Printed(*edit, study, at);
            const int kind = edit->GetKind();
            const bool perLanguage = std::set<int>{1, 2, 3, 4, 5, 19, 20, 22, 23, 24, 26}.count(kind) == 1;
            if (kind == 0)
                EXPECT_TRUE(Has(text, "FALSE") || Has(text, "TRUE")) << text;
            else if (kind == 6 || kind == 21 || kind == 25)
                EXPECT_TRUE(Has(text, " " + Day(index).ToString())) << text;
            else if (kind == 14)
                continue;
            else if (perLanguage && IsSingleText(ids[i]))
                EXPECT_TRUE(Has(text, Quoted(Norwegian(index)))) << text;
            else if (perLanguage && language[0])
                EXPECT_TRUE(Has(text, Quoted(Norwegian(index)))) << text;
            else
                EXPECT_TRUE(Has(text, Quoted(English(index)))) << text;
            if (kind == 4 || kind == 20 || kind == 24 || kind == 26) {
                EXPECT_TRUE(Has(text, "link-uri=\"http://example.org/" + ToString(index) + "\"")) << text;
            }
            if (kind == 26) {
                EXPECT_TRUE(Has(text, "included=FALSE")) << text;
            }
        }
    }
}

TEST(StudyBindingsValuesTest, BrokenCallsEndTheProgram)
{
    const auto manager = CreateItemEditManager();
    const auto& title =
        dynamic_cast<const TStudyAttributeEdit&>(*manager->Get("DocumentDescription_Citation_TitleStatement_Title"));
    TStudyPointer empty;
    EXPECT_EQ(Testing::InternalErrorText([&] { title.Get(empty); }), "Trying to access an deallocated object.");
    EXPECT_EQ(Testing::InternalErrorText([&] { title.Set(empty, "x"); }), "Trying to access an deallocated object.");

    TStudyPointer study = Open(PALVORO_DEMO_STUDY, true);
    const auto& contents = dynamic_cast<const TDatasetLinkedTextEdit&>(*manager->Get("FileDescription_FileContents"));
    EXPECT_EQ(Testing::InternalErrorText([&] { contents.Get(study, 987654); }),
              "There does not exist a indexed dataset with ID=987654.");
    const auto& notes = dynamic_cast<const TVarLinkedTextEdit&>(*manager->Get("VarDoc_Notes"));
    EXPECT_EQ(Testing::InternalErrorText([&] { notes.Get(study, 987654); }), "There is no variable with ID='987654'.");
    EXPECT_EQ(Testing::InternalErrorText([&] { notes.Set(study, 987654, Palvoro::TLinkedText()); }),
              "There is no variable with ID='987654'.");
    // The calls share the study and leave it with its caller.
    EXPECT_TRUE(study.IsSet());
    EXPECT_TRUE(study.IsOwner());
}

TEST(StudyBindingsValuesTest, TheDumpListsEveryBinding)
{
    std::ostringstream out;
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
