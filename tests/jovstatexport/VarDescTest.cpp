// Variable descriptions, the collection, the string auto-recode and the derived layout values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "computing/ExcInfo.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/VarDesc.h"

namespace {

VarCollection ThreeVariables()
{
    // Each addition makes the new variable the current one, so the collection is returned with
    // position 3 current, counted from 1.
    VarCollection collection;
    collection.AddVariable("a", "");
    collection.AddVariable("b", "");
    collection.AddVariable("c", "");
    return collection;
}

// Sets the fields directly and leaves missing values, categories and width to the calling test.
VarDesc Numeric(double Min, double Max, std::int32_t Decimals = 0)
{
    VarDesc desc("x", "");
    desc.MValueType = VarDesc::TypeNumeric;
    desc.MMin = Min;
    desc.MMax = Max;
    desc.MDecimals = Decimals;
    return desc;
}

} // namespace

TEST(VarCollection, SetCurrentVariableGrowsOnlyWhenAllowed)
{
    VarCollection collection = ThreeVariables();
    // Positions start at 1, so 0 is refused. The return value is an error flag: 1 for refusal,
    // which leaves the current variable where it was, and 0 for success.
    EXPECT_EQ(1, collection.SetCurrentVariable(0));
    EXPECT_EQ(3, collection.GetCurrent());
    EXPECT_EQ(1, collection.SetCurrentVariable(5));
    EXPECT_EQ(3, collection.GetVariableCount());
    collection.MGrowthAllowed = true;
    // Growing from three to five fills the gap too: positions 4 and 5 both get a variable, named V
    // plus the position, and the last becomes current.
    EXPECT_EQ(0, collection.SetCurrentVariable(5));
    ASSERT_EQ(5, collection.GetVariableCount());
    EXPECT_EQ("V4", collection.MVariables[3].MName);
    EXPECT_EQ("V5", collection.GetCurrentVar().MName);
}

TEST(VarCollection, GetVarAndFindVariable)
{
    VarCollection collection;
    EXPECT_EQ(104, collection.FindVariable("a"));
    // An empty collection has no current variable, and asking for it throws the standard
    // exception, while GetVar below reports a bad index by ExcInfo.
    EXPECT_THROW(collection.GetCurrentVar(), std::out_of_range);
    collection.AddVariable("AGE", "");
    collection.AddVariable("b", "");
    EXPECT_EQ(1, collection.GetVar(0));
    try {
        collection.GetVar(3);
        FAIL();
    } catch (const ExcInfo& error) {
        EXPECT_EQ(2, error.GetCode());
        EXPECT_EQ("GetVar(int) out of range", error.GetMessage());
    }
    // The search ignores case and is not a pure lookup: it returns 0 for success and makes the
    // match current. A failed search returns 104 and leaves current at 0, so code that relies on
    // the current variable must not go on after a miss.
    EXPECT_EQ(0, collection.FindVariable("age"));
    EXPECT_EQ(1, collection.GetCurrent());
    EXPECT_EQ(104, collection.FindVariable("nope"));
    EXPECT_EQ(0, collection.GetCurrent());
}

TEST(VarCollection, MakeVariableName)
{
    struct TCase {
        std::vector<std::string> Before;
        std::string Text;
        std::int32_t Count;
        std::string Name;
    };
    // Characters before the first letter go, as do blanks, hyphens and brackets later on. When
    // nothing is left, or the name is taken in any case, the result is V plus Count + 1, counted
    // on while that is taken too: with V2 present and Count 1 it is V3. In the last case, cutting
    // first leaves 31 x and one hyphen, which is then dropped; dropping first would have let a y
    // in.
    const TCase cases[] = {
        {{}, "  1st-income (net)", 0, "stincomenet"},
        {{}, "123", 4, "V5"},
        {{}, "", 6, "V7"},
        {{"income"}, "INCOME", 1, "V2"},
        {{"V2"}, "", 1, "V3"},
        {{}, "a.b_c#d@e$f", 0, "a.b_c#d@e$f"},
        // Cut to 32 before characters are dropped.
        {{}, std::string(31, 'x') + "--yy", 0, std::string(31, 'x')},
    };
    for (const TCase& c : cases) {
        VarCollection collection;
        for (const std::string& name : c.Before)
            collection.AddVariable(name, "");
        EXPECT_EQ(c.Name, collection.MakeVariableName(c.Text, c.Count)) << c.Text;
    }
}

TEST(VarCollection, ValueTypeFromKind)
{
    EXPECT_EQ(1, VarCollection::ValueTypeFromKind(0));
    EXPECT_EQ(2, VarCollection::ValueTypeFromKind(1));
    EXPECT_EQ(3, VarCollection::ValueTypeFromKind(2));
    EXPECT_EQ(4, VarCollection::ValueTypeFromKind(3));
    // A kind outside 0 to 3 falls back to type 1, the same as kind 0.
    EXPECT_EQ(1, VarCollection::ValueTypeFromKind(9));
}

