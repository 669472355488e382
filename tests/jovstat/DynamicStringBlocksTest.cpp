// A dynamic-string case holds a block only while it holds a text: after a save and a reopen each
// change leaves the value it set and the number of text blocks that value needs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "jovstat/Dataset.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/DatasetImpl.h"
#include "tests/jovstat/DatasetTesting.h"

using namespace Jovstat;

namespace {

std::int32_t BlockCount(const std::string& Name)
{
    TDataset dataset(Name, true);
    return dataset.GetImpl().GetAddressTable().GetBlockCount();
}

} // namespace

TEST(JovstatDynamicStringBlocks, ACaseHoldsABlockOnlyWhileItHoldsAText)
{
    const struct {
        std::optional<std::string> Stored;
        std::string New;
        std::int32_t Blocks;
    } cases[] = {
        {std::nullopt, "", 0},      {std::nullopt, "a text", 1}, {std::string("a text"), "", 0},
        {std::string("a text"), "a text", 1}, {std::string("short"), "a much longer text", 1},
    };
    Testing::TScratchFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = folder / ("case" + std::to_string(n++) + ".jovs");
        {
            TDataset dataset(name, 1);
            dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)}, true);
            dataset.AddCases(2, true);
            ASSERT_TRUE(dataset.Save());
        }
        const std::int32_t empty = BlockCount(name);
        {
            TDataset dataset(name, false);
            TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
            if (c.Stored) {
                text.SetValue(0, *c.Stored);
                ASSERT_TRUE(dataset.Save());
            }
            text.SetValue(0, c.New);
            ASSERT_TRUE(dataset.Save());
        }
        const std::string row = "stored " + c.Stored.value_or("(none)") + ", new \"" + c.New + "\"";
        EXPECT_EQ(BlockCount(name) - empty, c.Blocks) << row;
        TDataset dataset(name, true);
        EXPECT_EQ(dataset.GetDynamicStringVariable(0).GetValue(0), c.New) << row;
        EXPECT_EQ(dataset.GetDynamicStringVariable(0).GetValue(1), "") << row;
    }
}
