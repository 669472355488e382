/*
 * Lists the item bindings and prints the values a study holds for them. PrintItems sorts the
 * selected edits by level and calls PrintItem for each one, once for the study or once per dataset
 * or variable. PrintItem gets its text from ItemValueLines, where ReadValue finds the edit's kind
 * by trying casts and hands the result of Get to the Read overload for its type. The Read
 * overloads fill a TValueText, whose lines are printed only when the whole item has been read. A
 * new kind of edit therefore needs an entry in ReadValue and, for a new value type, a matching
 * Read, Records or FieldsOf.
 */
#include "study-dump/BindingsDump.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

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
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/variables/Variable.h"
#include "study-dump/StudyDump.h"

namespace StudyDump {

// States the line forms that PrintBindingList, PrintItem and TValueText build by hand, so a change
// to one of those has to be made here too.
const char* const BindingsHelpText = R"(With --bindings (no FILE), every study binding in identifier order:
  binding ID kind=K level=study|dataset|variable single-line=0|1 class=NAME
With --items, every bound item read through its binding, empty ones too, in identifier order:
the document and study levels, then each dataset D, then each variable V:
  item ID VALUE
  item dataset=D ID VALUE
  item var=V ID VALUE
VALUE is TRUE or FALSE, "TEXT", or a DATE (YYYY[-MM[-DD]], "." when unset); a linked text adds
link-uri="TEXT" link-title="TEXT" link-role="TEXT", a universe included=TRUE|FALSE. A list gives
count=N, then one line per entry, its fields named as in the model:
  item ... ID[K] Name="TEXT" ...    time spans: start=DATE end=DATE cycle="TEXT"
  error NAME: MESSAGE               the item cannot be read; the dump goes on
Texts are in the --lang language.)";

