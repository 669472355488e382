// The native data-file set: its building blocks as bytes, the set's layout, and exports read back
// by the reader of NativeReading.h.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "jovstat/Dataset.h"
#include "jovstatexport/JovSystemfilIO.h"
#include "jovstatexport/JovstatExportJov.h"
#include "jovstatexport/NativeConversion.h"
#include "jovstatexport/ValueLabels.h"
#include "jovstatexport/VarDesc.h"
#include "jovstatexport/WriteFailure.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/NativeReading.h"

using namespace JovioConversion;
using namespace JovSystemfil;
using JovstatExport::EXPORT_JOV;
using Testing::TNativeSet;
using Testing::TNativeVariable;
using Testing::TScratchFolder;
using Testing::Hex;

namespace {

// The bytes one helper writes into a fresh file.
template <class F> std::string Written(F Write)
{
    // Create, the writing, Finish and Publish must come in this order, and the file is read back
    // under its name once they are done. The file starts empty, so an offset returned by a helper
    // is also an index into the returned string.
    TScratchFolder folder;
    const std::string name = folder / "block.bin";
    TNativeFile file(name);
    EXPECT_EQ(file.Create(), 0);
    Write(file);
    EXPECT_TRUE(file.Finish());
    EXPECT_TRUE(file.Publish());
    return Testing::ReadBytes(name);
}

// Keeps the order in which the categories are listed; the byte tests below rely on it.
SortValueLabels Labels(std::initializer_list<Jovstat::TCategory> Categories)
{
    Jovstat::TCategories categories;
    for (const auto& category : Categories)
        categories.Add(category);
    SortValueLabels labels;
    labels.SetCategories(categories);
    return labels;
}

using Testing::Listing;

} // namespace

TEST(NativeBlocks, PackDateStorageSizesAndMeasureCodes)
{
    EXPECT_EQ(PackDate(20091231), 29 * 256 + 12 * 32 + 31);
    // Years count from 1980, so that year adds nothing and its first day is one month and one day:
    // 33.
    EXPECT_EQ(PackDate(19800101), 1 * 32 + 1);
    // Pairs of class and bytes per case. 5 and 0 are not storage classes and have size 0.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {8, 8}, {128, 2}, {129, 8}, {130, 4}, {5, 0}, {0, 0}};
    for (auto [type, size] : sizes)
        EXPECT_EQ(StorageClassSize(static_cast<std::uint8_t>(type)), size) << type;
    EXPECT_EQ(MeasureLevelCode(2), 2);
    // Codes such as 4 and -1, which stand for no level here, come back as 0 and not as an error.
    EXPECT_EQ(MeasureLevelCode(4), 0);
    EXPECT_EQ(MeasureLevelCode(-1), 0);
    std::uint8_t pair[] = {1, 2, 3, 4};
    // The bytes are swapped within each two-byte item, while the items keep their places.
    SwapEach(pair, 2, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pair), 4), std::string("\x02\x01\x04\x03", 4));
}

TEST(NativeBlocks, ValueLabelBlocksAsBytes)
{
    struct TCase {
        std::uint8_t Class;
        std::function<SortValueLabels()> Make;
        std::string Expected;
    };
    // Each block is a four-byte count, then for each label the value in the class's width, a
    // length byte and the text. In the class 2 row, 01 00 00 00 is the count, FD FF is -3, 01 the
    // length and 78 the "x". The count covers the labels written, so the class 1 row with three
    // categories, one of them without a number, starts with 2.
    const TCase cases[] = {
        // The text value cut or padded to 8 bytes.
        {129, [] { return Labels({Jovstat::TCategory("abc"), Jovstat::TCategory("abcdefghij")}); },
         "02 00 00 00 61 62 63 00 00 00 00 00 00 61 62 63 64 65 66 67 68 00"},
        // Truncated toward zero: -3.7 is -3.
        {2, [] { return Labels({Jovstat::TCategory(-3.7, "x")}); }, "01 00 00 00 FD FF 01 78"},
        {1, [] { return Labels({Jovstat::TCategory(253, "")}); }, "01 00 00 00 FD 00"},
        {3, [] { return Labels({Jovstat::TCategory(-2, "ab")}); }, "01 00 00 00 FE FF FF FF 02 61 62"},
        {8, [] { return Labels({Jovstat::TCategory(0.5, "")}); }, "01 00 00 00 00 00 00 00 00 00 E0 3F 00"},
        {4, [] { return Labels({Jovstat::TCategory(0.5, "")}); }, "01 00 00 00 00 00 00 3F 00"},
        // A category without a number has no place in a numeric column; the numbered ones stay.
        {1, [] { return Labels({Jovstat::TCategory(1, "one"), Jovstat::TCategory("x"), Jovstat::TCategory(2, "")}); },
         "02 00 00 00 01 03 6F 6E 65 02 00"},
        {130, [] { return Labels({Jovstat::TCategory("abc")}); }, "01 00 00 00 00"},
    };
    for (const TCase& c : cases) {
        SortValueLabels labels = c.Make();
        if (c.Class == 1)
            labels.SetMode(SortValueLabels::ModePerCategory);
        // Starts at -1, which no correct run returns, so a helper that was not reached cannot
        // pass.
        std::int64_t start = -1;
        const std::string bytes = Written([&](TNativeFile& file) {
            // One byte ahead of the block makes its offset 1. A helper that returned 0, or an
            // offset counted from its own start, would fail; the byte is dropped again before the
            // comparison.
            file.WriteByte(0xAA);
            start = WriteValueLabels(file, labels, c.Class, 9600);
        });
        EXPECT_EQ(start, 1);
        EXPECT_EQ(Hex(bytes.substr(1)), c.Expected) << int(c.Class);
    }
    // A label of 300 characters keeps its first 255.
    SortValueLabels longLabel = Labels({Jovstat::TCategory(1, std::string(300, 'L'))});
    const std::string bytes = Written([&](TNativeFile& file) { WriteValueLabels(file, longLabel, 1, 9600); });
    // Four bytes of count, one of value, one of length and 255 of text.
    ASSERT_EQ(bytes.size(), 4u + 1 + 1 + 255);
    // Where char is signed, the length byte 255 would compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 255);
    EXPECT_EQ(bytes.substr(6), std::string(255, 'L'));
}

