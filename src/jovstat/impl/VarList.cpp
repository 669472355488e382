#include "jovstat/impl/VarList.h"

#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/Conventions.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace JovstatImpl {

void TVarList::InvalidOp(const std::string& Message)
{
    throw Jovstat::EDatasetError(PALVORO_EXCEPTION_INFO(Message, "TVarList::InvalidOp"));
}

TVarList::TVarList(Jovstat::TDataset* Dataset) : MDataset(Dataset)
{
    if (!Dataset)
        InvalidOp("Dataset==NULL");
}

TVarList::TVarList(Jovstat::TDataset* Dataset, std::unique_ptr<XML::TElement> Element) : MDataset(Dataset)
{
    if (!Dataset)
        InvalidOp("Dataset==NULL");
    if (!Element)
        InvalidOp("Element==NULL");
    if (XML::NameOf(Element.get()) != "Variables")
        InvalidOp("Expected 'Variables' element, got '" + XML::NameOf(Element.get()) + "' element.");
    if (!Element->HasElement("Variable"))
        InvalidOp("'Variable' element is missing from 'Variables' element.");
    MElement = std::move(Element);
    ReadVars();
}

TVarList::~TVarList() = default;

void TVarList::ReadVars()
{
    const unsigned count = MElement->GetElementCount();
    for (unsigned index = 0; index < count; ++index) {
        const XML::TElement* child = MElement->GetElement(index);
        if (XML::NameOf(child) != "Variable")
            continue;
        if (!child->HasAttribute("Name"))
            InvalidOp("'Name' attribute is missing from 'Variable' element.");
        const std::string name = XML::AttributeOf(child, "Name");
        if (!MNames.insert(name).second)
            InvalidOp("Variable '" + name + "' appeared twice in the set of variables.");
    }
    CheckVars(MNames);
}

void TVarList::CheckVars(const std::set<std::string>& Names) const
{
    for (const std::string& name : Names) {
        if (MDataset->ContainsVirtualVariable(name))
            InvalidOp("Virtual variables cannot be used as weight variable.");
        if (!MDataset->ContainsVariable(name))
            InvalidOp("The dataset doesn't contain a variable named '" + name + "'.");
        if (!MDataset->IsNumericVariable(name))
            InvalidOp("The weighting variable '" + name + "' must be a numeric variable.");
    }
}

void TVarList::SetVars(const std::set<std::string>& Names)
{
    CheckVars(Names);
    MElement.reset();
    MNames = Names;
}

bool TVarList::RenameVar(const std::string& OldName, const std::string& NewName)
{
    const std::string old = UpperCase(OldName);
    for (auto name = MNames.begin(); name != MNames.end(); ++name) {
        if (UpperCase(*name) != old)
            continue;
        MElement.reset();
        MNames.erase(name);
        MNames.insert(NewName);
        return true;
    }
    return false;
}

const XML::TElement* TVarList::GetElement()
{
    if (!MElement && !MNames.empty()) {
        MElement = std::make_unique<XML::TElement>("Variables");
        for (const std::string& name : MNames)
            MElement->AddElement("Variable")->AddAttribute("Name", name);
    }
    return MElement.get();
}

} // namespace JovstatImpl
