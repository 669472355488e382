// The bulk reads of fixed-string, dynamic-string and date columns give what reading case by case
// gives, across window boundaries, from ranges that start and end anywhere; a fixed slot's bytes
// after its first zero byte are no part of the value and come back as zeros, unless asked for as
// stored. Released cases of every kind leave memory and load again on the next read.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Date.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/impl/DateVarImpl.h"
#include "palvoro/variables/impl/DynamicStringVarImpl.h"
#include "palvoro/variables/impl/FixedStringVarImpl.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/variables/VariableTesting.h"

namespace {

using VariableTesting::OneDataset;
using VariableTesting::TStudyFile;

// Three windows of 6144 cases, the last one short.
constexpr std::int32_t Cases = 13000;
// Pairs of first case and count. They cover the whole column, single cases at both ends, two cases
// across the boundary at 6144, a full window's length that starts off a boundary, and 5000 to the
// end, which touches all three windows. The last pair asks for no case at all and must write
// nothing.
const std::vector<std::pair<std::int32_t, std::int32_t>> Ranges = {
    {0, Cases}, {0, 1}, {6143, 2}, {100, 6144}, {12999, 1}, {5000, 8000}, {7, 0}};

TEST(TextAndDateBulkReads, FixedSlotsEqualTheCaseByCaseValuesWithNothingAfterTheirEnd)
{
    // Slots of 4 bytes: full, empty, with a stale byte after the zero, and raw ANSI bytes.
    static const char* const slots[] = {"61626364", "00000000", "61007A7A", "78E90000", "20200020"};
    std::string data;
    // The factor 7 runs through all five slots, and c / 6144 moves the cycle on by one at each
    // window boundary. Case 6144 gets slot (43008 + 1) % 5 = 4 where the plain cycle would give 3,
    // so a read that takes its cases from the wrong window is noticed.
    for (std::int32_t c = 0; c < Cases; ++c)
        data += std::string(c == 0 ? "" : " ") + slots[(c * 7 + c / 6144) % 5];
    TStudyFile file(OneDataset(Cases, "var 1 fixed s\n length 4\n data " + data));
    const Palvoro::TFixedStringVar& var = file.Fixed();
    for (const auto& [from, count] : Ranges) {
        // One byte more than the range needs, marked so that writing past the end can be seen. It
        // also gives the empty range a buffer.
        std::vector<char> out(std::size_t(count) * 4 + 1, '#');
        var.GetData(from, count, out.data());
        for (std::int32_t k = 0; k < count; ++k) {
            const std::string slot(out.data() + std::size_t(k) * 4, 4);
            const std::string value = var.GetData(from + k);
            // The expected slot is the value filled up with zeros: 61007A7A must come back as an a
            // and three zeros, without the two stale bytes.
            ASSERT_EQ(slot, value + std::string(4 - value.size(), '\0')) << "case " << from + k;
        }
        EXPECT_EQ(out.back(), '#') << "from " << from << " count " << count;
        // As stored, stale bytes and all.
        std::vector<char> stored(std::size_t(count) * 4 + 1, '#');
        var.GetStoredData(from, count, stored.data());
        for (std::int32_t k = 0; k < count; ++k) {
            // The same five slots in the same order as above, so both arrays must be changed
            // together. The lengths are written out because a plain literal would end at its first
            // zero.
            static const std::string raw[] = {"abcd", std::string(4, '\0'), std::string("a\0zz", 4),
                                              std::string("x\xe9\0\0", 4), std::string("  \0 ", 4)};
            const std::int32_t c = from + k;
            ASSERT_EQ(std::string(stored.data() + std::size_t(k) * 4, 4), raw[(c * 7 + c / 6144) % 5]) << "case " << c;
        }
        EXPECT_EQ(stored.back(), '#') << "from " << from << " count " << count;
    }
}

// Texts of many lengths, every fifth empty, in blocks written in case order.
std::string Text(std::int32_t Case)
{
    // The number at the end makes each text that is not empty unique, so a mix-up of cases cannot
    // go unnoticed. Case 14 gives "x14", case 26 gives "26" and case 25 is empty.
    return Case % 5 == 0 ? std::string() : std::string(std::size_t(Case % 13), 'x') + std::to_string(Case);
}

StudyBuilder::TStudySource TextSource()
{
    StudyBuilder::TStudySource source;
    source.Datasets.resize(1);
    source.Datasets[0].ID = 1;
    source.Datasets[0].CaseCount = Cases;
    StudyBuilder::TVariableSource var;
    var.ID = 1;
    var.Kind = 2;
    var.Name = "t";
    var.Column.HasValues = true;
    for (std::int32_t c = 0; c < Cases; ++c)
        var.Column.Values.push_back(Text(c));
    source.Datasets[0].Variables.push_back(var);
    return source;
}

// Each case's text from the bulk read of [From, From + Count).
std::vector<std::string> BulkTexts(const Palvoro::TDynamicStringVar& Var, std::int32_t From, std::int32_t Count)
{
    // Both outputs start with old content, which the read has to replace and not append to.
    std::string texts = "stale";
    std::vector<std::size_t> ends = {7, 8};
    Var.GetData(From, Count, texts, ends);
    EXPECT_EQ(ends.size(), std::size_t(Count));
    std::vector<std::string> out;
    std::size_t begin = 0;
    // An entry in ends is the offset just behind its case's text, and the text begins where the
    // one before it ended. An empty text repeats the previous offset.
    for (const std::size_t end : ends) {
        out.push_back(texts.substr(begin, end - begin));
        begin = end;
    }
    // The last end must be the full length, so no bytes are left over that belong to no case.
    EXPECT_EQ(begin, texts.size());
    return out;
}

TEST(TextAndDateBulkReads, DynamicTextsEqualTheCaseByCaseValues)
{
    TStudyFile file(TextSource());
    // Entries out of file order, repeated, negative and empty, in the middle window.
    const auto& l = file.Layout();
    // The four-byte entry that names the block of the given case's text. It is used only for cases
    // whose text is not empty.
    const auto id = [&](std::int32_t Case) { return Testing::LE(l.at("var:1:string:" + std::to_string(Case)).ID, 4); };
    // The first patched entry is that of case 7001, since entries take 4 bytes each. Cases 7001 to
    // 7003 get the texts of 7004, 7003 and 7002, case 7004 a negative entry, 7005 the text of 7002
    // again, 7006 a zero and 7007 the text of case 1 from the first window.
    Testing::Poke(file.FileName(), l.at("var:1:data").Position + 4 * 7001,
                  id(7004) + id(7003) + id(7002) + Testing::LE(0xFFFFFFFFu, 4) + id(7002) + Testing::LE(0, 4) + id(1));
    const Palvoro::TDynamicStringVar& var = file.Dynamic();
    for (const auto& [from, count] : Ranges) {
        const std::vector<std::string> texts = BulkTexts(var, from, count);
        for (std::int32_t k = 0; k < count; ++k)
            ASSERT_EQ(texts[std::size_t(k)], var.GetData(from + k)) << "case " << from + k;
    }
    // Written out by hand, because the comparison above would also hold if both ways of reading
    // were wrong alike. Cases 7000 and 7008 are the untouched neighbours; a negative entry and a
    // zero both give the empty text.
    EXPECT_EQ(BulkTexts(var, 7000, 9),
              (std::vector<std::string>{"", Text(7004), Text(7003), Text(7002), "", Text(7002), "", Text(1), Text(7008)}));
}

TEST(TextAndDateBulkReads, DynamicEntryNamingNoBlockFailsOnlyTheRangesHoldingIt)
{
    TStudyFile file(TextSource());
    Testing::Poke(file.FileName(), file.Layout().at("var:1:data").Position + 4 * 9000, Testing::LE(99999, 4));
    const Palvoro::TDynamicStringVar& var = file.Dynamic();
    std::string texts;
    std::vector<std::size_t> ends;
    // Cases 8990 to 9009 include the bad entry at 9000, so the whole request fails.
    const std::string message = Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(8990, 20, texts, ends); });
    EXPECT_NE(message.find("no block with ID=99999"), std::string::npos) << message;
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(9000, 1, texts, ends); }), message);
    // The range stops at 8999, right before the bad entry, and the next one starts right behind
    // it. The cases compared are 8991 and 9001, whose texts are not empty.
    EXPECT_EQ(BulkTexts(var, 8990, 10)[1], Text(8991));
    EXPECT_EQ(BulkTexts(var, 9001, 3)[0], Text(9001));
    // A case's own read takes the whole window around it.
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(8991); }), message);
}

