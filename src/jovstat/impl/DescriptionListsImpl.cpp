/*
 * Keeps a list of time spans as records and converts it from and to a TimeSpans element. Loading
 * parses the children but keeps the element itself. A change discards that element and tells the
 * owner, and the next GetElement builds a new one from the records.
 */
#include "jovstat/impl/DescriptionListsImpl.h"

#include "core/ToString.h"
#include "jovstat/impl/DescriptionsImpl.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Attribute.h"

namespace JovstatImpl {

// ---------------------------------------------------------------------------------------------
// Time spans

namespace {
constexpr const char* TimeSpansFunction = "TTimeSpansImpl::InvalidOp";
}

TTimeSpansImpl::TTimeSpansImpl(TSummaryDataDescriptionImpl* Owner) : MOwner(Owner)
{
    TestOwner<Jovstat::EStudyDescriptionError>(TimeSpansFunction, Owner);
}

TTimeSpansImpl::TTimeSpansImpl(TSummaryDataDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    // The checks come first, so MOwner and MElement are filled only from arguments that passed
    // them.
    TestReadElement<Jovstat::EStudyDescriptionError>(TimeSpansFunction, Owner, Element, "TimeSpans",
                                                     "Element==NULL.");
    MOwner = Owner;
    MElement = std::move(Element);
    Load();
}

TTimeSpansImpl::~TTimeSpansImpl() = default;

void TTimeSpansImpl::InvalidOp(const std::string& Message)
{
    RaiseFor<Jovstat::EStudyDescriptionError>(TimeSpansFunction, Message);
}

void TTimeSpansImpl::Load()
{
    // Child names are not tested: each child becomes a span, and a rebuild writes it as TimeSpan.
    const unsigned count = MElement->GetElementCount();
    MItems.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        XML::TElement* child = MElement->GetElement(i);
        TTimeSpan span;
        span.StartDate = ReadDateElement(*child, "StartDate", false);
        span.EndDate = ReadDateElement(*child, "EndDate", false);
        if (child->HasAttribute("Cycle"))
            span.Cycle = child->GetAttribute("Cycle")->GetValue();
        MItems.push_back(std::move(span));
    }
}

void TTimeSpansImpl::CheckIndex(std::int32_t Index) const
{
    // With three spans, 0 to 2 pass while -1 and 3 are refused.
    if (Index < 0 || static_cast<std::size_t>(Index) >= MItems.size())
        InvalidOp("Index(" + TypeConversion::ToString(Index) + ") out of bounds.");
}

void TTimeSpansImpl::Add()
{
    MItems.emplace_back();
    Changed();
}

void TTimeSpansImpl::SetStart(std::int32_t Index, const Utils::TDate& Date)
{
    CheckIndex(Index);
    TTimeSpan& span = MItems[static_cast<std::size_t>(Index)];
    // An equal date must not count as a change, or the element that was read would be thrown away
    // for nothing.
    if (span.StartDate == Date)
        return;
    span.StartDate = Date;
    Changed();
}

void TTimeSpansImpl::SetEnd(std::int32_t Index, const Utils::TDate& Date)
{
    CheckIndex(Index);
    TTimeSpan& span = MItems[static_cast<std::size_t>(Index)];
    if (span.EndDate == Date)
        return;
    span.EndDate = Date;
    Changed();
}

void TTimeSpansImpl::SetCycle(std::int32_t Index, const std::string& Cycle)
{
    CheckIndex(Index);
    TTimeSpan& span = MItems[static_cast<std::size_t>(Index)];
    if (span.Cycle == Cycle)
        return;
    span.Cycle = Cycle;
    Changed();
}

// The list keeps ownership, and the pointer is good until the next change. It is null when the
// list has no spans and no element was read.
XML::TElement* TTimeSpansImpl::GetElement()
{
    BuildElement();
    return MElement.get();
}

void TTimeSpansImpl::Changed()
{
    // Dropped before the owner is told, so an owner that asks for the element at once gets the new
    // state. Content of the read element that no span holds goes with it.
    MElement.reset();
    MOwner->Changed();
}

void TTimeSpansImpl::BuildElement()
{
    if (MElement || MItems.empty())
        return;
    auto built = std::make_unique<XML::TElement>("TimeSpans");
    for (const TTimeSpan& span : MItems) {
        XML::TElement* child = built->AddElement("TimeSpan");
        WriteDateElement(*child, "StartDate", span.StartDate);
        WriteDateElement(*child, "EndDate", span.EndDate);
        // An empty cycle is written as no attribute, which reads back as empty.
        if (!span.Cycle.empty())
            child->AddAttribute("Cycle", span.Cycle);
    }
    MElement = std::move(built);
}

} // namespace JovstatImpl
