#pragma once
// A statistics dataset for the fixed-format tests: five cases over numbers of set widths (one
// with a user-missing value, one with implied decimals), a fixed string, a date with partial
// dates, and a last number that selections leave out.
#include <cfloat>
#include <string>

#include "core/Date.h"
#include "jovstat/Dataset.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

struct TFixedFormatFixture {
    TFixedFormatFixture() : Dataset(FileUtils::TFileName(Folder / "data.jovs"), 1)
    {
        using Jovstat::TNewVarInfo;
        TNewVarInfo fixed("s", TNewVarInfo::FIXEDSTRING);
        fixed.FixedStringLength = 4;
        Dataset.AddCases(5, true);
        Dataset.AddVariables({TNewVarInfo("a", TNewVarInfo::REAL), fixed, TNewVarInfo("d", TNewVarInfo::DATE),
                              TNewVarInfo("n", TNewVarInfo::REAL), TNewVarInfo("skip", TNewVarInfo::REAL)},
                             true);
        Jovstat::TNumericVariable& a = Dataset.GetNumericVariable("a");
        a.SetWidth(3);
        a.SetDecimals(0);
        a.SetValues({1, 1234, DBL_MAX, 9, -5});
        Jovstat::TMissing missing;
        missing.Type = Jovstat::TMissing::VALUE;
        missing.Value = 9;
        a.SetMissing(0, missing);
        const char* texts[] = {"ab", "abcd", "", "x'y", "a\nb"};
        for (int c = 0; c < 5; ++c)
            Dataset.GetFixedStringVariable("s").SetValue(c, texts[c]);
        Jovstat::TDateVariable& d = Dataset.GetDateVariable("d");
        Utils::TDate date;
        date.Set(2009, 3, 7);
        d.SetValue(0, date);
        Utils::TDate month;
        month.SetYear(2009);
        month.SetMonth(3);
        d.SetValue(1, month);
        Utils::TDate year;
        year.SetYear(2009);
        d.SetValue(3, year);
        date.Set(2020, 12, 31);
        d.SetValue(4, date);
        Jovstat::TNumericVariable& n = Dataset.GetNumericVariable("n");
        n.SetWidth(5);
        n.SetDecimals(2);
        n.SetImplicitDecimals(true);
        n.SetValues({3.14159, 0, DBL_MAX, -1.5, 999.999});
        Dataset.GetNumericVariable("skip").SetValues({1, 2, 3, 4, 5});
        Dataset.GetNumericVariable("skip").SetDecimals(0);
    }

    TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

} // namespace Testing