TEST(TextAndDateBulkReads, DynamicChangesNotYetWrittenAreRead)
{
    TStudyFile file(TextSource());
    Palvoro::TStudy study(file.FileName(), false);
    Palvoro::TDynamicStringVar& var = study.GetDatasetAtIndex(0).GetDynamicStringVarAtIndex(0);
    PalvoroImpl::TDynamicStringVarImpl& impl = *var.GetKindImpl();
    // Cases 6150 and 6155 were empty and get a text, while 6151 loses its own. Nothing is saved,
    // so the bulk read has to see the changes still held in memory.
    impl.SetData(6150, "changed");
    impl.SetData(6151, "");
    impl.SetData(6155, "new");
    // The range starts at 6140, so case 6150 is at index 10. It begins before the changed cases
    // and crosses the boundary at 6144.
    std::vector<std::string> texts = BulkTexts(var, 6140, 20);
    EXPECT_EQ(texts[10], "changed");
    EXPECT_EQ(texts[11], "");
    EXPECT_EQ(texts[15], "new");
    EXPECT_EQ(texts[9], Text(6149));
    // From a case before the changed window: the changes go back to the file on the way.
    texts = BulkTexts(var, 0, Cases);
    EXPECT_EQ(texts[6150], "changed");
    EXPECT_EQ(texts[6151], "");
    EXPECT_EQ(texts[6155], "new");
    // The neighbours and the last case must still have their old texts after the changes were
    // written.
    EXPECT_EQ(texts[6156], Text(6156));
    EXPECT_EQ(texts[12999], Text(12999));
}

