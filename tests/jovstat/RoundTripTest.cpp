// A dataset made the way the export path makes one (cases first, then every kind of variable,
// values, labels and metadata), saved, destroyed and reopened read-only, must read back exactly.
#include <gtest/gtest.h>

#include <cfloat>

#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/KeptPart.h"
#include "tests/jovstat/DatasetTesting.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

using namespace Jovstat;
using Testing::Name;

namespace {

const double SYSMISS = DBL_MAX;

Utils::TDate Date(int Y, int M, int D)
{
    Utils::TDate date;
    if (Y > 0)
        date.SetYear(Y);
    if (M > 0)
        date.SetMonth(M);
    if (D > 0)
        date.SetDay(D);
    return date;
}

TNewVarInfo Integer(const std::string& Name, int Min, int Max)
{
    TNewVarInfo info(Name, TNewVarInfo::INTEGER);
    info.MinValue = Min;
    info.MaxValue = Max;
    return info;
}

TNewVarInfo Fixed(const std::string& Name, int Length)
{
    TNewVarInfo info(Name, TNewVarInfo::FIXEDSTRING);
    info.FixedStringLength = Length;
    return info;
}

// Per storage class: the values written, case by case, which must read back unchanged.
struct TNumericCase {
    TNewVarInfo Info;
    std::int32_t Class;
    std::vector<double> Values;
};

std::vector<TNumericCase> NumericCases()
{
    return {
        {Integer("Half", 10, 24), 1, {10, 24, SYSMISS, 17, 11}},
        {Integer("Byte", -5, 249), 2, {-5, 249, SYSMISS, 0, 100}},
        {Integer("Word", 0, 65534), 3, {0, 65534, SYSMISS, 1, 40000}},
        {Integer("Int", -1, 65534), 4, {-2147483648.0, 2147483646.0, SYSMISS, -1, 0}},
        {TNewVarInfo("Real", TNewVarInfo::REAL), 5, {0.1, -1e300, SYSMISS, DBL_MIN, 2.5}},
    };
}

} // namespace

TEST(JovstatRoundTrip, EveryKindReadsBackAfterSaveAndReopen)
{
    Testing::TScratchFolder folder;
    const FileUtils::TFileName file = Name(folder, "all.jovs");
    const std::vector<TNumericCase> numeric = NumericCases();
    {
        TDataset dataset(file, 1);
        ASSERT_TRUE(dataset.AddCases(5, false));
        std::vector<TNewVarInfo> list;
        for (const TNumericCase& c : numeric)
            list.push_back(c.Info);
        list.push_back(Fixed("Code", 6));
        list.push_back(TNewVarInfo("Text", TNewVarInfo::DYNAMICSTRING));
        list.push_back(TNewVarInfo("When", TNewVarInfo::DATE));
        list.push_back(TNewVarInfo("", TNewVarInfo::REAL));
        ASSERT_TRUE(dataset.AddVariables(list, true));
        ASSERT_EQ(dataset.GetVariableCount(), 9);
        for (std::size_t k = 0; k < numeric.size(); ++k) {
            TNumericVariable& variable = dataset.GetNumericVariable(static_cast<int>(k));
            EXPECT_EQ(variable.GetDataType(), numeric[k].Class) << numeric[k].Info.Name;
            for (std::size_t i = 0; i < numeric[k].Values.size(); ++i)
                variable.SetValue(static_cast<int>(i), numeric[k].Values[i]);
            variable.SetLabel("Label of " + numeric[k].Info.Name);
        }
        TFixedStringVariable& code = dataset.GetFixedStringVariable("code");
        const std::vector<std::string> codes = {"abcdef", "", "x", "\xC3\xA4", "toolongtext"};
        for (int i = 0; i < 5; ++i)
            code.SetValue(i, codes[static_cast<std::size_t>(i)]);
        TDynamicStringVariable& text = dataset.GetDynamicStringVariable("TEXT");
        text.SetValue(0, "a longer text of many words");
        text.SetValue(2, "\xE2\x82\xAC");
        TDateVariable& when = dataset.GetDateVariable("When");
        when.SetValue(0, Date(2004, 2, 29));
        when.SetValue(1, Date(1601, 1, 1));
        when.SetValue(2, Date(9999, 12, 31));
        when.SetValue(3, Date(2000, -1, -1));
        when.SetMin(Date(1601, 1, 1));
        TNumericVariable& half = dataset.GetNumericVariable("Half");
        half.SetDecimals(2);
        half.SetMeasureLevel(3);
        half.SetMin(10);
        half.SetMax(24);
        TMissing missing;
        missing.Type = TMissing::VALUE;
        missing.Value = 11;
        half.SetMissing(0, missing);
        code.GetDocumentation().SetElement(XML::TElement("VarDoc", "documented"));
        XML::TElement element("Categories");
        element.AddElement("Cat")->AddAttribute("Value", "1");
        TCategories categories;
        categories.SetElement(element);
        half.SetCategories(categories);
        EXPECT_TRUE(dataset.Save());
    }
    TDataset dataset(file, true);
    ASSERT_EQ(dataset.GetVariableCount(), 9);
    EXPECT_EQ(dataset.GetCaseCount(), 5);
    for (std::size_t k = 0; k < numeric.size(); ++k) {
        const TNumericVariable& variable = dataset.GetNumericVariable(static_cast<int>(k));
        std::vector<double> values;
        variable.GetValues(values);
        EXPECT_EQ(values, numeric[k].Values) << numeric[k].Info.Name;
        EXPECT_EQ(variable.GetLabel(), "Label of " + numeric[k].Info.Name);
    }
    EXPECT_EQ(dataset.GetVariable(8).GetName(), "V9");
    const TFixedStringVariable& code = dataset.GetFixedStringVariable("Code");
    EXPECT_EQ(code.GetValue(0), "abcdef");
    EXPECT_EQ(code.GetValue(1), "");
    EXPECT_EQ(code.GetValue(4), "toolon");
    EXPECT_FALSE(code.IsPlainText());
    EXPECT_EQ(code.GetDocumentation().GetElement().GetText(), "documented");
    const TDynamicStringVariable& text = dataset.GetDynamicStringVariable("Text");
    EXPECT_EQ(text.GetValue(0), "a longer text of many words");
    EXPECT_EQ(text.GetValue(1), "");
    EXPECT_EQ(text.GetValue(2), "\xE2\x82\xAC");
    const TDateVariable& when = dataset.GetDateVariable("When");
    EXPECT_EQ(when.GetValue(0).ToString(), "2004-02-29");
    EXPECT_EQ(when.GetValue(1).ToString(), "1601-01-01");
    EXPECT_EQ(when.GetValue(4).ToString(), "");
    EXPECT_EQ(when.GetValue(3), Date(2000, -1, -1));
    EXPECT_EQ(when.GetMin(), Date(1601, 1, 1));
    const TNumericVariable& half = dataset.GetNumericVariable("Half");
    EXPECT_EQ(half.GetDecimals(), 2);
    EXPECT_EQ(half.GetMeasureLevel(), 3);
    EXPECT_TRUE(half.IsMissing(11));
    EXPECT_EQ(half.GetCategories().GetElement().GetElement("Cat")->GetAttribute("Value")->GetValue().GetNarrow(), "1");
    EXPECT_EQ(dataset.GetDocumentDescription().GetProductionDate(), Utils::TDate::Today());
}
