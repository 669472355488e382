// Portable files: the header, the dictionary records and the data as the file's lines carry
// them, and the failures every writer reports.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "jovstatexport/ExportDBase.h"
#include "jovstatexport/ExportDif.h"
#include "jovstatexport/ExportSpssPort.h"
#include "jovstatexport/WriteFailure.h"
#include "tests/jovstatexport/WriterTesting.h"

namespace {

using JovstatExport::EXPORT_SPSSPORT;

// The file's characters without its line ends, after checking that every line but the last
// holds 80 characters and the last one too, ending the data with Z.
std::string Unwrapped(const std::string& Bytes)
{
    std::string text;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = Bytes.find("\r\n", at);
        const std::string line = Bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        EXPECT_EQ(line.size(), 80u) << "line at " << at;
        text += line;
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    EXPECT_EQ(text.back(), 'Z');
    return text;
}

std::string ExportPortable(Testing::TCasesFixture& Data, const std::string& Variables)
{
    const std::string out = Data.Folder / "c.por";
    EXPORT_SPSSPORT writer(out, &Data.Dataset, 0, Variables, "");
    EXPECT_EQ(writer.Export(), 0);
    return Unwrapped(Testing::ReadWholeFile(out));
}

TEST(ExportSpssPortTest, HeaderAndTranslationTable)
{
    Testing::TCasesFixture data;
    Testing::SetFileTime(data.Dataset, data.Folder / "cases.jovs");
    const std::string text = ExportPortable(data, "q1");
    EXPECT_EQ(text.substr(0, 20), "\xC1\xE2\xC3\xC9\xC9\x40\xE2\xD7\xE2\xE2\x40\xD7\xD6\xD9\xE3\x40\xC6\xC9\xD3\xC5");
    EXPECT_EQ(text.substr(20, 20), std::string(20, '\x40'));
    EXPECT_EQ(text.substr(40, 160), "ASCII SPSS PORT FILE                    "
                                    "00000-0000-0000-0000--------------------"
                                    "!3#))0303300/240&),%00000000000000000000"
                                    "0200002'220'&)3000#000000000000000000000");
    EXPECT_EQ(text.substr(200, 256), JovstatExport::PortTranslationTable());
    const std::string product = "SPSSPORTA8/200903076/10111218/Jovstat+3Q/Jovstat generated portfile";
    EXPECT_EQ(text.substr(456, product.size()), product);
}

TEST(ExportSpssPortTest, TheVariableCountIsNotCutTo16Bits)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "wide.jovs"), 1);
    dataset.AddCases(1, true);
    std::vector<Jovstat::TNewVarInfo> variables;
    for (int i = 0; i < 32768; ++i)
        variables.emplace_back("v" + std::to_string(i), Jovstat::TNewVarInfo::REAL);
    dataset.AddVariables(variables, true);
    const std::string out = folder / "wide.por";
    EXPORT_SPSSPORT writer(out, &dataset, 0, "", "");
    ASSERT_EQ(writer.Export(), 0);
    const std::string text = Unwrapped(Testing::ReadWholeFile(out));
    const std::string product = "Jovstat generated portfile4";
    const std::size_t at = text.find(product);
    ASSERT_NE(at, std::string::npos);
    std::string count = JovstatExport::IntToBase30(32768) + "/";
    for (char& c : count)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text.substr(at + product.size(), count.size()), count);
}

TEST(ExportSpssPortTest, DictionaryRecords)
{
    Testing::TCasesFixture data;
    const std::string text = ExportPortable(data, "");
    const struct {
        const char* Record;
        const char* Says;
    } records[] = {
        {"46/5B/", "six variables, precision 11"},
        // A range before the discrete value: a reader refuses the other order.
        {"70/2/q15/8/2/5/8/2/A30/8-1/CK/Satisfied \"really\" ~", "numeric F8.2 with 90 THRU HI and -1"},
        {"78/2/s81/8/0/1/8/0/88/NA      ", "string A8 with its missing value padded to 8"},
        {"78F/4/long1/8F/0/1/8F/0/", "a 300-wide string declared 255 wide"},
        {"70/1/dK/B/0/K/B/0/", "date DATE11 (type 20)"},
        {"70/3/@by5/2/0/5/2/0/B7/9/80/", "reserved name; closed range first"},
        // The category "dk" is no number and is left out.
        {"D1/2/q12/1/C/Yes \"really\"2/4/No ~", "numeric value labels"},
        {"D1/2/s81/8/a       B/Label \"A\" ~", "string value labels padded to the width"},
    };
    for (const auto& r : records)
        EXPECT_NE(text.find(r.Record), std::string::npos) << r.Says << "\n" << text;
    EXPECT_EQ(text.find("D1/4/long"), std::string::npos);
}

