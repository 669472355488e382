/*
 * Maps the nested description sections of a dataset to XML and back. A reading constructor keeps
 * the element it is given and takes known children out of it into parts, so other content stays in
 * the kept element and is not lost. GetElement puts copies of the parts together in a fixed order
 * and holds the result until a change. A change runs from the part up through its owners, each
 * section dropping its built element on the way, until the dataset's description owner is told.
 * Access permissions differ: they edit their one element in place.
 */
#include "jovstat/impl/DescriptionsImpl.h"

#include <algorithm>

#include "jovstat/Exceptions.h"
#include "jovstat/impl/SectionSupport.h"
#include "jovstat/impl/XMLHelpers.h"
#include "platform/AsciiCase.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

namespace JovstatImpl {

namespace {

using Jovstat::EDocumentDescriptionError;
using Jovstat::EFileDescriptionError;
using Jovstat::EOtherMaterialError;
using Jovstat::EStudyDescriptionError;

// Yields a part in either case, read from the named child or empty when there is none. The
// sections rely on this and call their parts without a null test.
template <typename THandle, typename TImpl, typename TOwner>
std::unique_ptr<THandle> TakePart(XML::TElement& Element, const char* Name, TOwner* Owner)
{
    if (std::unique_ptr<XML::TElement> child = TakeChild(Element, Name))
        return std::make_unique<THandle>(new TImpl(Owner, std::move(child)));
    return std::make_unique<THandle>(new TImpl(Owner));
}

// Does the same for a part that sits inside a wrapper element. The wrapper is what tells apart
// parts with the same element name, as with TimePeriods and CollDates, which both hold a TimeSpans
// element.
template <typename THandle, typename TImpl, typename TOwner>
std::unique_ptr<THandle> TakeWrappedPart(XML::TElement& Element, const char* Wrapper, const char* Name, TOwner* Owner)
{
    if (std::unique_ptr<XML::TElement> child = TakeWrapped(Element, Wrapper, Name))
        return std::make_unique<THandle>(new TImpl(Owner, std::move(child)));
    return std::make_unique<THandle>(new TImpl(Owner));
}

// Serves the parts that a section creates through its parts manager. A null Child, meaning the
// element was not there, selects the empty part.
template <typename TPart, typename TPartImpl>
std::unique_ptr<TPart> TakeManagedPart(TPartsManager<TPart, TPartImpl>& Manager, std::unique_ptr<XML::TElement> Child)
{
    return Child ? Manager.CreatePart(std::move(Child)) : Manager.CreatePart();
}

// The part goes on owning the element it returns, so the parent gets a copy. Content is tested
// first because a section without any returns a null element.
template <typename THandle>
void AppendIfContent(XML::TElement& Parent, THandle* Part)
{
    if (Part->HasContent())
        AppendCopy(Parent, Part->GetImpl().GetElement());
}

// Skipping an empty part also skips its wrapper, so no hollow wrapper elements are written.
template <typename THandle>
void AppendWrappedIfContent(XML::TElement& Parent, const char* Wrapper, THandle* Part)
{
    if (Part->HasContent())
        AppendWrapped(Parent, Wrapper, Part->GetImpl().GetElement());
}

// Dereferences each entry, so the constructors must have filled the array before this is called.
// Count has to be the array's size.
bool AnyContent(const std::unique_ptr<Jovstat::TLinkedText>* Texts, int Count)
{
    return std::any_of(Texts, Texts + Count, [](const auto& Text) { return Text->HasContent(); });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Kept and built element

TSection::~TSection() = default;

// Has to run before the first use of Kept() in a constructor, since the children are taken out of
// what is set here.
void TSection::SetKept(std::unique_ptr<XML::TElement> Element)
{
    MSection = std::make_unique<XML::TSectionElement>(std::move(Element));
}

// ---------------------------------------------------------------------------------------------
// Document description

namespace {
constexpr const char* DocFunction = "TDocumentDescriptionImpl::InvalidOp";
}

TDocumentDescriptionImpl::TDocumentDescriptionImpl(TDescriptionOwner* Owner) : MOwner(Owner)
{
    TestOwner<EDocumentDescriptionError>(DocFunction, Owner);
    // An empty section also starts with a bare element of its own name, so both constructors leave
    // a kept element behind.
    SetKept(std::make_unique<XML::TElement>("DocDesc"));
    MCitation = CreatePart();
    MGuide = CreateLinkedText(this);
    MStatus = CreateLinkedText(this);
    MDocSource = CreatePart();
    MNotes = CreateLinkedText(this);
}

TDocumentDescriptionImpl::TDocumentDescriptionImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EDocumentDescriptionError>(DocFunction, Owner, Element, "DocDesc", "Element==NULL");
    SetKept(std::move(Element));
    // Takes the direct Citation child only. The second citation, which describes the source, lies
    // inside DocSource and is fetched further down.
    MCitation = TakeManagedPart(*this, TakeChild(Kept(), "Citation"));
    MGuide = ReadLinkedText(this, Kept(), "Guide");
    MStatus = ReadLinkedText(this, Kept(), "Status");
    MDocSource = TakeManagedPart(*this, TakeWrapped(Kept(), "DocSource", "Citation"));
    MNotes = ReadLinkedText(this, Kept(), "Notes");
    // Set last on purpose: Changed tests MOwner, so a notice raised while the parts are being read
    // does not mark the freshly loaded description as changed.
    MOwner = Owner;
}

TDocumentDescriptionImpl::~TDocumentDescriptionImpl() = default;

bool TDocumentDescriptionImpl::HasContent() const
{
    // The kept element counts too, so a section whose only content is something no part knows is
    // still written back.
    return HasKept() || MCitation->HasContent() || MGuide->HasContent() || MStatus->HasContent() ||
           MDocSource->HasContent() || MNotes->HasContent();
}

XML::TElement* TDocumentDescriptionImpl::GetElement()
{
    // Null tells the caller to leave the section out altogether.
    if (!HasContent())
        return nullptr;
    // StartBuild gives an element to fill only when none is built yet; otherwise the block is
    // skipped and the earlier result is returned. The order of the calls in the block is the order
    // of the children in the output.
    if (XML::TElement* built = StartBuild()) {
        AppendIfContent(*built, MCitation.get());
        WriteLinkedText(this, MGuide.get(), built, "Guide");
        WriteLinkedText(this, MStatus.get(), built, "Status");
        AppendWrappedIfContent(*built, "DocSource", MDocSource.get());
        WriteLinkedText(this, MNotes.get(), built, "Notes");
    }
    return Built();
}

void TDocumentDescriptionImpl::Changed()
{
    // Dropped before the owner is told: an owner that asks for the element from within its notice
    // would otherwise get the old one.
    DropBuilt();
    if (MOwner)
        MOwner->DocumentDescriptionChanged();
}

// ---------------------------------------------------------------------------------------------
// File description

namespace {
constexpr const char* FileFunction = "TFileDescriptionImpl::InvalidOp";
// The position in this table is the index into MTexts, for reading and for writing alike.
// Reordering it changes the order of the output, and a new name also needs a larger array and new
// loop bounds.
constexpr const char* FileTextNames[5] = {"FileContents", "ProductionPlace", "ProcessingChecks", "ProcessingStatus",
                                          "MissingData"};
} // namespace

TFileDescriptionImpl::TFileDescriptionImpl(TDescriptionOwner* Owner) : MOwner(Owner)
{
    TestOwner<EFileDescriptionError>(FileFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("FileDesc"));
    for (auto& text : MTexts)
        text = CreateLinkedText(this);
    MVersion = CreatePart();
    MNotes = CreateLinkedText(this);
}

TFileDescriptionImpl::TFileDescriptionImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EFileDescriptionError>(FileFunction, Owner, Element, "FileDesc", "Element==NULL");
    SetKept(std::move(Element));
    // Entry i is read under name i and written under the same name in GetElement, so index 4 is
    // MissingData both ways.
    for (int i = 0; i < 5; ++i)
        MTexts[i] = ReadLinkedText(this, Kept(), FileTextNames[i]);
    MVersion = TakeManagedPart(*this, TakeChild(Kept(), "Version"));
    MNotes = ReadLinkedText(this, Kept(), "Notes");
    MOwner = Owner;
}

TFileDescriptionImpl::~TFileDescriptionImpl() = default;

bool TFileDescriptionImpl::HasContent() const
{
    return HasKept() || AnyContent(MTexts, 5) || MVersion->HasContent() || MNotes->HasContent();
}

XML::TElement* TFileDescriptionImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    if (XML::TElement* built = StartBuild()) {
        for (int i = 0; i < 5; ++i)
            WriteLinkedText(this, MTexts[i].get(), built, FileTextNames[i]);
        // The version stands between the five texts and the notes, so the notes cannot simply join
        // the table of text names.
        if (MVersion->HasContent())
            AppendCopy(*built, GetPartElement(MVersion.get()));
        WriteLinkedText(this, MNotes.get(), built, "Notes");
    }
    return Built();
}

