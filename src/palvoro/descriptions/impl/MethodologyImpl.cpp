/*
 * Reads and writes the "Methodology" section, whose sixteen linked texts sit in one array indexed
 * by TText, next to the data collectors and the sampling list. ChildName() ties each index to its
 * child element, so reading, building and the public accessors share one table instead of having
 * code for each text. The collectors and the sampling stand between the first texts, which is why
 * the first two indexes are handled singly and the rest in a loop. Changes in any part come back
 * through Changed(), which drops the built element and tells the owner.
 */
#include "palvoro/descriptions/impl/MethodologyImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/Methodology.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/impl/DataCollectorsImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Runs within the initializer list, so a null or wrongly named element is tested before MElement
// is made from it.
std::unique_ptr<XML::TElement> Tested(TMethodologyOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TMethodologyImpl::TMethodologyImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TMethodologyImpl::TMethodologyImpl");
    TestElementName(Element.get(), "Methodology", "TMethodologyImpl::TMethodologyImpl", __FILE__, __LINE__);
    return Element;
}

} // namespace

// The table is indexed by the enum value, so its entries must stand in the order of TText.
// CollectionMethod, for example, is 3 and gives the fourth entry, "CollMethod"; StudyClass is 15
// and gives the last. A text added to the enum needs its name at the same place here, or all names
// after it shift.
const char* TMethodologyImpl::ChildName(TText Text)
{
    static const char* const Names[TextCount] = {
        "TimeMethod",
        "Frequency",
        "Deviations",
        "CollMethod",
        "ResearchInstrument",
        "Sources",
        "CollSituation",
        "MinLossActions",
        "CtrlOps",
        "Weighting",
        "CleaningOps",
        "Notes",
        "ResponseRate",
        "SamplingErrEst",
        "DataAppraisal",
        "StudyClass"};
    // The index is not tested; it has to lie between 0 and TextCount - 1, and TextCount itself is
    // no text.
    return Names[Text];
}

// Creates all parts empty, in the order of the section, each with this object as its link manager.
TMethodologyImpl::TMethodologyImpl(TMethodologyOwner* Owner) : MOwner(Owner), MElement("Methodology")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TMethodologyImpl::TMethodologyImpl");
    MTexts[TimeMethod] = CreateLinkedText(LinkManager());
    MDataCollectors = std::make_unique<Palvoro::TDataCollectors>(std::make_unique<TDataCollectorsImpl>(LinkManager()));
    MSampling = CreateLinkedTextList(LinkManager());
    // Starts at Frequency, which is 1, since the time method at 0 is already there; together all
    // sixteen slots are filled.
    for (std::size_t text = Frequency; text < TextCount; ++text)
        MTexts[text] = CreateLinkedText(LinkManager());
}

TMethodologyImpl::TMethodologyImpl(TMethodologyOwner* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // MOwner is still null here, so a notice sent by a part during the reading ends in Changed().
    Load();
    MOwner = Owner;
}

// Placed here because deleting the parts needs their complete types, which the header only
// forward-declares.
TMethodologyImpl::~TMethodologyImpl() = default;

// Fills every slot of MTexts as well as the two other parts; the other methods use them without
// null tests.
void TMethodologyImpl::Load()
{
    // In the section's order: the time method, the collectors, the frequency, the sampling, then
    // the rest of the texts.
    XML::TElement* kept = MElement.GetKept();
    MTexts[TimeMethod] = ExtractLinkedText(LinkManager(), kept, ChildName(TimeMethod));
    // The collectors have an element of their own, so they are taken out through MElement and
    // built from it.
    MDataCollectors = TakePart<Palvoro::TDataCollectors, TDataCollectorsImpl>(MElement, "DataCollectors", LinkManager());
    MTexts[Frequency] = ExtractLinkedText(LinkManager(), kept, ChildName(Frequency));
    // Sampling is a list and therefore no slot of MTexts; it has its own calls for reading and
    // writing.
    MSampling = CreateLinkedTextList(LinkManager(), kept, "Sampling");
    // Indexes 0 and 1 were read above, so the loop covers the fourteen texts from 2 to 15.
    for (std::size_t text = Deviations; text < TextCount; ++text)
        MTexts[text] = ExtractLinkedText(LinkManager(), kept, ChildName(static_cast<TText>(text)));
}

// Lists and linked texts report their assignment through the methodology.
void TMethodologyImpl::SetText(TText Text, const Palvoro::TLinkedText& Value) { *MTexts[Text] = Value; }
// Assigns to the object instead of exchanging it, so a pointer obtained from GetDataCollectors()
// or GetSampling() stays valid.
void TMethodologyImpl::SetDataCollectors(const Palvoro::TDataCollectors& Collectors) { *MDataCollectors = Collectors; }
void TMethodologyImpl::SetSampling(const Palvoro::TLinkedTextList& Sampling) { *MSampling = Sampling; }

// Returns a text by value; the collectors and the sampling are given out as const pointers to the
// live parts instead.
Palvoro::TLinkedText TMethodologyImpl::GetText(TText Text) const { return Palvoro::TLinkedText(*MTexts[Text]); }

// The section counts as filled as soon as one part is, or when something unread was kept. The
// three single tests come before the walk through the texts.
bool TMethodologyImpl::HasContent() const
{
    if (MElement.HasKeptContent() || MDataCollectors->HasContent() || MSampling->HasContent())
        return true;
    for (const auto& text : MTexts)
        if (text->HasContent())
            return true;
    return false;
}

