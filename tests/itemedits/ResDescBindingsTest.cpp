// The resource-description bindings against a table of every identifier with its kind and the
// path of the stored element its field is written as: registration, the manager, and that each
// binding reaches its own field and nothing else.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "itemedits/ResDescItemEdits.h"
#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/XmlText.h"
#include "templates/ResDescTemplateIO.h"
#include "templates/ResDescTemplates.h"
#include "tests/templates/SampleTemplates.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "study-dump/StudyDump.h"
#include "translation/ItemDescKeys.h"
#include "xml/Element.h"

namespace {

using namespace ResDescTemplates;
namespace IO = Palvoro::ResourceDescriptionIO;

// Kind runs from 0 to 7 and also indexes the table of value forms and picks the casts below; Group
// runs from 0 to 3 and is only counted. A path has at most one slash, because Without splits it at
// the first one and takes all that follows as one element name. A text directly under the root,
// such as Status, has no slash.
struct TRow {
    const char* ID;
    int Kind;
    // The stored element of the field: Part/Field, a wrapped list's Wrapper/Item, or a text.
    const char* Path;
    // The group of fields the binding belongs to, as they are installed together.
    int Group;
};

// The position of a row is also the index from which the test dates are made, so a row put in the
// middle shifts the dates of those after it, which no check minds. A new binding needs a row here,
// new totals in RegistrationMatchesTheTable and a new count in the dump test. Identifier and path
// may differ in name: ResDescDates_Acquired is stored as Dates/DateAcquired, and
// Rights_IndividualUserAccessList as Rights/IndividualUserAccess.
const std::vector<TRow> Rows = {
    {"Disposal_Disposal", 1, "Disposal/Text", 0},
    {"Disposal_AutoRemoveDate", 4, "Disposal/AutoRemoveDate", 0},
    {"Disposal_Action", 1, "Disposal/Action", 0},
    {"Disposal_AuthorisedBy", 3, "Disposal/AuthorisedBy", 0},
    {"Disposal_Comment", 1, "Disposal/Comment", 0},
    {"Disposal_Conditions", 1, "Disposal/Conditions", 0},
    {"Disposal_Date", 4, "Disposal/Date", 0},
    {"Disposal_DateOfLastReview", 4, "Disposal/DateOfLastReview", 0},
    {"Disposal_ExportDestination", 1, "Disposal/ExportDestination", 0},
    {"Disposal_ExportStatus", 0, "Disposal/ExportStatus", 0},
    {"Disposal_ReviewDate", 4, "Disposal/ReviewDate", 0},
    {"Disposal_ReviewDetails", 1, "Disposal/ReviewDetails", 0},
    {"Disposal_ReviewerDetails", 3, "Disposal/ReviewerDetails", 0},
    {"Disposal_ScheduleID", 0, "Disposal/ScheduleID", 0},
    {"Disposal_TimePeriod", 0, "Disposal/TimePeriod", 0},
    {"Mandates_Mandates", 3, "Mandates/Mandate", 0},
    {"Mandates_AuthorisingStatute", 3, "Mandates/AuthorisingStatute", 0},
    {"Mandates_DataProtectionExemptCategory", 3, "Mandates/DataProtectionExemptCategory", 0},
    {"Mandates_PersonalDataAcquisitionPurpose", 3, "Mandates/PersonalDataAcquisitionPurpose", 0},
    {"Preservation_Preservation", 1, "Preservation/Text", 0},
    {"Preservation_OriginalFormat", 0, "Preservation/OriginalFormat", 0},
    {"Locations_Location", 1, "Locations/Location", 0},
    {"Locations_CurrentLocation", 1, "Locations/CurrentLocation", 0},
    {"Locations_HomeLocation", 1, "Locations/HomeLocation", 0},
    {"Types", 2, "Types/Type", 0},
    {"Status", 1, "Status", 0},
    {"Audience_Audience", 1, "Audience/Text", 0},
    {"Audience_EducationLevel", 1, "Audience/EducationLevel", 0},
    {"Audience_Mediator", 1, "Audience/Mediator", 0},
    {"Aggregation", 0, "Aggregation", 0},
    {"Addressees_Addressees", 3, "Addressees/Addressee", 0},
    {"Addressees_AddresseeCopies", 3, "Addressees/AddresseeCopy", 0},
    {"Accessibility", 1, "Accessibility", 0},
    {"Rights_Rights", 3, "Rights/Text", 1},
    {"Rights_Copyright", 3, "Rights/Copyright", 1},
    {"Rights_Custodian", 3, "Rights/Custodian", 1},
    {"Rights_Descriptor", 0, "Rights/Descriptor", 1},
    {"Rights_EIRDisclosabilityIndicator", 0, "Rights/EIRDisclosabilityIndicator", 1},
    {"Rights_EIRExemption", 0, "Rights/EIRExemption", 1},
    {"Rights_FOIADisclosabilityIndicator", 0, "Rights/FOIADisclosabilityIndicator", 1},
    {"Rights_FOIAExemption", 0, "Rights/FOIAExemption", 1},
    {"Rights_FOIAReleaseDetails", 3, "Rights/FOIAReleaseDetails", 1},
    {"Rights_FOIAReleaseDate", 4, "Rights/FOIAReleaseDate", 1},
    {"Rights_GroupAccess", 2, "Rights/GroupAccess", 1},
    {"Rights_IndividualUserAccessList", 3, "Rights/IndividualUserAccess", 1},
    {"Rights_LastFOIADisclosabilityReview", 4, "Rights/LastFOIADisclosabilityReview", 1},
    {"Rights_PreviousProtectiveMarking", 3, "Rights/PreviousProtectiveMarking", 1},
    {"Rights_ProtectiveMarking", 1, "Rights/ProtectiveMarking", 1},
    {"Rights_ProtectiveMarkingChangeDate", 4, "Rights/ProtectiveMarkingChangeDate", 1},
    {"Rights_ProtectiveMarkingExpiryDate", 4, "Rights/ProtectiveMarkingExpiryDate", 1},
    {"Coverage_Coverage", 3, "Coverage/Text", 1},
    {"Coverage_SpatialCoverage", 3, "Coverage/SpatialCoverage", 1},
    {"Coverage_SpatialPostcode", 2, "Coverage/SpatialPostcode", 1},
    {"Coverage_SpatialLocation", 3, "Coverage/SpatialLocation", 1},
    {"Coverage_TemporalCoverage", 3, "Coverage/TemporalCoverage", 1},
    {"Coverage_TemporalBeginningDate", 4, "Coverage/TemporalBeginningDate", 1},
    {"Coverage_TemporalEndDate", 4, "Coverage/TemporalEndDate", 1},
    {"Coverage_TemporalDateCapturePeriods", 7, "Coverage/TemporalDateCapturePeriods", 1},
    {"Coverage_TemporalStatusOfStartDateOfCapture", 0, "Coverage/TemporalStatusOfStartDateOfCapture", 1},
    {"Coverage_TemporalStartDateOfCapture", 4, "Coverage/TemporalStartDateOfCapture", 1},
    {"Coverage_TemporalEndDateOfCapture", 4, "Coverage/TemporalEndDateOfCapture", 1},
    {"Relations_Relations", 2, "Relations/Relation", 2},
    {"Relations_ConformsTo", 2, "Relations/ConformsTo", 2},
    {"Relations_HasFormat", 2, "Relations/HasFormat", 2},
    {"Relations_HasVersion", 2, "Relations/HasVersion", 2},
    {"Relations_HasPart", 2, "Relations/HasPart", 2},
    {"Relations_IsDefinedBy", 2, "Relations/IsDefinedBy", 2},
    {"Relations_IsFormatOf", 2, "Relations/IsFormatOf", 2},
    {"Relations_IsPartOf", 2, "Relations/IsPartOf", 2},
    {"Relations_IsReferencedBy", 2, "Relations/IsReferencedBy", 2},
    {"Relations_IsReplacedBy", 2, "Relations/IsReplacedBy", 2},
    {"Relations_IsRequiredBy", 2, "Relations/IsRequiredBy", 2},
    {"Relations_IsVersionOf", 2, "Relations/IsVersionOf", 2},
    {"Relations_ProvidesDefinitionOf", 2, "Relations/ProvidesDefinitionOf", 2},
    {"Relations_ReasonForRedaction", 1, "Relations/ReasonForRedaction", 2},
    {"Relations_Redaction", 0, "Relations/Redaction", 2},
    {"Relations_References", 2, "Relations/References", 2},
    {"Relations_Requires", 2, "Relations/Requires", 2},
    {"Relations_Replaces", 2, "Relations/Replaces", 2},
    {"Languages", 2, "Languages/Language", 2},
    {"Sources", 3, "Sources/Source", 2},
    {"Identifiers_Identifiers", 2, "Identifiers/Identifier", 2},
    {"Identifiers_BibliographicCitation", 1, "Identifiers/BibliographicCitation", 2},
    {"Identifiers_CaseID", 0, "Identifiers/CaseID", 2},
    {"Identifiers_FileplanID", 0, "Identifiers/FileplanID", 2},
    {"Identifiers_SystemID", 0, "Identifiers/SystemID", 2},
    {"Format_Format", 0, "Format/Text", 2},
    {"Format_FormatExtent", 0, "Format/FormatExtent", 2},
    {"Format_FormatMedium", 0, "Format/FormatMedium", 2},
    {"ResDescDates_Dates", 5, "Dates/Date", 3},
    {"ResDescDates_Acquired", 4, "Dates/DateAcquired", 3},
    {"ResDescDates_Available", 6, "Dates/DateAvailable", 3},
    {"ResDescDates_Created", 4, "Dates/DateCreated", 3},
    {"ResDescDates_CutOffDate", 4, "Dates/CutOffDate", 3},
    {"ResDescDates_Closed", 4, "Dates/DateClosed", 3},
    {"ResDescDates_Accepted", 4, "Dates/DateAccepted", 3},
    {"ResDescDates_Copyrighted", 4, "Dates/DateCopyrighted", 3},
    {"ResDescDates_Submitted", 4, "Dates/DateSubmitted", 3},
    {"ResDescDates_Declared", 4, "Dates/DateDeclared", 3},
    {"ResDescDates_Issued", 4, "Dates/DateIssued", 3},
    {"ResDescDates_Modified", 5, "Dates/DateModified", 3},
    {"ResDescDates_NextVersionDue", 4, "Dates/NextVersionDue", 3},
    {"ResDescDates_UpdatingFrequency", 0, "Dates/UpdatingFrequency", 3},
    {"ResDescDates_Valid", 6, "Dates/DateValid", 3},
    {"Description_Description", 1, "Description/Text", 3},
    {"Description_TableOfContents", 1, "Description/TableOfContents", 3},
    {"Description_Abstract", 1, "Description/Abstract", 3},
    {"Subjects_Subjects", 3, "Subjects/Subject", 3},
    {"Subjects_Categories", 2, "Subjects/Category", 3},
    {"Subjects_Keywords", 2, "Subjects/Keyword", 3},
    {"Subjects_Persons", 2, "Subjects/Person", 3},
    {"Subjects_ProcessIdentifiers", 2, "Subjects/ProcessIdentifier", 3},
    {"Subjects_Programmes", 2, "Subjects/Programme", 3},
    {"Subjects_Projects", 2, "Subjects/Project", 3},
    {"Titles_Title", 0, "Titles/Title", 3},
    {"Titles_AlternativeTitles", 2, "Titles/AlternativeTitle", 3},
    {"Creators", 3, "Creators/Creator", 3},
    {"Publishers", 3, "Publishers/Publisher", 3},
    {"Contributors", 3, "Contributors/Contributor", 3},
};

// The kind base of each code, for the cast the pages make.
bool IsOfKind(const TItemEdit& Edit, int Kind)
{
    // Pointer casts answer null for another kind instead of throwing, so one edit can be asked
    // about all eight kinds in turn. A code outside 0 to 7 is no kind and gives false.
    switch (Kind) {
    case 0: return dynamic_cast<const TSingleLineEdit*>(&Edit) != nullptr;
    case 1: return dynamic_cast<const TMultiLineEdit*>(&Edit) != nullptr;
    case 2: return dynamic_cast<const TSingleLineListEdit*>(&Edit) != nullptr;
    case 3: return dynamic_cast<const TMultiLineListEdit*>(&Edit) != nullptr;
    case 4: return dynamic_cast<const TDateEdit*>(&Edit) != nullptr;
    case 5: return dynamic_cast<const TDateListEdit*>(&Edit) != nullptr;
    case 6: return dynamic_cast<const TDateRangeEdit*>(&Edit) != nullptr;
    case 7: return dynamic_cast<const TDatePeriodsEdit*>(&Edit) != nullptr;
    }
    return false;
}

// Walks the table once, comparing each binding with its row and collecting identifiers and counts
// on the way. The totals at the end catch what the walk alone cannot see: a row lost from the
// table together with its binding, or one moved to another kind or group.
TEST(ResDescBindingsTest, RegistrationMatchesTheTable)
{
    const auto manager = CreateItemEditManager();
    // The value form expected for each kind, at the index of that kind: kind 0 gives 2, kind 6
    // gives 4. The four kinds that hold several entries, 2, 3, 5 and 7, share form 7, and kinds 0
    // and 4 share form 2, so the form alone does not tell the kind.
    const int forms[] = {2, 3, 7, 7, 2, 7, 4, 7};
    std::map<int, int> perKind;
    std::map<int, int> perGroup;
    std::set<std::string> ids;
    for (const TRow& row : Rows) {
        ids.insert(row.ID);
        // An assertion that ends the test, because Get throws for an identifier the manager does
        // not hold; this way the missing one is named.
        ASSERT_TRUE(manager->Contains(row.ID)) << "missing: " << row.ID;
        const TSharedItemEdit edit = manager->Get(row.ID);
        EXPECT_EQ(edit->GetID(), row.ID);
        EXPECT_EQ(edit->GetKind(), row.Kind) << row.ID;
        EXPECT_EQ(edit->GetValueForm(), forms[row.Kind]) << row.ID;
        // Dates and date ranges count as a single line along with the single-line text; all the
        // lists and the multi-line text do not.
        EXPECT_EQ(edit->IsSingleLine(), row.Kind == 0 || row.Kind == 4 || row.Kind == 6) << row.ID;
        // All eight kinds are asked, not just the row's own. A binding that could be cast to a
        // second kind base as well would pass a check of its own kind alone and fail here.
        for (int kind = 0; kind < 8; ++kind)
            EXPECT_EQ(IsOfKind(*edit, kind), kind == row.Kind) << row.ID << " as kind " << kind;
        ++perKind[row.Kind];
        ++perGroup[row.Group];
    }
    // A set keeps one copy of each identifier, so a row entered twice leaves this below the number
    // of rows, while the two counts that follow include both.
    EXPECT_EQ(ids.size(), 119u);
    // Both breakdowns add up to 119: 20+21+28+23+22+2+2+1 by kind and 33+28+28+30 by group. A map
    // entry starts at zero when first counted, and a kind without rows has no entry at all, so it
    // would have to be left out here, not written as 0.
    EXPECT_EQ(perKind, (std::map<int, int>{{0, 20}, {1, 21}, {2, 28}, {3, 23}, {4, 22}, {5, 2}, {6, 2}, {7, 1}}));
    EXPECT_EQ(perGroup, (std::map<int, int>{{0, 33}, {1, 28}, {2, 28}, {3, 30}}));
    // Every identifier the item-descriptions database labels, and no other.
    std::set<std::string> labelled(std::begin(Translation::Keys::ItemDesc::ResDescItems),
                                   std::end(Translation::Keys::ItemDesc::ResDescItems));
    EXPECT_EQ(labelled, ids);
}

TEST(ResDescBindingsTest, TheManagerWithTheRealBindings)
{
    const auto manager = CreateItemEditManager();
    // Near misses that an exact lookup must refuse: another case, a trailing space, and
    // Disposal_Text, which follows the stored path Disposal/Text although the identifier of that
    // field is Disposal_Disposal.
    for (const char* id : {"status", "", "Titles_Title ", "Disposal_Text", "DocumentDescription_Status"}) {
        EXPECT_FALSE(manager->Contains(id)) << id;
        try {
            manager->Get(id);
            // Reached only when Get returned without throwing; without this line such a return
            // would pass unnoticed.
            ADD_FAILURE() << id;
        } catch (const ETemplatesError& error) {
            EXPECT_EQ(std::string(error.what()), "There is no edit item with ID='" + std::string(id) + "'.");
        }
    }
    const TSharedItemEdit first = manager->Get("Status");
    try {
        // The second Status is taken from another manager, which lives until the end of this
        // statement, so what is refused is a real binding and the identifier is the only ground
        // for it.
        manager->Install(TSharedItemEdit(CreateItemEditManager()->Get("Status")));
        ADD_FAILURE() << "a second Status was installed";
    } catch (const ETemplatesError& error) {
        EXPECT_EQ(std::string(error.what()), "An edit item with ID='Status' already exists.");
    }
    // Compares addresses, since the refused edit has the same identifier and only the address
    // tells which of the two the manager now holds.
    EXPECT_EQ(manager->Get("Status").Get(), first.Get());
    auto other = CreateItemEditManager();
    EXPECT_NE(other->Get("Status").Get(), first.Get());
    // Each manager has edits of its own, so destroying one must leave the lookups of the other
    // working.
    other.reset();
    EXPECT_EQ(manager->Get("Status")->GetID(), "Status");
}

// A new value of each kind, distinct per identifier.
Palvoro::TMLString Text(const std::string& Seed)
{
    // Two texts are set for different languages, so a binding that carried over only one of them
    // would give another stored form. The seed Status gives "new Status" and "ny Status".
    Palvoro::TMLString text;
    text.SetText("new " + Seed, "");
    text.SetText("ny " + Seed, "NO");
    return text;
}

Palvoro::TDate Date(int Year, int Hours)
{
    // Month, day and minute are fixed, so two of these dates differ only by the year and hour
    // passed in. Hours has to be an hour of the day, which the callers keep to with small
    // constants or a remainder by 24.
    Utils::TDate day;
    day.Set(Year, 4, 5);
    Palvoro::TDate date;
    date.SetDate(day);
    date.SetTime(Hours, 7);
    return date;
}

Palvoro::TDateRange Range(int Year)
{
    // The two ends lie a year and an hour apart, so a binding that swapped them or stored one of
    // them twice would be noticed. Range(2400) starts in 2400 at hour 1 and ends in 2401 at hour
    // 2.
    Palvoro::TDateRange range;
    range.SetStartDate(Date(Year, 1));
    range.SetEndDate(Date(Year + 1, 2));
    return range;
}

// The value's stored form, to compare values.
template <typename T>
std::string Stored(const T& Value)
{
    // The one-letter names mean nothing; they only have to be the same for both values compared.
    // Two values count as equal when the description's own writers produce the same text for them.
    // The last branch takes every type not named before it, so a new value type needs a branch of
    // its own.
    XML::TElement holder("V");
    if constexpr (std::is_same_v<T, Palvoro::TMLString>)
        IO::WriteTextML(&holder, "T", Value);
    else if constexpr (std::is_same_v<T, Palvoro::TStringList>)
        IO::WriteStringList(&holder, "L", "I", Value);
    else if constexpr (std::is_same_v<T, Palvoro::TDate>)
        IO::WriteDate(&holder, "D", Value);
    else if constexpr (std::is_same_v<T, Palvoro::TDateList>)
        IO::WriteDateList(&holder, "L", Value);
    else if constexpr (std::is_same_v<T, Palvoro::TDateRange>)
        IO::WriteDateRange(&holder, "R", Value);
    else
        IO::WriteDatePeriods(&holder, "P", Value);
    return Testing::WriteElement(&holder);
}

template <typename TBase>
typename TBase::TValue NewValue(const std::string& ID, int Index)
{
    using T = typename TBase::TValue;
    // The type of the value, fixed by the kind base, picks the branch at compile time. Texts are
    // made distinct by the identifier and dates by the index: Rights_FOIAReleaseDate stands at
    // index 42 and gets Date(2142, 18), as 42 % 24 is 18. The remainder keeps the hour within a
    // day for every row.
    T value;
    if constexpr (std::is_same_v<T, Palvoro::TMLString>)
        value = Text(ID);
    else if constexpr (std::is_same_v<T, Palvoro::TStringList>) {
        // Lists get two different entries, here and in the branches below, so a binding that kept
        // only one of them, or changed their order, would not give back the same stored form.
        value.Add(Text(ID + " 1"));
        value.Add(Text(ID + " 2"));
    } else if constexpr (std::is_same_v<T, Palvoro::TDate>)
        value = Date(2100 + Index, Index % 24);
    else if constexpr (std::is_same_v<T, Palvoro::TDateList>) {
        value.Add(Date(2200 + Index, 3));
        value.Add(Date(2300 + Index, 4));
    } else if constexpr (std::is_same_v<T, Palvoro::TDateRange>)
        value = Range(2400 + Index);
    else {
        value.Add(Range(2500 + Index));
        value.Add(Range(2600 + Index));
    }
    return value;
}

// The document without the element of the path (all children of that name).
std::string Without(const XML::TElement& Root, const std::string& Path)
{
    // Writing and parsing again makes a separate copy, so the removal below leaves Root as it was.
    const std::unique_ptr<XML::TElement> copy = Testing::ParseElement(Testing::WriteElement(&Root));
    const std::size_t slash = Path.find('/');
    XML::TElement* parent = copy.get();
    std::string name = Path;
    if (slash != std::string::npos) {
        // For Rights/Custodian the parent becomes Rights and the name Custodian; for Status the
        // parent stays the root. When the part itself is absent there is nothing to take out, and
        // the null parent ends the loop below before its first round.
        parent = copy->HasElement(Path.substr(0, slash)) ? copy->GetElement(Path.substr(0, slash)) : nullptr;
        name = Path.substr(slash + 1);
    }
    // A list has one child for each entry, so the removal goes on until none is left. The emptied
    // parent stays: a binding that had to create its part would show up as a difference, which is
    // why the check needs a description where the parts already exist.
    while (parent && parent->HasElement(name))
        parent->RemoveElement(parent->GetElement(name));
    return Testing::WriteElement(copy.get());
}

// Writes the whole description before and after Set and compares twice. As a whole the two texts
// must differ, which shows that the value reached the stored form; without the row's own element
// they must be equal, which shows that no other field moved. The text before is written anew in
// each call, so values set for earlier rows do not count as changes.
template <typename TBase>
void CheckBinding(const TRow& Row, int Index, const TItemEdit& Edit, Palvoro::TResourceDescriptionPointer Description)
{
    // A cast to a reference throws std::bad_cast when the edit is of another kind, so a wrong kind
    // in the table stops the test at this row.
    const auto& edit = dynamic_cast<const TBase&>(Edit);
    const auto before = IO::Write(*Description);
    const typename TBase::TValue value = NewValue<TBase>(Row.ID, Index);
    edit.Set(Description, value);
    EXPECT_EQ(Stored(edit.Get(Description)), Stored(value)) << Row.ID;
    const auto after = IO::Write(*Description);
    EXPECT_NE(Testing::WriteElement(before.get()), Testing::WriteElement(after.get())) << Row.ID << " changed nothing";
    EXPECT_EQ(Without(*before, Row.Path), Without(*after, Row.Path)) << Row.ID << " changed more than " << Row.Path;
    // The mark is cleared first because the Set above may have left it on. Writing back the very
    // value just read must then mark the description again: Set does not skip equal values.
    Description->ClearModified();
    edit.Set(Description, edit.Get(Description));
    EXPECT_TRUE(Description->IsModified()) << Row.ID;
}

// The sample's questionnaire, whose description fills every field.
Palvoro::TResourceDescriptionPointer FullDescription()
{
    // The description is read straight from the XML of the demo, with no study around it, so a
    // test may overwrite its fields freely. defs points into source, which therefore has to live
    // until IO::Read has run.
    const auto source = Testing::ParseElement(Testing::ReadWholeFile(PALVORO_DEMO_SOURCE "/study.xml"));
    const XML::TElement* defs =
        source->GetElement("Sections")->GetElement("ExternalResources")->GetElement("ExtResDefs");
    Palvoro::TResourceDescriptionPointer pointer;
    // Only the first definition is read. release gives up the ownership held by the result of
    // Read, and the pointer returned holds the object from then on.
    pointer.SetPointer(IO::Read(defs->GetElement(0u)->GetElement("ResourceDescription")).release());
    return pointer;
}

TEST(ResDescBindingsTest, EveryBindingReachesItsOwnField)
{
    const auto manager = CreateItemEditManager();
    const Palvoro::TResourceDescriptionPointer description = FullDescription();
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const TRow& row = Rows[i];
        const TSharedItemEdit edit = manager->Get(row.ID);
        const int index = static_cast<int>(i);
        // The kind is known only at run time, while CheckBinding needs its base as a template
        // argument, so each code names its base here. The pairs must agree with those in IsOfKind
        // and Shown.
        switch (row.Kind) {
        case 0: CheckBinding<TSingleLineEdit>(row, index, *edit, description); break;
        case 1: CheckBinding<TMultiLineEdit>(row, index, *edit, description); break;
        case 2: CheckBinding<TSingleLineListEdit>(row, index, *edit, description); break;
        case 3: CheckBinding<TMultiLineListEdit>(row, index, *edit, description); break;
        case 4: CheckBinding<TDateEdit>(row, index, *edit, description); break;
        case 5: CheckBinding<TDateListEdit>(row, index, *edit, description); break;
        case 6: CheckBinding<TDateRangeEdit>(row, index, *edit, description); break;
        case 7: CheckBinding<TDatePeriodsEdit>(row, index, *edit, description); break;
        }
    }
}

