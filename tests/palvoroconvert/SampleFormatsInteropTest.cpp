// Both datasets of the sample exported by study-export --format as the browser exports them (one
// entry point each): portable file, dBase table and DIF file, read back by pspp-convert, dbfread
// (code page 850) and a DIF reader of the public description. Every value must come back as the
// converted dataset holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "core/Date.h"
#include "core/Memory.h"
#include "core/Progress.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/JovstatExport.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/DifReader.h"
#include "tests/jovstatexport/NativeReading.h"

using Testing::Quoted;

namespace {

std::vector<std::string> Split(const std::string& Line, char Separator)
{
    // Starting with one empty field makes the count the number of separators plus one, even for an
    // empty line or a separator at the end. The check against the number of variables relies on
    // that.
    std::vector<std::string> fields(1);
    for (const char c : Line) {
        if (c == Separator)
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

std::string RightTrimmed(std::string Text)
{
    // If the text is empty or all blanks, the search gives npos, and npos + 1 wraps round to 0, so
    // everything is erased. Tabs and line breaks are kept.
    Text.erase(Text.find_last_not_of(' ') + 1);
    return Text;
}

std::string LineBreaksAsBlanks(std::string Text)
{
    // Each byte is replaced by itself, so "\r\n" becomes two blanks and the length stays the same.
    // A later cut falls on the same byte as it would in the original text.
    for (char& c : Text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return Text;
}

// One dataset of the sample, converted, with each variable's kind and field width.
class TSampleDataset {
public:
    // The study stays in the language it opens with, just as Export passes no language to the
    // tool. The conversion is checked with EXPECT because gtest's ASSERT macros can't be used in a
    // constructor.
    explicit TSampleDataset(int ID)
    {
        Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
        const FileUtils::TFileName file(MFolder / "converted.jovs");
        const Memory::TShared<Progress::TProgress> progress(new Progress::TProgress);
        EXPECT_EQ(PalvoroConvert::ConvertDataset(study, ID, file, progress), PalvoroConvert::TConversionResult::WRITTEN);
        MDataset = std::make_unique<Jovstat::TDataset>(file, true);
    }
    Jovstat::TDataset& Dataset() { return *MDataset; }
    // Gives the path of a file in this sample's scratch folder, so that what a test writes lies
    // beside the converted dataset and goes with it.
    std::string operator/(const std::string& Name) const { return MFolder / Name; }

    std::int32_t Variables() const { return MDataset->GetVariableCount(); }
    std::int32_t Cases() const { return MDataset->GetCaseCount(); }
    Jovstat::TVariable::TType Kind(std::int32_t i) const { return MDataset->GetVariableType(i); }
    // The field width of a text: the fixed length; an open answer is as long as its longest
    // value, whatever width the study records.
    std::size_t Width(std::int32_t i)
    {
        if (Kind(i) == Jovstat::TVariable::FIXEDSTRING)
            return static_cast<std::size_t>(MDataset->GetFixedStringVariable(i).GetLength());
        // As a length for substr, npos means the whole text, so Text needs no special case for
        // open answers.
        return std::string::npos;
    }
    // The report of the texts a format that holds Limit bytes cuts, as the export gives it.
    std::string CutReport(std::size_t Limit)
    {
        // Export compares this with the tool's output character by character, so wording, blanks
        // and plurals all count. With Limit 255 and texts of 10, 260 and 300 bytes, a variable is
        // reported as "2 cases cut to 255 bytes, the longest 300 bytes".
        std::string lines;
        for (std::int32_t i = 0; i < Variables(); ++i) {
            const bool fixed = Kind(i) == Jovstat::TVariable::FIXEDSTRING;
            // A fixed string no wider than Limit can't be cut, so its cases needn't be read.
            // Numbers and dates are passed over as well.
            if (Kind(i) != Jovstat::TVariable::DYNAMICSTRING && !(fixed && Width(i) > Limit))
                continue;
            std::size_t longest = 0;
            std::int32_t cut = 0;
            for (std::int32_t c = 0; c < Cases(); ++c) {
                // The length is counted in bytes of the ANSI code page, as Text returns it, not in
                // UTF-8, where an accented letter takes more than one byte.
                const std::size_t length = Text(i, c).size();
                longest = std::max(longest, length);
                cut += length > Limit ? 1 : 0;
            }
            if (cut > 0)
                lines += "  " + MDataset->GetVariable(i).GetName() + ": " + std::to_string(cut) +
                         (cut == 1 ? " case" : " cases") + " cut to " + std::to_string(Limit) + " bytes, the longest " +
                         std::to_string(longest) + " bytes\n";
        }
        // Without cuts the report is empty and has no heading, since the tool is then expected to
        // say nothing.
        return lines.empty() ? lines : "Texts longer than the file holds, cut:\n" + lines;
    }
    // The report of the texts a format writes changed: under Heading, the cases of each text
    // variable whose first Limit bytes hold a byte that Changes picks.
    std::string ChangedReport(const std::string& Heading, std::size_t Limit, bool (*Changes)(unsigned char))
    {
        std::string lines;
        for (std::int32_t i = 0; i < Variables(); ++i) {
            if (Kind(i) != Jovstat::TVariable::DYNAMICSTRING && Kind(i) != Jovstat::TVariable::FIXEDSTRING)
                continue;
            std::int32_t changed = 0;
            for (std::int32_t c = 0; c < Cases(); ++c) {
                // Only the bytes that remain after the cut count: with Limit 255, a line break at
                // byte 300 isn't reported.
                const std::string text = Text(i, c).substr(0, Limit);
                // A case adds one however many such bytes its text holds. Changes gets an unsigned
                // char because a plain char may be negative for bytes above 0x7F and would then
                // pass for a control character.
                changed += std::any_of(text.begin(), text.end(), [&](char ch) { return Changes(static_cast<unsigned char>(ch)); }) ? 1 : 0;
            }
            if (changed > 0)
                lines += "  " + MDataset->GetVariable(i).GetName() + ": " + std::to_string(changed) +
                         (changed == 1 ? " case\n" : " cases\n");
        }
        return lines.empty() ? lines : Heading + lines;
    }
    double Number(std::int32_t i, std::int32_t c) { return MDataset->GetNumericVariable(i).GetValue(c); }
    Utils::TDate Date(std::int32_t i, std::int32_t c) { return MDataset->GetDateVariable(i).GetValue(c); }
    // The text in the ANSI code page, as the writers take it, cut to Width.
    std::string Text(std::int32_t i, std::int32_t c)
    {
        // Call this only for text variables: any kind but FIXEDSTRING is read as a dynamic string.
        const std::string utf8 = Kind(i) == Jovstat::TVariable::FIXEDSTRING ? MDataset->GetFixedStringVariable(i).GetValue(c)
                                                                          : MDataset->GetDynamicStringVariable(i).GetValue(c);
        // Converted first and cut afterwards, because the width counts ANSI bytes. Cutting the
        // UTF-8 text could split a character and would make the text too short.
        return Unicode::UTF8ToAnsi(utf8).substr(0, Width(i));
    }

private:
    // Declared before the dataset opened from a file in it, so the folder is destroyed last.
    Testing::TScratchFolder MFolder;
    std::unique_ptr<Jovstat::TDataset> MDataset;
};

// These headings are part of the output Export expects, so they must equal the tool's wording to
// the letter.
const std::string LineBreaks = "Line breaks inside texts, written as blanks:\n";
const std::string ControlCharacters = "Control characters inside texts (line breaks, tabs and others), written as blanks:\n";
bool IsLineBreak(unsigned char C) { return C == '\r' || C == '\n'; }
bool IsControl(unsigned char C) { return C < 0x20 || C == 0x7F; }

// The relative part allows for digits lost in writing numbers as text, the fixed part for values
// at or near zero. For 1000000 the tolerance is about 0.000001, for 0 it is 0.000000001.
bool Near(double Read, double Value) { return std::fabs(Read - Value) <= std::fabs(Value) * 1e-12 + 1e-9; }

// The parameter is the ID of the dataset, used both for the conversion in TSampleDataset and for
// the tool's --dataset option, so both sides show the same data.
class SampleFormatsInteropTest : public ::testing::TestWithParam<int> {
protected:
    // The file the format's entry point writes; its temporary file is gone afterwards.
    // Limit: the bytes a text of the format holds, whose cuts the export names; Changed: the
    // report of the texts it writes changed, named before the cuts.
    std::string Export(TSampleDataset& Sample, const std::string& Format, std::size_t Limit = std::string::npos,
                       const std::string& Changed = "")
    {
        // The tool gets a temp folder of its own, empty at the start, so anything it leaves behind
        // shows in the check below.
        const std::string temp = Sample / "temp";
        std::filesystem::create_directory(temp);
        const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(PALVORO_DEMO_STUDY) +
                                                   " --dataset " + std::to_string(GetParam()) + " --format " + Format +
                                                   " --temp " + Quoted(temp) + " " + Quoted(Sample / "s.out"));
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        // The whole output has to match, so an unexpected message fails the test as much as a
        // missing report does. Without a Limit no cuts are expected.
        EXPECT_EQ(run.Output, Changed + (Limit == std::string::npos ? std::string() : Sample.CutReport(Limit)));
        EXPECT_TRUE(std::filesystem::is_empty(temp));
        // The tool is given "s.out" but the result is looked for under the format's extension,
        // such as "s.por".
        return Sample / ("s." + Format);
    }
};

TEST_P(SampleFormatsInteropTest, PsppConvertReadsThePortableFile)
{
    TSampleDataset sample(GetParam());
    // Changed bytes are looked for within the same 255 that the format keeps.
    const std::string out = Export(sample, "por", 255, sample.ChangedReport(ControlCharacters, 255, IsControl));
    const Testing::TRun run = Testing::RunReader("pspp-convert " + Quoted(out) + " " + Quoted(sample / "s.csv"));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output, "");
    // pspp takes the dictionary without a warning.
    Testing::WriteWholeFile(sample / "d.sps", "IMPORT FILE=" + Quoted(out) + ".\nDISPLAY DICTIONARY.\n");
    const Testing::TRun dictionary = Testing::RunReader("pspp " + Quoted(sample / "d.sps") + " -o " + Quoted(sample / "d.csv"));
    EXPECT_EQ(dictionary.ExitCode, 0) << dictionary.Output;
    // The words are searched for in the output besides the exit code, so a warning fails the test
    // even if pspp ends with 0.
    EXPECT_EQ(dictionary.Output.find("warning:"), std::string::npos) << dictionary.Output;
    EXPECT_EQ(dictionary.Output.find("error:"), std::string::npos) << dictionary.Output;
    const auto rows = Testing::ReadCsvRows(Testing::ReadWholeFile(sample / "s.csv"));
    // The first row holds the variable names, hence one row more than there are cases, and case c
    // in row c + 1.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(sample.Cases()) + 1);
    int differences = 0;
    // Reading stops after the case in which the tenth difference turns up, and no more than ten
    // are printed, so a file that is wrong throughout doesn't flood the log.
    for (std::int32_t c = 0; c < sample.Cases() && differences < 10; ++c) {
        const auto& row = rows[static_cast<std::size_t>(c) + 1];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(sample.Variables()));
        for (std::int32_t i = 0; i < sample.Variables(); ++i) {
            const std::string& read = row[static_cast<std::size_t>(i)];
            std::string expected;
            bool same = true;
            switch (sample.Kind(i)) {
            case Jovstat::TVariable::NUMERIC: {
                const double value = sample.Number(i, c);
                double number = 0;
                // A system-missing number comes back as a single blank, which is tested before the
                // text is read as a number.
                same = Jovstat::IsSysMiss(value) ? read == " "
                                                 : TypeConversion::TryStringToDouble(read, number) && Near(number, value);
                expected = TypeConversion::DoubleToString(value);
                break;
            }
            case Jovstat::TVariable::DATE: {
                const Utils::TDate date = sample.Date(i, c);
                // A date without a year stays a single blank. Otherwise a missing month or day
                // counts as 1, so a date with only the year 1999 is expected as "01/01/1999".
                char text[16] = " ";
                if (date.HasYear())
                    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.HasMonth() ? date.GetMonth() : 1,
                                  date.HasDay() ? date.GetDay() : 1, date.GetYear());
                expected = text;
                same = read == expected;
                break;
            }
            default: {
                // The portable file's table holds printable ASCII only.
                expected = sample.Text(i, c).substr(0, 255);
                // A tab becomes a blank and an accented letter such as byte 0xE6 a question mark.
                // The comparison needs unsigned values, or such letters could count as below 0x20.
                for (char& ch : expected)
                    ch = static_cast<unsigned char>(ch) < 0x20 ? ' ' : static_cast<unsigned char>(ch) >= 0x7F ? '?' : ch;
                // Trimmed after the replacement, because a line break at the end has become a
                // blank by then.
                expected = RightTrimmed(expected);
                same = read == expected;
            }
            }
            if (!same && ++differences <= 10)
                ADD_FAILURE() << "case " << c << " variable " << i << ": read '" << read << "', expected '" << expected << "'";
        }
    }
}