TEST(VarDesc, SetWidthTurnsWideStringsLong)
{
    VarDesc desc(" name\t", "label");
    // The constructor trims blanks and tabs around the name.
    EXPECT_EQ("name", desc.MName);
    desc.MValueType = VarDesc::TypeString;
    desc.SetWidth(100);
    EXPECT_EQ(VarDesc::TypeString, desc.MValueType);
    // A width of 100 is the last that stays an ordinary string. The change goes one way: the later
    // width of 5 does not turn the type back, so the order of SetWidth calls matters.
    desc.SetWidth(101);
    EXPECT_EQ(VarDesc::TypeLongString, desc.MValueType);
    desc.SetWidth(5);
    EXPECT_EQ(VarDesc::TypeLongString, desc.MValueType);
}

TEST(VarDesc, MissingOfKindZeroIsLeftOut)
{
    VarDesc desc;
    desc.AddMissing({0, 5.0});
    desc.AddMissing({1, 9.0});
    EXPECT_EQ(1u, desc.MMissing.NumericCount());
    EXPECT_TRUE(desc.IsMissing(9.0));
    // DBL_MAX counts as missing without having been added.
    EXPECT_TRUE(desc.IsMissing(DBL_MAX));
    EXPECT_FALSE(desc.IsMissing(5.0));
}

TEST(AutoRecode, CodesFollowByteOrderOfTrimmedValues)
{
    VarDesc desc;
    // AddRecodeValue returns true for failure, hence EXPECT_FALSE. The five inputs leave three
    // values: " a " trims to the "a" already held, and the blank one is not stored.
    for (const char* value : {"b", "a", "B", " a ", "   "})
        EXPECT_FALSE(desc.AddRecodeValue(value));
    EXPECT_EQ(3u, desc.MRecode.Size());
    // Byte order puts capitals before small letters, so B, a, b get 1, 2, 3. Lookups trim their
    // argument as well; blank and unknown texts give DBL_MAX.
    EXPECT_EQ(1, desc.GetRecodedValue("B"));
    EXPECT_EQ(2, desc.GetRecodedValue(" a"));
    EXPECT_EQ(3, desc.GetRecodedValue("b"));
    EXPECT_EQ(DBL_MAX, desc.GetRecodedValue("  "));
    EXPECT_EQ(DBL_MAX, desc.GetRecodedValue("c"));
    // Added after numbering: no code.
    desc.AddRecodeValue("A");
    EXPECT_EQ(DBL_MAX, desc.GetRecodedValue("A"));
    // The categories hold the numbered values alone, so the late "A" is not among the three.
    const Jovstat::TCategories categories = desc.MRecode.GetCategories();
    ASSERT_EQ(3, categories.Count());
    EXPECT_EQ(1, categories.Get(0).GetNumericValue());
    EXPECT_EQ("B", categories.Get(0).GetLabel());
    EXPECT_EQ("b", categories.Get(2).GetLabel());
    VarDesc empty;
    // With no values collected the lookup gives 0, not the DBL_MAX of an unknown text.
    EXPECT_EQ(0, empty.GetRecodedValue("x"));
}

TEST(AutoRecode, CodedMissingAndCodeWidth)
{
    VarDesc desc;
    desc.MValueType = VarDesc::TypeString;
    desc.SetWidth(6);
    desc.MAutoRecodeOn = true;
    // Of the two missing texts, "-9" does not occur among the values. It therefore gets no code,
    // and the coded missing list ends up with one entry.
    desc.AddMissingString("-9");
    desc.AddMissingString("NA");
    for (int i = 0; i < 11; ++i)
        desc.AddRecodeValue("v" + std::to_string(i));
    desc.AddRecodeValue("NA");
    // Must come after all the values are added, because a missing text is translated through the
    // codes and a value added after numbering has none.
    desc.BuildCodedMissing();
    ASSERT_EQ(1u, desc.MCodedMissing.NumericCount());
    EXPECT_EQ(desc.GetRecodedValue("NA"), desc.MCodedMissing.GetNumericMissing(0).Value);
    EXPECT_EQ(1, desc.MCodedMissing.GetNumericMissing(0).Value); // "NA" sorts before "v..."
    desc.SetCodeWidth();
    // Twelve values, v0 to v10 and NA, need codes up to 12, so two digits.
    EXPECT_EQ(2, desc.MWidth);
    // The texts' width, recorded before the codes' width replaced it.
    EXPECT_EQ(6, desc.MWidthBeforeRecode);
}