// What an item shows through the kind base of its template item's own kind, as the pages cast;
// "(no kind)" when the binding is not of that kind.
std::string Shown(const TItemEdit& Edit, int Kind, Palvoro::TResourceDescriptionPointer Description)
{
    // The argument is a null pointer passed for its type alone and never followed. For kind 0 its
    // type is const TSingleLineEdit*, which is stripped to TSingleLineEdit for the cast. The cast
    // of the edit itself gives null when the binding is of another kind, and then nothing is read
    // from the description.
    auto as = [&](auto* Base) -> std::string {
        using TBase = std::remove_const_t<std::remove_pointer_t<decltype(Base)>>;
        const auto* edit = dynamic_cast<const TBase*>(&Edit);
        return edit ? Stored(edit->Get(Description)) : "(no kind)";
    };
    switch (Kind) {
    case 0: return as(static_cast<const TSingleLineEdit*>(nullptr));
    case 1: return as(static_cast<const TMultiLineEdit*>(nullptr));
    case 2: return as(static_cast<const TSingleLineListEdit*>(nullptr));
    case 3: return as(static_cast<const TMultiLineListEdit*>(nullptr));
    case 4: return as(static_cast<const TDateEdit*>(nullptr));
    case 5: return as(static_cast<const TDateListEdit*>(nullptr));
    case 6: return as(static_cast<const TDateRangeEdit*>(nullptr));
    case 7: return as(static_cast<const TDatePeriodsEdit*>(nullptr));
    }
    // A code outside 0 to 7 gets the same answer as a failed cast, so the caller has just one text
    // to look for.
    return "(no kind)";
}