TEST_P(SampleFormatsInteropTest, DbfreadReadsTheTable)
{
    TSampleDataset sample(GetParam());
    const std::string out = Export(sample, "dbf", 255, sample.ChangedReport(LineBreaks, 255, IsLineBreak));
    const std::string script = sample / "read.py";
    // Texts as their code page 850 bytes in hex, numbers as repr, an empty field as "-".
    Testing::WriteWholeFile(script, "import sys, dbfread\n"
                                    "t = dbfread.DBF(sys.argv[1], encoding='cp850')\n"
                                    "def show(v):\n"
                                    "    if v is None: return '-'\n"
                                    "    if isinstance(v, str): return 'S' + v.encode('cp850').hex()\n"
                                    "    return 'F' + repr(float(v))\n"
                                    "for r in t: print('\\t'.join(show(v) for v in r.values()))\n");
    const Testing::TRun run = Testing::RunReader("/usr/bin/python3 " + Quoted(script) + " " + Quoted(out));
    ASSERT_EQ(run.ExitCode, 0) << run.Output.substr(0, 2000);
    std::istringstream lines(run.Output);
    std::string line;
    std::int32_t c = 0;
    int differences = 0;
    // Here c counts the lines read. The loop also ends early once ten differences are found.
    for (; std::getline(lines, line) && differences < 10; ++c) {
        const auto fields = Split(line, '\t');
        ASSERT_EQ(fields.size(), static_cast<std::size_t>(sample.Variables())) << line;
        for (std::int32_t i = 0; i < sample.Variables(); ++i) {
            const std::string& read = fields[static_cast<std::size_t>(i)];
            std::string expected;
            bool same = true;
            if (sample.Kind(i) == Jovstat::TVariable::NUMERIC) {
                const double value = sample.Number(i, c);
                double number = 0;
                const std::int32_t decimals = sample.Dataset().GetNumericVariable(i).GetDecimals();
                // The table holds a number rounded to the variable's decimals, so it may be off by
                // half a unit of the last one: 0.005 for two decimals. The clamp keeps a negative
                // or huge count of decimals within 0 to 16.
                const double step = 0.5 * std::pow(10.0, -std::clamp(decimals, 0, 16));
                // An empty field stands for system-missing. A text, marked S, isn't accepted for a
                // number even if its digits would fit.
                same = Jovstat::IsSysMiss(value) ? read == "-"
                                                 : read[0] == 'F' && TypeConversion::TryStringToDouble(read.substr(1), number) &&
                                                       std::fabs(number - value) <= step + std::fabs(value) * 1e-12;
                expected = TypeConversion::DoubleToString(value);
            } else {
                // Dates are expected as text too, in the form ToString gives. In other texts the
                // line breaks are replaced before the cut, which moves no byte.
                std::string text = sample.Kind(i) == Jovstat::TVariable::DATE ? sample.Date(i, c).ToString()
                                                                              : LineBreaksAsBlanks(sample.Text(i, c)).substr(0, 255);
                // Trimmed because the comparison ignores blanks at the end, then moved from the
                // ANSI to the OEM code page, in which the script reports its bytes.
                text = AnsiToOem(RightTrimmed(text));
                std::ostringstream hex;
                // Unsigned, so that both halves of a byte are indexes from 0 to 15: 0xE6 gives
                // "e6". A negative char would index outside the digits.
                for (const unsigned char ch : text)
                    hex << "0123456789abcdef"[ch >> 4] << "0123456789abcdef"[ch & 15];
                expected = "S" + hex.str();
                same = read == expected;
            }
            if (!same && ++differences <= 10)
                ADD_FAILURE() << "case " << c << " variable " << i << ": read " << read << ", expected " << expected;
        }
    }
    // After an early stop c is smaller than the number of cases for that reason alone, so the
    // count is checked only if all lines were read.
    if (differences == 0) {
        EXPECT_EQ(c, sample.Cases());
    }
}