// Uses the same ChildName() as Load(), so a text returns to the element name it was read from.
void TMethodologyImpl::InsertText(XML::TElement* Built, TText Text)
{
    InsertLinkedText(LinkManager(), MTexts[Text].get(), Built, ChildName(Text));
}

// Writes the unread content first and then the parts in the order of Load(). The element remains
// in MElement until Changed() drops it, so repeated calls without a change do no new work.
const XML::TElement* TMethodologyImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        XML::TElement* built = MElement.StartBuild();
        InsertText(built, TimeMethod);
        // Collectors without content add no child. Otherwise a copy goes in, because the
        // collectors keep their own built element.
        if (MDataCollectors->HasContent())
            AppendCopy(built, MDataCollectors->GetImpl()->GetElement());
        InsertText(built, Frequency);
        InsertLinkedTextList(LinkManager(), MSampling.get(), built, "Sampling");
        // The loop repeats the one in Load(); both must start after the texts handled singly, or a
        // text would be written twice or left out.
        for (std::size_t text = Deviations; text < TextCount; ++text)
            InsertText(built, static_cast<TText>(text));
    }
    return MElement.GetBuilt();
}

// The three language answers pass MOwner along as it stands, and it is still null while Load()
// runs.
bool TMethodologyImpl::IsDefaultLanguage() const { return MLanguageState.IsDefaultLanguage(MOwner); }
std::string TMethodologyImpl::GetLanguage() const { return MLanguageState.GetLanguage(MOwner); }
bool TMethodologyImpl::UseDefaultLanguageFallback() const { return MLanguageState.UseDefaultLanguageFallback(MOwner); }

// Reached from the texts, the collectors and the sampling, for which this object is the link
// manager.
void TMethodologyImpl::Changed()
{
    // Dropped before the owner is told, so an owner that fetches the element at once does not get
    // the old one.
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

// Gives the implementation a public face in which each text has a named setter and getter.
TMethodology::TMethodology(std::unique_ptr<PalvoroImpl::TMethodologyImpl> Impl) : MImpl(std::move(Impl)) {}
TMethodology::~TMethodology() = default;

// The text setters differ only in the TText value they pass; that value alone decides which slot
// and which child element is meant.
void TMethodology::SetTimeMethod(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::TimeMethod, Text); }
void TMethodology::SetDataCollectors(const TDataCollectors& Collectors) { MImpl->SetDataCollectors(Collectors); }
void TMethodology::SetFrequency(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::Frequency, Text); }
void TMethodology::SetSampling(const TLinkedTextList& Sampling) { MImpl->SetSampling(Sampling); }
void TMethodology::SetDeviations(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::Deviations, Text); }
void TMethodology::SetCollectionMethod(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::CollectionMethod, Text); }
void TMethodology::SetResearchInstrument(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::ResearchInstrument, Text); }
void TMethodology::SetSources(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::Sources, Text); }
void TMethodology::SetCollectionSituation(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::CollectionSituation, Text); }
void TMethodology::SetMinimizeLossActions(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::MinimizeLossActions, Text); }
void TMethodology::SetControlOperations(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::ControlOperations, Text); }
void TMethodology::SetWeighting(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::Weighting, Text); }
void TMethodology::SetCleaningOperations(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::CleaningOperations, Text); }
void TMethodology::SetNotes(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::Notes, Text); }
void TMethodology::SetResponseRate(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::ResponseRate, Text); }
void TMethodology::SetSamplingErrorEstimates(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::SamplingErrorEstimates, Text); }
void TMethodology::SetDataAppraisal(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::DataAppraisal, Text); }
void TMethodology::SetStudyClass(const TLinkedText& Text) { MImpl->SetText(PalvoroImpl::TMethodologyImpl::StudyClass, Text); }
bool TMethodology::HasContent() const { return MImpl->HasContent(); }
// The getters must name the same TText value as the matching setter, or a text would be stored in
// one slot and read from another.
TLinkedText TMethodology::GetTimeMethod() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::TimeMethod); }
// Owned by the methodology; the pointer is const, so changes go through SetDataCollectors().
const TDataCollectors* TMethodology::GetDataCollectors() const { return MImpl->GetDataCollectors(); }
TLinkedText TMethodology::GetFrequency() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::Frequency); }
const TLinkedTextList* TMethodology::GetSampling() const { return MImpl->GetSampling(); }
TLinkedText TMethodology::GetDeviations() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::Deviations); }
TLinkedText TMethodology::GetCollectionMethod() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::CollectionMethod); }
TLinkedText TMethodology::GetResearchInstrument() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::ResearchInstrument); }
TLinkedText TMethodology::GetSources() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::Sources); }
TLinkedText TMethodology::GetCollectionSituation() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::CollectionSituation); }
TLinkedText TMethodology::GetMinimizeLossActions() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::MinimizeLossActions); }
TLinkedText TMethodology::GetControlOperations() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::ControlOperations); }
TLinkedText TMethodology::GetWeighting() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::Weighting); }
TLinkedText TMethodology::GetCleaningOperations() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::CleaningOperations); }
TLinkedText TMethodology::GetNotes() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::Notes); }
TLinkedText TMethodology::GetResponseRate() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::ResponseRate); }
TLinkedText TMethodology::GetSamplingErrorEstimates() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::SamplingErrorEstimates); }
TLinkedText TMethodology::GetDataAppraisal() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::DataAppraisal); }
TLinkedText TMethodology::GetStudyClass() const { return MImpl->GetText(PalvoroImpl::TMethodologyImpl::StudyClass); }

} // namespace Palvoro
