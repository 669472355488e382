/*
 * Reads a set of variable IDs from a "Vars" element and checks that each can serve as a weighting
 * variable. Read gathers the IDs first and CheckVars then questions the dataset about them,
 * through the TVarListDataset interface, so the list works with a real dataset or any other source
 * of answers. The constructors taking a TDatasetImpl make and own an adapter for it; the others
 * only borrow the object, which must outlive its use by the list.
 */
#include "palvoro/container/impl/VarList.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

namespace PalvoroImpl {

TDatasetVarListQueries::TDatasetVarListQueries(const TDatasetImpl* Dataset) : MDataset(Dataset)
{
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TDatasetVarListQueries::TDatasetVarListQueries");
}

bool TDatasetVarListQueries::ContainsVar(std::int32_t ID) const { return MDataset->ContainsVar(ID); }

bool TDatasetVarListQueries::IsVirtualVar(std::int32_t ID) const { return MDataset->IsVirtualVar(ID); }

bool TDatasetVarListQueries::IsNumericVar(std::int32_t ID) const
{
    // Kind 0 of the index record is the numeric kind.
    return MDataset->GetVarClass(MDataset->GetVarIndex(ID)) == 0;
}

// MOwnQueries is declared before MDataset and so is initialized first; swapping the two in the
// class would make MDataset read a pointer that is not there yet.
TVarList::TVarList(const TDatasetImpl* Dataset)
    : MOwnQueries(std::make_unique<TDatasetVarListQueries>(Dataset)), MDataset(MOwnQueries.get())
{
}

TVarList::TVarList(const TVarListDataset* Dataset) : MDataset(Dataset)
{
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TVarList::TVarList");
}

// MElement takes the element over before anything can throw, so a failed read still deletes it.
TVarList::TVarList(const TDatasetImpl* Dataset, XML::TElement* Element) : MElement(Element)
{
    MOwnQueries = std::make_unique<TDatasetVarListQueries>(Dataset);
    MDataset = MOwnQueries.get();
    Read();
}

TVarList::TVarList(const TVarListDataset* Dataset, XML::TElement* Element) : MDataset(Dataset), MElement(Element)
{
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TVarList::TVarList");
    Read();
}

void TVarList::Read()
{
    XML::TElement* Element = MElement.get();
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TVarList::TVarList");
    PALVORO_INVARIANT(StringsEqual(Element->GetName(), "Vars"),
                      "Expected 'Vars' element, got '" + Element->GetName().GetNarrow() + "' element.",
                      "TVarList::TVarList");
    // A stored list must name at least one variable; only a new list may be empty.
    if (!Element->HasElement("Var"))
        InvalidFile("'Var' element is missing from 'Vars' element.");
    // The element stays as read, other attributes and children included: it is what is stored.
    for (unsigned i = 0; i < Element->GetElementCount(); ++i) {
        const XML::TElement& var = *Element->GetElement(i);
        if (!var.HasName("Var"))
            continue;
        if (!var.HasAttribute("ID"))
            InvalidFile("'ID' attribute is missing from 'Var' element.");
        std::int32_t id = 0;
        if (!TypeConversion::TryFromString(var.GetAttribute("ID")->GetValue().GetNarrow(), id))
            InvalidFile("ID was not a number.");
        if (id < 1)
            InvalidFile("ID (" + TypeConversion::ToString(id) + ") was out of range.");
        // The insert reports false for an ID already in the set, so 5, 8, 5 fails at the third
        // entry.
        if (!MVarIDs.insert(id).second)
            InvalidFile("Variable with ID '" + TypeConversion::ToString(id) +
                             "' appeared twice in the set of variables.");
    }
    CheckVars();
}

TVarList::~TVarList() = default;

void TVarList::CheckVars()
{
    for (const std::int32_t id : MVarIDs) {
        const std::string text = TypeConversion::ToString(id);
        // The order counts: the kind may only be asked of a variable the dataset contains. As the
        // set is sorted, the lowest failing ID is reported, whatever its place in the document.
        if (!MDataset->ContainsVar(id))
            InvalidFile("The dataset doesn't contain a variable with ID '" + text + "'.");
        // A virtual variable has no stored values to weight with. The message is the nearest
        // one the dataset has; no dataset read from a study holds such a variable.
        if (MDataset->IsVirtualVar(id))
            InvalidFile("The dataset doesn't contain a variable with ID '" + text + "'.");
        if (!MDataset->IsNumericVar(id))
            InvalidFile("The weighting variable '" + text + "' must be a numeric variable.");
    }
}

XML::TElement* TVarList::GetElement()
{
    if (!MElement && !MVarIDs.empty()) {
        MElement = std::make_unique<XML::TElement>("Vars");
        for (const std::int32_t id : MVarIDs)
            MElement->AddElement("Var")->AddAttribute("ID", TypeConversion::ToString(id));
    }
    return MElement.get();
}

} // namespace PalvoroImpl