// The sample's templates read with the real manager, then every item of every tab shown for
// every description of the read-only sample, in both languages: nothing changes.
TEST(ResDescBindingsTest, TheSampleTemplatesShowEveryDescription)
{
    const auto manager = CreateItemEditManager();
    const std::string text = Testing::SampleProgramSpecificText("PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE");
    const auto templates = ResDescTemplateIO::ReadTemplates(text, *manager);
    ASSERT_EQ(templates->Count(), 2);
    std::set<std::string> named;
    for (int t = 0; t < templates->Count(); ++t) {
        const TTabGroup& group = templates->Get(t).GetTabGroup();
        for (int k = 0; k < group.Count(); ++k)
            for (int i = 0; i < group.Get(k).Count(); ++i)
                named.insert(group.Get(k).Get(i)->GetID());
    }
    std::set<std::string> all;
    for (const TRow& row : Rows)
        all.insert(row.ID);
    // The comparison works both ways: between them the two templates name each of the 119
    // identifiers at least once, and no item has been kept whose identifier the table lacks.
    EXPECT_EQ(named, all) << "only the unknown identifier is dropped";

    // The bytes are taken before the study is opened and compared after the block below has
    // destroyed it, so something written only on closing would be found too.
    const std::string before = Testing::ReadWholeFile(PALVORO_DEMO_STUDY);
    {
        Palvoro::TStudy study{FileUtils::TFileName(PALVORO_DEMO_STUDY), true};
        Palvoro::TExternalResources& resources = study.GetExternalResources();
        for (const char* language : {"NO", "EN"}) {
            study.SetActiveLang(language);
            for (int d = 0; d < resources.ExtResDefCount(); ++d) {
                const Palvoro::TResourceDescriptionPointer description =
                    resources.GetImpl()->GetExtResDef(d)->GetResourceDescription();
                for (int t = 0; t < templates->Count(); ++t) {
                    const TTabGroup& group = templates->Get(t).GetTabGroup();
                    for (int k = 0; k < group.Count(); ++k)
                        for (int i = 0; i < group.Get(k).Count(); ++i) {
                            const TTabItem& item = *group.Get(k).Get(i);
                            // The kind comes from the template item and the edit from the manager,
                            // so an item given a kind that does not fit its binding shows up here.
                            EXPECT_NE(Shown(*manager->Get(item.GetID()), item.GetKind(), description), "(no kind)")
                                << item.GetID();
                        }
                }
            }
            // A text answers in the active language; a list item without its own text in the default.
            const auto& title = dynamic_cast<const TSingleLineEdit&>(*manager->Get("Titles_Title"));
            // The shared pointer returned by Get is gone after this statement; the reference stays
            // good because the manager goes on holding the edit.
            const auto& languages = dynamic_cast<const TSingleLineListEdit&>(*manager->Get("Languages"));
            // The same binding and the same description must answer differently in the two rounds
            // of the language loop, since only the active language has changed between them. The
            // language code checked next is the same in both.
            EXPECT_EQ(title.Get(resources.GetImpl()->GetExtResDef(0)->GetResourceDescription()).GetText(),
                      std::string(language) == "NO" ? "Spørreskjema" : "Questionnaire");
            EXPECT_EQ(languages.Get(resources.GetImpl()->GetExtResDef(2)->GetResourceDescription()).Get(0).GetText(), "en");
        }
        // Asked after both rounds, so neither the switch of language nor any reading through a
        // binding may have moved the status from 0.
        EXPECT_EQ(study.GetImpl()->GetStatus(), 0) << "showing changed the study";
    }
    EXPECT_EQ(Testing::ReadWholeFile(PALVORO_DEMO_STUDY), before);
}

