/*
 * Holds one variable's extended settings, read from an "ExtVarInf" element and written back to one
 * on request. Initialize moves known content out of MElement into fields, and GetElement clones
 * the remainder and adds the current values. Most setters follow one order: return if nothing
 * changes, ask the owner through BeforeChange, store, then call Changed, which drops the cached
 * element and tells the owner. The statistics options report through the same two steps. A virtual
 * object has no dataset, owner or weight list, and the methods that need them assert that it is
 * not virtual.
 */
#include "jovstat/impl/ExtendedVarInfo.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/VarList.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Attribute.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

using TypeConversion::ToString;

namespace JovstatImpl {

namespace {

// Both limits are themselves allowed.
void CheckWidth(std::int32_t Width)
{
    if (Width < TExtendedVarInfo::MIN_COL_WIDTH || Width > TExtendedVarInfo::MAX_COL_WIDTH)
        TExtendedVarInfo::InvalidOp("Width(" + ToString<std::int32_t>(Width) + ") out of bounds.");
}

// The one child of the name, or null; the reader takes it once and the writer fills it, so a
// twin would come back stale after a save.
XML::TElement* SingleChild(XML::TElement& Parent, const std::string& Name)
{
    XML::TElement* found = nullptr;
    // Runs to the end even after a match, since only a second match reveals a twin.
    for (unsigned index = 0; index < Parent.GetElementCount(); ++index) {
        XML::TElement* child = Parent.GetElement(index);
        if (XML::NameOf(child) != Name)
            continue;
        if (found)
            InvalidFile("The '" + XML::NameOf(&Parent) + "' element holds more than one '" + Name + "' element.");
        found = child;
    }
    return found;
}

} // namespace

void TExtendedVarInfo::InvalidOp(const std::string& Message)
{
    throw Jovstat::EVariableError(PALVORO_EXCEPTION_INFO(Message, "TExtendedVarInfo::InvalidOp"));
}

// The virtual form: MWeights stays null, and its statistics options are created without a link
// back to this object, so their changes are not reported here.
TExtendedVarInfo::TExtendedVarInfo()
    : MIsVirtual(true), MElement(std::make_unique<XML::TElement>("ExtVarInf")),
      MStatisticsOptions(std::make_unique<Jovstat::TStatisticsOptions>())
{
}

TExtendedVarInfo::TExtendedVarInfo(Jovstat::TDataset* Dataset, AExtendedVarInfoOwner* Owner)
{
    if (!Dataset)
        InvalidOp("Dataset==NULL.");
    if (!Owner)
        InvalidOp("Owner==NULL.");
    MDataset = Dataset;
    MOwner = Owner;
    MElement = std::make_unique<XML::TElement>("ExtVarInf");
    // Passing this lets the options ask CheckOptionsModifiable before a change and call
    // OptionsChanged after it.
    MStatisticsOptions = std::make_unique<Jovstat::TStatisticsOptions>(new TStatisticsOptionsImpl(this));
    MWeights = std::make_unique<TVarList>(Dataset);
}

TExtendedVarInfo::TExtendedVarInfo(Jovstat::TDataset* Dataset, AExtendedVarInfoOwner* Owner,
                                   std::unique_ptr<XML::TElement> Element)
{
    if (!Dataset)
        InvalidOp("Dataset==NULL.");
    if (!Owner)
        InvalidOp("Owner==NULL.");
    if (!Element)
        InvalidOp("Element==NULL.");
    // The element's name is tested before ownership moves to MElement and Initialize starts taking
    // it apart.
    if (XML::NameOf(Element.get()) != "ExtVarInf")
        InvalidOp("Expected 'ExtVarInf' element, got '" + XML::NameOf(Element.get()) + "' element.");
    MDataset = Dataset;
    MOwner = Owner;
    MElement = std::move(Element);
    Initialize();
}

TExtendedVarInfo::~TExtendedVarInfo() = default;

// Runs once, from the constructor that takes an element, with MDataset, MOwner and MElement
// already set. An error thrown here ends the construction.
void TExtendedVarInfo::Initialize()
{
    PALVORO_ASSERT(!MIsVirtual);
    XML::TElement& element = *MElement;
    // Every twin is refused before anything is taken out.
    XML::TElement* view = SingleChild(element, "ViewParams");
    XML::TElement* weighting = SingleChild(element, "Weighting");
    XML::TElement* options = SingleChild(element, "StatOptions");
    XML::TElement* variables = weighting ? SingleChild(*weighting, "Variables") : nullptr;

    MIsTimeDimension = ReadBooleanAttribute(element, "IsTimeDimension", false);
    MIsGeographical = ReadBooleanAttribute(element, "IsGeographical", false);
    if (element.HasAttribute("Rounding")) {
        const std::string text = XML::AttributeOf(&element, "Rounding");
        if (!TypeConversion::TryStringToDouble(text, MRounding))
            InvalidFile("The string '" + text + "' could not be converted to a double.");
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused along with negative numbers.
        if (!(MRounding >= 0))
            InvalidOp("Rounding cannot be a negative number.");
        element.RemoveAttribute("Rounding");
    }
    MCellMarkingDocVar = ReadAttribute(element, "CellMarkingDocVar");
    MCellMarkingDataVar = ReadAttribute(element, "CellMarkingDataVar");
    MUsedAsWeightCount = 0;

    if (view) {
        // Both widths go through the same steps; the attribute name is chosen by which field the
        // pointer addresses. An absent attribute leaves the field at its present value. A width
        // below the minimum is refused here, while the setters raise it.
        for (std::int32_t* width : {&MValueColWidth, &MLabelColWidth}) {
            const char* name = width == &MValueColWidth ? "ValueColWidth" : "LabelColWidth";
            if (!view->HasAttribute(name))
                continue;
            const std::string text = XML::AttributeOf(view, name);
            if (!TypeConversion::TryFromString<std::int32_t>(text, *width))
                InvalidFile("The string \"" + text + "\" couldn't be converted to a variable of type int.");
            view->RemoveAttribute(name);
            CheckWidth(*width);
        }
        // Blank text goes first so that it cannot count as content and keep an otherwise empty
        // element alive.
        XML::RemoveBlankText(view);
        if (!XML::HasAnyContent(view))
            element.RemoveElement(view);
    }

    if (weighting) {
        // ReleaseElement passes the "Variables" element to the list, so GetElement can later add
        // the list's current version without a twin.
        MWeights = variables ? std::make_unique<TVarList>(
                                   MDataset, std::unique_ptr<XML::TElement>(weighting->ReleaseElement("Variables")))
                             : std::make_unique<TVarList>(MDataset);
        // Read into a local first: text that does not convert, or a negative number such as -2,
        // leaves the count at 0 without an error.
        std::int32_t count = 0;
        if (TypeConversion::TryFromString<std::int32_t>(ReadAttribute(*weighting, "UsedAsWeightCount"), count) &&
            count >= 0)
            MUsedAsWeightCount = count;
        XML::RemoveBlankText(weighting);
        if (!XML::HasAnyContent(weighting))
            element.RemoveElement(weighting);
    } else {
        MWeights = std::make_unique<TVarList>(MDataset);
    }

    if (options) {
        // Taken out of MElement and handed to the options object, whose own element is added back
        // by GetElement.
        std::unique_ptr<XML::TElement> kept(element.ReleaseElement("StatOptions"));
        MStatisticsOptions =
            std::make_unique<Jovstat::TStatisticsOptions>(new TStatisticsOptionsImpl(this, std::move(kept)));
    } else {
        MStatisticsOptions = std::make_unique<Jovstat::TStatisticsOptions>(new TStatisticsOptionsImpl(this));
    }
    XML::RemoveBlankText(&element);
}

// Has to run before a field is altered: an owner that refuses by throwing then leaves the old
// value in place. Virtual objects may be changed freely.
void TExtendedVarInfo::BeforeChange()
{
    if (!MIsVirtual && MOwner)
        MOwner->CheckExtendedInfoModifiable();
}

// The cache is dropped before the owner is told, so a GetElement call made from the notification
// builds the new state. MCached must be cleared too, as a null element can be a valid cached
// result.
void TExtendedVarInfo::Changed()
{
    if (MIsVirtual)
        return;
    MCached = false;
    MCachedElement.reset();
    if (MOwner)
        MOwner->ExtendedInfoChanged();
}

void TExtendedVarInfo::CheckOptionsModifiable() { BeforeChange(); }

void TExtendedVarInfo::OptionsChanged(TStatisticsOptionsImpl&) { Changed(); }

// A width below MIN_COL_WIDTH is raised to it, so CheckWidth can only refuse one above
// MAX_COL_WIDTH. The comparison uses the raised width: with the minimum already held, a smaller
// value changes nothing.
void TExtendedVarInfo::SetValueColWidth(std::int32_t Width)
{
    Width = std::max(Width, MIN_COL_WIDTH);
    CheckWidth(Width);
    if (Width == MValueColWidth)
        return;
    BeforeChange();
    MValueColWidth = Width;
    Changed();
}

void TExtendedVarInfo::SetLabelColWidth(std::int32_t Width)
{
    Width = std::max(Width, MIN_COL_WIDTH);
    CheckWidth(Width);
    if (Width == MLabelColWidth)
        return;
    BeforeChange();
    MLabelColWidth = Width;
    Changed();
}

void TExtendedVarInfo::SetIsTimeDimension(bool Value)
{
    if (Value == MIsTimeDimension)
        return;
    BeforeChange();
    MIsTimeDimension = Value;
    Changed();
}

void TExtendedVarInfo::SetIsGeographical(bool Value)
{
    if (Value == MIsGeographical)
        return;
    BeforeChange();
    MIsGeographical = Value;
    Changed();
}

// Zero is allowed and is not written to the element.
void TExtendedVarInfo::SetRounding(double Rounding)
{
    PALVORO_ASSERT(Rounding >= 0);
    if (Rounding == MRounding)
        return;
    BeforeChange();
    MRounding = Rounding;
    Changed();
}

void TExtendedVarInfo::SetCellMarkingDocVar(const std::string& Name)
{
    // The owning variable checks the dataset: these names stay settable on a read-only variable.
    if (Name == MCellMarkingDocVar)
        return;
    MCellMarkingDocVar = Name;
    // The setters keep both names filled or both empty. From empty, setting the document name to
    // "A" also makes the data name "A"; setting it to "B" later leaves the data name at "A"; an
    // empty name clears both.
    if (Name.empty())
        MCellMarkingDataVar.clear();
    else if (MCellMarkingDataVar.empty())
        MCellMarkingDataVar = Name;
    Changed();
}

void TExtendedVarInfo::SetCellMarkingDataVar(const std::string& Name)
{
    // The owning variable checks the dataset: these names stay settable on a read-only variable.
    if (Name == MCellMarkingDataVar)
        return;
    MCellMarkingDataVar = Name;
    // The mirror image of SetCellMarkingDocVar: an empty name clears the pair, and an empty
    // partner takes over the new name.
    if (Name.empty())
        MCellMarkingDocVar.clear();
    else if (MCellMarkingDocVar.empty())
        MCellMarkingDocVar = Name;
    Changed();
}

// A virtual object has no weight list and gives an empty set.
std::set<std::string> TExtendedVarInfo::GetWeights() const
{
    return MWeights ? MWeights->GetVars() : std::set<std::string>();
}

void TExtendedVarInfo::SetWeights(const std::set<std::string>& Names)
{
    PALVORO_ASSERT(!MIsVirtual);
    if (Names == MWeights->GetVars())
        return;
    BeforeChange();
    MWeights->SetVars(Names);
    Changed();
}

// Changed runs only if the list reports a rename, so a name it does not hold keeps the cached
// element.
void TExtendedVarInfo::RenameWeightVariable(const std::string& OldName, const std::string& NewName)
{
    PALVORO_ASSERT(!MIsVirtual);
    if (MWeights->RenameVar(OldName, NewName))
        Changed();
}

// The owner is told of the new count but not asked beforehand.
void TExtendedVarInfo::IncUsedAsWeightCount()
{
    PALVORO_ASSERT(!MIsVirtual);
    ++MUsedAsWeightCount;
    Changed();
}

// The count never goes below zero: a call at 0 throws before anything is altered, so each
// decrement needs an earlier increment or a loaded count.
void TExtendedVarInfo::DecUsedAsWeightCount()
{
    PALVORO_ASSERT(!MIsVirtual);
    if (MUsedAsWeightCount <= 0)
        InvalidOp("UsedAsWeightCount<0.");
    --MUsedAsWeightCount;
    Changed();
}

// The pointer belongs to this object and is good until the next change; null means that there is
// nothing to write. MCached marks the result as built, so a null result is not worked out again.
const XML::TElement* TExtendedVarInfo::GetElement()
{
    PALVORO_ASSERT(!MIsVirtual);
    if (MCached)
        return MCachedElement.get();
    // Starts from what the reader left over and works on a clone, so MElement stays the same for
    // later rebuilds.
    auto built = XML::Clone(MElement.get());
    if (MIsTimeDimension)
        built->AddAttribute("IsTimeDimension", "TRUE");
    if (MIsGeographical)
        built->AddAttribute("IsGeographical", "TRUE");
    if (MRounding > 0)
        built->AddAttribute("Rounding", TypeConversion::DoubleToString(MRounding));
    WriteAttribute(*built, "CellMarkingDocVar", MCellMarkingDocVar);
    WriteAttribute(*built, "CellMarkingDataVar", MCellMarkingDataVar);
    // One width off its default writes both: with only the label width changed, "ValueColWidth" is
    // written with its default too. A leftover "ViewParams" is reused, because Initialize refuses
    // two.
    if (MValueColWidth != DEFAULT_VALUE_COL_WIDTH || MLabelColWidth != DEFAULT_LABEL_COL_WIDTH) {
        XML::TElement* view = built->HasElement("ViewParams") ? built->GetElement("ViewParams")
                                                              : built->AddElement("ViewParams");
        view->AddAttribute("ValueColWidth", ToString<std::int32_t>(MValueColWidth));
        view->AddAttribute("LabelColWidth", ToString<std::int32_t>(MLabelColWidth));
    }
    const XML::TElement* weights = MWeights->GetElement();
    // The element is needed for either the list or the count; a variable that has no weights but
    // is itself used twice gets "UsedAsWeightCount" 2 and no "Variables".
    if (weights || MUsedAsWeightCount > 0) {
        XML::TElement* weighting =
            built->HasElement("Weighting") ? built->GetElement("Weighting") : built->AddElement("Weighting");
        if (weights)
            weighting->AddElement(XML::Clone(weights).release());
        if (MUsedAsWeightCount > 0)
            weighting->AddAttribute("UsedAsWeightCount", ToString<std::int32_t>(MUsedAsWeightCount));
    }
    // The options keep their element; the clone is released to the new tree, which then owns it.
    if (const XML::TElement* options = MStatisticsOptions->GetImpl().GetElement())
        built->AddElement(XML::Clone(options).release());
    MCachedElement = XML::HasAnyContent(built.get()) ? std::move(built) : nullptr;
    MCached = true;
    return MCachedElement.get();
}

} // namespace JovstatImpl
