/*
 * Holds the switches and the sort order of a statistics display, backed by a StatOptions element
 * that is parsed late and rebuilt on request. MElement keeps the source element, MLoaded tells
 * whether the fields have taken over from it, and MBuilt with MBuiltElement caches the element
 * made for writing. A setter loads first, compares, asks the owner, stores the value, then drops
 * the cache and tells the owner. The public class at the end forwards to this implementation.
 */
#include "jovstat/impl/StatisticsOptionsImpl.h"

#include "core/Assert.h"
#include "core/SortingNames.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace JovstatImpl {
namespace {

[[noreturn]] void InvalidOp(const std::string& Message)
{
    throw Jovstat::EVariableError(PALVORO_EXCEPTION_INFO(Message, "TStatisticsOptionsImpl::InvalidOp"));
}

// True is written by leaving the attribute out, which matches Load, where a missing flag reads as
// true. The two defaults must stay the same or a saved value would change on the next read.
void AddFalse(XML::TElement& Element, const char* Name, bool Value)
{
    if (!Value)
        WriteAttribute(Element, Name, "FALSE");
}

} // namespace

// A fresh element has nothing to parse, so the options count as loaded from the start; Load
// asserts that they are not.
TStatisticsOptionsImpl::TStatisticsOptionsImpl()
    : MElement(std::make_unique<XML::TElement>("StatOptions")), MLoaded(true)
{
}

TStatisticsOptionsImpl::TStatisticsOptionsImpl(AStatisticsOptionsOwner* Owner) : TStatisticsOptionsImpl()
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
    MOwner = Owner;
}

// Checks the owner, then the element, then its name, but parses no attribute; that waits for Load.
// Element has already been moved into MElement, so it is destroyed if one of the tests raises.
TStatisticsOptionsImpl::TStatisticsOptionsImpl(AStatisticsOptionsOwner* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(std::move(Element))
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
    if (!MElement)
        InvalidOp("Element==NULL.");
    const std::string name = MElement->GetName();
    if (name != "StatOptions")
        InvalidOp("Expected 'StatOptions' element, got '" + name + "' element.");
}

TStatisticsOptionsImpl::~TStatisticsOptionsImpl() = default;

void TStatisticsOptionsImpl::Load()
{
    PALVORO_ASSERT(!MLoaded);
    XML::TElement& element = *MElement;
    MWeighted = ReadBooleanAttribute(element, "Weighted", true);
    MFrequencies = ReadBooleanAttribute(element, "Frequencies", true);
    MMissingAtEnd = ReadBooleanAttribute(element, "MissingAtEnd", true);
    MSorting = Jovstat::TStatisticsOptions::VALUE_ASCENDING;
    if (element.HasAttribute("Sorting")) {
        // An unknown order reads as the default and stays in the element, written back as it was.
        const std::int32_t sorting = Utils::SortingOfName(element.GetAttribute("Sorting")->GetValue());
        if (sorting >= 0) {
            MSorting = static_cast<TSorting>(sorting);
            // Once understood, the order lives in MSorting alone. GetElement clones MElement, so
            // an attribute left here would come back even after the order was set to the default,
            // which is written as no attribute.
            element.RemoveAttribute("Sorting");
        }
    }
    MValid = ReadBooleanAttribute(element, "Valid", true);
    MMin = ReadBooleanAttribute(element, "Min", true);
    MMax = ReadBooleanAttribute(element, "Max", true);
    MMean = ReadBooleanAttribute(element, "Mean", true);
    MMeanWeighted = ReadBooleanAttribute(element, "MeanWeighted", true);
    MStdDev = ReadBooleanAttribute(element, "StdDev", true);
    MStdDevWeighted = ReadBooleanAttribute(element, "StdDevWeighted", true);
    MLoaded = true;
}

// Replaces the whole state without asking or telling the owner. With an element the defaults set
// here last until Load reads it; without one they are the final values. The name of the element is
// not tested here.
void TStatisticsOptionsImpl::Reset(std::unique_ptr<XML::TElement> Element)
{
    MBuilt = false;
    MBuiltElement.reset();
    MWeighted = MFrequencies = MMissingAtEnd = true;
    MSorting = Jovstat::TStatisticsOptions::VALUE_ASCENDING;
    MValid = MMin = MMax = MMean = MMeanWeighted = MStdDev = MStdDevWeighted = true;
    // Must come before the next line, which moves Element away and leaves it null.
    MLoaded = Element == nullptr;
    MElement = Element ? std::move(Element) : std::make_unique<XML::TElement>("StatOptions");
}

// Runs before the field is touched, so an owner that raises here leaves the old value in place.
// Options without an owner can be changed freely.
void TStatisticsOptionsImpl::BeforeChange()
{
    if (MOwner)
        MOwner->CheckOptionsModifiable();
}

void TStatisticsOptionsImpl::Changed()
{
    // The cache goes before the owner is called, so an owner that asks for the element from within
    // OptionsChanged gets one with the new value.
    MBuilt = false;
    MBuiltElement.reset();
    if (MOwner)
        MOwner->OptionsChanged(*this);
}

// Flag refers to a field of this object. Loading has to come before the comparison, since a later
// Load would overwrite the field with the stored attribute. Setting the value it already has
// returns early, with no question to the owner and no notice of change.
void TStatisticsOptionsImpl::SetFlag(bool& Flag, bool Value)
{
    EnsureLoaded();
    if (Flag == Value)
        return;
    BeforeChange();
    Flag = Value;
    Changed();
}