void TFileDescriptionImpl::Changed()
{
    DropBuilt();
    if (MOwner)
        MOwner->FileDescriptionChanged();
}

// ---------------------------------------------------------------------------------------------
// Summary data description

namespace {
constexpr const char* SumFunction = "TSummaryDataDescriptionImpl::InvalidOp";
}

TSummaryDataDescriptionImpl::TSummaryDataDescriptionImpl(TStudyScopeImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(SumFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("SumDataDesc"));
    // Both lists have the same type and the same element name. Only the wrapper they are written
    // under makes one the time periods and the other the collection dates.
    MTimePeriods = std::make_unique<Jovstat::TTimeSpans>(new TTimeSpansImpl(this));
    MCollDates = std::make_unique<Jovstat::TTimeSpans>(new TTimeSpansImpl(this));
    MCountries = std::make_unique<Jovstat::TCountries>(new TCountriesImpl(this));
    MGeoCoverage = CreateLinkedTextList(this);
    MGeoUnit = CreateLinkedTextList(this);
    MAnalysisUnit = CreateLinkedText(this);
    MUniverse = CreateLinkedTextList(this);
    MDataKind = CreateLinkedText(this);
}

TSummaryDataDescriptionImpl::TSummaryDataDescriptionImpl(TStudyScopeImpl* Owner,
                                                         std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(SumFunction, Owner, Element, "SumDataDesc", "Element==NULL.");
    SetKept(std::move(Element));
    // The list is looked up as TimeSpans inside TimePeriods, and on the next line as TimeSpans
    // inside CollDates. Swapping the wrapper names would swap the two lists.
    MTimePeriods = TakeWrappedPart<Jovstat::TTimeSpans, TTimeSpansImpl>(Kept(), "TimePeriods", "TimeSpans", this);
    MCollDates = TakeWrappedPart<Jovstat::TTimeSpans, TTimeSpansImpl>(Kept(), "CollDates", "TimeSpans", this);
    MCountries = TakePart<Jovstat::TCountries, TCountriesImpl>(Kept(), "Countries", this);
    // Geographic coverage, geographic unit and universe are lists of texts, while the analysis
    // unit and the data kind are single texts. They therefore use different helpers here and in
    // GetElement.
    MGeoCoverage = CreateLinkedTextList(this, Kept(), "GeoCoverage");
    MGeoUnit = CreateLinkedTextList(this, Kept(), "GeoUnit");
    MAnalysisUnit = ReadLinkedText(this, Kept(), "AnalysisUnit");
    MUniverse = CreateLinkedTextList(this, Kept(), "Universe");
    MDataKind = ReadLinkedText(this, Kept(), "DataKind");
    MOwner = Owner;
}