TEST(TextAndDateBulkReads, DatesEqualTheCaseByCaseValues)
{
    std::string values;
    for (std::int32_t c = 0; c < Cases; ++c) {
        char text[16];
        // Missing is tested first, so case 77, which both 11 and 7 divide, is missing. Every other
        // multiple of 7 has only a year, and the rest are full dates whose day stays between 1 and
        // 28 and so exists in each month.
        if (c % 11 == 0)
            std::snprintf(text, sizeof text, " .");
        else if (c % 7 == 0)
            std::snprintf(text, sizeof text, " %04d", 1900 + c % 100);
        else
            std::snprintf(text, sizeof text, " %04d-%02d-%02d", 1900 + c % 100, 1 + c % 12, 1 + c % 28);
        values += text;
    }
    TStudyFile file(OneDataset(Cases, "var 1 date d\n values" + values));
    const Palvoro::TDateVar& var = file.Date();
    for (const auto& [from, count] : Ranges) {
        // The empty range gives a vector without elements, whose data pointer may be null, so the
        // read must not write through it.
        std::vector<Utils::TDate> out(static_cast<std::size_t>(count));
        var.GetData(from, count, out.data());
        for (std::int32_t k = 0; k < count; ++k)
            ASSERT_EQ(out[std::size_t(k)].ToString(), var.GetData(from + k).ToString()) << "case " << from + k;
    }
}

TEST(TextAndDateBulkReads, ReleasedCasesOfEveryKindLoadAgainOnTheNextRead)
{
    TStudyFile file(OneDataset(3, "var 1 numeric n\n type uint8\n values 4 5 6\nvar 2 fixed s\n length 2\n data 6162 6364 0000\n"
                                  "var 3 dynamic t\n values a b c\nvar 4 date d\n values 2001 2002-03 .\n"));
    const Palvoro::TDataset& dataset = file.Dataset();
    // Joins the second case of each variable into one text. The index counts all variables of the
    // dataset and not those of one kind, which is why the fixed string is at 1 and the date at 3.
    const auto read = [&] {
        return std::to_string(dataset.GetNumericVarAtIndex(0).GetData(1)) + dataset.GetFixedStringVarAtIndex(1).GetData(1) +
               dataset.GetDynamicStringVarAtIndex(2).GetData(1) + dataset.GetDateVarAtIndex(3).GetData(1).ToString();
    };
    // This read loads the four windows. Without it the release would have nothing to drop and the
    // checks below would prove nothing.
    const std::string first = read();
    for (std::int32_t i = 0; i < 4; ++i)
        dataset.GetVarAtIndex(i).ReleaseCases();
    EXPECT_FALSE(file.Numeric(0).GetKindImpl()->GetWindow().Exists());
    EXPECT_FALSE(file.Fixed(1).GetKindImpl()->GetWindow().Exists());
    EXPECT_FALSE(file.Dynamic(2).GetKindImpl()->GetWindow().Exists());
    EXPECT_FALSE(file.Date(3).GetKindImpl()->GetWindow().Exists());
    EXPECT_EQ(read(), first);
}

} // namespace
