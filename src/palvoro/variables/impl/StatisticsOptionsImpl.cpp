/*
 * Keeps ten switches and a sorting order for statistics in memory and turns them back into a
 * "StatOptions" element on request. Options built over an element stay unread until a getter calls
 * EnsureInitialized, which runs Initialize once; that takes the known attributes out of MElement,
 * so the element then holds only leftovers. GetElement goes through BuildElement, which clones
 * MElement, adds the settings that differ from their defaults and caches the result in
 * MBuiltElement. The defaults are true for each switch and ascending value order, and they must
 * agree between reading and writing, because a default is stored as a missing attribute.
 */
#include "palvoro/variables/impl/StatisticsOptionsImpl.h"

#include "core/Assert.h"
#include "core/SortingNames.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Writes a switch only when it is off. Initialize reads a missing attribute as true, so Weighted =
// true adds nothing, while Weighted = false adds Weighted="FALSE".
void AddFalse(XML::TElement& Element, const char* Name, bool Value)
{
    if (!Value)
        Element.AddAttribute(Name, "FALSE");
}

} // namespace

TStatisticsOptionsImpl::TStatisticsOptionsImpl(TExtendedVarInfo* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("StatOptions"))
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TStatisticsOptionsImpl::TStatisticsOptionsImpl");
    SetDefaults();
    // There is nothing to read from the fresh element, so the getters must not start Initialize.
    MInitialized = true;
}

TStatisticsOptionsImpl::TStatisticsOptionsImpl(TExtendedVarInfo* Owner, XML::TElement* Element) : MOwner(Owner)
{
    // Ownership is taken before the checks, so the element is freed by MElement if one of them
    // throws.
    MElement.reset(Element);
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TStatisticsOptionsImpl::TStatisticsOptionsImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TStatisticsOptionsImpl::TStatisticsOptionsImpl");
    PALVORO_INVARIANT(StringsEqual(Element->GetName(), "StatOptions"),
                      "Expected 'StatOptions' element, got '" + Element->GetName().GetNarrow() + "' element.",
                      "TStatisticsOptionsImpl::TStatisticsOptionsImpl");
}

TStatisticsOptionsImpl::TStatisticsOptionsImpl(TStatisticsOptionsImpl& Other) : MOwner(nullptr)
{
    // The getters, not the fields, are read here: the first one makes Other parse its element if
    // it has not done so yet. This is also why Other is not const.
    MWeighted = Other.GetWeighted();
    MFrequencies = Other.GetFrequencies();
    MMissingAtEnd = Other.GetMissingAtEnd();
    MSorting = Other.GetSorting();
    MValid = Other.GetValid();
    MMin = Other.GetMin();
    MMax = Other.GetMax();
    MMean = Other.GetMean();
    MMeanWeighted = Other.GetMeanWeighted();
    MStdDev = Other.GetStdDev();
    MStdDevWeighted = Other.GetStdDevWeighted();
    // Taken after the other's parse, so the copy holds only what its reader left over.
    MElement.reset(XML::CloneElement(Other.MElement.get()));
    // The values are already here and their attributes are gone from the cloned element; a parse
    // of the copy would put the defaults in their place.
    MInitialized = true;
}

TStatisticsOptionsImpl::~TStatisticsOptionsImpl() = default;

void TStatisticsOptionsImpl::SetDefaults()
{
    MWeighted = MFrequencies = MMissingAtEnd = true;
    MSorting = Palvoro::TStatisticsOptions::VALUE_ASCENDING;
    MValid = MMin = MMax = MMean = MMeanWeighted = MStdDev = MStdDevWeighted = true;
}

void TStatisticsOptionsImpl::Initialize()
{
    // A second run would find the attributes already taken out and turn each stored FALSE back
    // into true.
    PALVORO_INVARIANT(!MInitialized, "Already initialized.", "TStatisticsOptionsImpl::Initialize");
    XML::TElement& element = *MElement;
    MWeighted = ExtractBooleanAttribute(&element, "Weighted", true);
    MFrequencies = ExtractBooleanAttribute(&element, "Frequencies", true);
    MMissingAtEnd = ExtractBooleanAttribute(&element, "MissingAtEnd", true);
    ReadSorting();
    MValid = ExtractBooleanAttribute(&element, "Valid", true);
    MMin = ExtractBooleanAttribute(&element, "Min", true);
    MMax = ExtractBooleanAttribute(&element, "Max", true);
    MMean = ExtractBooleanAttribute(&element, "Mean", true);
    MMeanWeighted = ExtractBooleanAttribute(&element, "MeanWeighted", true);
    MStdDev = ExtractBooleanAttribute(&element, "StdDev", true);
    MStdDevWeighted = ExtractBooleanAttribute(&element, "StdDevWeighted", true);
    MInitialized = true;
}