TSummaryDataDescriptionImpl::~TSummaryDataDescriptionImpl() = default;

void TSummaryDataDescriptionImpl::SetList(Jovstat::TLinkedTextList& Field, const Jovstat::TLinkedTextList& List)
{
    // Emptying a field adds no text, so the list itself reports nothing: the change is told here.
    const bool emptied = &Field != &List && Field.Count() > 0 && List.Count() == 0;
    // The flag is worked out before this assignment because the old count is gone afterwards. Two
    // texts replaced by an empty list give true; empty replaced by empty, or a field assigned to
    // itself, gives false and stays silent.
    Field = List;
    if (emptied)
        Changed();
}

bool TSummaryDataDescriptionImpl::HasContent() const
{
    return HasKept() || MTimePeriods->HasContent() || MCollDates->HasContent() || MCountries->HasContent() ||
           MGeoCoverage->HasContent() || MGeoUnit->HasContent() || MAnalysisUnit->HasContent() ||
           MUniverse->HasContent() || MDataKind->HasContent();
}

XML::TElement* TSummaryDataDescriptionImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    if (XML::TElement* built = StartBuild()) {
        // The order matches the reading constructor. A field added to one of the two has to be
        // added to the other and to HasContent, or it is lost on the way through.
        AppendWrappedIfContent(*built, "TimePeriods", MTimePeriods.get());
        AppendWrappedIfContent(*built, "CollDates", MCollDates.get());
        AppendIfContent(*built, MCountries.get());
        WriteLinkedTextList(this, MGeoCoverage.get(), built, "GeoCoverage");
        WriteLinkedTextList(this, MGeoUnit.get(), built, "GeoUnit");
        WriteLinkedText(this, MAnalysisUnit.get(), built, "AnalysisUnit");
        WriteLinkedTextList(this, MUniverse.get(), built, "Universe");
        WriteLinkedText(this, MDataKind.get(), built, "DataKind");
    }
    return Built();
}

// ---------------------------------------------------------------------------------------------
// Study scope

namespace {
constexpr const char* ScopeFunction = "TStudyScopeImpl::InvalidOp";
}

TStudyScopeImpl::TStudyScopeImpl(TStudyDescriptionImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(ScopeFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("Scope"));
    MKeywords = CreatePart();
    MTopics = CreatePart();
    MAbstract = CreateLinkedText(this);
    MSumDataDesc = std::make_unique<Jovstat::TSummaryDataDescription>(new TSummaryDataDescriptionImpl(this));
    MNotes = CreateLinkedText(this);
}

TStudyScopeImpl::TStudyScopeImpl(TStudyDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(ScopeFunction, Owner, Element, "Scope", "Element==NULL.");
    SetKept(std::move(Element));
    MKeywords = TakeManagedPart(*this, TakeChild(Kept(), "Keywords"));
    // Topics are stored as a Keywords element inside a Topics wrapper, which keeps them apart from
    // the direct Keywords child taken just before.
    MTopics = TakeManagedPart(*this, TakeWrapped(Kept(), "Topics", "Keywords"));
    MAbstract = ReadLinkedText(this, Kept(), "Abstract");
    // The child is handed over whole. It becomes the kept element of the nested section, so
    // content unknown to that section stays with it and not with the scope.
    MSumDataDesc =
        TakePart<Jovstat::TSummaryDataDescription, TSummaryDataDescriptionImpl>(Kept(), "SumDataDesc", this);
    MNotes = ReadLinkedText(this, Kept(), "Notes");
    MOwner = Owner;
}

TStudyScopeImpl::~TStudyScopeImpl() = default;

bool TStudyScopeImpl::HasContent() const
{
    return HasKept() || MKeywords->HasContent() || MTopics->HasContent() || MAbstract->HasContent() ||
           MSumDataDesc->HasContent() || MNotes->HasContent();
}

XML::TElement* TStudyScopeImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    if (XML::TElement* built = StartBuild()) {
        if (MKeywords->HasContent())
            AppendCopy(*built, GetPartElement(MKeywords.get()));
        // Both parts give an element named Keywords. Without the wrapper the topics would be read
        // back as keywords.
        if (MTopics->HasContent())
            AppendWrapped(*built, "Topics", GetPartElement(MTopics.get()));
        WriteLinkedText(this, MAbstract.get(), built, "Abstract");
        AppendIfContent(*built, MSumDataDesc.get());
        WriteLinkedText(this, MNotes.get(), built, "Notes");
    }
    return Built();
}

// ---------------------------------------------------------------------------------------------
// Methodology

