// The delimited-text and native-set exports of one mixed dataset, byte for byte against stored
// files (the native set's binary files as hex dumps), so a faster writer cannot change a single
// output byte. PALVORO_UPDATE_GOLDEN=1 writes
// the stored files anew from the current writers (check the diff before committing them).
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Date.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/ExportTextData.h"
#include "jovstatexport/JovstatExportJov.h"
#include "tests/fileutils/TestSupport.h"

namespace {

using Jovstat::TNewVarInfo;

const std::string GoldenFolder = PALVORO_SOURCE_DIR "/tests/jovstatexport/golden/";
constexpr std::int32_t Cases = 300;

// Numbers of every storage range with user and system missing, fixed strings with raw ANSI bytes,
// blanks and characters a reader trips on, dynamic UTF-8 texts up to a long one, and full,
// partial and empty dates.
struct TMixedDataset {
    Testing::TScratchFolder Folder;
    Jovstat::TDataset Dataset{FileUtils::TFileName(Folder / "mixed.jovs"), 1};

    TMixedDataset()
    {
        TNewVarInfo code("code", TNewVarInfo::FIXEDSTRING);
        code.FixedStringLength = 6;
        Dataset.AddCases(Cases, true);
        Dataset.AddVariables({TNewVarInfo("small", TNewVarInfo::REAL), TNewVarInfo("big", TNewVarInfo::REAL),
                              TNewVarInfo("frac", TNewVarInfo::REAL), TNewVarInfo("miss", TNewVarInfo::REAL), code,
                              TNewVarInfo("note", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("when", TNewVarInfo::DATE)},
                             true);
        std::vector<double> small(Cases), big(Cases), frac(Cases), miss(Cases);
        for (std::int32_t c = 0; c < Cases; ++c) {
            small[c] = c % 7 == 3 ? DBL_MAX : c % 200;
            big[c] = double((std::int64_t(c) * 104729) % 5000000 - 2000000);
            frac[c] = c % 11 == 0 ? DBL_MAX : c * 0.37 - 20;
            miss[c] = c % 100;
        }
        Dataset.GetNumericVariable("small").SetValues(small);
        Dataset.GetNumericVariable("big").SetValues(big);
        Dataset.GetNumericVariable("frac").SetValues(frac);
        Dataset.GetNumericVariable("frac").SetDecimals(2);
        Dataset.GetNumericVariable("frac").SetLabel("A fraction");
        Jovstat::TNumericVariable& m = Dataset.GetNumericVariable("miss");
        m.SetValues(miss);
        Jovstat::TMissing missing;
        missing.Type = Jovstat::TMissing::VALUE;
        missing.Value = 99;
        m.SetMissing(0, missing);
        Jovstat::TCategories categories;
        categories.Add(Jovstat::TCategory(1, "one"));
        categories.Add(Jovstat::TCategory(99, "not given"));
        m.SetCategories(categories);

        const char* const codes[] = {"ab", "", "  lead", "q\"t", "x\ty", "zz", "\xf8re", "a;b", "ab", "Z"};
        const char* const notes[] = {"hello", "tab\there", "", "semi; colon", "line\r\nbreak", "\xc3\xb8re \xc3\x86\xc3\x98",
                                     "say \"hi\"", "  padded  ", "hello", "new\nline"};
        const std::string longNote(300, 'w');
        Jovstat::TStringMissing textMissing;
        textMissing.Type = Jovstat::TMissing::VALUE;
        textMissing.Value = "zz";
        Dataset.GetFixedStringVariable("code").SetMissing(0, textMissing);
        for (std::int32_t c = 0; c < Cases; ++c) {
            Dataset.GetFixedStringVariable("code").SetValue(c, codes[c % 10]);
            Dataset.GetDynamicStringVariable("note").SetValue(c, c % 37 == 5 ? longNote : std::string(notes[(c * 3) % 10]));
            Utils::TDate day;
            if (c % 9 == 1)
                day.SetYear(1990 + c % 30);
            else if (c % 9 == 2) {
                day.SetYear(2001);
                day.SetMonth(1 + c % 12);
            } else if (c % 9 != 0)
                day.Set(1950 + c % 70, 1 + c % 12, 1 + c % 28);
            Dataset.GetDateVariable("when").SetValue(c, day);
        }
    }
};

std::string ReadFile(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary files are stored as text, so that a change to them reads in a diff: 16 bytes a line,
// "OFFSET: HH HH ...", the offset in eight hexadecimal digits.
std::string HexDump(const std::string& Bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t line = 0; line < Bytes.size(); line += 16) {
        for (int shift = 28; shift >= 0; shift -= 4)
            text += digits[(line >> shift) & 15];
        text += ':';
        for (std::size_t i = line; i < Bytes.size() && i < line + 16; ++i) {
            const auto byte = static_cast<unsigned char>(Bytes[i]);
            text += ' ';
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        text += '\n';
    }
    return text;
}

// The written file against its stored copy (a text file as it is, a binary one as its hex dump);
// with PALVORO_UPDATE_GOLDEN set, stores it instead.
void ExpectSameBytes(const std::string& Written, const std::string& Golden, bool Binary = false)
{
    const std::string bytes = Binary ? HexDump(ReadFile(Written)) : ReadFile(Written);
    const std::string stored = Binary ? Golden + ".hex" : Golden;
    ASSERT_FALSE(bytes.empty()) << Written;
    if (const char* update = std::getenv("PALVORO_UPDATE_GOLDEN"); update && *update == '1') {
        std::filesystem::create_directories(GoldenFolder);
        std::ofstream(GoldenFolder + stored, std::ios::binary) << bytes;
        return;
    }
    const std::string expected = ReadFile(GoldenFolder + stored);
    ASSERT_FALSE(expected.empty()) << "no stored " << stored;
    std::size_t at = 0;
    while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
        ++at;
    const std::size_t lineStart = bytes.rfind('\n', at == 0 ? 0 : at - 1);
    EXPECT_TRUE(at == bytes.size() && at == expected.size())
        << stored << ": " << bytes.size() << " characters written, " << expected.size()
        << " stored, first difference at " << at
        << (Binary ? " in the line " + bytes.substr(lineStart == std::string::npos ? 0 : lineStart + 1, 57) : "");
}

TEST(ExportBytes, DelimitedTextKeepsItsBytes)
{
    TMixedDataset data;
    struct TRun {
        const char* Delimiter;
        std::int32_t Flags;
        const char* Golden;
    };
    const TRun runs[] = {
        {"\t", JovstatExport::EXPORT_TEXTDATA::NameRowFlag | JovstatExport::EXPORT_TEXTDATA::LabelRowFlag, "mixed-tab.txt"},
        {"; ", 0, "mixed-semicolon.txt"},
        {"", 0, "mixed-nodelimiter.txt"},
    };
    for (const TRun& run : runs) {
        const std::string out = data.Folder / run.Golden;
        JovstatExport::EXPORT_TEXTDATA exporter(out, &data.Dataset, run.Delimiter, run.Flags, "", "");
        ASSERT_EQ(exporter.Export(), 0) << run.Golden;
        ExpectSameBytes(out, run.Golden);
    }
}

TEST(ExportBytes, NativeSetsKeepTheirBytes)
{
    TMixedDataset data;
    // Texts recoded into codes with labels, and texts kept as texts.
    for (const std::int32_t format : {9600, 9900}) {
        const std::string base = "mixed-" + std::to_string(format);
        JovstatExport::EXPORT_JOV exporter(data.Folder / (base + ".jsf"), &data.Dataset, 0, "", "", format);
        ASSERT_EQ(exporter.Export(), 0) << format;
        for (const char* extension : {".jsf", ".ind", ".dkm"})
            ExpectSameBytes(data.Folder / (base + extension), base + extension, true);
    }
}

} // namespace
