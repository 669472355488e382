// The fixed-format exporter over a statistics dataset: the data lines, the columns the command
// files name, and the failures it reports.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "jovstat/Categories.h"
#include "jovstatexport/ExportFixedFormat.h"
#include "jovstatexport/WriteFailure.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/jovstatexport/FixedFormatTesting.h"

using JovstatExport::EXPORT_FIXEDFORMAT;
using JovstatExport::EXPORT_SASSYNTAX;

namespace {

// The fields widen to the values the cases hold: a to 1234, n to 999.999 with its implied
// decimals.
const char* const SelectedLines = "   1ab  2009-03-07   314\r\n"
                                  "1234abcd2009-03      000\r\n"
                                  "                        \r\n"
                                  "   9x'y 2009        -150\r\n"
                                  "  -5a b 2020-12-31100000\r\n";

} // namespace

TEST(ExportFixedFormat, EveryValueTakesItsColumnsAndUnselectedVariablesTakeNone)
{
    Testing::TFixedFormatFixture fixture;
    const std::string out = fixture.Folder / "out.dat";
    EXPORT_FIXEDFORMAT exporter(out, &fixture.Dataset, true, "", true, "", "", 0, "a s d n", "");
    ASSERT_EQ(exporter.Export(), 0);
    EXPECT_EQ(exporter.GetRecordLength(), 24);
    EXPECT_EQ(Testing::ReadWholeFile(out), SelectedLines);

    const std::string sps = Testing::ReadWholeFile(fixture.Folder / "out.sps");
    EXPECT_NE(sps.find("DATA LIST FILE='" + out + "' ENCODING='WINDOWS-1252' FIXED /\r\n  a 1-4  s 5-8 (A)  d 9-18 (A)  n 19-24 (2).\r\n"),
              std::string::npos)
        << sps;
    EXPECT_NE(sps.find("MISSING VALUES\r\n  a  (9)\r\n.\r\n"), std::string::npos) << sps;
    const std::string sas = Testing::ReadWholeFile(fixture.Folder / "out.sas");
    EXPECT_NE(sas.find(" INFILE '" + (fixture.Folder / "out.dat") + "' LRECL = 24;\r\n"), std::string::npos) << sas;
    EXPECT_NE(sas.find("  a 1-4  s $ 5-8  d  YYMMDD10.  n 19-24 .2 ;\r\n"), std::string::npos) << sas;

    ASSERT_EQ(exporter.GetOutputFiles().size(), 3u);
    EXPECT_EQ(exporter.GetOutputFiles()[1].GetFullName(), fixture.Folder / "out.sps");
}

TEST(ExportFixedFormat, TheFormatsWriteOnlyTheirOwnCommandFiles)
{
    Testing::TFixedFormatFixture fixture;
    {
        EXPORT_FIXEDFORMAT plain(fixture.Folder / "plain.dat", &fixture.Dataset, false, "", false, "", "", 0, "", "");
        ASSERT_EQ(plain.Export(), 0);
        EXPORT_SASSYNTAX sas(fixture.Folder / "sas.dat", &fixture.Dataset, "", fixture.Folder / "lib", 0, "", "");
        ASSERT_EQ(sas.Export(), 0);
        EXPECT_EQ(sas.GetOutputFiles().size(), 2u);
    }
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(fixture.Folder / "plain.dat"));
    EXPECT_FALSE(fs::exists(fixture.Folder / "plain.sps"));
    EXPECT_FALSE(fs::exists(fixture.Folder / "plain.sas"));
    EXPECT_FALSE(fs::exists(fixture.Folder / "sas.sps"));
    // Every variable, "skip" included: 24 + its default width 8.
    const std::string line = Testing::ReadWholeFile(fixture.Folder / "plain.dat").substr(0, 34);
    EXPECT_EQ(line, "   1ab  2009-03-07   314       1\r\n");
    const std::string sas = Testing::ReadWholeFile(fixture.Folder / "sas.sas");
    EXPECT_EQ(sas.find("LIBNAME LIBRARY '" + (fixture.Folder / "lib/") + "';\r\n"), 0u) << sas;
    EXPECT_NE(sas.find(" INFILE '" + (fixture.Folder / "lib/sas.dat") + "' LRECL = 32;"), std::string::npos) << sas;
}

