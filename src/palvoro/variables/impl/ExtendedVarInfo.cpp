/*
 * Turns the ExtVarInf element of a variable into fields and back. On reading, known children are
 * taken out of MElement, so what stays there is content this code does not handle. BuildElement
 * clones that remainder, adds the fields that differ from their defaults and keeps the result in
 * MBuiltElement for GetElement. A value left in MElement as well as in a field would be written
 * twice.
 */
#include "palvoro/variables/impl/ExtendedVarInfo.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/Tracker.h"
#include "core/TypeConversion.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/variables/impl/StatisticsOptionsImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

std::string AttributeText(const XML::TElement& Element, const char* Name)
{
    // The attribute must be present, as the result of GetAttribute is used without a test;
    // ReadLabels checks for it first.
    return Element.GetAttribute(Name)->GetValue().GetNarrow();
}

bool IsEmptyElement(const XML::TElement& Element)
{
    // An element with leftover attributes or content is not empty, so the readers keep it and it
    // is written back later.
    return Element.GetAttributeCount() == 0 && Element.GetContentCount() == 0;
}

// The record writes one element of each of its children back, so a second one read from a file
// could not be stored again.
void RefuseSecond(const XML::TElement& Parent, const char* Name)
{
    unsigned count = 0;
    // The comparison adds 1 for each child with this name and 0 for the others; one or none is
    // accepted.
    for (unsigned i = 0; i < Parent.GetElementCount(); ++i)
        count += Parent.GetElement(i)->GetName().GetNarrow() == Name;
    if (count > 1)
        InvalidFile(std::string("ExtVarInf element has more than one ") + Name + " element.");
}

XML::TElement* ChildOrNew(XML::TElement& Parent, const char* Name)
{
    // An element the reader kept for its unknown content is filled again. Adding another beside it
    // would make RefuseSecond reject the record when it is next read.
    return Parent.HasElement(Name) ? Parent.GetElement(Name) : Parent.AddElement(Name);
}

} // namespace

TExtendedVarInfo::TExtendedVarInfo(TExtendedVarInfoOwner* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("ExtVarInf"))
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TExtendedVarInfo::TExtendedVarInfo");
    // A new record starts with empty statistics options and an empty weighting list, so later code
    // can use both without testing for null.
    MStatisticsOptions =
        std::make_unique<Palvoro::TStatisticsOptions>(new TStatisticsOptionsImpl(this));
    MWeighting = std::make_unique<TVarList>(MOwner->GetVarListDataset());
}

TExtendedVarInfo::TExtendedVarInfo(TExtendedVarInfoOwner* Owner, XML::TElement* Element) : MOwner(Owner)
{
    PALVORO_TRACE("TExtendedVarInfo::TExtendedVarInfo");
    // Ownership is taken before the checks, so the element is freed if one of them throws.
    MElement.reset(Element);
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TExtendedVarInfo::TExtendedVarInfo");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TExtendedVarInfo::TExtendedVarInfo");
    // The root element comes from a block of the study file, so a wrong name is damage.
    if (!Element->HasName("ExtVarInf"))
        InvalidFile("Expected 'ExtVarInf' element, got '" + Element->GetName().GetNarrow() + "' element.");
    Initialize();
}

// Defined here, where the types held by the members are complete and can be deleted.
TExtendedVarInfo::~TExtendedVarInfo() = default;

