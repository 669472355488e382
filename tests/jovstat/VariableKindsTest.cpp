// Dynamic-string values keep one block each, reused, erased or made anew as they change; a
// measure variable takes its decimals from its documentation variable when its data has none.
#include <gtest/gtest.h>

#include <memory>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/DatasetImpl.h"
#include "tests/jovstat/DatasetTesting.h"

using namespace Jovstat;

namespace {

// The block ID in the column entry of case Case of dynamic-string variable Index.
std::uint32_t Entry(TDataset& Dataset, std::int32_t Index, std::int32_t Case)
{
    JovstatImpl::TDatasetImpl& impl = Dataset.GetImpl();
    const std::int32_t column = static_cast<std::int32_t>(impl.GetVarIndexBuffer(Index).Read_uint32(6));
    const FileUtils::TDataBuffer entry(impl.GetFile(), impl.GetBlock(column).GetPositionInFile() + 4 * Case, 4);
    return entry.Read_uint32(0);
}

} // namespace

TEST(JovstatDynamicStrings, BlocksAreErasedKeptOrMadeAsValuesChange)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "texts.jovs";
    TDataset dataset(name, 1);
    dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)}, true);
    dataset.AddCases(3, true);
    TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
    text.SetValue(0, "short");
    text.SetValue(1, "gone soon");
    ASSERT_TRUE(dataset.Save());
    const std::uint32_t first = Entry(dataset, 0, 0);
    const std::uint32_t second = Entry(dataset, 0, 1);
    ASSERT_GT(first, 0u);
    text.SetValue(0, "a much longer value than before");
    text.SetValue(1, "");
    ASSERT_TRUE(dataset.Save());
    EXPECT_EQ(Entry(dataset, 0, 0), first) << "a longer value keeps its block";
    EXPECT_EQ(Entry(dataset, 0, 1), 0u);
    EXPECT_FALSE(dataset.GetImpl().GetAddressTable().HasBlock(static_cast<std::int32_t>(second)));

    // An entry naming a block the file does not hold reads empty and is rewritten with a
    // block of its own.
    {
        JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
        const std::int32_t column = static_cast<std::int32_t>(impl.GetVarIndexBuffer(0).Read_uint32(6));
        FileUtils::TDataBuffer entry(4);
        entry.Write_uint32(0, 4000);
        ASSERT_TRUE(entry.WriteToFile(impl.GetFile(), impl.GetBlock(column).GetPositionInFile() + 8));
    }
    EXPECT_EQ(text.GetValue(2), "");
    text.SetValue(2, "mended");
    ASSERT_TRUE(dataset.Save());
    EXPECT_NE(Entry(dataset, 0, 2), 4000u);
    EXPECT_EQ(text.GetValue(0), "a much longer value than before");
    EXPECT_EQ(text.GetValue(2), "mended");
}

TEST(JovstatMeasureVariables, DecimalsComeFromTheDocumentationVariableWhenTheDataHasNone)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "cube.jovs";
    {
        TDataset dataset(name, 1);
        dataset.AddCases(1, true);
        dataset.AddVariables({TNewVarInfo("Doc", TNewVarInfo::REAL), TNewVarInfo("Two", TNewVarInfo::REAL),
                              TNewVarInfo("None", TNewVarInfo::REAL)},
                             true);
        dataset.GetNumericVariable(0).SetDecimals(3);
        dataset.GetNumericVariable(1).SetDecimals(2);
        dataset.GetNumericVariable(2).SetDecimals(0);
        JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
        for (std::int32_t var : {0, 1, 2}) {
            impl.GetVarIndexBuffer(var).Write_uint32(119, 7);
            impl.GetVarIndexBuffer(var).Write_uint8(123, var == 0 ? 0 : 1);
            impl.SaveVarIndexBuffer(var);
        }
    }
    TDataset dataset(name, false);
    ASSERT_EQ(dataset.GetMeasureVariableCount(), 2);
    EXPECT_EQ(dataset.GetMeasureVariable(0).GetDecimals(), 2);
    EXPECT_EQ(dataset.GetMeasureVariable(1).GetDecimals(), 3);
    dataset.GetMeasureVariable(0).SetValue(0, 4.5);
    EXPECT_EQ(dataset.GetNumericVariable(1).GetValue(0), 4.5);
}

// Reads of a read-only dataset come from bytes read ahead: every value must still be its own,
// whatever the order of reading, the texts' sizes, or the order the cases were set in.
TEST(JovstatDynamicStrings, ReadOnlyReadsGiveEachCaseItsText)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "many.jovs";
    constexpr std::int32_t Cases = 3000;
    const auto textOf = [](std::int32_t Variable, std::int32_t Case) {
        if (Case % 11 == 0)
            return std::string();
        // Now and then one far longer than the read-ahead serves from its bytes.
        const std::size_t size = Case % 997 == 1 ? 20000 : 1 + static_cast<std::size_t>(Case * 7 + Variable) % 40;
        return std::string(size, static_cast<char>('a' + (Case + Variable) % 26)) + std::to_string(Case);
    };
    {
        TDataset dataset(name, 1);
        dataset.AddVariables({TNewVarInfo("A", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("B", TNewVarInfo::DYNAMICSTRING)},
                             true);
        dataset.AddCases(Cases, true);
        // A in ascending order, B descending, then a few of A changed again.
        for (std::int32_t c = 0; c < Cases; ++c)
            dataset.GetDynamicStringVariable(0).SetValue(c, textOf(0, c));
        for (std::int32_t c = Cases - 1; c >= 0; --c)
            dataset.GetDynamicStringVariable(1).SetValue(c, textOf(1, c));
        ASSERT_TRUE(dataset.Save());
        for (std::int32_t c = 5; c < Cases; c += 500)
            dataset.GetDynamicStringVariable(0).SetValue(c, "changed " + std::to_string(c));
        dataset.GetDynamicStringVariable(0).SetValue(7, "set twice");
        dataset.GetDynamicStringVariable(0).SetValue(7, "set twice, kept");
        ASSERT_TRUE(dataset.Save());
    }
    const auto expected = [&](std::int32_t Variable, std::int32_t Case) {
        if (Variable == 0 && Case == 7)
            return std::string("set twice, kept");
        if (Variable == 0 && Case >= 5 && (Case - 5) % 500 == 0)
            return "changed " + std::to_string(Case);
        return textOf(Variable, Case);
    };
    TDataset dataset(name, true);
    for (std::int32_t c = 0; c < Cases; ++c)
        for (std::int32_t v = 0; v < 2; ++v)
            ASSERT_EQ(dataset.GetDynamicStringVariable(v).GetValue(c), expected(v, c)) << v << " " << c;
    for (std::int32_t c = Cases - 1; c >= 0; c -= 7)
        ASSERT_EQ(dataset.GetDynamicStringVariable(1).GetValue(c), expected(1, c)) << c;
}
