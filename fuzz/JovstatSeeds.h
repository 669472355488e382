/*
 * Builds a dataset through the library's own calls, reaching down to the index buffers only to tie
 * the cube group together, and can later swap one compressed XML block of a finished file. The
 * sample's variables are addressed by their index in the list they were added from, while groups,
 * notes and references use their names, so both must stay in step. The replacement opens the file
 * by name for writing, stores the new part in an update, and touches the index record last.
 */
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
#include "fileutils/StoredPart.h"
#include "xml/CompressedXML.h"
#include "xml/Document.h"
#include "xml/Parser.h"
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
    // The position in this list is the index used below: Half is 0, Code 5, Cube 8, N 9 and Pct
    // 10, so a new entry belongs at the end. The bounds must also hold the values written: c * 7
    // stays within Int's 100000 up to case 14285.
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
        // Cases 0, 3, 6 and so on get DBL_MAX instead of a number from the declared range. Case 4
        // gets 5, case 14 gets 15 and case 16 starts over with 2.
        dataset.GetNumericVariable(0).SetValue(c, c % 3 == 0 ? DBL_MAX : 1 + c % 15);
        dataset.GetNumericVariable(1).SetValue(c, c % 201);
        dataset.GetNumericVariable(2).SetValue(c, c - 100);
        dataset.GetNumericVariable(3).SetValue(c, c * 7);
        dataset.GetNumericVariable(4).SetValue(c, c / 3.0);
        // The declared length is 5, which "c9999" fills exactly; from case 10000 on the text would
        // be longer.
        dataset.GetFixedStringVariable(5).SetValue(c, "c" + std::to_string(c));
        // Odd cases are left unwritten, so the variable has cases with and without a text.
        if (c % 2 == 0)
            dataset.GetDynamicStringVariable(6).SetValue(c, "text of case " + std::to_string(c));
        Utils::TDate date;
        // Days stop at 28, so each month and year gives a valid date: case 27 is 28 April 2007.
        date.SetYear(2000 + c % 20);
        date.SetMonth(1 + c % 12);
        date.SetDay(1 + c % 28);
        dataset.GetDateVariable(7).SetValue(c, date);
        dataset.GetNumericVariable(9).SetValue(c, c);
        dataset.GetNumericVariable(10).SetValue(c, c / 100.0);
    }
    dataset.GetNumericVariable(0).SetLabel("Half-byte values");
    TVariableDocumentation& documentation = dataset.GetFixedStringVariable(5).GetDocumentation();
    documentation.SetText("Codes of the cases");
    documentation.SetLitQuest("Which code?");
    Utils::TDate embargo;
    embargo.SetYear(2030);
    documentation.SetEmbargoDate(embargo);
    TLinkedText notes;
    notes.SetText("Checked twice");
    notes.GetLink().SetURI("notes.html");
    documentation.SetNotes(notes);
    TCategories own;
    own.Add(TCategory(1, "One"));
    TCategory child("2");
    child.SetParent("1");
    child.SetText("Below one");
    own.Add(child);
    // Level 1 gets only a label and level 2 only a map, so a reader cannot expect both on one
    // level.
    own.GetLevelDescriptions().SetLabel(1, "Top");
    TGeoMap map("maps/regions.svg");
    map.SetFormat("svg");
    own.GetLevelDescriptions().SetGeoMap(2, map);
    dataset.GetNumericVariable(1).SetCategories(own);
    dataset.GetNumericVariable(1).SetGeoMap(TGeoMap("maps/whole.svg"));
    dataset.GetNumericVariable(1).SetRounding(0.5);
    dataset.GetNumericVariable(1).SetValueColWidth(60);
    dataset.GetNumericVariable(1).SetTimeDimension(true);
    TCellNote* note = dataset.GetItemLevelMetadata().AddCellNote();
    note->SetText("Small cells are suppressed.");
    note->AddDimension("Byte")->AddValue("1");
    note->AddMeasure("N");
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    // The three records get the same number at 119 and, in the byte right after those four, 0 for
    // the documentation variable Cube and 1 for the data variables N and Pct. Each buffer is saved
    // once both fields are in it.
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
    // This is the text written for case 0, so the code matches a value that occurs.
    code.Value = "c0";
    dataset.GetFixedStringVariable(5).SetMissing(0, code);
    TVarGroups& groups = dataset.GetVarGroups();
    // Both definitions are still filled through these pointers after they were added, and nothing
    // here deletes them.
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
    // Inner contains itself, and is reached from the top only through Outer. Code that follows
    // nested groups must be able to stop on such a cycle.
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

// Writes Xml, compressed as the library stores it, as the block that variable Var's index record
// names at Offset; the rest of the file stays as it was. Gives the good file one damaged block.
inline bool ReplaceVariableBlock(const std::string& Name, std::int32_t Var, std::int32_t Offset, const std::string& Xml)
{
    Jovstat::TDataset dataset(Name, false);
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    XML::TParser parser;
    // Xml is parsed before BeginUpdate, so an exception from the parser leaves no update open. The
    // root is then released from the document, because two owners would delete it twice.
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Xml));
    std::unique_ptr<XML::TElement> element(document->ReleaseRootElement());
    FileUtils::TStoredPart part;
    // Offset must be where the record holds a 32-bit part ID. The part starts out with that ID, so
    // it stands for the block being replaced.
    part.ID = static_cast<std::int32_t>(impl.GetVarIndexBuffer(Var).Read_uint32(Offset));
    const std::string content = XML::CompressElement(element.get());
    impl.BeginUpdate();
    if (!FileUtils::PrepareStoredPart(impl, part, content)) {
        impl.CancelUpdate();
        return false;
    }
    const std::int32_t status = impl.CommitUpdate();
    bool changed = false;
    // The update is already committed here, so a false result does not mean that the file is
    // unchanged.
    if (!FileUtils::CommitStoredPart(impl, part, content, changed))
        return false;
    impl.SetStatus(status);
    // The record is rewritten only when the part has a new ID, and only after the part is
    // committed. If it held 12 and the part is still 12, nothing more is written; if the part
    // became 15, then 15 goes to Offset and the record is saved.
    if (changed) {
        impl.GetVarIndexBuffer(Var).Write_uint32(Offset, static_cast<std::uint32_t>(part.ID));
        return impl.SaveVarIndexBuffer(Var);
    }
    return true;
}

} // namespace Fuzzing