namespace {
constexpr const char* MethodologyFunction = "TMethodologyImpl::InvalidOp";
// The enumerators of TMethodologyImpl index this table and MTexts alike, so the three must stay in
// step. A name left out would leave a null pointer at the end of the table, as its size comes from
// TextCount.
constexpr const char* MethodologyNames[TMethodologyImpl::TextCount] = {
    "TimeMethod", "Frequency", "Deviations", "CollMethod", "ResearchInstrument", "Sources", "CollSituation",
    "MinLossActions", "CtrlOps", "Weighting", "CleaningOps", "Notes", "ResponseRate", "SamplingErrEst",
    "DataAppraisal", "StudyClass"};
} // namespace

TMethodologyImpl::TMethodologyImpl(TStudyDescriptionImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(MethodologyFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("Methodology"));
    for (auto& text : MTexts)
        text = CreateLinkedText(this);
    MDataCollectors = std::make_unique<Jovstat::TDataCollectors>(new TDataCollectorsImpl(this));
    MSampling = CreateLinkedTextList(this);
}

TMethodologyImpl::TMethodologyImpl(TStudyDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(MethodologyFunction, Owner, Element, "Methodology", "Element==NULL");
    SetKept(std::move(Element));
    // The first two texts are read one by one because other parts stand around them: the data
    // collectors follow the time method, and the sampling follows the frequency. GetElement writes
    // in this same order.
    MTexts[TimeMethod] = ReadLinkedText(this, Kept(), MethodologyNames[TimeMethod]);
    MDataCollectors = TakePart<Jovstat::TDataCollectors, TDataCollectorsImpl>(Kept(), "DataCollectors", this);
    MTexts[Frequency] = ReadLinkedText(this, Kept(), MethodologyNames[Frequency]);
    MSampling = CreateLinkedTextList(this, Kept(), "Sampling");
    // The loop takes the rest, which works only while TimeMethod and Frequency are the enumerators
    // before Deviations. A text placed ahead of Deviations needs its own line here and in
    // GetElement.
    for (int i = Deviations; i < TextCount; ++i)
        MTexts[i] = ReadLinkedText(this, Kept(), MethodologyNames[i]);
    MOwner = Owner;
}

TMethodologyImpl::~TMethodologyImpl() = default;

// Follows the same rule as SetList in the summary description: a list that becomes empty reports
// nothing by itself, so the change is told here. Going from three texts to none calls Changed
// once, while assigning the list to itself does not.
void TMethodologyImpl::SetSampling(const Jovstat::TLinkedTextList& List)
{
    const bool emptied = &List != MSampling.get() && MSampling->Count() > 0 && List.Count() == 0;
    *MSampling = List;
    if (emptied)
        Changed();
}

bool TMethodologyImpl::HasContent() const
{
    return HasKept() || AnyContent(MTexts, TextCount) || MDataCollectors->HasContent() || MSampling->HasContent();
}

XML::TElement* TMethodologyImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    if (XML::TElement* built = StartBuild()) {
        WriteLinkedText(this, MTexts[TimeMethod].get(), built, MethodologyNames[TimeMethod]);
        AppendIfContent(*built, MDataCollectors.get());
        WriteLinkedText(this, MTexts[Frequency].get(), built, MethodologyNames[Frequency]);
        WriteLinkedTextList(this, MSampling.get(), built, "Sampling");
        // Starts after the two texts already written above; starting at 0 would write these twice.
        for (int i = Deviations; i < TextCount; ++i)
            WriteLinkedText(this, MTexts[i].get(), built, MethodologyNames[i]);
    }
    return Built();
}

// ---------------------------------------------------------------------------------------------
// Availability

namespace {
constexpr const char* AvailabilityFunction = "TAvailabilityImpl::InvalidOp";
// The table is walked from 0 to TextCount in the constructor and in GetElement, so its order fixes
// the order of the output.
constexpr const char* AvailabilityNames[TAvailabilityImpl::TextCount] = {"OrigArchive",  "Status",    "Extent",
                                                                         "Completeness", "FileCount", "Notes"};
} // namespace

TAvailabilityImpl::TAvailabilityImpl(TAccessConditionsImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(AvailabilityFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("Availability"));
    MStorageLocations = std::make_unique<Jovstat::TStorageLocations>(new TStorageLocationsImpl(this));
    for (auto& text : MTexts)
        text = CreateLinkedText(this);
}

TAvailabilityImpl::TAvailabilityImpl(TAccessConditionsImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(AvailabilityFunction, Owner, Element, "Availability", "Element==NULL.");
    SetKept(std::move(Element));
    // Media is an attribute of the section itself and not a part, so it is held as a plain string
    // and HasContent tests it separately.
    MMedia = ReadAttribute(Kept(), "Media");
    MStorageLocations = TakePart<Jovstat::TStorageLocations, TStorageLocationsImpl>(Kept(), "StorageLocations", this);
    for (int i = 0; i < TextCount; ++i)
        MTexts[i] = ReadLinkedText(this, Kept(), AvailabilityNames[i]);
    MOwner = Owner;
}

TAvailabilityImpl::~TAvailabilityImpl() = default;

void TAvailabilityImpl::SetMedia(const std::string& Text)
{
    // Without this test, setting the same text again would drop the built element and mark the
    // dataset's description as changed.
    if (Text == MMedia)
        return;
    MMedia = Text;
    Changed();
}

bool TAvailabilityImpl::HasContent() const
{
    return HasKept() || !MMedia.empty() || MStorageLocations->HasContent() || AnyContent(MTexts, TextCount);
}