TEST(NativeBlocks, TextBlocksAndShortTexts)
{
    std::int64_t first = -1, second = -1, empty = -1;
    const std::string bytes = Written([&](TNativeFile& file) {
        // The first block written also writes the file's three-byte head, 80 25 for version 9600
        // and a zero, so it starts at 3. The last argument becomes the block's kind byte, here 07.
        first = WriteTextBlock(file, {"x", ""}, 9600, 7);
        // An empty list writes nothing and returns 0, the offset that stands for no texts. A list
        // with one empty line is different: it gets a block of its own.
        empty = WriteTextBlock(file, {}, 9600, 0);
        second = WriteTextBlock(file, {""}, 9600, 0);
    });
    EXPECT_EQ(first, 3);
    EXPECT_EQ(empty, 0);
    // The three-byte head, then the first block: one kind byte, four of length and four of body.
    // The second block starts at 12.
    EXPECT_EQ(second, 3 + 1 + 4 + 4);
    EXPECT_EQ(Hex(bytes), "80 25 00 07 04 00 00 00 78 0A 0A 00 00 02 00 00 00 0A 00");
    std::uint8_t lengths[3] = {};
    const std::string texts = Written([&](TNativeFile& file) {
        lengths[0] = WriteShortText(file, "");
        lengths[1] = WriteShortText(file, "ab");
        // The returned length is the one stored: 256 characters are cut to 255, so that the length
        // fits its byte.
        lengths[2] = WriteShortText(file, std::string(256, 'z'));
    });
    EXPECT_EQ(lengths[0], 0);
    EXPECT_EQ(lengths[1], 2);
    EXPECT_EQ(lengths[2], 255);
    // The literal is split so that "ab" is not read as more hex digits of the escape. The explicit
    // 4 keeps the leading zero byte from ending the string.
    EXPECT_EQ(texts.substr(0, 4), std::string("\x00\x02" "ab", 4));
    EXPECT_EQ(texts.size(), 4u + 1 + 255);
}

TEST(NativeSet, EmptySetAndRecordPadding)
{
    TScratchFolder folder;
    {
        SYSDATASET set(folder / "empty", SYSDATASET::ModeWrite, 9600);
        ASSERT_EQ(set.Open(), 0);
        set.WriteDatasetTexts({""});
        // Variable 0 is the table of case texts. With no cases it is empty, but its closing zero
        // is still written.
        set.AllocateVariable(0, 4, 0, 0);
        ASSERT_EQ(set.Commit(), 0);
    }
    const std::string data = Testing::ReadBytes(folder / "empty.jsf");
    // A header of 128 bytes and the zero byte that closes variable 0's block.
    ASSERT_EQ(data.size(), 129u);
    // In order: no variables, no cases, version 80 25, two zeros, offset 128 of the case texts,
    // the byte set from 9600 on, a zero, "JOVS", offset 3 of the dataset's texts, a zero, and 44,
    // which is the record size 68.
    EXPECT_EQ(Hex(data.substr(0, 26)), "00 00 00 00 00 00 80 25 00 00 80 00 00 00 01 00 4A 4F 56 53 03 00 00 00 00 44");
    EXPECT_EQ(data.substr(26), std::string(103, '\0'));
    EXPECT_EQ(Testing::ReadBytes(folder / "empty.ind"), "");
    // The three-byte head, then at offset 3 a block of kind 0 and length 2 that holds one empty
    // line.
    EXPECT_EQ(Hex(Testing::ReadBytes(folder / "empty.dkm")), "80 25 00 00 02 00 00 00 0A 00");

    // Variable 5 into an empty index: records 1 to 4 are written empty first. A name with
    // another extension keeps it in the base name.
    {
        SYSDATASET set(folder / "pad.dat", SYSDATASET::ModeWrite, 9600);
        ASSERT_EQ(set.Open(), 0);
        VarDesc desc("", "");
        desc.MValueType = VarDesc::TypeNumeric;
        set.SetVariableInfo(5, desc, 1);
        set.WriteNames(5, "", "");
        // An empty name gets no entry, not even a length byte, so the label starts directly after
        // the 128-byte header.
        EXPECT_EQ(set.CurrentRecord().NameEntryLength, 0);
        EXPECT_EQ(set.CurrentRecord().LabelOffset, 128);
        ASSERT_EQ(set.Commit(), 0);
    }
    const std::string index = Testing::ReadBytes(folder / "pad.dat.ind");
    ASSERT_EQ(index.size(), 5u * 68);
    EXPECT_EQ(index.substr(0, 4 * 68), std::string(4 * 68, '\0'));
    // Byte 55 of a record is the storage class, here the 1 passed to SetVariableInfo. It stands in
    // the fifth record, which shows that the padding did not shift it.
    EXPECT_EQ(static_cast<unsigned char>(index[4 * 68 + 55]), 1);
    // The empty label is one zero byte.
    EXPECT_EQ(Testing::ReadBytes(folder / "pad.dat.jsf").size(), 129u);
    // The larger the first argument, the fewer cases go out at a time, yet 5000 still gives 2000.
    // The result does not exceed the number of cases, as the 3 shows.
    EXPECT_EQ(CasesPerBuffer(4, 20000), 8000);
    EXPECT_EQ(CasesPerBuffer(5000, 20000), 2000);
    EXPECT_EQ(CasesPerBuffer(4, 3), 3);
}

