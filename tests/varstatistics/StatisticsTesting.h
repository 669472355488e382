#pragma once
// Shared by the statistics tests: studies built from a description and opened read-only, the
// options of a variable from its StatOptions attributes, and frequency tables as short text.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"
#include "varstatistics/Statistics.h"

namespace StatisticsTesting {

// A study file built from the description, opened read-only behind the safe pointer that the
// cache and the preview take; the fixture owns it.
class TStudyFixture {
public:
    explicit TStudyFixture(const std::string& Source)
    {
        StudyBuilder::BuildStudy(Source, MFile);
        MStudy.SetPointer(new Palvoro::TStudy(MFile, true));
    }

    Memory::TSafePointer<Palvoro::TStudy> Study() const { return MStudy; }
    Palvoro::TStudy& operator*() const { return *MStudy; }
    Palvoro::TNumericVar& Numeric(int ID) const { return MStudy->GetNumericVar(ID); }
    Palvoro::TFixedStringVar& Fixed(int ID) const { return MStudy->GetFixedStringVar(ID); }
    Palvoro::TDynamicStringVar& Dynamic(int ID) const { return MStudy->GetDynamicStringVar(ID); }
    Palvoro::TDateVar& Date(int ID) const { return MStudy->GetDateVar(ID); }
    const std::string& FileName() const { return MFile; }

private:
    Testing::TScratchFolder MFolder;
    std::string MFile = MFolder / "study.Palvoro";
    Memory::TSafePointer<Palvoro::TStudy> MStudy;
};

// One dataset of Cases cases with the var statements Vars.
inline std::string OneDataset(std::int64_t Cases, const std::string& Vars)
{
    return "dataset 1 cases " + std::to_string(Cases) + "\n" + Vars + "\nend\n";
}

// A categories block of Value=Label pairs: {"1", "one"}.
inline std::string Categories(const std::vector<std::pair<std::string, std::string>>& Pairs)
{
    std::string text = " categories\n<Categories>";
    for (const auto& [value, label] : Pairs)
        text += "<Category Value=\"" + value + "\" Label=\"" + label + "\"/>";
    return text + "</Categories>\nend\n";
}

// An extended-information block with the weight variables and the StatOptions attributes.
inline std::string ExtVarInf(const std::vector<int>& WeightVars, const std::string& StatOptions = "")
{
    std::string text = " extvarinfo\n<ExtVarInf>";
    if (!WeightVars.empty()) {
        text += "<Weighting><Vars>";
        for (const int id : WeightVars)
            text += "<Var ID=\"" + std::to_string(id) + "\"/>";
        text += "</Vars></Weighting>";
    }
    if (!StatOptions.empty())
        text += "<StatOptions " + StatOptions + "/>";
    return text + "</ExtVarInf>\nend\n";
}

// The options of a variable whose StatOptions carry the attributes, as an independent copy.
inline std::unique_ptr<Palvoro::TStatisticsOptions> Options(const std::string& Attributes)
{
    TStudyFixture study(OneDataset(0, "var 1 numeric x\n" + ExtVarInf({}, Attributes)));
    return std::make_unique<Palvoro::TStatisticsOptions>(study.Numeric(1).GetStatisticsOptions());
}

// A number as the tests write it: "." for the system-missing value, otherwise the shortest form.
inline std::string Number(double Value)
{
    if (Palvoro::IsSysMissing(Value))
        return ".";
    std::ostringstream out;
    out.precision(15);
    out << Value;
    return out.str();
}

// The rows as "value label frequency weighted" with a "*" on missing rows, joined by " | ";
// an empty label prints as "-".
inline std::string Rows(const std::vector<Statistics::TCategoryFrequency>& Rows)
{
    std::string text;
    for (const auto& row : Rows) {
        if (!text.empty())
            text += " | ";
        text += row.IsStringValue ? std::string(row.StringValue) : Number(row.NumericValue);
        text += " " + (row.Label.IsEmpty() ? std::string("-") : std::string(row.Label));
        text += " " + Number(row.Frequency) + " " + Number(row.WeightedFrequency);
        if (row.Missing)
            text += "*";
    }
    return text;
}

// The summary's counts and extremes: "valid invalid min max", weighted counts after a "/" when
// they are set.
inline std::string Counts(const Statistics::TSummaryStatistics& Summary)
{
    std::string text = Number(Summary.Valid) + " " + Number(Summary.Invalid) + " " + Number(Summary.Min) + " " +
                       Number(Summary.Max);
    if (!Palvoro::IsSysMissing(Summary.WeightedValid) || !Palvoro::IsSysMissing(Summary.WeightedInvalid))
        text += " / " + Number(Summary.WeightedValid) + " " + Number(Summary.WeightedInvalid);
    return text;
}

} // namespace StatisticsTesting