XML::TElement* TAvailabilityImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    if (XML::TElement* built = StartBuild()) {
        // Goes onto the built element from the string, so an edit of MMedia shows up only after
        // Changed has dropped the earlier build.
        WriteAttribute(*built, "Media", MMedia);
        AppendIfContent(*built, MStorageLocations.get());
        for (int i = 0; i < TextCount; ++i)
            WriteLinkedText(this, MTexts[i].get(), built, AvailabilityNames[i]);
    }
    return Built();
}

// ---------------------------------------------------------------------------------------------
// Access permissions

namespace {
constexpr const char* PermissionsFunction = "TAccessPermissionsImpl::InvalidOp";
}

TAccessPermissionsImpl::TAccessPermissionsImpl(TUseStatementImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(PermissionsFunction, Owner);
    // There is no separate built element here. This one is both what was read and what is written,
    // and the setters edit it directly.
    MElement = std::make_unique<XML::TElement>("AccessPerm");
}

TAccessPermissionsImpl::TAccessPermissionsImpl(TUseStatementImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(PermissionsFunction, Owner, Element, "AccessPerm", "Element==NULL.");
    MOwner = Owner;
    MElement = std::move(Element);
    // The fields hold what the element holds, so that a setter compares with the stored value
    // and a default given to a permission that holds another value is written.
    if (MElement->HasElement("Text"))
        MText = MElement->GetElement("Text")->GetText();
    // Only the word false counts as false, in any mix of case: "FALSE" gives false, while "true",
    // "no" and "0" all give true. Without the attribute the field keeps its default.
    if (MElement->HasAttribute("Required"))
        MRequired = !platform::EqualsIgnoringAsciiCase(
            static_cast<std::string>(MElement->GetAttribute("Required")->GetValue()), "false");
    if (MElement->HasAttribute("FormNumber"))
        MFormNumber = MElement->GetAttribute("FormNumber")->GetValue();
    if (MElement->HasAttribute("URI"))
        MURI = MElement->GetAttribute("URI")->GetValue();
    MInitialized = true;
}

TAccessPermissionsImpl::~TAccessPermissionsImpl() = default;

void TAccessPermissionsImpl::SetText(const std::string& Text)
{
    // The comparison is with the field and not with the element, so the two have to be changed
    // together in each setter.
    if (Text == MText)
        return;
    // An empty text is stored as no Text child at all. Setting "" on a permission with a text
    // removes the child, and a later text adds it again.
    if (MElement->HasElement("Text")) {
        if (Text.empty())
            MElement->RemoveElement("Text");
        else
            MElement->GetElement("Text")->SetText(Text);
    } else if (!Text.empty()) {
        MElement->AddElement("Text", Text);
    }
    // Follows the edit of the element: if that throws, the field keeps its old value and a
    // repeated call is not mistaken for no change.
    MText = Text;
    Changed();
}

void TAccessPermissionsImpl::SetRequired(bool Required)
{
    if (Required == MRequired)
        return;
    // True is stored by leaving the attribute out, and "false" is the one value written. Going
    // from false to true removes the attribute; going from true to false overwrites a stored value
    // or adds the attribute.
    if (MElement->HasAttribute("Required")) {
        if (Required)
            MElement->RemoveAttribute("Required");
        else
            MElement->GetAttribute("Required")->SetValue("false");
    } else if (!Required) {
        MElement->AddAttribute("Required", "false");
    }
    MRequired = Required;
    Changed();
}

void TAccessPermissionsImpl::SetFormNumber(const std::string& Text)
{
    if (Text == MFormNumber)
        return;
    // The element is changed first and the field after it, as in SetText.
    WriteAttribute(*MElement, "FormNumber", Text);
    MFormNumber = Text;
    Changed();
}

void TAccessPermissionsImpl::SetURI(const std::string& Text)
{
    if (Text == MURI)
        return;
    WriteAttribute(*MElement, "URI", Text);
    MURI = Text;
    Changed();
}

bool TAccessPermissionsImpl::HasContent() const
{
    // Asks the element itself, as it holds the whole state: there are no parts to add and nothing
    // has been taken out of it.
    return HasKeptContent(*MElement);
}

// ---------------------------------------------------------------------------------------------
// Use statement

namespace {
constexpr const char* UseFunction = "TUseStatementImpl::InvalidOp";
// Restrictions has to stay first and CitationReq second, because the contacts are read and written
// between them and the loops start at CitationReq.
constexpr const char* UseNames[TUseStatementImpl::TextCount] = {"Restrictions", "CitationReq", "DepositReq",
                                                                "Conditions", "Disclaimer"};
} // namespace

TUseStatementImpl::TUseStatementImpl(TAccessConditionsImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(UseFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("UseStmt"));
    MConfDecl = std::make_unique<Jovstat::TAccessPermissions>(new TAccessPermissionsImpl(this));
    MSpecialPerm = std::make_unique<Jovstat::TAccessPermissions>(new TAccessPermissionsImpl(this));
    MContacts = CreatePart();
    for (auto& text : MTexts)
        text = CreateLinkedText(this);
}

