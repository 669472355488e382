// Compute entries applied to a dataset: new variables from one reference or an expression,
// recodes and conditional assignments on computed variables, and their refusals.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "computing/DatasetExtensions.h"
#include "computing/Evaluators.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/VariableDocumentation.h"
#include "tests/computing/ComputingTesting.h"

namespace {

using Computing::Recode;
using Computing::RecodeReturnValue;

// Each value is followed by a space, the last one too, so expected texts end in a space and an
// empty list gives an empty text.
std::string Values(const Jovstat::TCategories& Categories)
{
    std::string text;
    for (std::int32_t i = 0; i < Categories.Count(); ++i)
        text += Categories.Get(i).GetValue() + " ";
    return text;
}

// The fixture's x with categories 1, 2, 3 and 5, two missing values, a map and a label, and a
// single-reference copy of it named COPY.
struct TExtensionsFixture : Testing::TComputingFixture {
    TExtensionsFixture()
    {
        // Everything is set on x before COPY is defined, so that the single reference has
        // properties to take over.
        Jovstat::TNumericVariable& x = Dataset.GetNumericVariable("x");
        x.SetLabel("the x");
        x.GetDocumentation().SetLitQuest("What is x?");
        x.SetMeasureLevel(3);
        x.SetMin(-3);
        x.SetMax(10);
        x.SetDecimals(6);
        for (const double value : {1.0, 2.0, 3.0, 5.0})
            x.GetCategories().Add(Jovstat::TCategory(value, "c" + std::to_string(int(value))));
        // Slots 0 and 1 are filled and slot 2 is left alone, which lets the tests tell a copied
        // slot from an unused one.
        x.SetMissing(0, {Jovstat::TMissing::VALUE, 97});
        x.SetMissing(1, {Jovstat::TMissing::VALUE_THRU_HI, 99});
        x.SetGeoMap(Jovstat::TGeoMap("map.shp"));
        Computing::CreateVar copy = Computing::ParseDefinition("COPY=x", 0);
        copy.MWidth = 7;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow. The new variable is named by the definition, not by the second argument.
        EXPECT_EQ(JovstatExts::CreateNewVariable(&Dataset, "ignored", copy), 0);
    }
    Jovstat::TNumericVariable& Copy() { return Dataset.GetNumericVariable("COPY"); }
};

// Checks the copied properties one by one, then what a definition's own label, a real expression
// and a zero width change, and last the two ways creation is refused.
TEST(DatasetExtensionsTest, SingleReferenceCopiesTheSourceButDecimalsComeFromTheDefinition)
{
    TExtensionsFixture fixture;
    Jovstat::TNumericVariable& copy = fixture.Copy();
    EXPECT_TRUE(fixture.Dataset.ContainsVirtualVariable("COPY"));
    EXPECT_FALSE(fixture.Dataset.ContainsVariable("ignored"));
    EXPECT_EQ(copy.GetLabel(), "the x");
    EXPECT_EQ(copy.GetDocumentation().HasContent(), true);
    EXPECT_EQ(copy.GetMeasureLevel(), 3);
    EXPECT_EQ(copy.GetMin(), -3);
    EXPECT_EQ(copy.GetMax(), 10);
    EXPECT_EQ(Values(copy.GetCategories()), "1 2 3 5 ");
    EXPECT_EQ(copy.GetMissing(0).Value, 97);
    EXPECT_EQ(copy.GetMissing(1).Type, Jovstat::TMissing::VALUE_THRU_HI);
    EXPECT_EQ(copy.GetMissing(2).Type, Jovstat::TMissing::NONE);
    ASSERT_TRUE(copy.HasGeoMap());
    EXPECT_EQ(copy.GetGeoMap().GetURI(), "map.shp");
    // The width comes from the definition, where the fixture set 7.
    EXPECT_EQ(copy.GetWidth(), 7);
    // Six decimals are too many for the definition to tell: it gives 2.
    EXPECT_EQ(copy.GetDecimals(), 2);
    EXPECT_EQ(copy.GetValue(2), 5);

    // A label given in the definition wins over the one of the source, "the x".
    Computing::CreateVar labelled = Computing::ParseDefinition("OWN=x", 0);
    labelled.MLabel = "own label";
    JovstatExts::CreateNewVariable(&fixture.Dataset, "", labelled);
    EXPECT_EQ(fixture.Dataset.GetVariable("OWN").GetLabel(), "own label");

    Computing::CreateVar sum = Computing::ParseDefinition("SUM=x+y", 0);
    JovstatExts::CreateNewVariable(&fixture.Dataset, "", sum);
    // x has level 3, but an expression over two variables is a new value and takes no level from
    // its operands.
    EXPECT_EQ(fixture.Dataset.GetNumericVariable("SUM").GetMeasureLevel(), 0);

    Computing::CreateVar text = Computing::ParseDefinition("T=fixed+fixed", 1);
    // A width of 0 asks for it to be worked out: two operands of 6 give 12. The result is also
    // written back into the caller's definition, so the object passed in changes.
    text.MWidth = 0;
    JovstatExts::CreateNewVariable(&fixture.Dataset, "", text);
    EXPECT_EQ(text.MWidth, 12);
    EXPECT_EQ(fixture.Dataset.GetFixedStringVariable("T").GetWidth(), 12);

    EXPECT_THROW(JovstatExts::CreateNewVariable(nullptr, "", sum), ExcInfo);
    // SUM was added above, so the second attempt fails on the duplicate name, with the dataset's
    // own error type instead of ExcInfo.
    EXPECT_THROW(JovstatExts::CreateNewVariable(&fixture.Dataset, "", sum), Jovstat::EDatasetError);
}

TEST(DatasetExtensionsTest, RecodeAdjustsValueLabelsLevelMissingAndDecimals)
{
    struct TCase {
        std::int32_t ElseAction;
        std::int32_t StartLevel;
        std::int32_t StartDecimals;
        const char* Categories;
        std::int32_t Level;
        std::int32_t Decimals;
    };
    // Level 3 falls to 1 and level 0 rises to 1, while 2 is left as it is. Decimals rise from 1 to
    // 3 to fit 5.125. With ElseKeep a start of 4 stays, since unmapped values keep their
    // precision; with ElseMissing only the rule results count, so 4 drops to 3.
    const TCase cases[] = {
        // Else rule 0 keeps what no rule maps (2, 3), drops the mapped 1 and the target 5.
        {Recode::ElseKeep, 3, 1, "2 3 7 ", 1, 3},
        {Recode::ElseKeep, 2, 4, "2 3 7 ", 2, 4},
        {Recode::ElseMissing, 0, 4, "7 ", 1, 3},
    };
    for (const TCase& c : cases) {
        // A fresh fixture for each row, because a recode changes the labels, level, decimals and
        // missing values of COPY in place.
        TExtensionsFixture fixture;
        fixture.Copy().SetMeasureLevel(c.StartLevel);
        fixture.Copy().SetDecimals(c.StartDecimals);
        Recode recode;
        recode.AddNumberRule(1, RecodeReturnValue::Number(5));
        // No case of x holds 9, yet the result 5.125 still counts towards the decimals: they
        // follow from the rules, not from the data.
        recode.AddNumberRule(9, RecodeReturnValue::Number(5.125));
        recode.MElseAction = c.ElseAction;
        // The recode's own labels are added after those that survive, hence the 7 at the end of
        // each expected list.
        recode.MCategories.Add(Jovstat::TCategory(7, "seven"));
        recode.MMissingInfo.AddNumericMissing(-1, JovstatExts::VarMissInfo::KindValue);
        recode.MMissingInfo.AddNumericMissing(-9, JovstatExts::VarMissInfo::KindLowThruValue);
        recode.MLabel = "recoded";
        ASSERT_EQ(JovstatExts::ApplyRecode(&fixture.Dataset, "COPY", recode), 0);
        const Jovstat::TNumericVariable& copy = fixture.Copy();
        SCOPED_TRACE(c.ElseAction);
        EXPECT_EQ(Values(copy.GetCategories()), c.Categories);
        EXPECT_EQ(copy.GetMeasureLevel(), c.Level);
        EXPECT_EQ(copy.GetDecimals(), c.Decimals);
        EXPECT_EQ(copy.GetLabel(), "recoded");
        // The recode's missing values replace those copied from x: -1 takes the place of 97, and
        // the range up to -9 that of the range from 99.
        EXPECT_EQ(copy.GetMissing(0).Value, -1);
        EXPECT_EQ(copy.GetMissing(1).Type, Jovstat::TMissing::LO_THRU_VALUE);
        EXPECT_EQ(copy.GetMissing(2).Type, Jovstat::TMissing::NONE);
        // Case 0 of x holds 1, which the first rule maps to 5.
        EXPECT_EQ(copy.GetValue(0), 5);
    }
}

// Return codes tell the outcomes apart: 0 for accepted, 122 for a variable that is not computed by
// a definition, 104 for a name the dataset does not hold.
TEST(DatasetExtensionsTest, ModificationsApplyInOrderOnlyToComputedVariables)
{
    TExtensionsFixture fixture;
    Recode first;
    first.AddNumberRule(1, RecodeReturnValue::Number(2));
    Recode second;
    second.AddNumberRule(2, RecodeReturnValue::Number(20));
    ASSERT_EQ(JovstatExts::ApplyRecode(&fixture.Dataset, "COPY", first), 0);
    ASSERT_EQ(JovstatExts::ApplyRecode(&fixture.Dataset, "COPY", second), 0);
    // Case 0 holds 1: the first recode gives 2, the second maps that to 20; case 1 holds 2.
    EXPECT_EQ(fixture.Copy().GetValue(0), 20);
    // Here the first recode has no rule for 2 and passes it on, and the second maps it to 20. In
    // the reverse order case 0 would end at 2 instead.
    EXPECT_EQ(fixture.Copy().GetValue(1), 20);

    Computing::CondAssignment assignment;
    assignment.MDefinition = Computing::ParseDefinition("COPY=0", 0);
    // Accepted with 0 although it will change nothing: the code reports that the assignment was
    // attached, not that its condition holds for some case.
    EXPECT_EQ(JovstatExts::ApplyCondAssignment(&fixture.Dataset, "COPY", assignment), 0);
    // A condition without relations never holds: the value stays.
    EXPECT_EQ(fixture.Copy().GetValue(0), 20);

    // Taken just before the refused calls, so the comparison below shows that a refusal leaves the
    // labels of x as they were.
    const Jovstat::TCategories before = fixture.Dataset.GetNumericVariable("x").GetCategories();
    EXPECT_EQ(JovstatExts::ApplyRecode(&fixture.Dataset, "x", first), 122);
    EXPECT_EQ(JovstatExts::ApplyCondAssignment(&fixture.Dataset, "x", assignment), 122);
    EXPECT_EQ(Values(fixture.Dataset.GetNumericVariable("x").GetCategories()), Values(before));
    EXPECT_EQ(fixture.Dataset.GetNumericVariable("x").GetValue(0), 1);
    EXPECT_EQ(JovstatExts::ApplyRecode(&fixture.Dataset, "nothere", first), 104);
    EXPECT_EQ(JovstatExts::ApplyCondAssignment(&fixture.Dataset, "nothere", assignment), 104);
    // A virtual variable whose evaluator is no compute evaluator cannot take modifications.
    EXPECT_EQ(JovstatExts::ApplyRecode(&fixture.Dataset, "Calc", first), 122);
}

// The text counterpart of the numeric recode: labels, missing values and case values are each
// checked after mapping ab to zz.
TEST(DatasetExtensionsTest, FixedStringRecodeUsesTextValuesAndStringMissing)
{
    TExtensionsFixture fixture;
    Jovstat::TFixedStringVariable& fixed = fixture.Dataset.GetFixedStringVariable("fixed");
    // The labels go on the source first, so that the single reference FCOPY=fixed takes them
    // along.
    for (const char* value : {"ab", "cd", "zz"})
        fixed.GetCategories().Add(Jovstat::TCategory(std::string(value)));
    Computing::CreateVar copy = Computing::ParseDefinition("FCOPY=fixed", 1);
    JovstatExts::CreateNewVariable(&fixture.Dataset, "", copy);
    Recode recode;
    // Kind 1 on both sides matches the type 1 that FCOPY is defined with, a fixed string.
    recode.MSourceKind = 1;
    recode.MTargetType = 1;
    // The labels follow the text rules, the values the Unicode ones.
    recode.MTextMap["ab"] = RecodeReturnValue::Text("zz");
    recode.MUnicodeMap["ab"] = RecodeReturnValue::Unicode(Unicode::TUnicode(std::string("zz")));
    recode.MMissingInfo.AddStringMissing("cd");
    ASSERT_EQ(JovstatExts::ApplyRecode(&fixture.Dataset, "FCOPY", recode), 0);
    const Jovstat::TFixedStringVariable& target = fixture.Dataset.GetFixedStringVariable("FCOPY");
    // Of ab, cd and zz, the mapped ab and the target zz lose their labels, as with numbers.
    // Declaring cd missing does not remove its label.
    EXPECT_EQ(Values(target.GetCategories()), "cd ");
    EXPECT_EQ(target.GetMissing(0).Value, "cd");
    EXPECT_EQ(target.GetValue(0), "zz");
}

} // namespace
