/*
 * Reads a "SumDataDesc" element into lists and texts, lets them be edited and writes them out
 * again; Palvoro::TSummaryDataDescription only forwards to the implementation. A setter assigns
 * into the part already held, the part reports to this section, and Changed drops the built
 * element before passing the notice to the scope above. GetElement builds again on demand. Load
 * and GetElement have to agree on element and wrapper names, since what one writes the other must
 * find again.
 */
#include "palvoro/descriptions/impl/SummaryDataDescriptionImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/SummaryDataDescription.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/lists/impl/CountriesImpl.h"
#include "palvoro/lists/impl/TimeSpansImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

const char* const Constructor = "TSummaryDataDescriptionImpl::TSummaryDataDescriptionImpl";

// Called from the initialiser list, so the tests run before MElement owns the element and before
// Load reads from it.
std::unique_ptr<XML::TElement> Tested(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", Constructor);
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", Constructor);
    TestElementName(Element.get(), "SumDataDesc", Constructor, __FILE__, __LINE__);
    return Element;
}

// An empty list stands for a missing one, so HasContent and the setters can follow the list
// pointers without a null test.
std::unique_ptr<Palvoro::TTimeSpans> NewTimeSpans(TLinkManager* Owner)
{
    return std::make_unique<Palvoro::TTimeSpans>(std::make_unique<TTimeSpansImpl>(Owner));
}

} // namespace

TSummaryDataDescriptionImpl::TSummaryDataDescriptionImpl(TLinkManager* Owner) : MOwner(Owner), MElement("SumDataDesc")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", Constructor);
    // The parts get this object as their owner, not the scope, so that a change passes through
    // Changed here and the section's own built element is dropped as well.
    MTimePeriods = NewTimeSpans(LinkManager());
    MCollectionDates = NewTimeSpans(LinkManager());
    MCountries = std::make_unique<Palvoro::TCountries>(std::make_unique<TCountriesImpl>(LinkManager()));
    MGeographicCoverage = CreateLinkedTextList(LinkManager());
    MGeographicUnit = CreateLinkedTextList(LinkManager());
    MAnalysisUnit = CreateLinkedText(LinkManager());
    MUniverse = CreateLinkedTextList(LinkManager());
    MDataKind = CreateLinkedText(LinkManager());
}

// While Load runs, MOwner is null and a notice from a part goes no further than this section. When
// the scope reads the section from its own Load, the scope has not set its owner yet either, so
// the whole reading stays silent.
TSummaryDataDescriptionImpl::TSummaryDataDescriptionImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    Load();
    MOwner = Owner;
}

// The list and text types are only forward-declared in the header; unique_ptr can delete them here
// because their definitions are included above.
TSummaryDataDescriptionImpl::~TSummaryDataDescriptionImpl() = default;

// Both time-span lists are stored in elements of the same name, so the wrapper decides which one
// is read: "TimePeriods" gives the periods, "CollDates" the collection dates. If TakeWrapped finds
// nothing, the result is an empty list and not null.
std::unique_ptr<Palvoro::TTimeSpans> TSummaryDataDescriptionImpl::TakeTimeSpans(const std::string& Wrapper)
{
    // Of the wrapper only its first "TimeSpans" is kept.
    if (std::unique_ptr<XML::TElement> spans = MElement.TakeWrapped(Wrapper, "TimeSpans"))
        return std::make_unique<Palvoro::TTimeSpans>(std::make_unique<TTimeSpansImpl>(LinkManager(), std::move(spans)));
    return NewTimeSpans(LinkManager());
}

// Time spans and countries are taken through MElement, the texts and text lists through the
// pointer to its kept element. What no step takes remains there as kept content, which HasContent
// counts.
void TSummaryDataDescriptionImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    MTimePeriods = TakeTimeSpans("TimePeriods");
    MCollectionDates = TakeTimeSpans("CollDates");
    MCountries = TakePart<Palvoro::TCountries, TCountriesImpl>(MElement, "Countries", LinkManager());
    MGeographicCoverage = CreateLinkedTextList(LinkManager(), kept, "GeoCoverage");
    MGeographicUnit = CreateLinkedTextList(LinkManager(), kept, "GeoUnit");
    MAnalysisUnit = ExtractLinkedText(LinkManager(), kept, "AnalysisUnit");
    MUniverse = CreateLinkedTextList(LinkManager(), kept, "Universe");
    MDataKind = ExtractLinkedText(LinkManager(), kept, "DataKind");
}

// Lists and linked texts report their assignment through this section.
void TSummaryDataDescriptionImpl::SetTimePeriods(const Palvoro::TTimeSpans& TimePeriods) { *MTimePeriods = TimePeriods; }
// Assigning into the existing list keeps a pointer from GetCollectionDates valid; replacing
// MCollectionDates itself would leave callers with a dangling one.
void TSummaryDataDescriptionImpl::SetCollectionDates(const Palvoro::TTimeSpans& CollectionDates)
{
    *MCollectionDates = CollectionDates;
}
void TSummaryDataDescriptionImpl::SetCountries(const Palvoro::TCountries& Countries) { *MCountries = Countries; }
void TSummaryDataDescriptionImpl::SetGeographicCoverage(const Palvoro::TLinkedTextList& Coverage)
{
    *MGeographicCoverage = Coverage;
}
void TSummaryDataDescriptionImpl::SetGeographicUnit(const Palvoro::TLinkedTextList& Unit) { *MGeographicUnit = Unit; }
void TSummaryDataDescriptionImpl::SetAnalysisUnit(const Palvoro::TLinkedText& Unit) { *MAnalysisUnit = Unit; }
void TSummaryDataDescriptionImpl::SetUniverse(const Palvoro::TLinkedTextList& Universe) { *MUniverse = Universe; }
void TSummaryDataDescriptionImpl::SetDataKind(const Palvoro::TLinkedText& Kind) { *MDataKind = Kind; }

