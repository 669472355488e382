/*
 * Fills a study with distinguishable values through its item edits, so that a mix-up between two
 * bindings shows up as a wrong value. FillEveryBinding walks the manager's identifiers and hands
 * each edit to WithKind, which turns the runtime kind number into a static type. SetValue then
 * picks a value by that type's TValue, built by the small helpers from the binding's position in
 * the identifier list. Time-span lists get nothing from SetValue; two of them are exchanged after
 * the loop. The study must be open for writing and hold at least two datasets, the second with a
 * variable.
 */
#pragma once
// The round trip of the study bindings: every binding gets a value of its own in a writable copy
// of the sample (texts with <&"' in English and æøå in Norwegian, linked texts with a link, dates,
// two-item lists, flipped flags; the two time-span lists trade places), dataset items on the
// second dataset and variable items on its first variable.
#include <string>
#include <type_traits>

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
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/variables/Variable.h"

namespace Testing::StudyRoundTrip {

using namespace Templates;
using TypeConversion::ToString;

// Index 3 gives en3 <&"' x: the number tells the binding, and the characters after it need
// escaping in XML.
inline std::string English(int Index) { return "en" + ToString(Index) + " <&\"' x"; }
// Index 3 gives no3 æøå, so it differs from the English text of the same binding as well as from
// other bindings.
inline std::string Norwegian(int Index) { return "no" + ToString(Index) + " æøå"; }

// Carries the index in both texts and in the URI, so a lost language or a link taken from another
// binding is visible on its own.
inline Palvoro::TLinkedText Linked(int Index)
{
    Palvoro::TLinkedText text;
    text.GetImpl()->SetText(English(Index), "");
    text.GetImpl()->SetText(Norwegian(Index), "NO");
    text.GetLink()->SetURI("http://example.org/" + ToString(Index));
    return text;
}

// The year alone makes each index a date of its own. The day stays within 1 to 28, so it exists in
// any month: index 30 gives year 1830, month 1 + 6 = 7 and day 1 + 2 = 3.
inline Utils::TDate Day(int Index)
{
    Utils::TDate date;
    date.Set(1800 + Index, 1 + Index % 12, 1 + Index % 28);
    return date;
}

// These overloads let List mark an item without knowing its type. An item type used with List
// needs one here, or List does not compile for it; funding and keyword items use Agency and Text
// where the others have Name.
inline Unicode::TUnicode& First(Palvoro::TProducer& V) { return V.Name; }
inline Unicode::TUnicode& First(Palvoro::TFunding& V) { return V.Agency; }
inline Unicode::TUnicode& First(Palvoro::TAuthor& V) { return V.Name; }
inline Unicode::TUnicode& First(Palvoro::TAcknowledgment& V) { return V.Name; }
inline Unicode::TUnicode& First(Palvoro::TDistributor& V) { return V.Name; }
inline Unicode::TUnicode& First(Palvoro::TContact& V) { return V.Name; }
inline Unicode::TUnicode& First(Palvoro::TKeyword& V) { return V.Text; }
inline Unicode::TUnicode& First(Palvoro::TCountry& V) { return V.Name; }
inline Unicode::TUnicode& First(Palvoro::TDataCollector& V) { return V.Name; }
inline Unicode::TUnicode& First(Palvoro::TStorageLocation& V) { return V.Name; }

// A two-item list in the default language, its first field telling the binding.
template <typename TList>
inline TList List(int Index)
{
    TList list;
    // Linked texts are added as complete values, so this branch needs no First overload.
    if constexpr (std::is_same_v<TList, Palvoro::TLinkedTextList>) {
        list.Add(Linked(Index));
        list.Add(Palvoro::TLinkedText("second"));
    } else {
        using TItem = std::remove_cvref_t<decltype(list.Get(0))>;
        // Value-initialised, so the fields First does not reach start from their defaults in both
        // items.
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
inline void SetValue(const K& Edit, const TStudyPointer& Study, int Index, TID... ID)
{
    using T = typename K::TValue;
    // Set writes under the study's active language, so the language is switched between the two
    // writes; without the switch the Norwegian text would replace the English one.
    if constexpr (std::is_same_v<T, std::string>) {
        Edit.Set(Study, ID..., English(Index));
        Study->SetActiveLang("NO");
        Edit.Set(Study, ID..., Norwegian(Index));
        // The next binding relies on this: its English text must again go to the default language.
        Study->SetActiveLang(Study->GetDefaultLang());
    } else if constexpr (std::is_same_v<T, bool>)
        Edit.Set(Study, !Edit.Get(Study));
    else if constexpr (std::is_same_v<T, Palvoro::TLinkedText>)
        Edit.Set(Study, ID..., Linked(Index));
    else if constexpr (std::is_same_v<T, Utils::TDate>)
        Edit.Set(Study, ID..., Day(Index));
    else if constexpr (std::is_same_v<T, Palvoro::TUniverse>) {
        // The flag is set to false beside the text, so both parts of the universe are exercised.
        Palvoro::TUniverse universe;
        universe.SetText(Linked(Index));
        universe.SetIncludedInUniverse(false);
        Edit.Set(Study, ID..., universe);
    } else if constexpr (!std::is_same_v<T, Palvoro::TTimeSpans>)
        Edit.Set(Study, ID..., List<T>(Index));
}

// Runs F with the edit as its kind base.
template <typename F>
inline void WithKind(const TItemEdit& Edit, F Do)
{
    // The numbers must agree with the edit classes: a cast to the wrong base throws std::bad_cast.
    // A number without a case, such as 18, runs nothing, so a new kind needs its line here.
    switch (Edit.GetKind()) {
    case 0: Do(dynamic_cast<const TStudyBooleanEdit&>(Edit)); break;
    // Two kinds share one base, so Do cannot tell them apart by type.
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
    // From here on the edits address a dataset (19 to 21) or a variable (22 to 27), and SetValue
    // needs an ID for them.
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
    // Both are IDs, not positions, as the edits take them.
    std::int32_t Dataset;
    std::int32_t Var;
};

inline TTarget Target(Palvoro::TStudy& Study)
{
    // Positions count from 0, so 1 is the second dataset.
    Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(1);
    return {dataset.GetID(), dataset.GetVarAtIndex(0).GetID()};
}

// FillEveryBinding writes to the study it is given, so open that one with ReadOnly false.
inline TStudyPointer Open(const std::string& Name, bool ReadOnly)
{
    TStudyPointer study;
    study.SetPointer(new Palvoro::TStudy(FileUtils::TFileName(Name), ReadOnly));
    return study;
}


// The two time-span bindings are looked up by name, since their kind number is the same.
inline const char* const TimePeriods = "StudyDescription_Scope_SummaryDataDescription_TimePeriods";
inline const char* const CollectionDates = "StudyDescription_Scope_SummaryDataDescription_CollectionDates";

// Sets every binding's value of its own, the Index-th in identifier order; the time periods and
// collection dates trade their lists.
inline void FillEveryBinding(const TItemEditManager& Manager, const TStudyPointer& Study)
{
    const TTarget at = Target(*Study);
    const std::vector<std::string> ids = Manager.GetIDs();
    // The position in the identifier list is the index of the value. An identifier added or
    // removed shifts the values of those behind it, so expected values must be computed from the
    // same list.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Memory::TShared<TItemEdit> edit = Manager.Get(ids[i]);
        const int index = static_cast<int>(i);
        // The generic lambda is compiled once for each kind base, which lets the ID be chosen at
        // compile time.
        WithKind(*edit, [&](const auto& Edit) {
            using K = std::remove_cvref_t<decltype(Edit)>;
            // Only the matching branch is compiled for a given K, so a study edit is never asked
            // to take an ID.
            if constexpr (std::is_base_of_v<TDatasetItemEdit, K>)
                SetValue(Edit, Study, index, at.Dataset);
            else if constexpr (std::is_base_of_v<TVarItemEdit, K>)
                SetValue(Edit, Study, index, at.Var);
            else
                SetValue(Edit, Study, index);
        });
    }
    // SetValue passed over these two, so they still hold the sample's lists here.
    const auto& periods = dynamic_cast<const TStudyTimeSpansEdit&>(*Manager.Get(TimePeriods));
    const auto& dates = dynamic_cast<const TStudyTimeSpansEdit&>(*Manager.Get(CollectionDates));
    // A copy taken before the first write. Without it the second Set would give the collection
    // dates their own list back.
    const Palvoro::TTimeSpans oldPeriods = *periods.Get(Study);
    periods.Set(Study, *dates.Get(Study));
    dates.Set(Study, oldPeriods);
}

} // namespace Testing::StudyRoundTrip
