#pragma once
// Statistics dataset files made through the library, as the export path makes them: the seeds
// of the dataset harness and the good files the damage tests start from.
#include <cfloat>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/KeptPart.h"
#include "jovstat/PlausibleValueGroups.h"
#include "jovstat/VarGroups.h"
#include "jovstat/impl/DatasetImpl.h"
#include "fileutils/DataBuffer.h"
#include "xml/Element.h"

namespace Fuzzing {

// Cases of every storage class, a label, documentation, categories, a cell note and a cube group
// (documentation variable "Cube" over the data variables "N" and "Pct").
inline void WriteSampleDataset(const std::string& Name, std::int32_t Cases)
{
    using namespace Jovstat;
    TDataset dataset(Name, 1);
    dataset.AddCases(Cases, false);
    std::vector<TNewVarInfo> list;
    const auto integer = [](const char* Var, std::int32_t Min, std::int32_t Max) {
        TNewVarInfo info(Var, TNewVarInfo::INTEGER);
        info.MinValue = Min;
        info.MaxValue = Max;
        return info;
    };
    list.push_back(integer("Half", 1, 15));
    list.push_back(integer("Byte", 0, 200));
    list.push_back(integer("Word", -100, 30000));
    list.push_back(integer("Int", 0, 100000));
    list.push_back(TNewVarInfo("Real", TNewVarInfo::REAL));
    TNewVarInfo fixed("Code", TNewVarInfo::FIXEDSTRING);
    fixed.FixedStringLength = 5;
    list.push_back(fixed);
    list.push_back(TNewVarInfo("Text", TNewVarInfo::DYNAMICSTRING));
    list.push_back(TNewVarInfo("When", TNewVarInfo::DATE));
    list.push_back(TNewVarInfo("Cube", TNewVarInfo::REAL));
    list.push_back(TNewVarInfo("N", TNewVarInfo::REAL));
    list.push_back(TNewVarInfo("Pct", TNewVarInfo::REAL));
    dataset.AddVariables(list, true);
    for (std::int32_t c = 0; c < Cases; ++c) {
        dataset.GetNumericVariable(0).SetValue(c, c % 3 == 0 ? DBL_MAX : 1 + c % 15);
        dataset.GetNumericVariable(1).SetValue(c, c % 201);
        dataset.GetNumericVariable(2).SetValue(c, c - 100);
        dataset.GetNumericVariable(3).SetValue(c, c * 7);
        dataset.GetNumericVariable(4).SetValue(c, c / 3.0);
        dataset.GetFixedStringVariable(5).SetValue(c, "c" + std::to_string(c));
        if (c % 2 == 0)
            dataset.GetDynamicStringVariable(6).SetValue(c, "text of case " + std::to_string(c));
        Utils::TDate date;
        date.SetYear(2000 + c % 20);
        date.SetMonth(1 + c % 12);
        date.SetDay(1 + c % 28);
        dataset.GetDateVariable(7).SetValue(c, date);
        dataset.GetNumericVariable(9).SetValue(c, c);
        dataset.GetNumericVariable(10).SetValue(c, c / 100.0);
    }
    dataset.GetNumericVariable(0).SetLabel("Half-byte values");
    dataset.GetFixedStringVariable(5).GetDocumentation().SetElement(XML::TElement("VarDoc", "Codes of the cases"));
    XML::TElement categories("Categories");
    categories.AddElement("Category")->AddAttribute("Value", "1");
    TCategories own;
    own.SetElement(categories);
    dataset.GetNumericVariable(1).SetCategories(own);
    TCellNote* note = dataset.GetItemLevelMetadata().AddCellNote();
    note->SetText("Small cells are suppressed.");
    note->AddDimension("Byte")->AddValue("1");
    note->AddMeasure("N");
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    for (std::int32_t var : {8, 9, 10}) {
        impl.GetVarIndexBuffer(var).Write_uint32(119, 4);
        impl.GetVarIndexBuffer(var).Write_uint8(123, var == 8 ? 0 : 1);
        impl.SaveVarIndexBuffer(var);
    }
    // Missing values, nested and self-referring variable groups, a plausible value group and
    // the dataset-level references.
    TMissing low;
    low.Type = TMissing::INTERVAL;
    low.Value = 0;
    dataset.GetNumericVariable(4).SetMissing(0, low);
    TStringMissing code;
    code.Type = TMissing::VALUE;
    code.Value = "c0";
    dataset.GetFixedStringVariable(5).SetMissing(0, code);
    TVarGroups& groups = dataset.GetVarGroups();
    auto* outer = new TVarGroupDef("Outer");
    auto* inner = new TVarGroupDef("");
    groups.AddVarGroupDef(outer);
    groups.AddVarGroupDef(inner);
    outer->SetLabel("Numbers");
    outer->AddVar("Byte");
    outer->AddVar("Word");
    inner->SetType(TVarGroupDef::GRID);
    inner->AddVar("Real");
    outer->AddVarGroup(TVarGroup(inner));
    inner->AddVarGroup(TVarGroup(inner));
    groups.AddVarGroup(TVarGroup(outer));
    TPlausibleValueGroup values;
    values.SetLabel("Counts");
    values.AddVariable("N");
    values.AddVariable("Pct");
    dataset.GetPlausibleValueGroups().Add(values);
    dataset.SetDefaultMapVariable("Int");
    dataset.SetJackKnifeZone("Byte");
    dataset.SetJackKnifeRep("Word");
    dataset.Save();
}

} // namespace Fuzzing