TEST_P(SampleFormatsInteropTest, ADifReaderReadsTheFile)
{
    TSampleDataset sample(GetParam());
    // No limit is passed, so texts are expected in full and without any report of cuts.
    const std::string out = Export(sample, "dif", std::string::npos, sample.ChangedReport(LineBreaks, std::string::npos, IsLineBreak));
    const Testing::TDifFile file = Testing::ReadDif(Testing::ReadWholeFile(out));
    ASSERT_EQ(file.Error, "");
    // In DIF a vector is a variable and a tuple is a case.
    EXPECT_EQ(file.Count("VECTORS"), sample.Variables());
    ASSERT_EQ(file.Count("TUPLES"), sample.Cases());
    ASSERT_EQ(file.Tuples.size(), static_cast<std::size_t>(sample.Cases()));
    int differences = 0;
    for (std::int32_t c = 0; c < sample.Cases() && differences < 10; ++c) {
        const auto& tuple = file.Tuples[static_cast<std::size_t>(c)];
        ASSERT_EQ(tuple.size(), static_cast<std::size_t>(sample.Variables()));
        for (std::int32_t i = 0; i < sample.Variables(); ++i) {
            const Testing::TDifFile::TCell& cell = tuple[static_cast<std::size_t>(i)];
            bool same = true;
            if (sample.Kind(i) == Jovstat::TVariable::NUMERIC) {
                const double value = sample.Number(i, c);
                // A missing number is a cell without a value. The type of the cell is checked
                // before std::get, which would throw on another type.
                same = Jovstat::IsSysMiss(value) ? std::holds_alternative<std::monostate>(cell)
                                                 : std::holds_alternative<double>(cell) && Near(std::get<double>(cell), value);
            } else {
                // Neither trimmed nor cut, unlike in the other two formats: blanks at the end have
                // to come back as well.
                const std::string text = sample.Kind(i) == Jovstat::TVariable::DATE ? sample.Date(i, c).ToString()
                                                                                    : AnsiToOem(LineBreaksAsBlanks(sample.Text(i, c)));
                same = std::holds_alternative<std::string>(cell) && std::get<std::string>(cell) == text;
            }
            if (!same && ++differences <= 10)
                ADD_FAILURE() << "case " << c << " variable " << i;
        }
    }
}