void TExtendedVarInfo::Initialize()
{
    PALVORO_INVARIANT(!MIsVirtual, "Function cannot be used on virtual variables.", "TExtendedVarInfo::Initialize");
    PALVORO_INVARIANT(MOwner!=NULL, "Must have an owner.", "TExtendedVarInfo::Initialize");
    // The defaults come first because the file may leave out these values, and the readers below
    // set a field only when they find it.
    MValueColWidth = DEFAULT_VALUE_COL_WIDTH;
    MLabelColWidth = DEFAULT_LABEL_COL_WIDTH;
    MUsedAsWeightCount = 0;

    XML::TElement& element = *MElement;
    MIsTemporal = ExtractBooleanAttribute(&element, "IsTemporal", false);
    MIsGeographical = ExtractBooleanAttribute(&element, "IsGeographical", false);
    MRounding = ExtractDoubleAttribute(&element, "Rounding", 0);
    // Written as a negation so that a NaN is refused too: it is neither below 0 nor at least 0,
    // and a plain test for less than 0 would let it pass.
    if (!(MRounding >= 0))
        InvalidFile("Rounding cannot be a negative number.");
    MCellMarkingDocVar = ExtractIntegerAttribute(&element, "CellMarkingDocVar", 0);
    if (MCellMarkingDocVar < 0)
        InvalidFile("CellMarkingDocVar cannot be a negative number.");
    MCellMarkingDataVar = ExtractIntegerAttribute(&element, "CellMarkingDataVar", 0);
    if (MCellMarkingDataVar < 0)
        InvalidFile("CellMarkingDataVar cannot be a negative number.");

    ReadViewParams();
    ReadWeighting();
    // Released from the tree and handed to the options, so the remainder does not hold a second
    // copy when BuildElement adds the options back.
    if (element.HasElement("StatOptions"))
        MStatisticsOptions = std::make_unique<Palvoro::TStatisticsOptions>(
            new TStatisticsOptionsImpl(this, element.ReleaseElement("StatOptions")));
    else
        MStatisticsOptions = std::make_unique<Palvoro::TStatisticsOptions>(new TStatisticsOptionsImpl(this));
    ReadLabels();
}

void TExtendedVarInfo::ReadViewParams()
{
    RefuseSecond(*MElement, "ViewParams");
    if (!MElement->HasElement("ViewParams"))
        return;
    XML::TElement& viewParams = *MElement->GetElement("ViewParams");
    // A width that is not a number is damaged content like any other value of the file.
    if (viewParams.HasAttribute("ValueColWidth")) {
        // The default of 0 does not stand in for a missing width, since the attribute is known to
        // be there. A missing one leaves the default width from Initialize in place.
        MValueColWidth = ExtractIntegerAttribute(&viewParams, "ValueColWidth", 0);
        CheckWidth(MValueColWidth, true);
    }
    if (viewParams.HasAttribute("LabelColWidth")) {
        MLabelColWidth = ExtractIntegerAttribute(&viewParams, "LabelColWidth", 0);
        CheckWidth(MLabelColWidth, true);
    }
    // With nothing unknown left the element goes, so default widths do not leave an empty
    // ViewParams in the record.
    if (IsEmptyElement(viewParams))
        MElement->RemoveElement(&viewParams);
}

void TExtendedVarInfo::ReadWeighting()
{
    RefuseSecond(*MElement, "Weighting");
    const TVarListDataset* dataset = MOwner->GetVarListDataset();
    // MWeighting gets a list on each path, as GetWeighting and BuildElement use it without testing
    // for null.
    if (!MElement->HasElement("Weighting")) {
        MWeighting = std::make_unique<TVarList>(dataset);
        return;
    }
    XML::TElement& weighting = *MElement->GetElement("Weighting");
    if (weighting.HasElement("Vars"))
        MWeighting = std::make_unique<TVarList>(dataset, weighting.ReleaseElement("Vars"));
    else
        MWeighting = std::make_unique<TVarList>(dataset);
    // An unusable count is not worth refusing the file for: it reads as 0 and is dropped.
    std::int32_t count = 0;
    // Text that is not a number and a negative count both leave the field at the 0 set in
    // Initialize, and BuildElement writes the count only above 0.
    if (TypeConversion::TryFromString(ExtractAttribute(&weighting, "UsedAsWeightCount"), count) && count >= 0)
        MUsedAsWeightCount = count;
    if (IsEmptyElement(weighting))
        MElement->RemoveElement(&weighting);
}

void TExtendedVarInfo::ReadLabels()
{
    // Backwards, so that of several labels of one language the first in document order counts.
    for (unsigned i = MElement->GetElementCount(); i-- > 0;) {
        // Going backwards also keeps the removal below from shifting children not yet visited.
        // With labels "A" and then "B" for one language, "B" is stored first and then overwritten
        // by "A".
        XML::TElement* child = MElement->GetElement(i);
        if (!child->HasName("Label"))
            continue;
        if (!child->HasAttribute("Lang"))
            InvalidFile("Label element is missing Lang attribute.");
        MLabels[AttributeText(*child, "Lang")] = child->GetText();
        MElement->RemoveElement(child);
    }
}