TUseStatementImpl::TUseStatementImpl(TAccessConditionsImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(UseFunction, Owner, Element, "UseStmt", "Element==NULL.");
    SetKept(std::move(Element));
    // The confidentiality declaration and the special permission are both AccessPerm elements, so
    // the wrapper name decides which of the two is read.
    MConfDecl = TakeWrappedPart<Jovstat::TAccessPermissions, TAccessPermissionsImpl>(Kept(), "ConfDecl", "AccessPerm", this);
    MSpecialPerm =
        TakeWrappedPart<Jovstat::TAccessPermissions, TAccessPermissionsImpl>(Kept(), "SpecialPerm", "AccessPerm", this);
    MTexts[Restrictions] = ReadLinkedText(this, Kept(), UseNames[Restrictions]);
    MContacts = TakeManagedPart(*this, TakeChild(Kept(), "Contacts"));
    // Picks up after Restrictions, which was read above, so each text is read once.
    for (int i = CitationReq; i < TextCount; ++i)
        MTexts[i] = ReadLinkedText(this, Kept(), UseNames[i]);
    MOwner = Owner;
}

TUseStatementImpl::~TUseStatementImpl() = default;

bool TUseStatementImpl::HasContent() const
{
    return HasKept() || MConfDecl->HasContent() || MSpecialPerm->HasContent() || MContacts->HasContent() ||
           AnyContent(MTexts, TextCount);
}

XML::TElement* TUseStatementImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    if (XML::TElement* built = StartBuild()) {
        AppendWrappedIfContent(*built, "ConfDecl", MConfDecl.get());
        AppendWrappedIfContent(*built, "SpecialPerm", MSpecialPerm.get());
        WriteLinkedText(this, MTexts[Restrictions].get(), built, UseNames[Restrictions]);
        // The contacts come after the restrictions and before the remaining texts, the place where
        // the constructor looks for them too.
        if (MContacts->HasContent())
            AppendCopy(*built, GetPartElement(MContacts.get()));
        for (int i = CitationReq; i < TextCount; ++i)
            WriteLinkedText(this, MTexts[i].get(), built, UseNames[i]);
    }
    return Built();
}

// ---------------------------------------------------------------------------------------------
// Access conditions

namespace {
constexpr const char* ConditionsFunction = "TAccessConditionsImpl::InvalidOp";
}

TAccessConditionsImpl::TAccessConditionsImpl(TStudyDescriptionImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(ConditionsFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("AccessConditions"));
    MAvailability = std::make_unique<Jovstat::TAvailability>(new TAvailabilityImpl(this));
    MUseStmt = std::make_unique<Jovstat::TUseStatement>(new TUseStatementImpl(this));
    MNotes = CreateLinkedText(this);
}

TAccessConditionsImpl::TAccessConditionsImpl(TStudyDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(ConditionsFunction, Owner, Element, "AccessConditions", "Element==NULL.");
    SetKept(std::move(Element));
    // Each nested section receives its child whole and reads its own children from it, so by the
    // end of this constructor the entire subtree has been loaded.
    MAvailability = TakePart<Jovstat::TAvailability, TAvailabilityImpl>(Kept(), "Availability", this);
    MUseStmt = TakePart<Jovstat::TUseStatement, TUseStatementImpl>(Kept(), "UseStmt", this);
    MNotes = ReadLinkedText(this, Kept(), "Notes");
    MOwner = Owner;
}

TAccessConditionsImpl::~TAccessConditionsImpl() = default;

bool TAccessConditionsImpl::HasContent() const
{
    // Content is passed up through these calls. A single disclaimer text gives the use statement
    // content, which gives it to the access conditions and then to the study description, so the
    // whole path to it is written.
    return HasKept() || MAvailability->HasContent() || MUseStmt->HasContent() || MNotes->HasContent();
}

XML::TElement* TAccessConditionsImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    if (XML::TElement* built = StartBuild()) {
        // Each nested section is asked for its own element, which it may still have from an
        // earlier build, and a copy of that is placed here.
        AppendIfContent(*built, MAvailability.get());
        AppendIfContent(*built, MUseStmt.get());
        WriteLinkedText(this, MNotes.get(), built, "Notes");
    }
    return Built();
}

// ---------------------------------------------------------------------------------------------
// Other materials

namespace {
constexpr const char* MaterialFunction = "TOtherMaterialImpl::InvalidOp";
constexpr const char* MaterialsFunction = "TOtherMaterialsImpl::InvalidOp";
constexpr const char* StudyMaterialsFunction = "TOtherStudyMaterialsImpl::InvalidOp";
// Position i names the wrapper of MLists[i] in both directions.
constexpr const char* StudyMaterialsWrappers[4] = {"RelatedMaterials", "RelatedStudies", "RelatedPublications",
                                                   "References"};
} // namespace

// Makes a material that belongs to no list. MOwner gets a value only when a list takes the
// material in, and until then Changed has nobody to tell.
TOtherMaterialImpl::TOtherMaterialImpl()
{
    SetKept(std::make_unique<XML::TElement>("OtherMaterial"));
}

TOtherMaterialImpl::TOtherMaterialImpl(TOtherMaterialsImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EOtherMaterialError>(MaterialFunction, Owner, Element, "OtherMaterial", "Element==NULL");
    // Can be set before the fields are read, unlike in most sections, because the reads below fill
    // plain strings and raise no notice.
    MOwner = Owner;
    SetKept(std::move(Element));
    MURI = ReadAttribute(Kept(), "URI");
    MTitle = ReadAttribute(Kept(), "Title");
    MDesc = ReadChildText(Kept(), "Desc");
    MNotes = ReadChildText(Kept(), "Notes");
}