// The native set's codes stand for the texts; their labels hold 255 bytes, and the export names
// the cut as the formats that hold the texts do.
TEST_P(SampleFormatsInteropTest, TheNativeSetNamesTheLabelsItCuts)
{
    TSampleDataset sample(GetParam());
    // The returned path isn't needed, because Read takes the name without an extension. The call
    // still checks the exit code and the report of cuts.
    Export(sample, "jsf", 255);
    const Testing::TNativeSet set = Testing::TNativeSet::Read(sample / "s");
    ASSERT_EQ(set.Variables.size(), static_cast<std::size_t>(sample.Variables()));
    int differences = 0;
    for (std::int32_t i = 0; i < sample.Variables() && differences < 10; ++i) {
        // Only open answers are compared here, the variables whose texts are turned into codes
        // with labels.
        if (sample.Kind(i) != Jovstat::TVariable::DYNAMICSTRING)
            continue;
        const Testing::TNativeVariable& variable = set.Variables[static_cast<std::size_t>(i)];
        // Keyed by the code itself, so a case finds its text through an exact match of the double.
        std::map<double, std::string> labels;
        for (const Testing::TNativeLabel& label : variable.Labels)
            labels[label.Value] = label.Label;
        ASSERT_EQ(variable.Values.size(), static_cast<std::size_t>(sample.Cases()));
        for (std::int32_t c = 0; c < sample.Cases() && differences < 10; ++c) {
            // Trimmed before the cut, so blanks at the start don't use up any of the 255 bytes:
            // three blanks and 255 letters keep all the letters.
            const std::string text = TrimWhiteSpace(sample.Text(i, c)).substr(0, 255);
            const double code = variable.Values[static_cast<std::size_t>(c)];
            const auto found = labels.find(code);
            // A code without a label reads as an empty text, which is right only where the answer
            // itself is empty.
            const std::string read = found == labels.end() ? std::string() : found->second;
            if (read != text && ++differences <= 10)
                ADD_FAILURE() << "case " << c << " variable " << i << ": label '" << read << "', expected '" << text << "'";
        }
    }
}

TEST(SampleFormatsTest, AnOutputThatCannotBeMadeIsTheBrowsersMessage)
{
    Testing::TScratchFolder folder;
    for (const std::string format : {"por", "dbf", "dif"}) {
        // The folder "missing" is never made, so the output file can't be created, while the
        // study, the dataset and the temp folder are all in order.
        const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(PALVORO_DEMO_STUDY) +
                                                   " --dataset 2 --format " + format + " --temp " + Quoted(folder / "") +
                                                   " " + Quoted(folder / "missing/s.out"));
        EXPECT_EQ(run.ExitCode, 1) << format;
        // The message is searched for within the output, so other text may stand around it, but
        // its line break and wording have to match.
        EXPECT_NE(run.Output.find("Export failed. The export routine returned the following error:\nDirectory not found."),
                  std::string::npos)
            << format << ": " << run.Output;
    }
}

// These are the study's dataset IDs, not indexes.
INSTANTIATE_TEST_SUITE_P(BothDatasets, SampleFormatsInteropTest, ::testing::Values(1, 2));

} // namespace
