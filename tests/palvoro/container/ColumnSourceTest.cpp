// The study builder's column statements: what they write into a record and a data block, and
// the descriptions they refuse.
#include <string>

#include <gtest/gtest.h>

#include "study-builder/StudySource.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/variables/VariableTesting.h"

namespace {

// Builds a dataset of two cases from Vars and gives back the text of the refusal. The study goes
// into a scratch folder of its own, so no output of an earlier call can affect the next.
std::string BuildError(const std::string& Vars)
{
    Testing::TScratchFolder folder;
    return Testing::MessageOf<StudyBuilder::EStudySourceError>(
        [&] { StudyBuilder::BuildStudy(VariableTesting::OneDataset(2, Vars), folder / "s"); });
}

TEST(ColumnSourceTest, TokensAndTheirEscapes)
{
    // Quotes keep the blank inside b c and let an empty token exist. Within them a backslash
    // escapes a quote, a backslash or a hexadecimal byte, so \x41 arrives as A.
    EXPECT_EQ(StudyBuilder::ColumnTokens(R"(a "b c" "" "q\"\\\x41")"),
              (std::vector<std::string>{"a", "b c", "", "q\"\\A"}));
    EXPECT_EQ(Testing::MessageOf<StudyBuilder::EStudySourceError>([] { StudyBuilder::ColumnTokens("\"open"); }),
              "a quoted text does not end: \"open");
}

TEST(ColumnSourceTest, ValuesThatTheirColumnCannotHoldAreRefused)
{
    // Each message is searched for as a part of the error, which may hold more text around it. The
    // first two rows mark both ends of a uint8 column: at base 0 the value 255 is refused though a
    // byte could hold it, and at base 10 the value 9 lies below the lowest value.
    const std::pair<const char*, const char*> cases[] = {
        {"var 1 numeric x\n type uint8\n values 1 255", "'255' lies outside the codes of its type above base 0"},
        {"var 1 numeric x\n type uint8\n base 10\n values 9 10", "'9' lies outside the codes of its type above base 10"},
        {"var 1 numeric x\n type uint16\n values 1.5 2", "'1.5' is no integer value for an integer type"},
        {"var 1 numeric x\n type nodata\n values 1 2", "values need a numeric type from uint4 to double"},
        {"var 1 fixed x\n length 2\n values abc d", "'abc' is longer than the length 2"},
        {"var 1 date x\n values 2004-01-02-03 .", "'2004-01-02-03' is no date"},
        {"var 1 dynamic x\n type double", "only a numeric variable has a data type"},
    };
    for (const auto& [vars, message] : cases)
        EXPECT_NE(BuildError(vars).find(message), std::string::npos) << vars << "\n" << BuildError(vars);
    // Both statements would fill the same column, so giving the two together is an error even when
    // the values are fine by themselves.
    EXPECT_NE(BuildError("var 1 numeric x\n data 00\n values 1 2").find("a var has values or data, not both"),
              std::string::npos);
}

TEST(ColumnSourceTest, DefaultsOfAColumnOfValues)
{
    // Neither variable states a type or length, so both come from the defaults: the numeric one
    // becomes DOUBLE, and the fixed one takes length 3 from its longest value, abc. A lone dot
    // stands for a missing number.
    VariableTesting::TStudyFile file(
        VariableTesting::OneDataset(2, "var 1 numeric d\n values 1.25 .\nvar 2 fixed f\n values abc \"\"\n"));
    EXPECT_EQ(file.Numeric(0).GetDataType(), Palvoro::TNumericVar::DOUBLE);
    EXPECT_EQ(file.Numeric(0).GetData(0), 1.25);
    EXPECT_EQ(file.Numeric(0).GetMissing(2).Value, Palvoro::GetSysMissing());
    EXPECT_EQ(file.Fixed(1).GetLength(), 3);
    EXPECT_EQ(file.Fixed(1).GetData(0), "abc");
    EXPECT_EQ(file.Fixed(1).GetData(1), "");
}

} // namespace