TEST(ExportSpssPortTest, ValuesPaddedToTheirWidth)
{
    Testing::TCasesFixture data;
    const std::string text = ExportPortable(data, "");
    const std::size_t data0 = text.find("F1/8/abcdefgh8F/");
    ASSERT_NE(data0, std::string::npos) << text;
    Utils::TDate day;
    day.Set(2009, 3, 7);
    Utils::TDate year;
    year.SetYear(1999);
    auto number = [](double Value) { return JovstatExport::DoubleToBase30(Value, 11) + "/"; };
    // The 300-wide text is cut to the 255 the file holds; the other is as wide as its longest value.
    std::string expected = "F1/8/abcdefgh8F/" + std::string(255, 'z') + "H/" + "a long value here" +
                           number(TypeConversion::DateToSeconds(day)) + "1/";
    // A short string after a long one, an empty string, a year-only date.
    expected += "-1/8/x       8F/zzz" + std::string(252, ' ') + "H/" + std::string(17, ' ') +
                number(TypeConversion::DateToSeconds(year)) + "2/";
    // A line break inside a value; a date that is not set.
    expected += "35.F/8/NA      8F/zzz" + std::string(252, ' ') + "H/line break" + std::string(7, ' ') + "*." +
                number(1e300);
    EXPECT_EQ(text.substr(data0, expected.size()), expected);
    EXPECT_EQ(text.substr(data0 + expected.size()).find_first_not_of('Z'), std::string::npos);
}

TEST(ExportSpssPortTest, TheLastLineIsFilledWithZ)
{
    // Whatever column the data end in, the file ends with a full line; data that fill their
    // line exactly get one more line of Z.
    bool sawFullLine = false;
    for (int width = 1; width <= 80; ++width) {
        Testing::TScratchFolder folder;
        Jovstat::TDataset dataset(FileUtils::TFileName(folder / "z.jovs"), 1);
        Jovstat::TNewVarInfo info("s", Jovstat::TNewVarInfo::FIXEDSTRING);
        info.FixedStringLength = width;
        dataset.AddCases(1, true);
        dataset.AddVariables({info}, true);
        const std::string out = folder / "z.por";
        EXPORT_SPSSPORT writer(out, &dataset, 0, "", "");
        ASSERT_EQ(writer.Export(), 0);
        const std::string text = Unwrapped(Testing::ReadWholeFile(out));
        const std::size_t dataEnd = text.find_last_not_of('Z') + 1;
        const std::size_t zs = text.size() - dataEnd;
        EXPECT_EQ(zs, dataEnd % 80 == 0 ? 80 : 80 - dataEnd % 80) << width;
        sawFullLine = sawFullLine || dataEnd % 80 == 0;
    }
    EXPECT_TRUE(sawFullLine);
}

// Every writer: a folder without write access gives 35, a file-size limit its own reason (not
// the 12 of a full disk), and neither leaves a file behind.
template <typename TWriter>
std::int32_t RunWriter(Testing::TCasesFixture& Data, const std::string& Out, std::int32_t Flags)
{
    TWriter writer(Out, &Data.Dataset, Flags, "", "");
    return writer.Export();
}

TEST(ExportWritersTest, FailuresAreReported)
{
    using Runner = std::int32_t (*)(Testing::TCasesFixture&, const std::string&, std::int32_t);
    const struct {
        const char* Name;
        Runner Run;
        std::int32_t Flags;
    } writers[] = {{"por", RunWriter<EXPORT_SPSSPORT>, 0},
                   {"dbf", RunWriter<JovstatExport::EXPORT_DBASE>, 0x8000},
                   {"dif", RunWriter<JovstatExport::EXPORT_DIF>, 0}};
    for (const auto& w : writers) {
        Testing::TCasesFixture data;
        // The child runs as another user: the folder must be one that user reaches, so that
        // only the missing write access refuses the file.
        Testing::TScratchFolder reachable(Testing::ForAnotherUser);
        std::filesystem::permissions(reachable / "", std::filesystem::perms::all);
        const std::string locked = reachable / "locked";
        ::mkdir(locked.c_str(), 0700);
        Testing::RunWithoutWriteAccess(locked, [&] {
            const std::int32_t code = w.Run(data, locked + "/out." + w.Name, w.Flags);
            return code == 35 ? std::string() : w.Name + std::string(": ") + std::to_string(code);
        });
        Testing::RunWithFileSizeLimit(512, [&] {
            const std::string out = data.Folder / ("full." + std::string(w.Name));
            const std::int32_t code = w.Run(data, out, w.Flags);
            if (code != JovstatExport::WriteFailureCode(EFBIG))
                return w.Name + std::string(": ") + std::to_string(code);
            return std::filesystem::exists(out) ? w.Name + std::string(": file left") : std::string();
        });
    }
}

} // namespace
