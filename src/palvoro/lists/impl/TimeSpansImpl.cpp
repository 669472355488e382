/*
 * Reads time spans from an XML list element into plain records, answers queries from those records
 * and hands out an element for saving. An element that was read stays in MElement and is returned
 * unchanged until an assignment drops it; after that, the next GetElement builds a new one from
 * the records and keeps it. The language state is brought up to date from the owner whenever a
 * cycle text is asked for or the list is copied. The public class at the end forwards each call to
 * the implementation it owns.
 */
#include "palvoro/lists/impl/TimeSpansImpl.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/lists/impl/RecordList.h"
#include "palvoro/texts/impl/SectionElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

TTimeSpansImpl::TTimeSpansImpl() = default;

TTimeSpansImpl::TTimeSpansImpl(TLinkManager* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TTimeSpansImpl::TTimeSpansImpl");
}

TTimeSpansImpl::TTimeSpansImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TTimeSpansImpl::TTimeSpansImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TTimeSpansImpl::TTimeSpansImpl");
    TestElementName(Element.get(), "TimeSpans", "TTimeSpansImpl::TTimeSpansImpl", __FILE__, __LINE__);
    // Load reads through MElement, so the element has to be in place first. Load does not go
    // through Changed, which would drop the element again.
    MElement = std::move(Element);
    Load();
}

// Neither the owner nor the element is taken over, so the first GetElement on a copy with spans
// builds a fresh element.
TTimeSpansImpl::TTimeSpansImpl(const TTimeSpansImpl& Other) : MItems(Other.MItems)
{
    // The source refreshes its state first; otherwise the copy could start with a language the
    // source's owner has since left.
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
}

TTimeSpansImpl& TTimeSpansImpl::operator=(const TTimeSpansImpl& Other)
{
    if (this == &Other)
        return *this;
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    MItems = Other.MItems;
    Changed();
    return *this;
}

TTimeSpansImpl::~TTimeSpansImpl() = default;

void TTimeSpansImpl::Load()
{
    // Nothing is taken out of the element: it is written back exactly as read.
    const unsigned count = MElement->GetElementCount();
    MItems.reserve(count);
    for (unsigned index = 0; index < count; ++index)
        ReadSpan(MElement->GetElement(index));
}

void TTimeSpansImpl::ReadSpan(XML::TElement* Item)
{
    // Every child of the list element is a span, whatever its name; the date children stay.
    TTimeSpan span;
    span.StartDate = ExtractDate(Item, "StartDate", false);
    span.EndDate = ExtractDate(Item, "EndDate", false);
    // A missing attribute leaves the default text empty, the same record as an empty attribute
    // gives.
    if (Item->HasAttribute("Cycle"))
        span.CycleDefault = AttributeOf(Item, "Cycle");
    for (unsigned child = 0; child < Item->GetElementCount(); ++child) {
        const XML::TElement* text = Item->GetElement(child);
        // Children with other names are passed over here, but they stay in the element and so are
        // still there as long as it is kept.
        if (NameOf(text) != "Cycle")
            continue;
        if (!text->HasAttribute("Lang"))
            InvalidFile("Cycle element is missing Lang attribute.");
        // A later text of one code replaces the earlier one.
        span.Cycle[AttributeOf(text, "Lang")] = text->GetText();
    }
    MItems.push_back(std::move(span));
}

bool TTimeSpansImpl::HasContent() const
{
    return !MItems.empty();
}

int TTimeSpansImpl::Count() const
{
    return static_cast<int>(MItems.size());
}

// The accessors for single spans share this bounds check and pass their own name, so that the
// report names the method called. With three spans, index 2 is the last valid one and index 3 is
// reported as "Index(3) out of bounds."
const TTimeSpansImpl::TTimeSpan& TTimeSpansImpl::Span(int Index, const char* Function) const
{
    if (!(Index >= 0 && Index < static_cast<int>(MItems.size())))
        Shell::InvariantTest("Index>=0&&Index<(int)MItems.size()",
                             "Index(" + TypeConversion::ToString<int>(Index) + ") out of bounds.", Function, __FILE__,
                             __LINE__);
    return MItems[static_cast<std::size_t>(Index)];
}

Utils::TDate TTimeSpansImpl::GetStart(int Index) const
{
    return Span(Index, "TTimeSpansImpl::GetStart").StartDate;
}

Utils::TDate TTimeSpansImpl::GetEnd(int Index) const
{
    return Span(Index, "TTimeSpansImpl::GetEnd").EndDate;
}

std::string TTimeSpansImpl::GetCycle(int Index) const
{
    const TTimeSpan& span = Span(Index, "TTimeSpansImpl::GetCycle");
    // The owner's language may have changed since the last call, so the state is refreshed before
    // the text is chosen.
    UpdateLanguage();
    return ResolveListText(MLanguageState, span.CycleDefault, span.Cycle);
}

const XML::TElement* TTimeSpansImpl::GetElement() const
{
    BuildElement();
    return MElement.get();
}

void TTimeSpansImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

void TTimeSpansImpl::Changed()
{
    // The element goes before the owner is told, so an owner that asks for it while handling the
    // change gets one built from the new records. Pointers handed out earlier by GetElement end
    // here.
    MElement.reset();
    if (MOwner != nullptr)
        MOwner->Changed();
}

void TTimeSpansImpl::BuildElement() const
{
    // An existing element, whether read or built, is current because Changed removes it. Without
    // spans nothing is built and MElement stays null.
    if (MElement != nullptr || MItems.empty())
        return;
    std::unique_ptr<XML::TElement> element = NewElement("TimeSpans");
    for (const TTimeSpan& span : MItems) {
        // Items get this name whatever they were called when read, and they carry just the two
        // dates and the cycle texts of the record.
        XML::TElement* item = element->AddElement("TimeSpan");
        InsertDate(item, "StartDate", span.StartDate);
        InsertDate(item, "EndDate", span.EndDate);
        if (!span.CycleDefault.empty())
            item->AddAttribute("Cycle", span.CycleDefault);
        for (const auto& [code, text] : span.Cycle)
            InsertLangText(item, "Cycle", code, text);
    }
    // Stored only once complete: if building throws, MElement is still null and the next call
    // starts again.
    MElement = std::move(element);
}

} // namespace PalvoroImpl

namespace Palvoro {

TTimeSpans::TTimeSpans(std::unique_ptr<PalvoroImpl::TTimeSpansImpl> Impl) : MImpl(std::move(Impl)) {}
TTimeSpans::TTimeSpans() : MImpl(std::make_unique<PalvoroImpl::TTimeSpansImpl>()) {}
TTimeSpans::TTimeSpans(const TTimeSpans& Other) : MImpl(std::make_unique<PalvoroImpl::TTimeSpansImpl>(*Other.MImpl)) {}

TTimeSpans& TTimeSpans::operator=(const TTimeSpans& Other)
{
    // The implementation is assigned to, not replaced, so this list keeps its own owner.
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TTimeSpans::~TTimeSpans() = default;

bool TTimeSpans::HasContent() const { return MImpl->HasContent(); }
int TTimeSpans::Count() const { return MImpl->Count(); }
Utils::TDate TTimeSpans::GetStart(int Index) const { return MImpl->GetStart(Index); }
Utils::TDate TTimeSpans::GetEnd(int Index) const { return MImpl->GetEnd(Index); }
std::string TTimeSpans::GetCycle(int Index) const { return MImpl->GetCycle(Index); }

} // namespace Palvoro
