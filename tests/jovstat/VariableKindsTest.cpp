// Dynamic-string values keep one block each, reused, erased or made anew as they change, and are
// written through a window of cases that saves the dataset when it moves; a measure variable
// takes its decimals from its documentation variable when its data has none.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>
#include <utility>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/DynamicStringVarImpl.h"
#include "jovstat/impl/VariableImpl.h"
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

// The bytes of the block that case Case of dynamic-string variable Index names in the file.
std::string StoredText(TDataset& Dataset, std::int32_t Index, std::int32_t Case)
{
    const std::uint32_t id = Entry(Dataset, Index, Case);
    if (id == 0)
        return std::string();
    const FileUtils::TBlockInfo block = Dataset.GetImpl().GetBlock(static_cast<std::int32_t>(id));
    return Dataset.GetImpl().GetFile().ReadString(block.GetPositionInFile(), block.GetSizeInFile());
}

constexpr std::int32_t WriteWindow = JovstatImpl::TDynamicStringVariableImpl::WriteWindowSize;
constexpr std::int32_t ReadWindow = JovstatImpl::TDynamicStringVariableImpl::ReadWindowSize;

// Every 97th case is empty, so that the window also holds cases without a block.
std::string WindowText(std::int32_t Case)
{
    return Case % 97 == 0 ? std::string() : "case " + std::to_string(Case);
}

// A saved dataset of one text variable and Cases cases, all empty.
void MakeTextDataset(const std::string& Name, std::int32_t Cases)
{
    TDataset dataset(Name, 1);
    dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)}, true);
    dataset.AddCases(Cases, true);
    ASSERT_TRUE(dataset.Save());
}

std::pair<std::int32_t, std::int32_t> Window(const TDynamicStringVariable& Variable)
{
    const JovstatImpl::TDynamicStringVariableImpl& impl = Variable.GetDynamicStringImpl();
    return {impl.GetWindowFirstCase(), impl.GetWindowCaseCount()};
}

std::string ReadAll(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

// New blocks follow each other in the file while the held texts, once some were rewritten, do
// not follow each other in memory: every text still reaches its own block.
TEST(JovstatDynamicStrings, TextsRewrittenBeforeTheirFirstSaveReachTheirBlocks)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "rewritten.jovs";
    const std::vector<std::string> expected = {"a", "bbbbbbbb", "c", "", "e", "f", "gg"};
    {
        TDataset dataset(name, 1);
        dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)}, true);
        dataset.AddCases(std::int32_t(expected.size()), true);
        TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        const std::string_view first[] = {"a", "b", "c", "d", "eeee", "f", "g"};
        text.SetValues(0, 7, first);
        text.SetValue(1, "bbbbbbbb");
        text.SetValue(3, "");
        text.SetValue(4, "e");
        text.SetValue(6, "gg");
        ASSERT_TRUE(dataset.Save());
    }
    TDataset dataset(name, true);
    for (std::size_t c = 0; c < expected.size(); ++c)
        EXPECT_EQ(dataset.GetDynamicStringVariable(0).GetValue(std::int32_t(c)), expected[c]) << c;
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
        // A in ascending order, B run by run from the last run back to the first, so that its
        // texts lie in the file in falling order of their runs (every run started before the
        // window saves the dataset, case by case descending would save it 3000 times), then a few
        // of A changed again.
        for (std::int32_t c = 0; c < Cases; ++c)
            dataset.GetDynamicStringVariable(0).SetValue(c, textOf(0, c));
        constexpr std::int32_t Run = 150;
        for (std::int32_t first = Cases - Run; first >= 0; first -= Run)
            for (std::int32_t c = first; c < first + Run; ++c)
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

// Writing the case after a full write window saves the whole dataset, then opens the next window
// at that case; read windows are smaller and start at the case read.
TEST(JovstatDynamicStrings, MovingAWrittenWindowSavesTheDatasetFirst)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "window.jovs";
    constexpr std::int32_t Cases = WriteWindow + 8;
    MakeTextDataset(name, Cases);
    {
        TDataset dataset(name, false);
        TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        for (std::int32_t c = 0; c < WriteWindow; ++c)
            text.SetValue(c, WindowText(c));
        EXPECT_EQ(Window(text), std::make_pair(0, WriteWindow));
        EXPECT_EQ(Entry(dataset, 0, 1), 0u) << "nothing reaches the file before the window moves";

        text.SetValue(WriteWindow, "the next window");
        EXPECT_EQ(Window(text), std::make_pair(WriteWindow, 8));
        for (std::int32_t c : {0, 1, 2, 97, 6143, 6144, WriteWindow - 1})
            EXPECT_EQ(StoredText(dataset, 0, c), WindowText(c)) << c;
        EXPECT_EQ(Entry(dataset, 0, WriteWindow), 0u);
        EXPECT_EQ(text.GetValue(WriteWindow), "the next window");
        ASSERT_TRUE(dataset.Save());
    }
    TDataset dataset(name, true);
    const TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
    EXPECT_EQ(text.GetValue(10), WindowText(10));
    EXPECT_EQ(Window(text), std::make_pair(10, ReadWindow));
    EXPECT_EQ(text.GetValue(Cases - 3), "");
    EXPECT_EQ(Window(text), std::make_pair(Cases - 3, 3));
    for (std::int32_t c = 0; c < WriteWindow; ++c)
        ASSERT_EQ(text.GetValue(c), WindowText(c)) << c;
    EXPECT_EQ(text.GetValue(WriteWindow), "the next window");
}