TEST(ResDescBindingsTest, GetGivesCopiesAndAnEmptyPointerIsABrokenCall)
{
    const auto manager = CreateItemEditManager();
    Palvoro::TResourceDescriptionPointer description;
    // A description just made has no values: reading it must give an empty list and an unset date,
    // not an error.
    description.SetPointer(new Palvoro::TResourceDescription);
    const auto& creators = dynamic_cast<const TMultiLineListEdit&>(*manager->Get("Creators"));
    EXPECT_EQ(creators.Get(description).Count(), 0);
    // The list returned belongs to the caller. Adding to it must not reach the description, which
    // takes a new value only through Set, so the count asked next is still 0.
    Palvoro::TStringList list = creators.Get(description);
    list.Add("extra");
    EXPECT_EQ(creators.Get(description).Count(), 0);
    EXPECT_FALSE(dynamic_cast<const TDateEdit&>(*manager->Get("ResDescDates_Created")).Get(description).IsSet());

    Palvoro::TResourceDescriptionPointer empty;
    const auto& title = dynamic_cast<const TSingleLineEdit&>(*manager->Get("Titles_Title"));
    // Reading and writing through an empty pointer must both end in the internal error, and its
    // text is compared in full, spelling included.
    EXPECT_EQ(Testing::InternalErrorText([&] { title.Get(empty); }), "Trying to access an deallocated object.");
    EXPECT_EQ(Testing::InternalErrorText([&] { title.Set(empty, Text("x")); }),
              "Trying to access an deallocated object.");
    EXPECT_EQ(Testing::InternalErrorText([&] { creators.Set(empty, list); }), "Trying to access an deallocated object.");
}

