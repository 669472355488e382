#pragma once
// A small statistics dataset for the exporter tests, and a writer that records every step the
// export run calls, so a test can read the run's order and arguments.
#include <cfloat>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/Export.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

// Four cases over a number with a user-missing value and a system-missing case, a fixed and a
// dynamic string, a date, and a last number "w".
struct TExportFixture {
    explicit TExportFixture(std::int32_t Type = 1) : Dataset(FileUtils::TFileName(Folder / "data.jovs"), Type)
    {
        using Jovstat::TNewVarInfo;
        TNewVarInfo fixed("code", TNewVarInfo::FIXEDSTRING);
        fixed.FixedStringLength = 4;
        Dataset.AddCases(4, true);
        Dataset.AddVariables({TNewVarInfo("age", TNewVarInfo::REAL), fixed, TNewVarInfo("note", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("when", TNewVarInfo::DATE), TNewVarInfo("w", TNewVarInfo::REAL)},
                             true);
        Jovstat::TNumericVariable& age = Dataset.GetNumericVariable("age");
        age.SetValues({3.5, DBL_MAX, 99, 40});
        Jovstat::TMissing missing;
        missing.Type = Jovstat::TMissing::VALUE;
        missing.Value = 99;
        age.SetMissing(0, missing);
        age.SetLabel("Age in years");
        const char* codes[] = {"abc", "", "x", "abc"};
        const char* notes[] = {"hello", "tab\there", "", "a longer note"};
        for (int c = 0; c < 4; ++c) {
            Dataset.GetFixedStringVariable("code").SetValue(c, codes[c]);
            Dataset.GetDynamicStringVariable("note").SetValue(c, notes[c]);
        }
        Utils::TDate day;
        day.Set(2009, 3, 7);
        Dataset.GetDateVariable("when").SetValue(0, day);
        Dataset.GetNumericVariable("w").SetValues({1, 2, 3, 4});
    }

    TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

// Records each step as one line: "Open", "Dict", "BeginData", "Case", "N 1 3.5 0", "S 2 abc 1",
// "D 4 2009-03-07", "EndCase", "EndData", "Close". A step named in Fail returns Code.
class TRecordingWriter : public JovstatExport::EXPORT {
public:
    using EXPORT::EXPORT;

    std::vector<std::string> Steps;
    std::string Fail;
    std::int32_t Code = 0;
    std::int32_t CasesAtDictionary = -1;
    std::int32_t VariablesAtDictionary = -1;

    using EXPORT::MRecodeStrings;
    using EXPORT::MCountTextLengths;
    using EXPORT::MSelectedNames;
    using EXPORT::MCaseSelection;
    using EXPORT::MakeValidVariableNames;
    using EXPORT::MVariableKinds;
    using EXPORT::MNewVariables;
    using EXPORT::MRecodes;
    using EXPORT::MCondAssignments;

protected:
    std::int32_t Step(const std::string& Text, const std::string& Name)
    {
        Steps.push_back(Text);
        return Name == Fail ? Code : 0;
    }
    std::int32_t BeginData() override { return Step("BeginData", "BeginData"); }
    std::int32_t EndData() override { return Step("EndData", "EndData"); }
    std::int32_t WriteDictionary() override
    {
        CasesAtDictionary = GetNumberOfCases();
        VariablesAtDictionary = GetNumberOfVariables();
        return Step("Dict", "Dict");
    }
    std::int32_t BeginCase() override { return Step("Case", "Case"); }
    std::int32_t EndCase() override { return Step("EndCase", "EndCase"); }
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override
    {
        std::ostringstream text;
        text << "N " << Variable << " " << (Value == DBL_MAX ? std::string("SYSMIS") : TypeConversion::DoubleToString(Value)) << " "
             << SystemMissing;
        return Step(text.str(), "N");
    }
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override
    {
        return Step("S " + std::to_string(Variable) + " " + Text + " " + std::to_string(FixedLength), "S");
    }
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override
    {
        return Step("D " + std::to_string(Variable) + " " + Date.ToString(), "D");
    }
    std::int32_t OpenOutput() override { return Step("Open", "Open"); }
    std::int32_t CloseOutput() override { return Step("Close", "Close"); }
};


} // namespace Testing
