/*
 * Supplies the shared data that the compute tests evaluate definitions over. Constructing the
 * fixture builds the whole dataset in one pass: cases, then variables, then values variable by
 * variable, and last a variable whose values come from an evaluator instead of storage. Expected
 * results elsewhere are written out case by case, so changing a value here shifts them. Each
 * fixture has its own scratch folder and dataset, which lets a test alter variables without
 * touching another test.
 */
#pragma once
// A small statistics dataset for the case-selection and compute tests: six cases over numbers
// with a missing case, texts of both string kinds (one variable named like a city), a date and a
// virtual variable.
#include <cfloat>
#include <string>
#include <vector>

#include "core/Date.h"
#include "jovstat/Dataset.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

// Computes a value from the case index alone: case 3 gives 30. It keeps no state and ignores the
// dataset.
class TTenTimesCase : public Jovstat::TNumericEvaluator {
public:
    double GetValue(const Jovstat::TDataset&, std::int32_t CaseIndex) override { return CaseIndex * 10.0; }
};

struct TComputingFixture {
    TComputingFixture() : Dataset(FileUtils::TFileName(Folder / "fixture.jovs"), 1)
    {
        using Jovstat::TNewVarInfo;
        // The declared length of 6 is what text widths are derived from, so fixed+fixed comes out
        // as 12 although the stored texts have at most two characters.
        TNewVarInfo fixed("fixed", TNewVarInfo::FIXEDSTRING);
        fixed.FixedStringLength = 6;
        Dataset.AddCases(6, true);
        Dataset.AddVariables({TNewVarInfo("x", TNewVarInfo::REAL), TNewVarInfo("y", TNewVarInfo::REAL),
                              TNewVarInfo("AGE", TNewVarInfo::REAL), TNewVarInfo("SEX", TNewVarInfo::REAL),
                              TNewVarInfo("REGION", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("city", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("Oslo", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("name", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("numtext", TNewVarInfo::DYNAMICSTRING), fixed,
                              TNewVarInfo("when", TNewVarInfo::DATE)},
                             true);
        // DBL_MAX marks case 3 as system-missing. The -3 in case 5 gives square roots and
        // logarithms an illegal argument, and the 0 of y in case 4 gives a division by zero.
        Dataset.GetNumericVariable("x").SetValues({1, 2, 5, DBL_MAX, 10, -3});
        Dataset.GetNumericVariable("y").SetValues({2, 2, 1, 4, 0, 9});
        Dataset.GetNumericVariable("AGE").SetValues({17, 18, 40, 65, DBL_MAX, 30});
        Dataset.GetNumericVariable("SEX").SetValues({1, 2, 2, 1, 1, 2});
        Texts("REGION", {"North", "South", "East", "north", "", "West"});
        Texts("city", {"Oslo", "OSLO", "oslo", "Bergen", "", "x"});
        Texts("Oslo", {"Oslo", "Oslo", "oslo", "x", "", "10"});
        Texts("name", {"Apple", "apple", "1a", "banana", "B", "Oslo"});
        Texts("numtext", {"3", "x", "5", "", "9", "-1"});
        const char* fixedValues[] = {"ab", "AB", "cd", "", "ab", "zz"};
        for (int c = 0; c < 6; ++c)
            Dataset.GetFixedStringVariable("fixed").SetValue(c, fixedValues[c]);
        Utils::TDate day;
        day.Set(2020, 3, 19);
        // Only case 0 receives a date; cases 1 to 5 stay without one and print as empty text.
        Dataset.GetDateVariable("when").SetValue(0, day);
        Dataset.AddVirtualVariable("Calc", new TTenTimesCase);
    }

    void Texts(const std::string& Name, const std::vector<std::string>& Values)
    {
        for (std::size_t c = 0; c < Values.size(); ++c)
            Dataset.GetDynamicStringVariable(Name).SetValue(static_cast<std::int32_t>(c), Values[c]);
    }

    // Must stay declared before Dataset: members are initialised in declaration order, and the
    // dataset's file name is built from this folder.
    TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

} // namespace Testing
