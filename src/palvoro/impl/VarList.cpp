/*
 * Keeps the IDs of a dataset's weighting variables together with the 'Vars' element they are
 * stored in. Reading an element collects its IDs first and then checks them against the dataset;
 * bad content throws EInvalidFile. An element that was read is handed back as it is, and one is
 * built from the IDs only when none exists.
 */
#include "palvoro/impl/VarList.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/Exceptions.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

[[noreturn]] void RaiseInvalidFile(const std::string& Message)
{
    throw Palvoro::EInvalidFile(PALVORO_EXCEPTION_INFO(Message, "InvalidFile"));
}

} // namespace

TVarList::TVarList(TVarListDataset* Dataset) : MDataset(Dataset)
{
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TVarList::TVarList");
}

// MElement takes ownership before the checks run, so the element is freed if one of them throws.
TVarList::TVarList(TVarListDataset* Dataset, XML::TElement* Element) : MDataset(Dataset), MElement(Element)
{
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TVarList::TVarList");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TVarList::TVarList");
    PALVORO_INVARIANT(StringsEqual(Element->GetName(), "Vars"),
                      "Expected 'Vars' element, got '" + Element->GetName().GetNarrow() + "' element.",
                      "TVarList::TVarList");
    if (!Element->HasElement("Var"))
        RaiseInvalidFile("'Var' element is missing from 'Vars' element.");
    // The element stays as read, other attributes and children included: it is what is stored.
    for (unsigned i = 0; i < Element->GetElementCount(); ++i) {
        const XML::TElement& var = *Element->GetElement(i);
        if (!var.HasName("Var"))
            continue;
        if (!var.HasAttribute("ID"))
            RaiseInvalidFile("'ID' attribute is missing from 'Var' element.");
        std::int32_t id = 0;
        if (!TypeConversion::TryFromString(var.GetAttribute("ID")->GetValue().GetNarrow(), id))
            RaiseInvalidFile("ID was not a number.");
        // A value that parsed can still be 0 or negative; the lowest ID accepted is 1.
        if (id < 1)
            RaiseInvalidFile("ID (" + TypeConversion::ToString(id) + ") was out of range.");
        // insert reports false for an ID already present: with the IDs 3, 5 and 3, the third Var
        // raises the error.
        if (!MVarIDs.insert(id).second)
            RaiseInvalidFile("Variable with ID '" + TypeConversion::ToString(id) +
                             "' appeared twice in the set of variables.");
    }
    // Runs after the loop, so faults in the element itself are reported before a mismatch with the
    // dataset.
    CheckVars();
}

TVarList::~TVarList() = default;

void TVarList::CheckVars()
{
    for (const std::int32_t id : MVarIDs) {
        const std::string text = TypeConversion::ToString(id);
        // Comes first so that the two questions below are asked only about variables the dataset
        // has.
        if (!MDataset->ContainsVar(id))
            RaiseInvalidFile("The dataset doesn't contain a variable with ID '" + text + "'.");
        // A virtual variable has no stored values to weight with. The message is the nearest
        // one the dataset has; no dataset read from a study holds such a variable.
        if (MDataset->IsVirtualVar(id))
            RaiseInvalidFile("The dataset doesn't contain a variable with ID '" + text + "'.");
        if (!MDataset->IsNumericVar(id))
            RaiseInvalidFile("The weighting variable '" + text + "' must be a numeric variable.");
    }
}

XML::TElement* TVarList::GetElement()
{
    // With no element and no IDs nothing is built and the result is null. The list keeps ownership
    // of the element returned.
    if (!MElement && !MVarIDs.empty()) {
        MElement = std::make_unique<XML::TElement>("Vars");
        for (const std::int32_t id : MVarIDs)
            MElement->AddElement("Var")->AddAttribute("ID", TypeConversion::ToString(id));
    }
    return MElement.get();
}

} // namespace PalvoroImpl