void TStatisticsOptionsImpl::ReadSorting()
{
    MSorting = Palvoro::TStatisticsOptions::VALUE_ASCENDING;
    if (!MElement->HasAttribute("Sorting"))
        return;
    // An unknown order is no damage: it reads as the default and is written back as it was.
    const std::int32_t sorting = Utils::SortingOfName(MElement->GetAttribute("Sorting")->GetValue().GetNarrow());
    // The default set above stays and the attribute is left in MElement, from where BuildElement
    // clones it into the stored element.
    if (sorting < 0)
        return;
    MSorting = static_cast<TSorting>(sorting);
    // Removed only once its value is in MSorting, so that BuildElement decides alone whether the
    // attribute is written again.
    MElement->RemoveAttribute("Sorting");
}

void TStatisticsOptionsImpl::BuildElement()
{
    // The built element is kept for the life of the options, so repeated calls of GetElement
    // return the same pointer.
    if (MBuiltElement)
        return;
    std::unique_ptr<XML::TElement> built(XML::CloneElement(MElement.get()));
    // Options never read still hold every attribute in their element: nothing to add.
    if (MInitialized) {
        AddFalse(*built, "Weighted", MWeighted);
        AddFalse(*built, "Frequencies", MFrequencies);
        AddFalse(*built, "MissingAtEnd", MMissingAtEnd);
        // Ascending value order is not written. An attribute that named it explicitly was removed
        // by ReadSorting and so disappears, while an unknown name is still in the clone and passes
        // through untouched.
        if (MSorting != Palvoro::TStatisticsOptions::VALUE_ASCENDING) {
            const std::string& name = Utils::SortingName(MSorting);
            if (built->HasAttribute("Sorting"))
                built->GetAttribute("Sorting")->SetValue(name);
            else
                built->AddAttribute("Sorting", name);
        }
        AddFalse(*built, "Valid", MValid);
        AddFalse(*built, "Min", MMin);
        AddFalse(*built, "Max", MMax);
        AddFalse(*built, "Mean", MMean);
        AddFalse(*built, "StdDev", MStdDev);
        AddFalse(*built, "MeanWeighted", MMeanWeighted);
        AddFalse(*built, "StdDevWeighted", MStdDevWeighted);
    }
    // With all settings at their defaults and no leftovers there is nothing to store:
    // MBuiltElement stays null, GetElement returns null and the next call builds again. An unread
    // element without attributes or content ends here too.
    if (built->GetAttributeCount() == 0 && built->GetContentCount() == 0)
        return;
    MBuiltElement = std::move(built);
}

XML::TElement* TStatisticsOptionsImpl::GetElement()
{
    BuildElement();
    return MBuiltElement.get();
}

bool TStatisticsOptionsImpl::GetWeighted()
{
    EnsureInitialized();
    return MWeighted;
}

bool TStatisticsOptionsImpl::GetFrequencies()
{
    EnsureInitialized();
    return MFrequencies;
}

bool TStatisticsOptionsImpl::GetMissingAtEnd()
{
    EnsureInitialized();
    return MMissingAtEnd;
}

TStatisticsOptionsImpl::TSorting TStatisticsOptionsImpl::GetSorting()
{
    EnsureInitialized();
    return MSorting;
}

bool TStatisticsOptionsImpl::GetValid()
{
    EnsureInitialized();
    return MValid;
}

bool TStatisticsOptionsImpl::GetMin()
{
    EnsureInitialized();
    return MMin;
}

bool TStatisticsOptionsImpl::GetMax()
{
    EnsureInitialized();
    return MMax;
}

bool TStatisticsOptionsImpl::GetMean()
{
    EnsureInitialized();
    return MMean;
}

bool TStatisticsOptionsImpl::GetMeanWeighted()
{
    EnsureInitialized();
    return MMeanWeighted;
}

bool TStatisticsOptionsImpl::GetStdDev()
{
    EnsureInitialized();
    return MStdDev;
}

bool TStatisticsOptionsImpl::GetStdDevWeighted()
{
    EnsureInitialized();
    return MStdDevWeighted;
}

} // namespace PalvoroImpl