TEST(ExportFixedFormat, AFileThatCannotBeCreatedFailsTheExportAndLeavesNoDataFile)
{
    Testing::TFixedFormatFixture fixture;
    Testing::WriteWholeFile(fixture.Folder / "file", "x");
    struct Case {
        std::string Data, Sps;
        std::int32_t Code;
    };
    // A folder whose name is a file's is found, and cannot be opened as a folder.
    const std::int32_t notAFolder = JovstatExport::FolderErrorCodes + ENOTDIR;
    const Case cases[] = {
        {fixture.Folder / "file/out.dat", "", notAFolder},
        {fixture.Folder / "nofolder/out.dat", "", 36},
        {fixture.Folder / (std::string(300, 'n') + ".dat"), "", 34},
        // The command file fails; the data file it belongs to is not left behind.
        {fixture.Folder / "good.dat", fixture.Folder / "file/out.sps", notAFolder},
    };
    for (const Case& c : cases) {
        EXPORT_FIXEDFORMAT exporter(c.Data, &fixture.Dataset, true, c.Sps, true, "", "", 0, "", "");
        EXPECT_EQ(exporter.Export(), c.Code) << c.Data << " " << c.Sps;
    }
    EXPECT_EQ(JovstatExport::ExportCodeText(notAFolder), "The output folder cannot be opened: Not a directory");
    EXPECT_FALSE(std::filesystem::exists(fixture.Folder / "good.dat"));
}

TEST(ExportFixedFormat, AReadOnlyFolderFailsTheExportWithNoWriteAccess)
{
    Testing::TFixedFormatFixture fixture;
    // Root writes into folders without write permission, but not into sysfs.
    std::string folder = "/sys";
    if (::geteuid() != 0) {
        folder = fixture.Folder / "ro";
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    } else if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no folder that root cannot write into";
    }
    for (const bool sas : {false, true}) {
        EXPORT_FIXEDFORMAT data(folder + "/out.dat", &fixture.Dataset, false, "", false, "", "", 0, "", "");
        EXPECT_EQ(data.Export(), 35);
        // The data file can be made, its command file cannot.
        EXPORT_FIXEDFORMAT program(fixture.Folder / "out.dat", &fixture.Dataset, !sas, folder + "/out.sps", sas,
                                   folder + "/out.sas", "", 0, "", "");
        EXPECT_EQ(program.Export(), 35) << sas;
    }
}

namespace {

// The files of the folder and their bytes, the fixture's dataset aside.
std::map<std::string, std::string> FolderFiles(const std::string& Folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        if (entry.path().filename() != "data.jovs")
            files[entry.path().filename().string()] = Testing::ReadWholeFile(entry.path().string());
    return files;
}

} // namespace

TEST(ExportFixedFormat, AFullDiskLeavesNoNewFileAndEveryOlderOneAsItWas)
{
    // 60 bytes stop the command files; 1200 take them but not the data lines of 2000 cases.
    // The command files were once written first and stayed, describing other columns than an
    // older data file beside them.
    Testing::TFixedFormatFixture fixture;
    fixture.Dataset.AddCases(2000, true);
    const std::string folder = fixture.Folder / "";
    auto exportAll = [&fixture] {
        EXPORT_FIXEDFORMAT exporter(fixture.Folder / "out.dat", &fixture.Dataset, true, "", true, "", "", 0, "", "");
        return exporter.Export();
    };
    for (const bool older : {false, true}) {
        if (older)
            for (const char* name : {"out.dat", "out.sps", "out.sas"})
                Testing::WriteWholeFile(fixture.Folder / name, std::string("older ") + name);
        const auto before = FolderFiles(folder);
        for (const std::int64_t limit : {60, 1200})
            Testing::RunWithFileSizeLimit(limit, [&]() -> std::string {
                const std::string run = "limit " + std::to_string(limit) + (older ? " over older files" : "");
                if (const std::int32_t result = exportAll(); result != JovstatExport::WriteFailureCode(EFBIG))
                    return run + ": result " + std::to_string(result);
                return FolderFiles(folder) == before ? std::string() : run + ": the folder changed";
            });
    }
    // Once it succeeds, all three are new.
    ASSERT_EQ(exportAll(), 0);
    const auto after = FolderFiles(folder);
    ASSERT_EQ(after.size(), 3u);
    for (const auto& [name, bytes] : after)
        EXPECT_EQ(bytes.find("older"), std::string::npos) << name;
}

TEST(ExportFixedFormat, AUserMissingValueWithItsDecimalsWidensItsField)
{
    // The width pass measures 9999 as four characters; with the two implied decimals the data
    // file writes six.
    Testing::TFixedFormatFixture fixture;
    Jovstat::TNumericVariable& n = fixture.Dataset.GetNumericVariable("n");
    n.SetMissing(0, {Jovstat::TMissing::VALUE, 9999});
    n.SetValue(2, 9999);
    EXPORT_FIXEDFORMAT exporter(fixture.Folder / "out.dat", &fixture.Dataset, true, "", false, "", "", 0, "a s d n", "");
    ASSERT_EQ(exporter.Export(), 0);
    EXPECT_EQ(exporter.GetRecordLength(), 24);
    const std::string data = Testing::ReadWholeFile(fixture.Folder / "out.dat");
    EXPECT_EQ(data.substr(2 * 26, 26), std::string(18, ' ') + "999900\r\n");
    EXPECT_NE(Testing::ReadWholeFile(fixture.Folder / "out.sps").find("  n 19-24 (2)."), std::string::npos);
}