void TStatisticsOptionsImpl::SetSorting(TSorting Value)
{
    // The range test relies on VALUE_ASCENDING and WN_DESCENDING being the lowest and highest
    // values of the enumeration.
    if (Value < Jovstat::TStatisticsOptions::VALUE_ASCENDING || Value > Jovstat::TStatisticsOptions::WN_DESCENDING)
        PALVORO_ASSERT(false);
    EnsureLoaded();
    if (MSorting == Value)
        return;
    BeforeChange();
    MSorting = Value;
    Changed();
}

TStatisticsOptionsImpl::TSorting TStatisticsOptionsImpl::GetSorting()
{
    EnsureLoaded();
    return MSorting;
}

// Returns null when there is nothing to write. The element stays owned by this object, and the
// pointer holds until the next change or Reset. For example, with an otherwise empty source, Mean
// set to false and the rest at their defaults, the result has the single attribute Mean="FALSE";
// with Mean true as well, the result is null.
const XML::TElement* TStatisticsOptionsImpl::GetElement()
{
    if (MBuilt)
        return MBuiltElement.get();
    // The fields are added to a clone, so MElement keeps just what was left in it and a later
    // build does not find attributes of an earlier one.
    std::unique_ptr<XML::TElement> built(XML::CloneElement(MElement.get()));
    // Options never read still hold all their attributes in the kept element.
    if (MLoaded) {
        AddFalse(*built, "Weighted", MWeighted);
        AddFalse(*built, "Frequencies", MFrequencies);
        AddFalse(*built, "MissingAtEnd", MMissingAtEnd);
        if (MSorting != Jovstat::TStatisticsOptions::VALUE_ASCENDING)
            WriteAttribute(*built, "Sorting", Utils::SortingName(MSorting));
        AddFalse(*built, "Valid", MValid);
        AddFalse(*built, "Min", MMin);
        AddFalse(*built, "Max", MMax);
        AddFalse(*built, "Mean", MMean);
        AddFalse(*built, "MeanWeighted", MMeanWeighted);
        AddFalse(*built, "StdDev", MStdDev);
        AddFalse(*built, "StdDevWeighted", MStdDevWeighted);
    }
    if (XML::HasAnyContent(built.get()))
        MBuiltElement = std::move(built);
    // A flag apart from the pointer, because null is a valid result and is cached too.
    MBuilt = true;
    return MBuiltElement.get();
}

} // namespace JovstatImpl

namespace Jovstat {

TStatisticsOptions::TStatisticsOptions() : MImpl(std::make_unique<JovstatImpl::TStatisticsOptionsImpl>()) {}
// Takes ownership of Impl.
TStatisticsOptions::TStatisticsOptions(JovstatImpl::TStatisticsOptionsImpl* Impl) : MImpl(Impl) {}
TStatisticsOptions::~TStatisticsOptions() = default;

void TStatisticsOptions::SetWeighted(bool Value) { MImpl->SetWeighted(Value); }
void TStatisticsOptions::SetFrequencies(bool Value) { MImpl->SetFrequencies(Value); }
void TStatisticsOptions::SetMissingAtEnd(bool Value) { MImpl->SetMissingAtEnd(Value); }
void TStatisticsOptions::SetSorting(TSorting Value) { MImpl->SetSorting(Value); }
void TStatisticsOptions::SetValid(bool Value) { MImpl->SetValid(Value); }
void TStatisticsOptions::SetMin(bool Value) { MImpl->SetMin(Value); }
void TStatisticsOptions::SetMax(bool Value) { MImpl->SetMax(Value); }
void TStatisticsOptions::SetMean(bool Value) { MImpl->SetMean(Value); }
void TStatisticsOptions::SetMeanWeighted(bool Value) { MImpl->SetMeanWeighted(Value); }
void TStatisticsOptions::SetStdDev(bool Value) { MImpl->SetStdDev(Value); }
void TStatisticsOptions::SetStdDevWeighted(bool Value) { MImpl->SetStdDevWeighted(Value); }

bool TStatisticsOptions::GetWeighted() const { return MImpl->GetWeighted(); }
bool TStatisticsOptions::GetFrequencies() const { return MImpl->GetFrequencies(); }
bool TStatisticsOptions::GetMissingAtEnd() const { return MImpl->GetMissingAtEnd(); }
// Const for the caller, yet the first call may parse the element, since the implementation's
// getter loads on demand.
TStatisticsOptions::TSorting TStatisticsOptions::GetSorting() const { return MImpl->GetSorting(); }
bool TStatisticsOptions::GetValid() const { return MImpl->GetValid(); }
bool TStatisticsOptions::GetMin() const { return MImpl->GetMin(); }
bool TStatisticsOptions::GetMax() const { return MImpl->GetMax(); }
bool TStatisticsOptions::GetMean() const { return MImpl->GetMean(); }
bool TStatisticsOptions::GetMeanWeighted() const { return MImpl->GetMeanWeighted(); }
bool TStatisticsOptions::GetStdDev() const { return MImpl->GetStdDev(); }
bool TStatisticsOptions::GetStdDevWeighted() const { return MImpl->GetStdDevWeighted(); }

} // namespace Jovstat
