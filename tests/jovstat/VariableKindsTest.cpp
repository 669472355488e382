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
