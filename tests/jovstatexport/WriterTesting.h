#pragma once
// Statistics datasets for the portable, dBase and DIF writer tests: a small one over the cases
// that broke readers (quotes and tildes in labels, a discrete missing value before a range,
// short strings after long ones, empty strings, a year-only date, a line break inside a value,
// a category that is no number, a 300-wide string, a number too large for any field), and the run of a writer over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Date.h"
#include "jovstat/Categories.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstat/VariableDocumentation.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

struct TCasesFixture {
    TCasesFixture() : Dataset(FileUtils::TFileName(Folder / "cases.jovs"), 1)
    {
        using Jovstat::TNewVarInfo;
        TNewVarInfo s8("s8", TNewVarInfo::FIXEDSTRING);
        s8.FixedStringLength = 8;
        Dataset.AddCases(3, true);
        Dataset.AddVariables({TNewVarInfo("q1", TNewVarInfo::REAL), s8, TNewVarInfo("long", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("txt", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("d", TNewVarInfo::DATE),
                              TNewVarInfo("by", TNewVarInfo::REAL)},
                             true);
        Jovstat::TNumericVariable& q1 = Dataset.GetNumericVariable("q1");
        q1.SetDecimals(2);
        q1.SetWidth(8);
        q1.SetValues({1, -1, 95.5});
        q1.SetLabel("Satisfied \"really\" ~");
        // A discrete value before a range.
        SetMissing(q1, 0, Jovstat::TMissing::VALUE, -1);
        SetMissing(q1, 1, Jovstat::TMissing::VALUE_THRU_HI, 90);
        q1.GetCategories().Add(Jovstat::TCategory(1, "Yes \"really\""));
        q1.GetCategories().Add(Jovstat::TCategory(2, "No ~"));
        q1.GetCategories().Add(Jovstat::TCategory(std::string("dk")));
        Jovstat::TVariableDocumentation documentation;
        documentation.SetText("How satisfied?");
        q1.SetDocumentation(documentation);

        Jovstat::TFixedStringVariable& s = Dataset.GetFixedStringVariable("s8");
        Jovstat::TStringMissing missing;
        missing.Type = Jovstat::TMissing::VALUE;
        missing.Value = "NA";
        s.SetMissing(0, missing);
        Jovstat::TCategory a(std::string("a"));
        a.SetLabel("Label \"A\" ~");
        s.GetCategories().Add(a);

        Dataset.GetDynamicStringVariable("long").SetWidth(300);
        Jovstat::TNumericVariable& by = Dataset.GetNumericVariable("by");
        by.SetDecimals(0);
        by.SetWidth(2);
        // Too large for any dBase field.
        by.SetValues({1, 2, 1e300});
        SetMissing(by, 0, Jovstat::TMissing::INTERVAL, 7);
        SetMissing(by, 1, Jovstat::TMissing::INTERVAL, 9);
        SetMissing(by, 2, Jovstat::TMissing::VALUE, 0);

        const char* s8Values[] = {"abcdefgh", "x", "NA"};
        const char* texts[] = {"a long value here", "", "line\nbreak"};
        for (int c = 0; c < 3; ++c) {
            s.SetValue(c, s8Values[c]);
            Dataset.GetDynamicStringVariable("long").SetValue(c, std::string(c == 0 ? 300 : 3, 'z'));
            Dataset.GetDynamicStringVariable("txt").SetValue(c, texts[c]);
        }
        Utils::TDate day;
        day.Set(2009, 3, 7);
        Dataset.GetDateVariable("d").SetValue(0, day);
        Utils::TDate year;
        year.SetYear(1999);
        Dataset.GetDateVariable("d").SetValue(1, year);
    }

    static void SetMissing(Jovstat::TNumericVariable& Variable, int Index, Jovstat::TMissing::TType Type, double Value)
    {
        Jovstat::TMissing missing;
        missing.Type = Type;
        missing.Value = Value;
        Variable.SetMissing(Index, missing);
    }

    TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

// Gives the dataset's file the last-write time 7 March 2009, 10:11:12 UTC.
inline void SetFileTime(Jovstat::TDataset& Dataset, const std::string& FileName)
{
    Dataset.Save();
    timespec times[2] = {{1236420672, 0}, {1236420672, 0}};
    ::utimensat(AT_FDCWD, FileName.c_str(), times, 0);
}

// Runs Scenario in a child without write access to the folder: as root, permissions bind only
// once the child has given up its rights.
[[noreturn]] inline void RunUnprivileged(const std::string& Folder, const std::function<std::string()>& Scenario)
{
    ::chmod(Folder.c_str(), 0555);
    if (::geteuid() == 0 && ::setuid(65534) != 0)
        std::_Exit(2);
    const std::string complaint = Scenario();
    std::fputs(complaint.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(complaint.empty() ? 0 : 1);
}

inline void RunWithoutWriteAccess(const std::string& Folder, const std::function<std::string()>& Scenario)
{
    EXPECT_EXIT(RunUnprivileged(Folder, Scenario), ::testing::ExitedWithCode(0), "^$");
}

} // namespace Testing