TEST(AutoRecode, TheMillionAndFirstValueFails)
{
    VarDesc desc;
    char text[16];
    for (int i = 0; i < 1000000; ++i) {
        std::snprintf(text, sizeof text, "%d", i);
        // The fatal form stops at the first failure instead of reporting up to a million of them.
        ASSERT_FALSE(desc.AddRecodeValue(text)) << i;
    }
    // The limit counts distinct values: with the table full, a known text is still accepted and a
    // new one is refused.
    EXPECT_FALSE(desc.AddRecodeValue("0"));
    EXPECT_TRUE(desc.AddRecodeValue("new"));
}

TEST(DerivedValues, NumericWidths)
{
    struct TCase {
        double Min, Max;
        std::int32_t Decimals;
        bool Implicit;
        std::int32_t Width;
        std::vector<double> Missing;
        std::int32_t Expected;
    };
    // The width is that of the longest number as written. 120.50 takes 6 characters, or 5 when the
    // decimal point is implied. The missing value 99.5 widens the field to 4, or 3 without its
    // point, even though Decimals is 0. DBL_MAX as a maximum or missing value adds nothing. Unset
    // decimals give "0." plus 16 digits, 18 in all.
    const TCase cases[] = {
        {-5.25, 120.5, 2, false, 3, {}, 6},
        {-5.25, 120.5, 2, true, 3, {}, 5},
        {1, DBL_MAX, 0, false, 1, {}, 1},
        {1, 2, 0, true, 1, {99.5}, 3},
        {1, 2, 0, false, 1, {99.5}, 4},
        {1, 2, 0, false, 1, {DBL_MAX}, 1},
        // Decimals not set: the precision is held to 16 digits.
        {0.5, 1, 2147483647, false, 1, {}, 18},
        {1, 2, -3, false, 1, {}, 1},
    };
    for (const TCase& c : cases) {
        VarCollection collection;
        collection.AddVariable("x", "");
        VarDesc& desc = collection.GetCurrentVar();
        // Assigns through the reference, so the element inside the collection is replaced;
        // ComputeNumericWidths works on that element.
        desc = Numeric(c.Min, c.Max, c.Decimals);
        desc.MImplicitDecimals = c.Implicit;
        desc.SetWidth(static_cast<std::uint32_t>(c.Width));
        for (double m : c.Missing)
            desc.AddMissing({1, m});
        collection.ComputeNumericWidths();
        EXPECT_EQ(c.Expected, collection.MVariables[0].MWidth) << c.Min << " " << c.Max << " " << c.Decimals;
    }
    VarCollection strings;
    strings.AddVariable("s", "");
    strings.GetCurrentVar().MValueType = VarDesc::TypeString;
    strings.GetCurrentVar().MMin = 123456;
    // Strings are passed over: a minimum of 123456 would need six characters, yet the width stays
    // 0.
    strings.ComputeNumericWidths();
    EXPECT_EQ(0, strings.MVariables[0].MWidth);
}

TEST(DerivedValues, StorageClasses)
{
    struct TCase {
        double Min, Max;
        std::int32_t Decimals;
        std::vector<double> Missing;
        std::vector<double> Categories;
        std::uint8_t Class;
    };
    // Range, missing values and categories all count, and the widest need decides. Class 1 still
    // holds 253, while 254 or -1 needs class 2. A missing value of 999 lifts the range 0 to 10 to
    // class 2, and one of 40000 lifts it to class 3. Any decimals or a fractional category give
    // class 8, as does a maximum of 2147483646, one below the largest 32-bit integer.
    const TCase cases[] = {
        {0, 253, 0, {}, {}, 1},
        {0, 254, 0, {}, {}, 2},
        {-1, 10, 0, {}, {}, 2},
        {0, 40000, 0, {}, {}, 3},
        {0, 2147483646, 0, {}, {}, 8},
        {-2147483649.0, 0, 0, {}, {}, 8},
        {0, 10, 0, {999}, {}, 2},
        {0, 10, 0, {40000}, {}, 3},
        {0, 10, 1, {}, {}, 8},
        {0, 10, 0, {}, {300}, 2},
        {0, 10, 0, {}, {2.5}, 8},
        // The fraction's magnitude counts: a negative non-integral category too.
        {0, 10, 0, {}, {-1.5}, 8},
    };
    for (const TCase& c : cases) {
        VarDesc desc = Numeric(c.Min, c.Max, c.Decimals);
        for (double m : c.Missing)
            desc.AddMissing({1, m});
        for (double v : c.Categories)
            desc.AddCategory(Jovstat::TCategory(v, "l"));
        EXPECT_EQ(c.Class, desc.GetStorageClass()) << c.Min << " " << c.Max;
    }
    VarDesc undefined;
    // A description whose value type was not set has no storage class, and the call throws.
    EXPECT_THROW(undefined.GetStorageClass(), ExcInfo);
    VarDesc text("s", "");
    text.MValueType = VarDesc::TypeString;
    EXPECT_EQ(129, text.GetStorageClass());
    text.MValueType = VarDesc::TypeLongString;
    EXPECT_EQ(130, text.GetStorageClass());
    text.MValueType = VarDesc::TypeDate;
    EXPECT_EQ(3, text.GetStorageClass());
    // With auto-recode on, a string is classed by its codes, not its text: codes up to 300 pass
    // the limit of 253 and need class 2, codes up to 200 fit class 1. The range fields then read 1
    // to the number of values.
    for (auto [values, expected] : {std::pair<int, int>{300, 2}, {200, 1}}) {
        VarDesc recoded("s", "");
        recoded.MValueType = VarDesc::TypeString;
        recoded.MAutoRecodeOn = true;
        for (int i = 0; i < values; ++i)
            recoded.AddRecodeValue("v" + std::to_string(i));
        EXPECT_EQ(expected, recoded.GetStorageClass()) << values;
        EXPECT_EQ(1, recoded.MMin);
        EXPECT_EQ(values, recoded.MMax);
    }
}