// A labelled category beyond the values widens the field as the values do; a value that no
// field holds is still written as '#', and the report of the export names it.
TEST(ExportFixedFormat, FieldsHoldTheCategoriesAndTheReportNamesAValueNoFieldHolds)
{
    Testing::TFixedFormatFixture fixture;
    Jovstat::TNumericVariable& a = fixture.Dataset.GetNumericVariable("a");
    Jovstat::TCategories categories;
    Jovstat::TCategory category("-12345");
    category.SetLabel("refused");
    categories.Add(category);
    a.SetCategories(categories);
    Jovstat::TNumericVariable& n = fixture.Dataset.GetNumericVariable("n");
    n.SetValue(2, std::numeric_limits<double>::infinity());
    n.SetValue(3, -std::numeric_limits<double>::infinity());
    EXPORT_FIXEDFORMAT exporter(fixture.Folder / "out.dat", &fixture.Dataset, true, "", false, "", "", 0, "a n", "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string data = Testing::ReadWholeFile(fixture.Folder / "out.dat");
    // An infinite value hides the widest finite one: n takes the widest field.
    EXPECT_EQ(data.substr(0, 3 * 48),
              "     1" + std::string(37, ' ') + "314\r\n  1234" + std::string(37, ' ') + "000\r\n      " +
                  std::string(40, '#') + "\r\n")
        << data;
    EXPECT_NE(Testing::ReadWholeFile(fixture.Folder / "out.sps").find("     -12345  'refused'\r\n"), std::string::npos);
    EXPECT_EQ(exporter.GetLeftOut(), "Values too wide for their columns, written as '#':\n  n: inf and 1 more\n");
    EXPECT_EQ(data.substr(data.size() - 8), "100000\r\n") << data;
}

// A field given more decimals to keep its valid values apart from its missing codes: the
// command files read it with them, the print format keeps the variable's own. Where no count of
// decimals tells a valid value from a code, it keeps its own and the report names the value.
TEST(ExportFixedFormat, MoreDecimalsKeepValidValuesApartFromMissingCodesAndTheReportNamesThoseTheyCannot)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
    dataset.AddCases(3, true);
    using Jovstat::TNewVarInfo;
    dataset.AddVariables({TNewVarInfo("score", TNewVarInfo::REAL), TNewVarInfo("hm", TNewVarInfo::REAL),
                          TNewVarInfo("hmi", TNewVarInfo::REAL), TNewVarInfo("x", TNewVarInfo::REAL)},
                         true);
    const auto set = [&dataset](const char* Name, std::int32_t Decimals, bool Implied, std::vector<double> Values,
                                const Jovstat::TMissing& Missing) {
        Jovstat::TNumericVariable& variable = dataset.GetNumericVariable(Name);
        variable.SetDecimals(Decimals);
        variable.SetImplicitDecimals(Implied);
        variable.SetWidth(1);
        variable.SetValues(Values);
        variable.SetMissing(0, Missing);
    };
    const double afterTenth = std::nextafter(0.1, 1.0);
    set("score", 0, false, {97.6, 98, 5}, {Jovstat::TMissing::VALUE_THRU_HI, 98});
    set("hm", 1, false, {9.9, 9.95, 1}, {Jovstat::TMissing::VALUE, 9.95});
    set("hmi", 1, true, {9.9, 9.95, 1}, {Jovstat::TMissing::VALUE, 9.95});
    set("x", 1, false, {0.1, afterTenth, 0.1}, {Jovstat::TMissing::VALUE, afterTenth});
    EXPORT_FIXEDFORMAT exporter(folder / "out.dat", &dataset, true, "", true, "", "", 0, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    EXPECT_EQ(Testing::ReadWholeFile(folder / "out.dat"), "97.69.909900.1\r\n98.09.959950.1\r\n 5.01.001000.1\r\n");
    const std::string sps = Testing::ReadWholeFile(folder / "out.sps");
    EXPECT_NE(sps.find("  score 1-4  hm 5-8  hmi 9-11 (2)  x 12-14.\r\n"
                       "FORMATS\r\n   hm  (F4.1)\r\n / hmi  (F3.1)\r\n / x  (F3.1)\r\n.\r\n"),
              std::string::npos)
        << sps;
    EXPECT_NE(sps.find("  score  (98.0 THRU HI) /\r\n  hm  (9.95) /\r\n  hmi  (9.95) /\r\n  x  (0.1)\r\n"),
              std::string::npos)
        << sps;
    const std::string sas = Testing::ReadWholeFile(folder / "out.sas");
    EXPECT_NE(sas.find("  score 1-4  hm 5-8  hmi 9-11 .2  x 12-14 ;"), std::string::npos) << sas;
    EXPECT_NE(sas.find("  IF  hm = 9.95  THEN  hm = .A ;"), std::string::npos) << sas;
    EXPECT_EQ(exporter.GetLeftOut(), "Valid values written as the text of a missing value, which readers of the "
                                     "command files take for missing:\n  x: 0.1 and 1 more\n");
}