// Rounding here goes down, so -2.5 becomes -3, whereas WriteValueLabels cuts toward zero and makes
// -3 of -3.7. The two are not interchangeable for negative fractions.
TEST(NativeSet, ConvertValueRoundsDownAndMarksMissing)
{
    // DBL_MAX is the mark of a missing number in the dataset. Each class has its own mark, the
    // largest value of its type: 255, 32767, 2147483647, FLT_MAX, and DBL_MAX itself for class 8.
    const double sysmis = DBL_MAX;
    EXPECT_EQ(ConvertValue(253, 1), 253);
    EXPECT_EQ(ConvertValue(sysmis, 1), 255);
    EXPECT_EQ(ConvertValue(2.7, 2), 2);
    EXPECT_EQ(ConvertValue(-2.5, 2), -3);
    EXPECT_EQ(ConvertValue(sysmis, 2), 32767);
    EXPECT_EQ(ConvertValue(sysmis, 3), 2147483647);
    EXPECT_EQ(ConvertValue(sysmis, 4), static_cast<double>(FLT_MAX));
    EXPECT_EQ(ConvertValue(sysmis, 8), sysmis);
    EXPECT_EQ(ConvertValue(0.1, 8), 0.1);
    // Out of range is held to the type, never wrapped.
    EXPECT_EQ(ConvertValue(1e12, 3), 2147483647);
    // Class 1 is unsigned, so a negative number is held at 0.
    EXPECT_EQ(ConvertValue(-1, 1), 0);
}

// ---- exports read back ----

namespace {

struct TNativeFixture {
    TNativeFixture() : Dataset(FileUtils::TFileName(Folder / "data.jovs"), 1) {}

    // Exports into Folder/Name (.jsf); the run's result.
    std::int32_t Export(const std::string& Name, std::int32_t Format = 9600, std::vector<FileUtils::TFileName>* Files = nullptr)
    {
        // The exporter takes the name of the data file with its extension, while Read below takes
        // the bare name and adds the three extensions itself.
        EXPORT_JOV exporter(Folder / (Name + ".jsf"), &Dataset, 0, "", "", Format);
        const std::int32_t result = exporter.Export();
        // The list is asked for after the run and even when the run failed, so the caller should
        // check the result first.
        if (Files != nullptr)
            *Files = exporter.GetOutputFiles();
        return result;
    }
    TNativeSet Read(const std::string& Name) { return TNativeSet::Read(Folder / Name); }