TEST(DerivedValues, ExtendRangeByCategories)
{
    VarDesc desc = Numeric(5, 10);
    desc.AddCategory(Jovstat::TCategory(1, "a"));
    desc.AddCategory(Jovstat::TCategory("text"));
    desc.AddCategory(Jovstat::TCategory(12, "b"));
    // The result is not a success flag. This call returns false although it widens 5 to 10 into 1
    // to 12; the text category has no number and is skipped. The call after -0.25 is added returns
    // true.
    EXPECT_FALSE(desc.ExtendRangeByCategories());
    EXPECT_EQ(1, desc.MMin);
    EXPECT_EQ(12, desc.MMax);
    desc.AddCategory(Jovstat::TCategory(-0.25, "c"));
    EXPECT_TRUE(desc.ExtendRangeByCategories());
    EXPECT_EQ(-0.25, desc.MMin);
}

TEST(DerivedValues, MissingRecodeBase)
{
    struct TCase {
        std::int32_t Type;
        double Max;
        int Values;
        double Base;
    };
    // A numeric variable gets the first number above its maximum, 97 giving 98, but a maximum of 0
    // or DBL_MAX gives 1e30. A string with 5 recoded values gets 7, two past the last code. The
    // date gets 99999999 even with values collected.
    const TCase cases[] = {
        {VarDesc::TypeNumeric, 97, 0, 98},   {VarDesc::TypeNumeric, 0, 0, 1e30},
        {VarDesc::TypeNumeric, DBL_MAX, 0, 1e30}, {VarDesc::TypeString, 0, 5, 7},
        {VarDesc::TypeLongString, 0, 0, 99999999}, {VarDesc::TypeDate, 0, 3, 99999999},
    };
    for (const TCase& c : cases) {
        VarDesc desc = Numeric(0, c.Max);
        desc.MValueType = c.Type;
        for (int i = 0; i < c.Values; ++i)
            desc.AddRecodeValue("v" + std::to_string(i));
        desc.ComputeMissingRecodeBase();
        EXPECT_EQ(c.Base, desc.MMissingRecodeBase) << c.Type << " " << c.Max;
    }
}

TEST(DerivedValues, CommandFileHelpers)
{
    // Doubles the quotes inside the text without adding the enclosing pair; the caller supplies
    // that.
    EXPECT_EQ("it''s", QuoteForCommandFile("it's"));
    EXPECT_EQ("''''", QuoteForCommandFile("''"));
    EXPECT_EQ("", MeasureLevelWord(0));
    EXPECT_EQ("NOMINAL", MeasureLevelWord(1));
    EXPECT_EQ("ORDINAL", MeasureLevelWord(2));
    EXPECT_EQ("SCALE", MeasureLevelWord(3));
    // Levels outside 1 to 3 give an empty word, not an error.
    EXPECT_EQ("", MeasureLevelWord(4));
}

TEST(VarDesc, CopiesAreDeep)
{
    VarDesc desc;
    desc.AddCategory(Jovstat::TCategory(1, "one"));
    desc.AddRecodeValue("x");
    // Changes to the copy must not reach the original: its category list and recode table stay at
    // one entry each while the copy grows to two.
    VarDesc copy(desc);
    copy.AddCategory(Jovstat::TCategory(2, "two"));
    copy.AddRecodeValue("y");
    EXPECT_EQ(1, desc.MCategories.Count());
    EXPECT_EQ(1u, desc.MRecode.Size());
    EXPECT_EQ(2, copy.GetCategories().Count());
}