// The copy takes the texts and a clone of the kept element, so content unknown to this class
// travels along. The owner and any built element are left out: a copy belongs to no list until
// SetOwner is called on it.
TOtherMaterialImpl::TOtherMaterialImpl(const TOtherMaterialImpl& Other)
    : TSection(), MURI(Other.MURI), MTitle(Other.MTitle), MDesc(Other.MDesc), MNotes(Other.MNotes)
{
    SetKept(CloneOf(Other.Kept()));
}

TOtherMaterialImpl::~TOtherMaterialImpl() = default;

// Shared by the text setters. Field must be a member of this object, since the change is reported
// on its behalf.
void TOtherMaterialImpl::Set(std::string& Field, const std::string& Text)
{
    if (Field == Text)
        return;
    Field = Text;
    Changed();
}

XML::TElement* TOtherMaterialImpl::GetElement()
{
    // There is no test for content, unlike in the sections: a material with all texts empty still
    // yields an element, so a list keeps its number of entries when it is written and read again.
    if (XML::TElement* built = StartBuild()) {
        WriteAttribute(*built, "URI", MURI);
        WriteAttribute(*built, "Title", MTitle);
        WriteChildText(MDesc, *built, "Desc");
        WriteChildText(MNotes, *built, "Notes");
    }
    return Built();
}

void TOtherMaterialImpl::Changed()
{
    // The list holds a copy of this element in its own build, so it has to hear of the change as
    // well.
    DropBuilt();
    if (MOwner)
        MOwner->Changed();
}

// A list belongs either to the dataset, as its own other materials, or to the study materials
// section. Each constructor sets one of the two owner pointers, and Changed tells the one that is
// set.
TOtherMaterialsImpl::TOtherMaterialsImpl(TDescriptionOwner* Owner) : MDatasetOwner(Owner)
{
    TestOwner<EOtherMaterialError>(MaterialsFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("OtherMaterials"));
}

TOtherMaterialsImpl::TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner) : MSectionOwner(Owner)
{
    TestOwner<EOtherMaterialError>(MaterialsFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("OtherMaterials"));
}

TOtherMaterialsImpl::TOtherMaterialsImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EOtherMaterialError>(MaterialsFunction, Owner, Element, "OtherMaterials", "Element==NULL");
    MDatasetOwner = Owner;
    SetKept(std::move(Element));
    // Comes after SetKept because it takes the records out of the kept element.
    Load();
}

TOtherMaterialsImpl::TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EOtherMaterialError>(MaterialsFunction, Owner, Element, "OtherMaterials", "Element==NULL");
    MSectionOwner = Owner;
    SetKept(std::move(Element));
    Load();
}

TOtherMaterialsImpl::~TOtherMaterialsImpl() = default;

void TOtherMaterialsImpl::Load()
{
    // In one pass; other content stays.
    std::vector<std::unique_ptr<XML::TElement>> taken = Kept().ReleaseElements("OtherMaterial");
    // Reserved up front so that the loop does not have to grow the vector while it holds a bare
    // pointer to a new record.
    MRecords.reserve(taken.size());
    for (auto& element : taken)
        MRecords.emplace_back(new TOtherMaterialImpl(this, std::move(element)));
}

void TOtherMaterialsImpl::Add(const Jovstat::TOtherMaterial& Material)
{
    Jovstat::TOtherMaterial copy(Material);
    // The list works on a copy, and the copy gets this list as its owner before it is stored.
    // Without that, later edits of the stored record would not drop the list's built element.
    copy.GetImpl().SetOwner(this);
    MRecords.push_back(std::move(copy));
    Changed();
}

bool TOtherMaterialsImpl::HasContent() const
{
    return HasKept() || !MRecords.empty();
}

XML::TElement* TOtherMaterialsImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    // Adds one copy per record in list order. Elements of other kinds are not among the records,
    // as Load left them in the kept element.
    if (XML::TElement* built = StartBuild())
        for (const Jovstat::TOtherMaterial& record : MRecords)
            AppendCopy(*built, record.GetImpl().GetElement());
    return Built();
}

void TOtherMaterialsImpl::Changed()
{
    DropBuilt();
    // The two tests are independent, but the constructors set only one owner, so one change leads
    // to a single notice.
    if (MDatasetOwner)
        MDatasetOwner->OtherMaterialsChanged();
    if (MSectionOwner)
        MSectionOwner->Changed();
}

TOtherStudyMaterialsImpl::TOtherStudyMaterialsImpl(TStudyDescriptionImpl* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(StudyMaterialsFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("OtherStudyMaterials"));
    // All four lists exist from the start, which lets HasContent and GetElement go through them
    // without a null test.
    for (auto& list : MLists)
        list = std::make_unique<Jovstat::TOtherMaterials>(new TOtherMaterialsImpl(this));
}

TOtherStudyMaterialsImpl::TOtherStudyMaterialsImpl(TStudyDescriptionImpl* Owner,
                                                   std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(StudyMaterialsFunction, Owner, Element, "OtherStudyMaterials",
                                            "Element==NULL");
    // Set ahead of the lists. Loading them raises no notice, so the dataset is not marked as
    // changed by this.
    MOwner = Owner;
    SetKept(std::move(Element));
    for (int i = 0; i < 4; ++i)
        MLists[i] = TakeWrappedPart<Jovstat::TOtherMaterials, TOtherMaterialsImpl>(Kept(), StudyMaterialsWrappers[i],
                                                                                  "OtherMaterials", this);
}

TOtherStudyMaterialsImpl::~TOtherStudyMaterialsImpl() = default;