void TExtendedVarInfo::CheckWidth(std::int32_t Width, bool FromFile)
{
    const std::string message = "Column width(" + TypeConversion::ToString(Width) + ") out of bounds.";
    // The same bounds are reported in two ways: a bad width from the file is damaged content,
    // while one passed in by code is a broken precondition.
    if (FromFile) {
        if (Width < MIN_COL_WIDTH || Width > MAX_COL_WIDTH)
            InvalidFile(message);
        return;
    }
    PALVORO_INVARIANT(Width>=MIN_COL_WIDTH&&Width<=MAX_COL_WIDTH, message, "TExtendedVarInfo::CheckWidth");
}

void TExtendedVarInfo::BuildElement()
{
    PALVORO_INVARIANT(!MIsVirtual, "Function cannot be used on virtual variables.", "TExtendedVarInfo::BuildElement");
    // A finished record is used again as it stands, so a changed field shows up only after
    // MBuiltElement has been reset.
    if (MBuiltElement)
        return;
    // What the reader left over comes first, in its order.
    std::unique_ptr<XML::TElement> built(XML::CloneElement(MElement.get()));
    // Values equal to their defaults are left out, and the reader puts the same defaults back when
    // an attribute is missing.
    if (MIsTemporal)
        built->AddAttribute("IsTemporal", "TRUE");
    if (MIsGeographical)
        built->AddAttribute("IsGeographical", "TRUE");
    if (MRounding > 0)
        built->AddAttribute("Rounding", TypeConversion::DoubleToString(MRounding));
    if (MCellMarkingDocVar > 0)
        built->AddAttribute("CellMarkingDocVar", TypeConversion::ToString(MCellMarkingDocVar));
    if (MCellMarkingDataVar > 0)
        built->AddAttribute("CellMarkingDataVar", TypeConversion::ToString(MCellMarkingDataVar));
    // Both widths are written as soon as one differs, so a changed value column also stores the
    // default label width.
    if (MValueColWidth != DEFAULT_VALUE_COL_WIDTH || MLabelColWidth != DEFAULT_LABEL_COL_WIDTH) {
        XML::TElement* viewParams = ChildOrNew(*built, "ViewParams");
        viewParams->AddAttribute("ValueColWidth", TypeConversion::ToString(MValueColWidth));
        viewParams->AddAttribute("LabelColWidth", TypeConversion::ToString(MLabelColWidth));
    }
    const XML::TElement* vars = MWeighting->GetElement();
    if (vars || MUsedAsWeightCount > 0) {
        XML::TElement* weighting = ChildOrNew(*built, "Weighting");
        if (vars)
            weighting->AddElement(XML::CloneElement(vars));
        if (MUsedAsWeightCount > 0)
            weighting->AddAttribute("UsedAsWeightCount", TypeConversion::ToString(MUsedAsWeightCount));
    }
    if (const XML::TElement* options = MStatisticsOptions->GetImpl()->GetElement())
        built->AddElement(XML::CloneElement(options));
    // Labels are appended after the other children in the order of the MLabels container, which
    // need not be their order in the file.
    for (const auto& [lang, label] : MLabels)
        built->AddElement("Label", label)->AddAttribute("Lang", lang);
    // Nothing worth storing leaves MBuiltElement null, and the next call builds again.
    if (IsEmptyElement(*built))
        return;
    MBuiltElement = std::move(built);
}

XML::TElement* TExtendedVarInfo::GetElement()
{
    PALVORO_INVARIANT(!MIsVirtual, "Function cannot be used on virtual variables.", "TExtendedVarInfo::GetElement");
    BuildElement();
    // The pointer is null when there is nothing to store. The element still belongs to this
    // object, so the caller must not delete it.
    return MBuiltElement.get();
}

std::string TExtendedVarInfo::GetLabel(const std::string& LangCode, bool Fallback, const std::string& Default) const
{
    const auto entry = MLabels.find(LangCode);
    // A stored label is returned even when it is empty; Default is used only if the language has
    // no entry and Fallback is set.
    if (entry != MLabels.end())
        return entry->second;
    return Fallback ? Default : std::string();
}

std::set<std::int32_t> TExtendedVarInfo::GetWeighting() const
{
    // A virtual variable reports no weighting variables, where the methods that build the record
    // refuse it.
    if (MIsVirtual)
        return {};
    return MWeighting->GetVars();
}

} // namespace PalvoroImpl
