// A dynamic-string case holds a block only while it holds a text: after a save and a reopen each
// change leaves the value it set and the number of text blocks that value needs.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/DynamicStringVarImpl.h"
#include "jovstat/impl/VariableImpl.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/fileutils/TestSupport.h"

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
    struct TRow {
        std::optional<std::string> Stored;
        std::string New;
        std::int32_t Blocks;
    };
    const TRow cases[] = {
        {std::nullopt, "", 0},      {std::nullopt, "a text", 1}, {std::string("a text"), "", 0},
        {std::string("a text"), "a text", 1}, {std::string("short"), "a much longer text", 1},
    };
    Testing::TScratchFolder folder;
    int n = 0;
    // Each row case by case and through the bulk write.
    std::vector<std::pair<bool, const TRow*>> runs;
    for (const bool bulk : {false, true})
        for (const TRow& row : cases)
            runs.emplace_back(bulk, &row);
    for (const auto& [bulk, row] : runs) {
        const TRow& c = *row;
        const std::string name = folder / ("case" + std::to_string(n++) + ".jovs");
        const std::string label = std::string(bulk ? "bulk, " : "") + "stored " + c.Stored.value_or("(none)") +
                                  ", new \"" + c.New + "\"";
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
            const std::string_view values[] = {c.New, ""};
            if (bulk)
                text.SetValues(0, 2, values);
            else
                text.SetValue(0, c.New);
            // An empty text over a case without one is no change: nothing is held for it.
            const bool change = !c.New.empty() || (c.Stored && !c.Stored->empty());
            EXPECT_EQ(text.GetDynamicStringImpl().HasChanges(), change) << label;
            EXPECT_EQ(text.GetDynamicStringImpl().GetHeldTextCount(), change ? 1 : 0) << label;
            EXPECT_EQ(text.GetValue(0), c.New) << label;
            ASSERT_TRUE(dataset.Save());
        }
        EXPECT_EQ(BlockCount(name) - empty, c.Blocks) << label;
        TDataset dataset(name, true);
        EXPECT_EQ(dataset.GetDynamicStringVariable(0).GetValue(0), c.New) << label;
        EXPECT_EQ(dataset.GetDynamicStringVariable(0).GetValue(1), "") << label;
    }
}

TEST(JovstatDynamicStringBlocks, AFileFilledWindowByWindowWritesItsBlockTableOnce)
{
    // Three write windows of texts, each one step that adds blocks and moves the table to the end.
    constexpr std::int32_t cases = 3 * 65536 + 5;
    Testing::TScratchFolder folder;
    const std::string name = folder / "filled.jovs";
    const std::string halfway = folder / "halfway.jovs";
    std::vector<std::string> texts;
    for (std::int32_t k = 0; k < cases; ++k)
        texts.push_back("t" + std::to_string(k));
    {
        TDataset dataset(name, 1);
        dataset.WriteTableOnSave();
        dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)}, true);
        dataset.AddCases(cases, true);
        const auto& table = dataset.GetImpl().GetAddressTable();
        const std::int64_t before = table.GetTableBytesWritten();
        TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        for (std::int32_t k = 0; k < cases; ++k)
            text.SetValue(k, texts[std::size_t(k)]);
        EXPECT_EQ(table.GetTableBytesWritten(), before);
        // A file left at this point is refused, never read as complete.
        Testing::WriteWholeFile(halfway, Testing::ReadWholeFile(name));
        EXPECT_THROW(TDataset(halfway, true), EDatasetError);
        ASSERT_TRUE(dataset.Save());
        EXPECT_EQ(table.GetTableBytesWritten() - before, 4 + 15 * std::int64_t(table.GetBlockCount() - 1));
    }
    TDataset dataset(name, true);
    TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
    for (const std::int32_t k : {0, 65535, 65536, 2 * 65536 + 1, cases - 1})
        EXPECT_EQ(text.GetValue(k), texts[std::size_t(k)]) << k;
}