Palvoro::TLinkedText TSummaryDataDescriptionImpl::GetAnalysisUnit() const { return Palvoro::TLinkedText(*MAnalysisUnit); }
Palvoro::TLinkedText TSummaryDataDescriptionImpl::GetDataKind() const { return Palvoro::TLinkedText(*MDataKind); }

// Has to cover the kept content and each part that GetElement writes: if a part were left out here
// and were the only one filled, GetElement would return null and its data would not be written.
bool TSummaryDataDescriptionImpl::HasContent() const
{
    return MElement.HasKeptContent() || MTimePeriods->HasContent() || MCollectionDates->HasContent() ||
           MCountries->HasContent() || MGeographicCoverage->HasContent() || MGeographicUnit->HasContent() ||
           MAnalysisUnit->HasContent() || MUniverse->HasContent() || MDataKind->HasContent();
}

const XML::TElement* TSummaryDataDescriptionImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        XML::TElement* built = MElement.StartBuild();
        // A section with collection dates but no time periods gets a "CollDates" wrapper and no
        // empty "TimePeriods" before it.
        if (MTimePeriods->HasContent())
            AppendWrapped(built, "TimePeriods", MTimePeriods->GetImpl()->GetElement());
        if (MCollectionDates->HasContent())
            AppendWrapped(built, "CollDates", MCollectionDates->GetImpl()->GetElement());
        if (MCountries->HasContent())
            AppendCopy(built, MCountries->GetImpl()->GetElement());
        InsertLinkedTextList(LinkManager(), MGeographicCoverage.get(), built, "GeoCoverage");
        InsertLinkedTextList(LinkManager(), MGeographicUnit.get(), built, "GeoUnit");
        InsertLinkedText(LinkManager(), MAnalysisUnit.get(), built, "AnalysisUnit");
        InsertLinkedTextList(LinkManager(), MUniverse.get(), built, "Universe");
        InsertLinkedText(LinkManager(), MDataKind.get(), built, "DataKind");
    }
    return MElement.GetBuilt();
}

// The parts ask this section about the language, and it answers from MLanguageState, which is
// given the owner; the parts need not know the scope.
bool TSummaryDataDescriptionImpl::IsDefaultLanguage() const { return MLanguageState.IsDefaultLanguage(MOwner); }
std::string TSummaryDataDescriptionImpl::GetLanguage() const { return MLanguageState.GetLanguage(MOwner); }
bool TSummaryDataDescriptionImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

// After SetDataKind the text reports here, the "SumDataDesc" build is dropped, then the scope's
// Changed drops its "Scope" build and tells its own owner. Dropping comes first, as the owner may
// ask for the element during the notice. MOwner is null only while the reading constructor is at
// work.
void TSummaryDataDescriptionImpl::Changed()
{
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TSummaryDataDescription::TSummaryDataDescription(std::unique_ptr<PalvoroImpl::TSummaryDataDescriptionImpl> Impl)
    : MImpl(std::move(Impl))
{
}

TSummaryDataDescription::~TSummaryDataDescription() = default;

void TSummaryDataDescription::SetTimePeriods(const TTimeSpans& TimePeriods) { MImpl->SetTimePeriods(TimePeriods); }
void TSummaryDataDescription::SetCollectionDates(const TTimeSpans& CollectionDates)
{
    MImpl->SetCollectionDates(CollectionDates);
}
void TSummaryDataDescription::SetCountries(const TCountries& Countries) { MImpl->SetCountries(Countries); }
void TSummaryDataDescription::SetGeographicCoverage(const TLinkedTextList& Coverage)
{
    MImpl->SetGeographicCoverage(Coverage);
}
void TSummaryDataDescription::SetGeographicUnit(const TLinkedTextList& Unit) { MImpl->SetGeographicUnit(Unit); }
void TSummaryDataDescription::SetAnalysisUnit(const TLinkedText& Unit) { MImpl->SetAnalysisUnit(Unit); }
void TSummaryDataDescription::SetUniverse(const TLinkedTextList& Universe) { MImpl->SetUniverse(Universe); }
void TSummaryDataDescription::SetDataKind(const TLinkedText& Kind) { MImpl->SetDataKind(Kind); }
bool TSummaryDataDescription::HasContent() const { return MImpl->HasContent(); }
// Lists are lent as const pointers: they are changed through the setters and stay owned by the
// implementation, so the pointers must not outlive this object.
const TTimeSpans* TSummaryDataDescription::GetTimePeriods() const { return MImpl->GetTimePeriods(); }
const TTimeSpans* TSummaryDataDescription::GetCollectionDates() const { return MImpl->GetCollectionDates(); }
const TCountries* TSummaryDataDescription::GetCountries() const { return MImpl->GetCountries(); }
const TLinkedTextList* TSummaryDataDescription::GetGeographicCoverage() const { return MImpl->GetGeographicCoverage(); }
const TLinkedTextList* TSummaryDataDescription::GetGeographicUnit() const { return MImpl->GetGeographicUnit(); }
TLinkedText TSummaryDataDescription::GetAnalysisUnit() const { return MImpl->GetAnalysisUnit(); }
const TLinkedTextList* TSummaryDataDescription::GetUniverse() const { return MImpl->GetUniverse(); }
TLinkedText TSummaryDataDescription::GetDataKind() const { return MImpl->GetDataKind(); }

} // namespace Palvoro