    // Declared before Dataset because the dataset's file name is built from it; on the way out the
    // dataset is destroyed first, while its folder still exists.
    TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

using Jovstat::TNewVarInfo;

} // namespace

TEST(NativeExport, RecodedTextsDatesNumbersAndLabels)
{
    TNativeFixture f;
    f.Dataset.AddCases(3, true);
    TNewVarInfo fixed("t", TNewVarInfo::FIXEDSTRING);
    fixed.FixedStringLength = 4;
    // No value is given to this variable, so its whole column is missing.
    TNewVarInfo blank("blank", TNewVarInfo::FIXEDSTRING);
    blank.FixedStringLength = 4;
    f.Dataset.AddVariables({fixed, blank, TNewVarInfo("day", TNewVarInfo::DATE), TNewVarInfo("n", TNewVarInfo::REAL),
                            TNewVarInfo("half", TNewVarInfo::REAL), TNewVarInfo("", TNewVarInfo::REAL)},
                           true);
    // Codes follow the sorted texts and not the order of the cases: "a" is 1 and "b" is 2, so the
    // column reads 2, 1, 2.
    const char* texts[] = {"b", "a", "b"};
    for (int c = 0; c < 3; ++c)
        f.Dataset.GetFixedStringVariable("t").SetValue(c, texts[c]);
    Jovstat::TStringMissing missing;
    missing.Type = Jovstat::TMissing::VALUE;
    missing.Value = "b";
    f.Dataset.GetFixedStringVariable("t").SetMissing(0, missing);
    Utils::TDate day;
    day.Set(2009, 12, 31);
    // Dates are set for the middle case alone, which leaves one distinct date to recode.
    f.Dataset.GetDateVariable("day").SetValue(1, day);
    auto& n = f.Dataset.GetNumericVariable("n");
    // A large value that still fits one byte beside a missing one, which must come out as 255 and
    // not be taken for a number.
    n.SetValues({253, DBL_MAX, 2});
    n.SetDecimals(0);
    Jovstat::TCategories categories;
    categories.Add(Jovstat::TCategory(1, std::string(300, 'L')));
    categories.Add(Jovstat::TCategory(2, "two"));
    n.SetCategories(categories);
    n.SetLabel(std::string(300, 'V'));
    auto& half = f.Dataset.GetNumericVariable("half");
    half.SetValues({2.5, -2.5, 1});
    half.SetDecimals(0);
    std::vector<FileUtils::TFileName> files;
    ASSERT_EQ(f.Export("out", 9600, &files), 0);
    // Tests and callers can rely on the order: data, index, documentation.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].GetFullName(), f.Folder / "out.jsf");
    EXPECT_EQ(files[1].GetFullName(), f.Folder / "out.ind");
    EXPECT_EQ(files[2].GetFullName(), f.Folder / "out.dkm");

    const TNativeSet set = f.Read("out");
    EXPECT_EQ(set.Version, 9600);
    EXPECT_EQ(set.CaseCount, 3u);
    ASSERT_EQ(set.VariableCount, 6);
    // A zero offset means that the case has no text.
    EXPECT_EQ(set.CaseTexts, (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(set.DatasetTexts, std::vector<std::string>{""});

    const TNativeVariable& t = set.Variables[0];
    EXPECT_EQ(t.Name, "t");
    EXPECT_EQ(t.Type, 1);
    // The range is that of the codes, since the column no longer holds texts.
    EXPECT_EQ(t.Min, 1);
    EXPECT_EQ(t.Max, 2);
    EXPECT_EQ(t.Values, (std::vector<double>{2, 1, 2}));
    ASSERT_EQ(t.Labels.size(), 2u);
    EXPECT_EQ(t.Labels[0].Value, 1);
    EXPECT_EQ(t.Labels[0].Label, "a");
    EXPECT_EQ(t.Labels[1].Value, 2);
    EXPECT_EQ(t.Labels[1].Label, "b");
    // The missing text is the number it was recoded to, not its text bytes.
    EXPECT_EQ(t.MissingKinds[0], 1);
    EXPECT_EQ(t.MissingValue(0), 2);
    EXPECT_EQ(t.Width, 1);

    const TNativeVariable& b = set.Variables[1];
    EXPECT_EQ(b.Type, 1);
    // With no text to recode there are no codes to take a range from, and both ends read 1 while
    // each case holds the missing mark.
    EXPECT_EQ(b.Min, 1);
    EXPECT_EQ(b.Max, 1);
    EXPECT_EQ(b.Values, (std::vector<double>{255, 255, 255}));

    const TNativeVariable& d = set.Variables[2];
    EXPECT_EQ(d.Type, 1);
    // The single date has code 1, and the two cases without a date hold 255.
    EXPECT_EQ(d.Values, (std::vector<double>{255, 1, 255}));
    ASSERT_EQ(d.Labels.size(), 1u);
    EXPECT_EQ(d.Labels[0].Label, "2009-12-31");

    const TNativeVariable& num = set.Variables[3];
    EXPECT_EQ(num.Type, 1);
    EXPECT_EQ(num.Values, (std::vector<double>{253, 255, 2}));
    EXPECT_EQ(num.Label, std::string(255, 'V'));
    ASSERT_EQ(num.Labels.size(), 2u);
    EXPECT_EQ(num.Labels[0].Label, std::string(255, 'L'));

    // 2.5 with no decimals would be 2 in an integer column.
    const TNativeVariable& h = set.Variables[4];
    // The class depends on the values and not just on the number of decimals, which was set to 0
    // here too.
    EXPECT_EQ(h.Type, 8);
    EXPECT_EQ(h.Values, (std::vector<double>{2.5, -2.5, 1}));

    // A variable without a name is called "V" and its position, counted from 1.
    EXPECT_EQ(set.Variables[5].Name, "V6");
}

// Codes stand for the texts, and their labels hold 255 bytes of them, as the texts go out: trimmed,
// one byte a character, the control characters a label cannot hold dropped. Each value whose label
// that cuts is named, and the codes the cut leaves with one label.
TEST(NativeExport, RecodedTextsWhoseLabelsAreCutAreNamed)
{
    const std::string a255(255, 'a');
    const std::string heading = "Texts longer than the file holds, cut:\n";
    const std::string alike = "Codes whose labels are alike, the texts they stand for not:\n";
    const std::string dropped = "Control characters a label cannot hold, left out of the labels of texts:\n";
    // Each letter takes two bytes in UTF-8 but one in the file, so 510 bytes in the dataset make a
    // text of 255 that fits.
    std::string ae255;
    for (int k = 0; k < 255; ++k)
        ae255 += "\xC3\xA6";
    // LeftOut is the exact report, empty when nothing was lost. In the first row two texts of 256
    // bytes and one of 300 give three cut cases with 300 the longest, and the two that differ in
    // their last letter give two codes alike. Length is measured after trimming and dropping: 255
    // letters with two control characters behind them are reported as dropped, not as cut.
    const struct {
        const char* Says;
        std::vector<std::string> Values;
        std::string LeftOut;
    } cases[] = {
        {"two texts alike in their first 255 bytes", {a255 + "X", a255 + "Y", std::string(300, 'b')},
         heading + "  A: 3 cases cut to 255 bytes, the longest 300 bytes\n" + alike + "  A: 2 codes\n"},
        {"one cut to the other", {a255, a255 + "Y"}, heading + "  A: 1 case cut to 255 bytes, the longest 256 bytes\n" + alike + "  A: 2 codes\n"},
        {"cut apart", {std::string(300, 'a'), std::string(300, 'b')}, heading + "  A: 2 cases cut to 255 bytes, the longest 300 bytes\n"},
        {"blanks around", {"  " + a255 + "  ", "x"}, ""},
        {"control characters dropped", {a255 + "\x01\x02", "x"}, dropped + "  A: 1 case\n"},
        {"texts alike but for a control character", {"a\x01" "b", "ab", "a\x7F" "b"}, dropped + "  A: 1 case\n" + alike + "  A: 2 codes\n"},
        {"a tab, a line feed and a carriage return kept", {"a\tb", "a\nb\r"}, ""},
        {"255 letters beyond ASCII", {ae255, "x"}, ""},
        {"256 letters beyond ASCII", {ae255 + "\xC3\xB8", "x"}, heading + "  A: 1 case cut to 255 bytes, the longest 256 bytes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Says);
        TNativeFixture f;
        f.Dataset.AddCases(static_cast<std::int32_t>(c.Values.size()), true);
        f.Dataset.AddVariables({TNewVarInfo("A", TNewVarInfo::DYNAMICSTRING)}, true);
        for (std::size_t k = 0; k < c.Values.size(); ++k)
            f.Dataset.GetDynamicStringVariable("A").SetValue(static_cast<std::int32_t>(k), c.Values[k]);
        // The exporter is built here and not through the fixture's Export, because its report is
        // read after the run.
        EXPORT_JOV exporter(f.Folder / "t.jsf", &f.Dataset, 0, "", "", 9600);
        ASSERT_EQ(exporter.Export(), 0);
        EXPECT_EQ(exporter.GetLeftOut(), c.LeftOut);
        // Every case keeps a code of its own value, each label at most 255 bytes.
        const TNativeSet set = f.Read("t");
        ASSERT_EQ(set.Variables.size(), 1u);
        const TNativeVariable& variable = set.Variables[0];
        ASSERT_EQ(variable.Values.size(), c.Values.size());
        // Distinct codes must equal distinct texts even where labels are alike. Texts ending in X
        // and Y share a label after the cut, but merging their codes would lose the difference in
        // the data.
        std::set<double> codes(variable.Values.begin(), variable.Values.end());
        EXPECT_EQ(codes.size(), std::set<std::string>(c.Values.begin(), c.Values.end()).size());
        for (const Testing::TNativeLabel& label : variable.Labels)
            EXPECT_LE(label.Label.size(), 255u);
    }
}

TEST(NativeExport, TenThousandAndOneCasesCrossTheBufferWindows)
{
    TNativeFixture f;
    // More than the 8000 cases that CasesPerBuffer gives for 4 and 20000 above, so a column does
    // not fit in one run of that size.
    const std::int32_t cases = 10001;
    f.Dataset.AddCases(cases, true);
    TNewVarInfo fixed("code", TNewVarInfo::FIXEDSTRING);
    fixed.FixedStringLength = 3;
    f.Dataset.AddVariables({TNewVarInfo("i", TNewVarInfo::REAL), fixed, TNewVarInfo("big", TNewVarInfo::REAL)}, true);
    std::vector<double> values(cases), big(cases);
    for (std::int32_t c = 0; c < cases; ++c) {
        values[static_cast<std::size_t>(c)] = c;
        // Every seventh case is missing. The others reach -10000000, too low for two bytes, which
        // is what brings the column to class 3, while the plain case numbers fit class 2.
        big[static_cast<std::size_t>(c)] = c % 7 == 0 ? DBL_MAX : -c * 1000.0;
        // The texts cycle through a, b and c, so the code of case c is 1 + c % 3.
        f.Dataset.GetFixedStringVariable("code").SetValue(c, std::string(1, static_cast<char>('a' + c % 3)));
    }
    f.Dataset.GetNumericVariable("i").SetValues(values);
    f.Dataset.GetNumericVariable("big").SetValues(big);
    f.Dataset.GetNumericVariable("i").SetDecimals(0);
    f.Dataset.GetNumericVariable("big").SetDecimals(0);
    ASSERT_EQ(f.Export("many"), 0);
    const TNativeSet set = f.Read("many");
    ASSERT_EQ(set.CaseCount, static_cast<std::uint32_t>(cases));
    ASSERT_EQ(set.Variables.size(), 3u);
    EXPECT_EQ(set.Variables[0].Type, 2);
    EXPECT_EQ(set.Variables[2].Type, 3);
    // Assertions end the test at the first wrong case; a shift at a window's edge would otherwise
    // report thousands.
    for (std::int32_t c = 0; c < cases; ++c) {
        ASSERT_EQ(set.Variables[0].Values[static_cast<std::size_t>(c)], c) << c;
        ASSERT_EQ(set.Variables[1].Values[static_cast<std::size_t>(c)], 1 + c % 3) << c;
        ASSERT_EQ(set.Variables[2].Values[static_cast<std::size_t>(c)], c % 7 == 0 ? 2147483647.0 : -c * 1000.0) << c;
    }
}

// Columns go out a run of cases at a time: selected cases only, each column crossing the buffer
// windows on its own, a date's code found once per distinct date, and every case's value in the
// recode table whether selected or not.
TEST(NativeExport, SelectedDatesAndTextsAcrossTheBufferWindows)
{
    TNativeFixture f;
    // The selection keeps 13333 of these cases, so positions in the file and in the dataset drift
    // apart early.
    const std::int32_t cases = 20000;
    f.Dataset.AddCases(cases, true);
    f.Dataset.AddVariables({TNewVarInfo("w", TNewVarInfo::REAL), TNewVarInfo("day", TNewVarInfo::DATE),
                            TNewVarInfo("note", TNewVarInfo::DYNAMICSTRING)},
                           true);
    std::vector<double> w(cases);
    std::vector<std::string> days(cases), notes(cases);
    for (std::int32_t c = 0; c < cases; ++c) {
        w[static_cast<std::size_t>(c)] = c % 3;
        // Every fiftieth case stays without a date, and its entry in days stays empty, which
        // expected() below takes as missing.
        if (c % 50 != 0) {
            Utils::TDate day;
            // Year, month and day repeat together every 420 cases, so there are 420 distinct
            // dates: more than one byte can code, but each met many times.
            day.Set(1950 + c % 60, 1 + c % 12, 1 + c % 28);
            f.Dataset.GetDateVariable("day").SetValue(c, day);
            days[static_cast<std::size_t>(c)] = day.ToString();
        }
        if (c % 7 != 0) {
            // Up to 500 distinct notes, which sort as text: "n10" comes before "n2", and the codes
            // follow that order.
            notes[static_cast<std::size_t>(c)] = "n" + std::to_string(c % 500);
            f.Dataset.GetDynamicStringVariable("note").SetValue(c, notes[static_cast<std::size_t>(c)]);
        }
    }
    f.Dataset.GetNumericVariable("w").SetValues(w);
    f.Dataset.GetNumericVariable("w").SetDecimals(0);
    // As w is c % 3, the condition drops each case whose number divides by 3.
    EXPORT_JOV exporter(f.Folder / "selected.jsf", &f.Dataset, 0, "", "w >= 1", 9600);
    ASSERT_EQ(exporter.Export(), 0);
    const TNativeSet set = f.Read("selected");
    // The test's own recode table: the distinct texts in byte order, without the empty one, which
    // stands for missing. It is built from all the cases, because the exporter's table includes
    // values of cases that are not selected.
    const auto codes = [](const std::vector<std::string>& Texts) {
        std::set<std::string> sorted(Texts.begin(), Texts.end());
        sorted.erase("");
        return std::vector<std::string>(sorted.begin(), sorted.end());
    };
    const std::vector<std::string> dayCodes = codes(days), noteCodes = codes(notes);
    ASSERT_EQ(set.Variables.size(), 3u);
    const TNativeVariable& day = set.Variables[1];
    const TNativeVariable& note = set.Variables[2];
    // Past 254 codes a column takes two bytes, with 32767 for a missing value.
    ASSERT_EQ(day.Type, 2);
    ASSERT_EQ(note.Type, 2);
    ASSERT_EQ(day.Labels.size(), dayCodes.size());
    ASSERT_EQ(note.Labels.size(), noteCodes.size());
    EXPECT_EQ(day.Labels.front().Label, dayCodes.front());
    EXPECT_EQ(note.Labels.back().Label, noteCodes.back());
    const auto expected = [](const std::vector<std::string>& Codes, const std::string& Text) {
        if (Text.empty())
            return 32767.0;
        // Codes start at 1, so the position in the sorted list is raised by one.
        return double(std::lower_bound(Codes.begin(), Codes.end(), Text) - Codes.begin() + 1);
    };
    // k counts the cases in the file and c those in the dataset; k moves on for selected cases
    // alone.
    std::size_t k = 0;
    for (std::int32_t c = 0; c < cases; ++c) {
        if (c % 3 == 0)
            continue;
        // Checked before indexing, so a column that came out too short fails here instead of
        // reading past its end.
        ASSERT_LT(k, day.Values.size());
        ASSERT_EQ(set.Variables[0].Values[k], c % 3) << c;
        ASSERT_EQ(day.Values[k], expected(dayCodes, days[static_cast<std::size_t>(c)])) << c;
        ASSERT_EQ(note.Values[k], expected(noteCodes, notes[static_cast<std::size_t>(c)])) << c;
        ++k;
    }
    // The walk must end exactly at the header's case count, which rules out extra cases at the
    // end.
    EXPECT_EQ(k, set.CaseCount);
    EXPECT_EQ(set.CaseTexts, std::vector<std::uint32_t>(k, 0));
}

TEST(NativeExport, TextFormatKeepsLongTextsInsideTheirBlocks)
{
    TNativeFixture f;
    f.Dataset.AddCases(4, true);
    // Fixed texts of length 10 and 200 show the two ways of storing text: the first becomes class
    // 129 with eight bytes a case, the second class 130 with a length before each text.
    TNewVarInfo shortText("s", TNewVarInfo::FIXEDSTRING);
    shortText.FixedStringLength = 10;
    TNewVarInfo wide("wide", TNewVarInfo::FIXEDSTRING);
    wide.FixedStringLength = 200;
    f.Dataset.AddVariables({TNewVarInfo("note", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("after", TNewVarInfo::REAL), shortText, wide,
                            TNewVarInfo("day", TNewVarInfo::DATE)},
                           true);
    // The lengths lie on both sides of 255, the most that a length byte can state: one fits
    // exactly, two are cut, and one is short.
    const std::string texts[] = {std::string(255, 'a'), std::string(256, 'b'), std::string(300, 'c'), "d"};
    for (int c = 0; c < 4; ++c) {
        f.Dataset.GetDynamicStringVariable("note").SetValue(c, texts[c]);
        f.Dataset.GetFixedStringVariable("wide").SetValue(c, texts[c].substr(0, 200));
    }
    f.Dataset.GetFixedStringVariable("s").SetValue(0, "abcdefghij");
    Jovstat::TStringMissing missing;
    missing.Type = Jovstat::TMissing::VALUE;
    missing.Value = "NA";
    f.Dataset.GetFixedStringVariable("s").SetMissing(0, missing);
    f.Dataset.GetNumericVariable("after").SetValues({1, 2, 3, 4});
    Utils::TDate day;
    day.Set(2009, 3, 7);
    f.Dataset.GetDateVariable("day").SetValue(2, day);
    // Format 9900 keeps texts as texts, while the default 9600 turns them into codes with labels.
    ASSERT_EQ(f.Export("texts", 9900), 0);
    const TNativeSet set = f.Read("texts");
    EXPECT_EQ(set.Version, 9900);
    ASSERT_EQ(set.Variables.size(), 5u);
    const TNativeVariable& note = set.Variables[0];
    EXPECT_EQ(note.Type, 130);
    ASSERT_EQ(note.TextValues.size(), 4u);
    EXPECT_EQ(note.TextValues[0], texts[0]);
    EXPECT_EQ(note.TextValues[1], std::string(255, 'b'));
    EXPECT_EQ(note.TextValues[2], std::string(255, 'c'));
    EXPECT_EQ(note.TextValues[3], "d");
    // This column lies behind the long texts; had they run past their block, its numbers would be
    // wrong.
    EXPECT_EQ(set.Variables[1].Values, (std::vector<double>{1, 2, 3, 4}));
    const TNativeVariable& s = set.Variables[2];
    EXPECT_EQ(s.Type, 129);
    EXPECT_EQ(s.TextValues[0], "abcdefgh");
    // A case without a text is eight zero bytes, not blanks.
    EXPECT_EQ(s.TextValues[1], std::string(8, '\0'));
    EXPECT_EQ(s.MissingKinds[0], 1);
    // The missing text is stored as its characters, filled up with zeros, where format 9600 stores
    // its code as a number. The length 8 is given because the literal contains zeros.
    EXPECT_EQ(s.MissingBytes[0], std::string("NA\0\0\0\0\0\0", 8));
    EXPECT_EQ(set.Variables[3].Type, 130);
    EXPECT_EQ(set.Variables[3].TextValues[2], std::string(200, 'c'));
    // Dates not recoded are yyyymmdd numbers.
    EXPECT_EQ(set.Variables[4].Type, 3);
    // The number is 2009 * 10000 + 3 * 100 + 7, which needs the four bytes of class 3. A case
    // without a date holds that class's missing mark.
    EXPECT_EQ(set.Variables[4].Values[2], 20090307);
    EXPECT_EQ(set.Variables[4].Values[0], 2147483647);
}

TEST(NativeExport, NumericMissingSlots)
{
    TNativeFixture f;
    f.Dataset.AddCases(2, true);
    f.Dataset.AddVariables({TNewVarInfo("x", TNewVarInfo::REAL)}, true);
    auto& x = f.Dataset.GetNumericVariable("x");
    // 500 does not fit one byte, which puts the column in class 2.
    x.SetValues({1, 500});
    x.SetDecimals(0);
    Jovstat::TMissing m;
    m.Type = Jovstat::TMissing::VALUE;
    m.Value = 9;
    x.SetMissing(0, m);
    m.Type = Jovstat::TMissing::VALUE_THRU_HI;
    m.Value = 90;
    x.SetMissing(1, m);
    m.Type = Jovstat::TMissing::LO_THRU_VALUE;
    m.Value = -5;
    x.SetMissing(2, m);
    ASSERT_EQ(f.Export("miss"), 0);
    const TNativeSet set = f.Read("miss");
    const TNativeVariable& v = set.Variables.at(0);
    // Kind 1 is a single value, 2 everything up to the value and 3 everything from the value on.
    // Slots keep the order in which they were set, so the kinds read 1, 3, 2.
    EXPECT_EQ(v.MissingKinds[0], 1);
    // Missing values are stored as doubles whatever the class of the column, here two-byte
    // integers.
    EXPECT_EQ(v.MissingValue(0), 9);
    EXPECT_EQ(v.MissingKinds[1], 3);
    EXPECT_EQ(v.MissingValue(1), 90);
    EXPECT_EQ(v.MissingKinds[2], 2);
    EXPECT_EQ(v.MissingValue(2), -5);
    EXPECT_EQ(v.Type, 2);
}

TEST(NativeExport, NoVariablesNoCases)
{
    TNativeFixture f;
    ASSERT_EQ(f.Export("none"), 0);
    const TNativeSet set = f.Read("none");
    EXPECT_EQ(set.Data.size(), 129u);
    EXPECT_TRUE(set.Index.empty());
    // The three-byte head and the block for one empty line: a kind byte, four of length, a line
    // feed and the closing zero.
    EXPECT_EQ(set.Docs.size(), 3u + 7);
}

TEST(NativeExport, FailuresLeaveNothingNewAndOlderFilesStay)
{
    TNativeFixture f;
    f.Dataset.AddCases(1, true);
    f.Dataset.AddVariables({TNewVarInfo("x", TNewVarInfo::REAL)}, true);
    // Not-set format 0 means 200203, which the 16-bit version field cannot hold.
    EXPECT_EQ(f.Export("wide", 0), 102);
    // The folder does not exist, which has a result code of its own, apart from the 35 for a
    // folder that cannot be written to.
    EXPECT_EQ(f.Export("missing/out"), 36);
    const std::string locked = f.Folder / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A user such as root can write in spite of the permissions, and the export would then
    // succeed, so the check is made just where the folder really refuses.
    if (::access(locked.c_str(), W_OK) != 0) {
        EXPECT_EQ(f.Export("locked/out"), 35);
    }
    // Write permission is given back so that the scratch folder can be cleared away afterwards.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    // Neither the refused version nor the unwritable folder may leave a part of a set behind.
    EXPECT_EQ(Listing(f.Folder / ""), (std::vector<std::string>{"data.jovs", "locked"}));
}

TEST(NativeExport, FileSizeLimitFailsWithItsReasonAndKeepsTheOlderSet)
{
    TNativeFixture f;
    const std::int32_t cases = 50000;
    f.Dataset.AddCases(cases, true);
    f.Dataset.AddVariables({TNewVarInfo("x", TNewVarInfo::REAL)}, true);
    // 0.5 cannot go into an integer column, so 50000 cases need at least 200000 bytes, well past
    // the limit of 100000 set below.
    std::vector<double> values(cases, 0.5);
    f.Dataset.GetNumericVariable("x").SetValues(values);
    // Saved here, before the limit exists; the limit binds the child process alone.
    ASSERT_TRUE(f.Dataset.Save());
    {
        // Stands for an earlier export under the same name. The block closes the stream, so the
        // text is on disk before the fork.
        std::ofstream old(f.Folder / "out.jsf");
        old << "older";
    }
    // The limit goes on a child process because it applies to the whole process, and a lowered
    // hard limit cannot be raised again without privileges.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write fail with EFBIG,
        // which the export can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child sends its verdict through its exit status and leaves by _exit, which runs no
        // destructors; otherwise it would clear away the scratch folder that the parent still
        // reads.
        const std::int32_t result = f.Export("out");
        ::_exit(result == JovstatExport::WriteFailureCode(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the export in a child with a file-size limit names the limit";
    EXPECT_EQ(Testing::ReadBytes(f.Folder / "out.jsf"), "older");
    // The failed export must leave no index, documentation or temporary file beside the old data
    // file.
    EXPECT_EQ(Listing(f.Folder / ""), (std::vector<std::string>{"data.jovs", "out.jsf"}));
}