TEST(JovstatDynamicStringBlocks, EmptiedDescriptionsGivenBackEarlyLeaveTheSameFileWithoutMovingIt)
{
    // A new file's default descriptions emptied before any data: given back at once, the blocks
    // stored afterwards are not moved when they go, and the file comes out byte for byte as when
    // the save drops them, with the same identifiers.
    Testing::TScratchFolder folder;
    std::string bytes[2];
    for (const bool early : {false, true}) {
        const std::string name = folder / (early ? "early.jovs" : "late.jovs");
        {
            TDataset dataset(name, 1);
            dataset.WriteTableOnSave();
            dataset.GetDocumentDescription().GetCitation()->GetProductionStatement()->SetProductionDate(Utils::TDate());
            dataset.GetStudyDescription().GetCitation()->GetProductionStatement()->SetProductionDate(Utils::TDate());
            if (early) {
                ASSERT_TRUE(dataset.DropEmptyParts());
            }
            dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("N", TNewVarInfo::REAL)}, true);
            dataset.AddCases(65536 + 10, true);
            TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
            for (std::int32_t k = 0; k < 65536 + 10; ++k)
                text.SetValue(k, "t" + std::to_string(k));
            dataset.GetNumericVariable(1).SetValue(3, 2.5);
            ASSERT_TRUE(dataset.Save());
        }
        bytes[early ? 1 : 0] = Testing::ReadWholeFile(name);
        TDataset dataset(name, true);
        EXPECT_EQ(dataset.GetDynamicStringVariable(0).GetValue(65536 + 9), "t65545");
        EXPECT_EQ(dataset.GetNumericVariable(1).GetValue(3), 2.5);
    }
    EXPECT_TRUE(bytes[0] == bytes[1]);
}

TEST(JovstatDynamicStringBlocks, ExtendedInformationSetBeforeTheTextsLeavesTheSameFileWithoutMovingThem)
{
    // A file being filled whose variables get their extended information before their texts
    // rather than after them: the save on the way stores it as it ends up, empty or not, and the
    // file comes out byte for byte as when the final save resizes or drops it, with the same
    // identifiers, but without the texts behind it moved (written about once, not twice).
    const auto emptied = [](TVariable& Variable) {
        TStatisticsOptions& options = Variable.GetStatisticsOptions();
        for (auto set : {&TStatisticsOptions::SetMin, &TStatisticsOptions::SetMax, &TStatisticsOptions::SetMean,
                         &TStatisticsOptions::SetMeanWeighted, &TStatisticsOptions::SetStdDev,
                         &TStatisticsOptions::SetStdDevWeighted})
            (options.*set)(true);
    };
    const auto widened = [](TVariable& Variable) { Variable.SetValueColWidth(120); };
    struct TCase {
        const char* Name;
        void (*Set)(TVariable&);
    };
    const TCase cases[] = {{"emptied", emptied}, {"kept", widened}};
    constexpr std::int32_t count = 65536 + 10;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TScratchFolder folder;
        std::string bytes[2];
        std::int64_t written[2] = {};
        for (const bool early : {false, true}) {
            const std::string name = folder / (early ? "early.jovs" : "late.jovs");
            const std::int64_t before = Testing::BytesWritten();
            {
                TDataset dataset(name, 1);
                dataset.WriteTableOnSave();
                dataset.AddCases(count, false);
                dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING),
                                      TNewVarInfo("U", TNewVarInfo::DYNAMICSTRING)},
                                     false);
                TDynamicStringVariable& first = dataset.GetDynamicStringVariable(0);
                TDynamicStringVariable& second = dataset.GetDynamicStringVariable(1);
                if (early) {
                    c.Set(first);
                    c.Set(second);
                }
                for (std::int32_t k = 0; k < count; ++k)
                    first.SetValue(k, "t" + std::to_string(k) + std::string(90, 'x'));
                second.SetValue(count - 1, "last");
                if (!early) {
                    c.Set(first);
                    c.Set(second);
                }
                ASSERT_TRUE(dataset.Save());
            }
            written[early ? 1 : 0] = Testing::BytesWritten() - before;
            bytes[early ? 1 : 0] = Testing::ReadWholeFile(name);
            TDataset dataset(name, true);
            EXPECT_EQ(dataset.GetDynamicStringVariable(0).GetValue(count - 1),
                      "t" + std::to_string(count - 1) + std::string(90, 'x'));
            EXPECT_EQ(dataset.GetDynamicStringVariable(1).GetValue(count - 1), "last");
        }
        EXPECT_TRUE(bytes[0] == bytes[1]);
        const auto size = std::int64_t(bytes[1].size());
        EXPECT_LT(written[1], size + size / 4) << written[1] << " bytes written for " << size;
    }
}
