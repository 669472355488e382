// Fixed-string and dynamic-string variables: slots and missing texts, string blocks and their
// entries, and the windows of both.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/variables/Categories.h"
#include "palvoro/variables/impl/DynamicStringVarImpl.h"
#include "palvoro/variables/impl/FixedStringVarImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/variables/VariableTesting.h"

namespace {

using VariableTesting::OneDataset;
using VariableTesting::TStudyFile;

TEST(FixedStringVarTest, SlotsHoldTheirBytesUpToTheFirstZero)
{
    // A full slot such as 61626364 has no closing zero, so the length of the slot ends the text.
    // Trailing blanks belong to the value, and the 79 behind the zero in the last slot does not.
    TStudyFile file(OneDataset(5, "var 1 fixed s\n length 4\n data 61620000 61626364 00000000 61622020 78E90079"));
    const Palvoro::TFixedStringVar& var = file.Fixed();
    EXPECT_EQ(var.GetLength(), 4);
    EXPECT_EQ(var.GetData(0), "ab");
    EXPECT_EQ(var.GetData(1), "abcd");
    EXPECT_EQ(var.GetData(2), "");
    EXPECT_EQ(var.GetData(3), "ab  ");
    // Raw bytes of the ANSI code page, not converted.
    EXPECT_EQ(var.GetData(4), "x\xE9");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(5); }), "Index(5) out of bounds.");
}

TEST(FixedStringVarTest, MissingTextsAndTheMissingTest)
{
    // The record keeps eight bytes for a missing text. The variable uses no more of them than its
    // own length: length 3 gives "abc", while length 20 gives all eight and no padding.
    TStudyFile file(OneDataset(0, "var 1 fixed short\n length 3\n field 36 hex 6162636465666768\n field 60 u8 1\n"
                                  "var 2 fixed long\n length 20\n field 36 hex 6162636465666768\n field 60 u8 1\n"
                                  " missing 2 discrete \"ab \"\n"
                                  "var 3 fixed none\n length 2\n field 36 hex 6162\n"));
    const Palvoro::TFixedStringVar& shortVar = file.Fixed(0);
    EXPECT_EQ(shortVar.GetMissing(0).Text, "abc");
    EXPECT_EQ(shortVar.GetMissing(0).Type, 1);
    EXPECT_TRUE(shortVar.IsMissing("abc"));
    // Blanks are significant in the comparison, both here and for "ab " below, so a value must not
    // be trimmed or padded before it is tested.
    EXPECT_FALSE(shortVar.IsMissing("abc "));
    EXPECT_TRUE(shortVar.IsMissing(""));

    const Palvoro::TFixedStringVar& longVar = file.Fixed(1);
    EXPECT_EQ(longVar.GetMissing(0).Text, "abcdefgh");
    EXPECT_TRUE(longVar.IsMissing("ab "));
    EXPECT_FALSE(longVar.IsMissing("ab"));

    // A text with type 0 is no missing value; the empty value always is.
    const Palvoro::TFixedStringVar& none = file.Fixed(2);
    EXPECT_EQ(none.GetMissing(0).Text, "ab");
    EXPECT_FALSE(none.IsMissing("ab"));
    EXPECT_TRUE(none.IsMissing(""));
    // Missing texts are indexed from 0, and a negative index is refused like one that is too high.
    EXPECT_EQ(Testing::InternalErrorText([&] { none.GetMissing(-1); }), "Index(-1) out of bounds.");
}

TEST(FixedStringVarTest, DamagedRecordsAreRefused)
{
    // The first record has a slot length of 0, which could hold no value. The second has a missing
    // type of 2; fixed strings know type 0 for none and type 1 for a text to compare with.
    TStudyFile file(OneDataset(0, "var 1 fixed zero\n field 14 u8 0\n"
                                  "var 2 fixed typed\n length 2\n field 62 u8 2\n"));
    EXPECT_EQ(file.LoadError(0), "Fixed String Length(0) out of bounds.");
    EXPECT_EQ(file.LoadError(1), "Unsupported missing type(2).");
}