// The dump's reading through the bindings against its reading of the fields, in both languages.
TEST(ResDescBindingsTest, TheDumpsItemsAreTheFieldsOfTheSample)
{
    for (const char* language : {"", "NO"}) {
        StudyDump::TDumpOptions options;
        // The resdesc lines come from the fields and the rditem lines from the bindings; the
        // comparison needs both in the same output.
        options.ExternalResources = options.ResDescItems = true;
        options.Language = language;
        std::ostringstream out;
        ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, out), 0);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // The lines of one prefix whose next word starts with Name (and then "[" or " ").
        auto named = [&](const std::string& Prefix, const std::string& Name) {
            // A space or a bracket must follow the name, or one name would also catch longer ones:
            // a search for Disposal/Date meets the line of Disposal/DateOfLastReview, is left with
            // "OfLastReview" and passes it over. Only the part after the name is returned, because
            // the two sorts of line name the same field differently.
            std::vector<std::string> values;
            for (const std::string& line : lines)
                if (line.rfind(Prefix + Name, 0) == 0) {
                    const std::string rest = line.substr(Prefix.size() + Name.size());
                    if (!rest.empty() && (rest[0] == ' ' || rest[0] == '['))
                        values.push_back(rest);
                }
            return values;
        };
        int bindings = 0;
        // rfind from position 0 can match only at the start of the line, and its true or false
        // adds 1 or 0 to the count.
        for (const std::string& line : lines)
            bindings += line.rfind("rdbinding ", 0) == 0;
        EXPECT_EQ(bindings, 119);
        for (int def = 0; def < 3; ++def)
            for (const TRow& row : Rows) {
                std::string field = row.Path;
                // A list that makes up a whole part is dumped under the wrapper's name: Types,
                // stored as Types/Type, is looked up as Types. An underscore in the identifier
                // marks a field within a part, so Titles_AlternativeTitles keeps
                // Titles/AlternativeTitle. Status has no slash and stays as it is.
                if (field.find('/') != std::string::npos && std::string(row.ID).find('_') == std::string::npos)
                    field = field.substr(0, field.find('/'));
                const std::string k = std::to_string(def);
                const std::vector<std::string> fields = named("resdesc def=" + k + " ", field);
                const std::vector<std::string> items = named("rditem def=" + k + " ", row.ID);
                // A field without a line of its own must still have exactly one item line, holding
                // just a dash; no item line at all would fail. Otherwise the lines must agree in
                // number, order and text.
                if (fields.empty())
                    EXPECT_EQ(items, std::vector<std::string>{" -"}) << language << " " << row.ID;
                else
                    EXPECT_EQ(items, fields) << language << " " << row.ID;
            }
    }
}

} // namespace