bool TOtherStudyMaterialsImpl::HasContent() const
{
    return HasKept() || std::any_of(std::begin(MLists), std::end(MLists),
                                    [](const auto& List) { return List->HasContent(); });
}

XML::TElement* TOtherStudyMaterialsImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    // A list without records leaves out its wrapper, and this shifts nothing: if only entries 1
    // and 3 are filled, RelatedStudies and References are written, and reading finds them by name
    // and puts them back at 1 and 3.
    if (XML::TElement* built = StartBuild())
        for (int i = 0; i < 4; ++i)
            AppendWrappedIfContent(*built, StudyMaterialsWrappers[i], MLists[i].get());
    return Built();
}

// ---------------------------------------------------------------------------------------------
// Study description

namespace {
constexpr const char* StudyFunction = "TStudyDescriptionImpl::InvalidOp";
}

TStudyDescriptionImpl::TStudyDescriptionImpl(TDescriptionOwner* Owner) : MOwner(Owner)
{
    TestOwner<EStudyDescriptionError>(StudyFunction, Owner);
    SetKept(std::make_unique<XML::TElement>("StudyDesc"));
    // The parts are created top down, and each nested section creates its own parts in turn, so an
    // empty study description already has its full tree of sections to set values in.
    MCitation = CreatePart();
    MScope = std::make_unique<Jovstat::TStudyScope>(new TStudyScopeImpl(this));
    MMethodology = std::make_unique<Jovstat::TMethodology>(new TMethodologyImpl(this));
    MAccessConditions = std::make_unique<Jovstat::TAccessConditions>(new TAccessConditionsImpl(this));
    MOtherStudyMaterials = std::make_unique<Jovstat::TOtherStudyMaterials>(new TOtherStudyMaterialsImpl(this));
}

TStudyDescriptionImpl::TStudyDescriptionImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<EStudyDescriptionError>(StudyFunction, Owner, Element, "StudyDesc", "Element==NULL.");
    SetKept(std::move(Element));
    // Only the direct child is taken. Each call removes one known child, and what is left over
    // keeps the study description itself from counting as empty.
    MCitation = TakeManagedPart(*this, TakeChild(Kept(), "Citation"));
    MScope = TakePart<Jovstat::TStudyScope, TStudyScopeImpl>(Kept(), "Scope", this);
    MMethodology = TakePart<Jovstat::TMethodology, TMethodologyImpl>(Kept(), "Methodology", this);
    MAccessConditions = TakePart<Jovstat::TAccessConditions, TAccessConditionsImpl>(Kept(), "AccessConditions", this);
    MOtherStudyMaterials =
        TakePart<Jovstat::TOtherStudyMaterials, TOtherStudyMaterialsImpl>(Kept(), "OtherStudyMaterials", this);
    // Last for the same reason as in the document description: notices from below stop here until
    // loading is complete.
    MOwner = Owner;
}

TStudyDescriptionImpl::~TStudyDescriptionImpl() = default;

bool TStudyDescriptionImpl::HasContent() const
{
    return HasKept() || MCitation->HasContent() || MScope->HasContent() || MMethodology->HasContent() ||
           MAccessConditions->HasContent() || MOtherStudyMaterials->HasContent();
}

XML::TElement* TStudyDescriptionImpl::GetElement()
{
    if (!HasContent())
        return nullptr;
    // Building runs down the tree through these calls. A section that has not changed returns the
    // element it already built, so after one edit only the sections on the path to it are put
    // together again.
    if (XML::TElement* built = StartBuild()) {
        if (MCitation->HasContent())
            AppendCopy(*built, GetPartElement(MCitation.get()));
        AppendIfContent(*built, MScope.get());
        AppendIfContent(*built, MMethodology.get());
        AppendIfContent(*built, MAccessConditions.get());
        AppendIfContent(*built, MOtherStudyMaterials.get());
    }
    return Built();
}

// This is where the notices of the nested sections end. Setting the media of the availability
// section runs through the availability, the access conditions and this class, and the description
// owner then hears StudyDescriptionChanged once.
void TStudyDescriptionImpl::Changed()
{
    DropBuilt();
    if (MOwner)
        MOwner->StudyDescriptionChanged();
}

// The nested sections' change notices: drop the built element, tell the owner.
#define JOVSTAT_SECTION_CHANGED(Class)                                                        \
    void Class::Changed()                                                                     \
    {                                                                                         \
        DropBuilt();                                                                          \
        if (MOwner)                                                                           \
            MOwner->Changed();                                                                \
    }

// These sections have a single owner with a Changed method of its own. The document, file and
// study descriptions are not among them, because their owner has a separate notice for each.
JOVSTAT_SECTION_CHANGED(TSummaryDataDescriptionImpl)
JOVSTAT_SECTION_CHANGED(TStudyScopeImpl)
JOVSTAT_SECTION_CHANGED(TMethodologyImpl)
JOVSTAT_SECTION_CHANGED(TAvailabilityImpl)
JOVSTAT_SECTION_CHANGED(TUseStatementImpl)
JOVSTAT_SECTION_CHANGED(TAccessConditionsImpl)
JOVSTAT_SECTION_CHANGED(TOtherStudyMaterialsImpl)

#undef JOVSTAT_SECTION_CHANGED

void TAccessPermissionsImpl::Changed()
{
    // Nothing is dropped here, as the element was edited in place. Only the use statement's build,
    // which holds a copy of it, is out of date.
    if (MOwner)
        MOwner->Changed();
}

} // namespace JovstatImpl