TEST(FixedStringVarTest, ValidCategoriesSubtractEachMissingTextThatIsACategory)
{
    // The count starts at three categories and goes down by one for each missing text found among
    // them. The text x is listed twice and is taken off twice, zz is no category and takes off
    // nothing, so 3 - 2 = 1 remains.
    TStudyFile file(OneDataset(0, "var 1 fixed s\n length 2\n missing 1 discrete x\n missing 2 discrete x\n"
                                  " missing 3 discrete zz\n categories\n"
                                  "<Categories><Category Value=\"x\"/><Category Value=\"y\"/>"
                                  "<Category Value=\"z\"/></Categories>\nend\n"
                                  "var 2 fixed plain\n length 1\n categories\n"
                                  "<Categories><Category Value=\"a\"/></Categories>\nend\n"));
    EXPECT_EQ(file.Fixed(0).GetValidCategoryCount(), 1);
    EXPECT_EQ(file.Fixed(1).GetValidCategoryCount(), 1);
    EXPECT_FALSE(file.Fixed(1).IsGeographical());
}

TEST(FixedStringVarTest, WindowsFollowTheNumericPattern)
{
    std::string values;
    // Each value is its own case number, so a read from the wrong slot shows up at once. The
    // longest number has four digits and fits the slot of five bytes.
    for (int i = 0; i < 7000; ++i)
        values += " " + std::to_string(i);
    TStudyFile file(OneDataset(7000, "var 1 fixed s\n length 5\n values" + values));
    const Palvoro::TFixedStringVar& var = file.Fixed();
    // The reference is taken once and read after each load. This relies on the variable changing
    // the same window object when it loads and not replacing it.
    const PalvoroImpl::TCaseWindow& window = var.GetKindImpl()->GetWindow();
    // Starting with the last case gives a window of one. The jump back to 0 then loads 6144 cases,
    // and case 6144 starts a window with the remaining 7000 - 6144 = 856.
    EXPECT_EQ(var.GetData(6999), "6999");
    EXPECT_EQ(window.Count(), 1);
    EXPECT_EQ(var.GetData(0), "0");
    EXPECT_EQ(window.Count(), 6144);
    EXPECT_EQ(var.GetData(6143), "6143");
    EXPECT_EQ(var.GetData(6144), "6144");
    EXPECT_EQ(window.First(), 6144);
    EXPECT_EQ(window.Count(), 856);
}

TEST(DynamicStringVarTest, EntriesNameTheBlocksOfTheirTexts)
{
    TStudyFile file(OneDataset(5, "var 1 dynamic d\n values \"hello world\" \"\" \"a\\x00b\" \"\\xC3\\xBC\" last"));
    const Palvoro::TDynamicStringVar& var = file.Dynamic();
    EXPECT_EQ(var.GetData(0), "hello world");
    EXPECT_EQ(var.GetData(1), "");
    // The length is passed because the text has a zero byte in its middle. Unlike a fixed slot, a
    // dynamic text does not end there.
    EXPECT_EQ(var.GetData(2), std::string("a\0b", 3));
    EXPECT_EQ(var.GetData(3), "\xC3\xBC");
    EXPECT_EQ(var.GetData(4), "last");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(5); }), "Index(5) out of bounds.");
}

TEST(DynamicStringVarTest, EntriesInAnyOrderNegativeOrRepeated)
{
    // Read the texts backwards from their blocks, with a negative entry and a repeated block.
    TStudyFile file(OneDataset(5, "var 1 dynamic d\n values a bb ccc \"\" \"\""));
    const auto& l = file.Layout();
    const std::int64_t column = l.at("var:1:data").Position;
    // The column holds one entry of four bytes per case, low byte first, which is the ID of the
    // block with the text. The entries become third, second, first, -1 and third again, so the
    // values must follow the IDs and not the order of the blocks in the file. A negative entry
    // reads as the empty text.
    Testing::Poke(file.FileName(), column, Testing::LE(l.at("var:1:string:2").ID, 4) +
                                               Testing::LE(l.at("var:1:string:1").ID, 4) +
                                               Testing::LE(l.at("var:1:string:0").ID, 4) +
                                               Testing::LE(0xFFFFFFFFu, 4) + Testing::LE(l.at("var:1:string:2").ID, 4));
    const Palvoro::TDynamicStringVar& var = file.Dynamic();
    EXPECT_EQ(var.GetData(0), "ccc");
    EXPECT_EQ(var.GetData(1), "bb");
    EXPECT_EQ(var.GetData(2), "a");
    EXPECT_EQ(var.GetData(3), "");
    EXPECT_EQ(var.GetData(4), "ccc");
}