// Bulk writes in runs that cross a write window's end, as the conversion makes them: each window
// holds only the texts written into it, saves when the next one opens, and a later rewrite of a
// stored window erases, keeps and grows blocks as case-by-case writes do.
TEST(JovstatDynamicStrings, BulkWritesAcrossAWindowsEndHoldOnlyTheirTexts)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "bulk.jovs";
    constexpr std::int32_t Cases = WriteWindow + 100;
    constexpr std::int32_t Run = 65536;
    MakeTextDataset(name, Cases);
    const auto texts = [](std::int32_t First, std::int32_t Count) {
        std::int32_t held = 0;
        for (std::int32_t c = First; c < First + Count; ++c)
            held += WindowText(c).empty() ? 0 : 1;
        return held;
    };
    {
        TDataset dataset(name, false);
        TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        std::vector<std::string> values;
        std::vector<std::string_view> views;
        for (std::int32_t first = 0; first < Cases; first += Run) {
            const std::int32_t count = std::min(Run, Cases - first);
            values.clear();
            for (std::int32_t c = first; c < first + count; ++c)
                values.push_back(WindowText(c));
            views.assign(values.begin(), values.end());
            text.SetValues(first, count, views.data());
            if (first + count <= WriteWindow) {
                EXPECT_EQ(text.GetDynamicStringImpl().GetHeldTextCount(), texts(0, first + count)) << first;
            }
        }
        EXPECT_EQ(Window(text), std::make_pair(WriteWindow, 100));
        EXPECT_EQ(text.GetDynamicStringImpl().GetHeldTextCount(), texts(WriteWindow, 100));
        for (std::int32_t c : {0, 1, 96, 97, 98, WriteWindow - 1})
            EXPECT_EQ(StoredText(dataset, 0, c), WindowText(c)) << c;
        EXPECT_EQ(text.GetValue(WriteWindow + 1), WindowText(WriteWindow + 1));

        // Back into the stored first window: the second is saved on the way.
        const std::string second = WindowText(1);
        const std::string_view rewrite[] = {"", second, "longer than case 2 was", ""};
        text.SetValues(0, 4, rewrite);
        EXPECT_EQ(Window(text), std::make_pair(0, WriteWindow));
        EXPECT_EQ(StoredText(dataset, 0, WriteWindow + 1), WindowText(WriteWindow + 1));
        // Case 0 had no text and gets none: it holds nothing.
        EXPECT_EQ(text.GetDynamicStringImpl().GetHeldTextCount(), 3);
        EXPECT_EQ(text.GetValue(0), "");
        EXPECT_EQ(text.GetValue(5), WindowText(5)) << "unchanged cases read from the file";
        const std::uint32_t erased = Entry(dataset, 0, 3);
        ASSERT_TRUE(dataset.Save());
        EXPECT_EQ(Entry(dataset, 0, 3), 0u);
        EXPECT_FALSE(dataset.GetImpl().GetAddressTable().HasBlock(static_cast<std::int32_t>(erased)));
    }
    TDataset dataset(name, true);
    const TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
    EXPECT_EQ(text.GetValue(0), "");
    EXPECT_EQ(text.GetValue(2), "longer than case 2 was");
    EXPECT_EQ(text.GetValue(3), "");
    for (std::int32_t c = 4; c < Cases; ++c)
        ASSERT_EQ(text.GetValue(c), WindowText(c)) << c;
    EXPECT_EQ(text.GetValue(1), WindowText(1));
}

// A save that fails while a window moves leaves the file as it was and the window with all its
// changes; once the file can grow again the same write goes through.
TEST(JovstatDynamicStrings, AFailedSaveWhileMovingAWindowKeepsTheChanges)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "full.jovs";
    constexpr std::int32_t Cases = WriteWindow + 8;
    MakeTextDataset(name, Cases);
    const auto scenario = [&]() -> std::string {
        TDataset dataset(name, false);
        TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        const auto limit = [](rlim_t Bytes) {
            rlimit now{};
            ::getrlimit(RLIMIT_FSIZE, &now);
            now.rlim_cur = Bytes;
            return ::setrlimit(RLIMIT_FSIZE, &now) == 0;
        };
        if (!limit(static_cast<rlim_t>(ReadAll(name).size()) + 65536))
            return "no file-size limit";
        for (std::int32_t c = 0; c < WriteWindow; ++c)
            text.SetValue(c, WindowText(c));
        const std::string before = ReadAll(name);
        try {
            text.SetValue(WriteWindow, "the next window");
            return "the write past the window did not fail";
        } catch (const EOutOfDiskSpace& error) {
            if (std::string(error.what()) != "Out of disk space.")
                return std::string("message: ") + error.what();
        }
        // The status byte included: it still says that changed data is held in memory.
        if (ReadAll(name) != before)
            return "the failed save changed the file";
        if (Window(text) != std::make_pair(0, WriteWindow) || text.GetValue(5) != WindowText(5) ||
            !text.GetDynamicStringImpl().HasChanges())
            return "the window lost its changes";
        if (dataset.Save())
            return "a save that cannot grow the file succeeded";
        if (!limit(RLIM_INFINITY))
            return "the limit stayed";
        text.SetValue(WriteWindow, "the next window");
        if (Window(text) != std::make_pair(WriteWindow, 8) || !dataset.Save())
            return "the write after the disk had room again failed";
        return std::string();
    };
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            std::string complaint;
            try {
                complaint = scenario();
            } catch (const std::exception& error) {
                complaint = std::string("raised: ") + error.what();
            }
            std::fputs(complaint.c_str(), stderr);
            std::_Exit(complaint.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
    TDataset dataset(name, true);
    const TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
    for (std::int32_t c = 0; c < WriteWindow; ++c)
        ASSERT_EQ(text.GetValue(c), WindowText(c)) << c;
    EXPECT_EQ(text.GetValue(WriteWindow), "the next window");
}