namespace {

using TypeConversion::ToString;

// Only the dataset and variable bases are tested; an edit with neither is reported as "study".
std::string Level(const Templates::TItemEdit& Edit)
{
    if (dynamic_cast<const Templates::TDatasetItemEdit*>(&Edit))
        return "dataset";
    if (dynamic_cast<const Templates::TVarItemEdit*>(&Edit))
        return "variable";
    return "study";
}

// typeid on a reference to a polymorphic object gives the type of the object itself, so the
// concrete class is named and not TItemEdit.
std::string ClassName(const Templates::TItemEdit& Edit)
{
    const std::string name = Exceptions::DemangledName(typeid(Edit).name());
    const std::size_t colons = name.rfind("::");
    // Adding 2 skips the "::" itself: "Templates::TVarDateEdit" becomes "TVarDateEdit". A name
    // without a scope is returned whole.
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string Flag(bool Value)
{
    return Value ? "TRUE" : "FALSE";
}

// The year decides whether the date counts as set; without one a single "." keeps the field from
// being blank.
std::string Date(const Utils::TDate& Value)
{
    return Value.HasYear() ? Value.ToString() : ".";
}

// The three link fields are written even when they are empty, so a linked text has the same fields
// on every line.
std::string Linked(const Palvoro::TLinkedText& Value)
{
    const Palvoro::TLink* link = Value.GetLink();
    return Quote(Value.GetText()) + " link-uri=" + Quote(link->GetURI()) + " link-title=" + Quote(link->GetTitle()) +
           " link-role=" + Quote(link->GetRole());
}

using TFields = std::vector<std::pair<const char*, std::string>>;

// Each field starts with a space, so the result can follow "[K]" directly; an empty set of fields
// gives an empty string.
std::string Fields(const TFields& Values)
{
    std::string text;
    for (const auto& [name, value] : Values)
        text += std::string(" ") + name + "=" + Quote(value);
    return text;
}

// The FieldsOf overloads turn one list entry into name and value pairs, printed in the order
// given. TValueText::Records picks the overload by the entry's type, so a list of a new entry type
// does not compile until it has one.
TFields FieldsOf(const Palvoro::TProducer& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"Abbreviation", V.Abbreviation.GetNarrow()},
            {"Affiliation", V.Affiliation.GetNarrow()}, {"Role", V.Role.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TFunding& V)
{
    return {{"Agency", V.Agency.GetNarrow()}, {"Abbreviation", V.Abbreviation.GetNarrow()},
            {"Role", V.Role.GetNarrow()}, {"GrantNumber", V.GrantNumber.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TAuthor& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"Affiliation", V.Affiliation.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TAcknowledgment& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"Affiliation", V.Affiliation.GetNarrow()}, {"Role", V.Role.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TDistributor& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"Abbreviation", V.Abbreviation.GetNarrow()},
            {"Affiliation", V.Affiliation.GetNarrow()}, {"URI", V.URI.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TContact& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"Affiliation", V.Affiliation.GetNarrow()}, {"EMail", V.EMail.GetNarrow()},
            {"URI", V.URI.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TKeyword& V)
{
    return {{"Text", V.Text.GetNarrow()}, {"Vocab", V.Vocab.GetNarrow()}, {"VocabURI", V.VocabURI.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TCountry& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"Abbreviation", V.Abbreviation.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TDataCollector& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"Abbreviation", V.Abbreviation.GetNarrow()},
            {"Affiliation", V.Affiliation.GetNarrow()}};
}
TFields FieldsOf(const Palvoro::TStorageLocation& V)
{
    return {{"Name", V.Name.GetNarrow()}, {"URI", V.URI.GetNarrow()}};
}

// The value part of the lines of one item: the first line's, then one per list entry.
class TValueText {
public:
    // The order matters: PrintItem treats the first line as the item's value or count and the
    // following ones as its entries.
    std::vector<std::string> Lines;

    void Value(std::string Text) { Lines.push_back(std::move(Text)); }

    // The count comes first even for an empty list, which gives the single line "count=0". A list
    // of two entries gives three lines: "count=2", then those for [0] and [1].
    template <typename TList>
    void Records(const TList& List)
    {
        Value("count=" + ToString(List.Count()));
        for (int i = 0; i < List.Count(); ++i)
            Entry(i, Fields(FieldsOf(List.Get(i))));
    }
    // Time spans are read by index through separate getters and not as entry objects, so FieldsOf
    // cannot serve them. Being no template, this overload is preferred to the general one for this
    // type.
    void Records(const Palvoro::TTimeSpans& List)
    {
        Value("count=" + ToString(List.Count()));
        for (int i = 0; i < List.Count(); ++i)
            Entry(i, " start=" + Date(List.GetStart(i)) + " end=" + Date(List.GetEnd(i)) + " cycle=" +
                         Quote(List.GetCycle(i)));
    }
    // The entries are linked texts, which are printed as the text and its link fields, without a
    // field name before the text.
    void Records(const Palvoro::TLinkedTextList& List)
    {
        Value("count=" + ToString(List.Count()));
        for (int i = 0; i < List.Count(); ++i)
            Entry(i, " " + Linked(*List.Get(i)));
    }
    // The parameter's trailing underscore keeps it from hiding the member function Value, which
    // the body calls.
    void Universe(const Palvoro::TUniverse& Value_)
    {
        Value(Linked(Value_.GetText()) + " included=" + Flag(Value_.IsIncludedInUniverse()));
    }

private:
    // K counts from 0. No space is added after the bracket because the callers' texts begin with
    // one.
    void Entry(int Index, const std::string& Text) { Lines.push_back("[" + ToString(Index) + "]" + Text); }
};

// The Read overloads are chosen by what an edit's Get returns, so the Try functions below need no
// knowledge of value types. The first parameter, the item's identifier, is not used by any of
// them.
void Read(const std::string&, TValueText& Text, const std::string& Value) { Text.Value(Quote(Value)); }
void Read(const std::string&, TValueText& Text, bool Value) { Text.Value(Flag(Value)); }
void Read(const std::string&, TValueText& Text, const Utils::TDate& Value) { Text.Value(Date(Value)); }
void Read(const std::string&, TValueText& Text, const Palvoro::TLinkedText& Value) { Text.Value(Linked(Value)); }
// A universe is also passed as a pointer; this overload wins over the list template below, which
// would look for Count and Get in it.
void Read(const std::string&, TValueText& Text, const Palvoro::TUniverse* Value) { Text.Universe(*Value); }
// Takes the remaining pointers as lists. Without it a list pointer could convert to bool and be
// printed as a flag.
template <typename TList>
void Read(const std::string&, TValueText& Text, const TList* Value)
{
    Text.Records(*Value);
}

// Get of the kind base K, if the edit is one.
template <typename K>
bool TryStudy(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study, TValueText& Text)
{
    // The cast gives null when the edit is not of kind K. The result tells only whether the kind
    // matched: an empty value still counts as a match, and an exception from Get passes through.
    const auto* edit = dynamic_cast<const K*>(&Edit);
    if (edit)
        Read(Edit.GetID(), Text, edit->Get(Study));
    return edit != nullptr;
}

// The counterpart of TryStudy for edits whose Get also needs the identifier of a dataset or
// variable.
template <typename K>
bool TryWithID(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study, std::int32_t ID,
               TValueText& Text)
{
    const auto* edit = dynamic_cast<const K*>(&Edit);
    if (edit)
        Read(Edit.GetID(), Text, edit->Get(Study, ID));
    return edit != nullptr;
}

// ID matters only to the dataset and variable kinds; PrintItems passes 0 for study items.
void ReadValue(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study, std::int32_t ID,
               TValueText& Text)
{
    using namespace Templates;
    // The chain stops at the first kind that matches, so an item is read once and yields one
    // value. If an edit fitted two of the bases, the earlier one would decide its form.
    const bool known =
        TryStudy<TStudyBooleanEdit>(Edit, Study, Text) || TryStudy<TStudyAttributeEdit>(Edit, Study, Text) ||
        TryStudy<TStudyTextEdit>(Edit, Study, Text) || TryStudy<TStudyLinkedTextEdit>(Edit, Study, Text) ||
        TryStudy<TStudyLinkedTextListEdit>(Edit, Study, Text) || TryStudy<TStudyDateEdit>(Edit, Study, Text) ||
        TryStudy<TStudyProducersEdit>(Edit, Study, Text) || TryStudy<TStudyFundingsEdit>(Edit, Study, Text) ||
        TryStudy<TStudyAuthorsEdit>(Edit, Study, Text) || TryStudy<TStudyAcknowledgmentsEdit>(Edit, Study, Text) ||
        TryStudy<TStudyDistributorsEdit>(Edit, Study, Text) || TryStudy<TStudyContactsEdit>(Edit, Study, Text) ||
        TryStudy<TStudyKeywordsEdit>(Edit, Study, Text) || TryStudy<TStudyTimeSpansEdit>(Edit, Study, Text) ||
        TryStudy<TStudyCountriesEdit>(Edit, Study, Text) || TryStudy<TStudyDataCollectorsEdit>(Edit, Study, Text) ||
        TryStudy<TStudyStorageLocationsEdit>(Edit, Study, Text) ||
        TryWithID<TDatasetAttributeEdit>(Edit, Study, ID, Text) ||
        TryWithID<TDatasetLinkedTextEdit>(Edit, Study, ID, Text) ||
        TryWithID<TDatasetDateEdit>(Edit, Study, ID, Text) || TryWithID<TVarAttributeEdit>(Edit, Study, ID, Text) ||
        TryWithID<TVarTextEdit>(Edit, Study, ID, Text) || TryWithID<TVarLinkedTextEdit>(Edit, Study, ID, Text) ||
        TryWithID<TVarDateEdit>(Edit, Study, ID, Text) || TryWithID<TVarUniverseEdit>(Edit, Study, ID, Text) ||
        TryWithID<TVarKeywordsEdit>(Edit, Study, ID, Text);
    // A kind missing from the chain still gives a line, "(kind N)", so that the item does not
    // vanish from the dump.
    if (!known)
        Text.Value("(kind " + ToString(Edit.GetKind()) + ")");
}

} // namespace

void PrintBindingList(std::ostream& Out)
{
    const auto manager = Templates::CreateItemEditManager();
    for (const std::string& id : manager->GetIDs()) {
        const Memory::TShared<Templates::TItemEdit> edit = manager->Get(id);
        Out << "binding " << id << " kind=" << edit->GetKind() << " level=" << Level(*edit)
            << " single-line=" << (edit->IsSingleLine() ? 1 : 0) << " class=" << ClassName(*edit) << "\n";
    }
}

std::vector<std::string> ItemValueLines(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study,
                                        std::int32_t ID)
{
    TValueText text;
    ReadValue(Edit, Study, ID, text);
    return text.Lines;
}

void PrintItem(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study, const std::string& Where,
               std::int32_t ID, std::ostream& Out)
{
    // The lines are gathered before any is printed: when reading fails halfway, the output has
    // only the error line and no partial item. The exception stops here, so the caller goes on
    // with the next item.
    std::vector<std::string> lines;
    try {
        lines = ItemValueLines(Edit, Study, ID);
    } catch (const std::exception& error) {
        Out << "error " << Exceptions::DemangledName(typeid(error).name()) << ": " << error.what() << "\n";
        return;
    }
    // Where brings its own trailing space, so "dataset=3 " gives "item dataset=3 ID" and an empty
    // Where gives "item ID".
    const std::string head = "item " + Where + Edit.GetID();
    // Only the value is set off by a space; an entry's bracket follows the identifier directly, as
    // in "item ID count=1" and then "item ID[0] ...".
    for (std::size_t i = 0; i < lines.size(); ++i)
        Out << head << (i == 0 ? " " : "") << lines[i] << "\n";
}

void PrintItems(Palvoro::TStudy& Study, std::ostream& Out, const std::vector<std::string>& Prefixes)
{
    const auto manager = Templates::CreateItemEditManager();
    // borrowed is declared before the copy study, so the copy is destroyed first and the pointer
    // is released last.
    const TBorrowedStudy borrowed(Study);
    const Templates::TStudyPointer study = borrowed.Owner;
    // Study items are printed as they are met; the others are kept in identifier order, as they
    // are repeated for each dataset or variable.
    std::vector<Memory::TShared<Templates::TItemEdit>> datasetEdits, varEdits;
    for (const std::string& id : manager->GetIDs()) {
        // No prefixes means every item. rfind with position 0 can match only at the start, so a
        // prefix found further inside an identifier does not select it.
        const bool selected = Prefixes.empty() || std::any_of(Prefixes.begin(), Prefixes.end(), [&](const std::string& P) {
                                  return id.rfind(P, 0) == 0;
                              });
        if (!selected)
            continue;
        const Memory::TShared<Templates::TItemEdit> edit = manager->Get(id);
        if (dynamic_cast<const Templates::TStudyItemEdit*>(edit.Get()))
            PrintItem(*edit, study, "", 0, Out);
        else if (dynamic_cast<const Templates::TDatasetItemEdit*>(edit.Get()))
            datasetEdits.push_back(edit);
        else
            varEdits.push_back(edit);
    }
    // The output is grouped by dataset: with two datasets and three edits, the three items of the
    // first come before those of the second.
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        const std::int32_t id = Study.GetDatasetAtIndex(i).GetID();
        for (const auto& edit : datasetEdits)
            PrintItem(*edit, study, "dataset=" + ToString(id) + " ", id, Out);
    }
    // A second pass over the datasets, because the items of all datasets come before those of the
    // first variable.
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
        for (int j = 0; j < dataset.VarCount(); ++j) {
            // The bindings are given the variable's identifier, not its index j in the dataset.
            const std::int32_t id = dataset.GetVarAtIndex(j).GetID();
            for (const auto& edit : varEdits)
                PrintItem(*edit, study, "var=" + ToString(id) + " ", id, Out);
        }
    }
}

} // namespace StudyDump