TEST(DynamicStringVarTest, AnEntryThatNamesNoBlockIsADamagedFile)
{
    TStudyFile file(OneDataset(2, "var 1 dynamic d\n values a b"));
    // An offset of 4 bytes is the entry of case 1, so case 0 still names a good block.
    Testing::Poke(file.FileName(), file.Layout().at("var:1:data").Position + 4, Testing::LE(999, 4));
    const Palvoro::TDynamicStringVar& var = file.Dynamic();
    // Asking for case 0 fails because loading a window resolves the entries of all its cases,
    // including the bad one.
    const std::string message = Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(0); });
    EXPECT_NE(message.find("no block with ID=999"), std::string::npos) << message;
    // The failed window is not kept: the next request reads again and fails again.
    EXPECT_FALSE(var.GetKindImpl()->GetWindow().Exists());
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(1); }), message);
}

TEST(DynamicStringVarTest, ReadingBackwardsDoesNotReloadAWindowPerCase)
{
    StudyBuilder::TStudySource source;
    source.Datasets.resize(1);
    source.Datasets[0].ID = 1;
    source.Datasets[0].CaseCount = 10000;
    StudyBuilder::TVariableSource var;
    var.ID = 1;
    // Kind 2 makes this a dynamic-string variable, which is how it is fetched below.
    var.Kind = 2;
    var.Name = "d";
    var.Column.HasValues = true;
    for (int i = 0; i < 10000; ++i)
        var.Column.Values.push_back(i % 3 == 0 ? std::string() : "t" + std::to_string(i));
    source.Datasets[0].Variables.push_back(var);
    TStudyFile file(source);
    const Palvoro::TDynamicStringVar& d = file.Dynamic();
    const PalvoroImpl::TCaseWindow& window = d.GetKindImpl()->GetWindow();
    int windows = 0;
    // No window starts at -1, so the first load is counted as well.
    std::int32_t first = -1;
    for (std::int32_t i = 9999; i >= 0; --i) {
        ASSERT_EQ(d.GetData(i), i % 3 == 0 ? std::string() : "t" + std::to_string(i));
        // Comparing the starts is enough to tell the windows apart, since they begin at 9999, 3855
        // and 0.
        if (window.First() != first) {
            ++windows;
            first = window.First();
        }
    }
    // The same three windows as for a numeric column: one case, then 6144 cases ending at 9998,
    // then 6144 from the start. A count near 10000 would mean that going back by one case loads a
    // window each time.
    EXPECT_EQ(windows, 3);
    EXPECT_EQ(d.GetData(0), "");
    EXPECT_EQ(window.Count(), 6144);
}

TEST(DynamicStringVarTest, SaveStepsFindNothingToWrite)
{
    TStudyFile file(OneDataset(1, "var 1 dynamic d\n values a"));
    PalvoroImpl::TDynamicStringVarImpl& impl = *file.Dynamic().GetKindImpl();
    // Loads a window without changing it, so the steps below run on a buffer that holds nothing
    // new.
    EXPECT_EQ(file.Dynamic().GetData(0), "a");
    EXPECT_TRUE(impl.CreateNewBlocks());
    impl.SaveBlocks();
    // Dropping must succeed because nothing in the window is waiting to be saved, and it must
    // really free the window.
    EXPECT_TRUE(impl.DropBuffer());
    EXPECT_FALSE(impl.GetWindow().Exists());
}

} // namespace
