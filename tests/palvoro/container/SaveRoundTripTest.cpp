// Changes of a writable study through the model and back: labels, categories, sections and case
// values of every kind saved and read again, the dynamic-string block plan, and what a save that
// fails part-way leaves behind.
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Date.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "palvoro/variables/impl/VariableDocumentationImpl.h"
#include "palvoro/variables/impl/CaseWindow.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/variables/impl/DateVarImpl.h"
#include "palvoro/variables/impl/DynamicStringVarImpl.h"
#include "palvoro/variables/impl/FixedStringVarImpl.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/container/SaveTesting.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

using namespace PalvoroImpl::StudyFormat;
using Palvoro::TStudy;
using Testing::ParseElement;
using Testing::ReadWholeFile;
using Testing::WriteElement;

namespace {

// Two categories of the value 2: each position keeps its own element through a save.
const char* const Categories = "<Categories><Category Value=\"1\" Label=\"North\"/>"
                               "<Category Value=\"2\" Label=\"South\"/>"
                               "<Category Value=\"11\" Label=\"Coast\" Parent=\"1\"/>"
                               "<Category Value=\"2\" Label=\"South, as coded in 2019\"><Text>Old code</Text></Category>"
                               "</Categories>";

// A study of every kind of variable over Cases cases, with texts in most dynamic cases.
std::string StudySource(int Cases)
{
    auto values = [&](const std::function<std::string(int)>& Value) {
        std::string line = "    values";
        for (int i = 0; i < Cases; ++i)
            line += " " + Value(i);
        return line + "\n";
    };
    std::string source = R"(section DocDesc
<DocDesc><Title>Household survey 2024</Title></DocDesc>
end
section ExtStudyInfo
<ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/></Languages></ExtStudyInfo>
end
)";
    source += "dataset 1 cases " + std::to_string(Cases) + "\n  file-name persons.dat\n";
    source += "  var 1 numeric region\n    label Region of residence\n    type uint4\n";
    source += values([](int i) { return std::to_string(i % 3 + 1); });
    source += "    categories\n" + std::string(Categories) + "\nend\n";
    source += "  var 2 numeric income\n    label Income\n    type double\n";
    source += values([](int i) { return i % 5 == 4 ? std::string(".") : std::to_string(i * 10) + ".5"; });
    source += "  var 3 fixed occ\n    length 3\n";
    source += values([](int i) { return "O" + std::to_string(i % 10); });
    source += "  var 4 dynamic comment\n";
    source += values([](int i) { return i % 4 == 2 ? std::string("\"\"") : "\"note " + std::to_string(i) + "\""; });
    source += "  var 5 date born\n";
    source += values([](int i) { return std::to_string(1950 + i % 50) + "-0" + std::to_string(i % 9 + 1); });
    source += "  var 6 numeric unused\n    type nodata\n";
    source += "    doc\n<VarDoc><Notes>Not asked in this round.</Notes></VarDoc>\nend\n";
    source += "end\n";
    return source;
}

std::string Dump(const std::string& File)
{
    StudyDump::TDumpOptions options;
    options.Variables = options.Values = options.Elements = true;
    std::ostringstream out;
    StudyDump::DumpStudy(File, options, out);
    // The raw header fields move with the blocks; everything the model reads must not.
    std::istringstream lines(out.str());
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("header ", 0) != 0)
            kept += line + "\n";
    return kept;
}

// Replaces the one line of Dump that starts with Prefix by Line.
void ReplaceLine(std::string& Dump, const std::string& Prefix, const std::string& Line)
{
    const std::size_t at = Dump.find("\n" + Prefix);
    ASSERT_NE(at, std::string::npos) << Prefix;
    const std::size_t end = Dump.find('\n', at + 1);
    Dump.replace(at + 1, end - at - 1, Line);
}

std::string Value(int Var, int Case, const std::string& Text)
{
    return "value dataset=0 index=" + std::to_string(Var) + " case=" + std::to_string(Case) + " " + Text;
}

// The changes of the round trip, made through the model; Expected learns what they do to the
// dump.
void Change(TStudy& Study, std::string* Expected)
{
    PalvoroImpl::TDatasetImpl& dataset = *Study.GetDatasetAtIndex(0).GetImpl();
    dataset.GetVarAtIndex(1).GetImpl()->SetLabel("Yearly income");
    // A category changed in a copy of the element, which keeps both entries of the value 2.
    auto& region = dataset.GetNumericVarAtIndex(0);
    std::unique_ptr<XML::TElement> categories(
        ParseElement(WriteElement(region.GetCategories().GetImpl()->GetElement())));
    categories->GetElement(0)->GetAttribute("Label")->SetValue("Northern region");
    const std::string newCategories = WriteElement(categories.get());
    region.GetKindImpl()->SetCategoriesElement(std::move(categories));
    Study.GetImpl()->SetSectionElement(ParseElement("<DocDesc><Title>Household survey 2024, second edition</Title></DocDesc>"));
    region.GetKindImpl()->SetData(2, 3);
    dataset.GetNumericVarAtIndex(1).GetKindImpl()->SetData(0, 1234.25);
    dataset.GetNumericVarAtIndex(1).GetKindImpl()->SetData(3, Palvoro::GetSysMissing());
    dataset.GetFixedStringVarAtIndex(2).GetKindImpl()->SetData(1, "ABC");
    auto& comment = *dataset.GetDynamicStringVarAtIndex(3).GetKindImpl();
    comment.SetData(1, "");                              // loses its block
    comment.SetData(2, "a text where there was none");   // gets a block
    comment.SetData(3, "longer than the note it replaces"); // keeps its block, grown
    Utils::TDate date;
    date.SetYear(1999);
    date.SetMonth(12);
    dataset.GetDateVarAtIndex(4).GetKindImpl()->SetData(0, date);
    if (!Expected)
        return;
    std::string& e = *Expected;
    ReplaceLine(e, "variable dataset=0 index=1 ", "variable dataset=0 index=1 id=2 kind=numeric name=\"income\" "
                                                  "label=\"Yearly income\" rec-seg-no=2147483647 "
                                                  "start-pos=2147483647 width=2147483647 display-format=0");
    ReplaceLine(e, "category dataset=0 index=0 position=0 ",
                "category dataset=0 index=0 position=0 value=\"1\" label=\"Northern region\" parent=\"\"");
    ReplaceLine(e, "element dataset=0 index=0 categories ", "element dataset=0 index=0 categories " + newCategories);
    ReplaceLine(e, "element section DocDesc ",
                "element section DocDesc <DocDesc><Title>Household survey 2024, second edition</Title></DocDesc>");
    ReplaceLine(e, Value(0, 2, ""), Value(0, 2, "3"));
    ReplaceLine(e, Value(1, 0, ""), Value(1, 0, "1234.25"));
    ReplaceLine(e, Value(1, 3, ""), Value(1, 3, "."));
    ReplaceLine(e, Value(2, 1, ""), Value(2, 1, "\"ABC\""));
    ReplaceLine(e, Value(3, 1, ""), Value(3, 1, "\"\""));
    ReplaceLine(e, Value(3, 2, ""), Value(3, 2, "\"a text where there was none\""));
    ReplaceLine(e, Value(3, 3, ""), Value(3, 3, "\"longer than the note it replaces\""));
    ReplaceLine(e, Value(4, 0, ""), Value(4, 0, "1999-12"));
}

class SaveRoundTripTest : public ::testing::Test {
protected:
    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
};

TEST_F(SaveRoundTripTest, ChangesOfEveryKindComeBackAndNothingElseMoves)
{
    // More cases than one window holds, so the values go back window by window.
    const StudyBuilder::TStudyLayout layout = Testing::BuildStudyFile(File, StudySource(6200));
    std::string expected = Dump(File);
    ASSERT_NE(expected.find("open OK"), std::string::npos) << expected;
    {
        TStudy study(File, false);
        Change(study, &expected);
        // Values far apart: the first window goes back before the second is read.
        auto& region = *study.GetDatasetAtIndex(0).GetNumericVarAtIndex(0).GetKindImpl();
        region.SetData(6199, 1);
        auto& comment = *study.GetDatasetAtIndex(0).GetDynamicStringVarAtIndex(3).GetKindImpl();
        comment.SetData(6198, "near the end");
        EXPECT_EQ(region.GetData(2), 3);
        EXPECT_EQ(study.GetImpl()->GetStatus(), StatusUnsavedDataAndMetadata);
        ASSERT_TRUE(study.Save());
        EXPECT_EQ(study.GetImpl()->GetStatus(), StatusModified);
    }
    ReplaceLine(expected, Value(0, 6199, ""), Value(0, 6199, "1"));
    ReplaceLine(expected, Value(3, 6198, ""), Value(3, 6198, "\"near the end\""));
    EXPECT_EQ(Dump(File), expected);

    TStudy study(File, true);
    PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(0).GetImpl();
    // The label went into the block the record named, resized; the new texts into new blocks.
    const FileUtils::TDataBuffer& record = dataset.GetVarIndexBuffer(1);
    EXPECT_EQ(static_cast<std::int32_t>(record.Read_uint32(PalvoroImpl::VariableFormat::LabelIDOffset)),
              layout.at("var:2:label").ID);
    EXPECT_EQ(study.GetImpl()->GetBlock(layout.at("var:2:label").ID).GetSizeInFile(), 13);
}

TEST_F(SaveRoundTripTest, TheDynamicStringPlanErasesResizesAndAllocatesTheBlocksOfChangedCases)
{
    const StudyBuilder::TStudyLayout layout = Testing::BuildStudyFile(File, StudySource(8));
    // Case 1 held "note 1", case 2 nothing, case 3 "note 3".
    const std::int32_t erased = layout.at("var:4:string:1").ID;
    const std::int32_t grown = layout.at("var:4:string:3").ID;
    auto entry = [](const PalvoroImpl::TDynamicStringVarImpl& Var, int Case) {
        const PalvoroImpl::TCaseWindow& window = Var.GetWindow();
        return static_cast<std::int32_t>(PalvoroImpl::LoadLE(window.Bytes() + 4 * (Case - window.First()), 4));
    };
    {
        TStudy study(File, false);
        auto& comment = *study.GetDatasetAtIndex(0).GetDynamicStringVarAtIndex(3).GetKindImpl();
        comment.SetData(1, "");
        comment.SetData(2, "first new");
        comment.SetData(3, "a longer note 3");
        comment.SetData(6, "second new");
        PalvoroImpl::TStudyImpl& root = *study.GetImpl();
        root.BeginUpdate();
        ASSERT_TRUE(comment.CreateNewBlocks());
        root.EndUpdate();
        comment.SaveBlocks();
        const std::int32_t first = entry(comment, 2);
        const std::int32_t second = entry(comment, 6);
        EXPECT_GT(first, 0);
        // New blocks in case order.
        EXPECT_GT(second, first);
        EXPECT_EQ(entry(comment, 1), 0);
        EXPECT_EQ(entry(comment, 3), grown);
        EXPECT_EQ(root.GetBlock(grown).GetSizeInFile(), 15);
        EXPECT_NE(Testing::MessageOf<Palvoro::EInvalidFile>([&] { root.GetBlock(erased); }), "<none>");
        EXPECT_FALSE(comment.GetWindow().Modified);
        // Nothing is marked any more: a second plan allocates nothing.
        Testing::TWriteLog log;
        root.BeginUpdate();
        EXPECT_TRUE(comment.CreateNewBlocks());
        root.CancelUpdate();
        comment.SaveBlocks();
        for (const Testing::TWrite& write : log.Writes)
            EXPECT_LT(write.Position, 27 + 60) << "only the status is written";
    }
    TStudy study(File, true);
    Palvoro::TDynamicStringVar& comment = study.GetDatasetAtIndex(0).GetImpl()->GetDynamicStringVarAtIndex(3);
    EXPECT_EQ(comment.GetData(1), "");
    EXPECT_EQ(comment.GetData(2), "first new");
    EXPECT_EQ(comment.GetData(3), "a longer note 3");
    EXPECT_EQ(comment.GetData(6), "second new");
    EXPECT_EQ(comment.GetData(5), "note 5");
}

// Documentation that empties loses its block; a new one gets a block, which a later change
// resizes instead of allocating another.
TEST_F(SaveRoundTripTest, DocumentationBlocksComeAndGoWithTheirContent)
{
    using PalvoroImpl::VariableFormat::DocumentationIDOffset;
    Testing::BuildStudyFile(File, StudySource(4));
    auto documentation = [&](TStudy& Study, int Index) {
        return static_cast<std::int32_t>(
            Study.GetDatasetAtIndex(0).GetImpl()->GetVarIndexBuffer(Index).Read_uint32(DocumentationIDOffset));
    };
    std::int32_t added = 0;
    {
        TStudy study(File, false);
        PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(0).GetImpl();
        ASSERT_GT(documentation(study, 5), 0);
        dataset.GetVarAtIndex(5).GetImpl()->SetDocumentationElement(ParseElement("<VarDoc/>"));
        dataset.GetVarAtIndex(0).GetImpl()->SetDocumentationElement(
            ParseElement("<VarDoc><Notes>Coded from the address.</Notes></VarDoc>"));
        ASSERT_TRUE(study.Save());
        EXPECT_EQ(documentation(study, 5), 0);
        added = documentation(study, 0);
        ASSERT_GT(added, 0);
        dataset.GetVarAtIndex(0).GetImpl()->SetDocumentationElement(
            ParseElement("<VarDoc><Notes>Coded from the address, checked against the register.</Notes></VarDoc>"));
        ASSERT_TRUE(study.Save());
        EXPECT_EQ(documentation(study, 0), added);
    }
    TStudy study(File, true);
    PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(0).GetImpl();
    EXPECT_EQ(dataset.GetVarAtIndex(5).GetImpl()->GetDocumentation().GetImpl()->GetElement(), nullptr);
    EXPECT_EQ(WriteElement(dataset.GetVarAtIndex(0).GetImpl()->GetDocumentation().GetImpl()->GetElement()),
              "<VarDoc><Notes>Coded from the address, checked against the register.</Notes></VarDoc>");
}

TEST_F(SaveRoundTripTest, ValuesTheDataTypeCannotHoldAreBrokenCalls)
{
    Testing::BuildStudyFile(File, StudySource(4));
    TStudy study(File, false);
    PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(0).GetImpl();
    PalvoroImpl::TNumericVarImpl& region = *dataset.GetNumericVarAtIndex(0).GetKindImpl();
    EXPECT_TRUE(region.CanStore(14));
    EXPECT_TRUE(region.CanStore(Palvoro::GetSysMissing()));
    EXPECT_FALSE(region.CanStore(15)) << "the reserved code";
    EXPECT_FALSE(region.CanStore(-1));
    EXPECT_FALSE(region.CanStore(1.5));
    EXPECT_EQ(Testing::InternalErrorText([&] { region.SetData(0, 15); }),
              "The value 15 cannot be stored in data type 2 with base value 0.");
    EXPECT_FALSE(dataset.GetNumericVarAtIndex(5).GetKindImpl()->CanStore(0));
    EXPECT_TRUE(dataset.GetNumericVarAtIndex(1).GetKindImpl()->CanStore(-0.125));
    EXPECT_EQ(Testing::InternalErrorText([&] { dataset.GetFixedStringVarAtIndex(2).GetKindImpl()->SetData(0, "ABCD"); }),
              "The value is longer than 3 bytes.");
}

// A save whose file refuses writes from some byte on, for every place where that byte can
// fall: the failure is reported, and the next open refuses the file as corrupt or finds the
// old content, or the new content whole when only the last header write failed after its
// status byte went through. Never anything in between.
TEST_F(SaveRoundTripTest, ASaveThatFailsPartWayLeavesACorruptOrAnOldFile)
{
    const std::string source = StudySource(6);
    Testing::BuildStudyFile(File, source);
    const std::string oldContent = Dump(File);
    std::string newContent = oldContent;
    std::vector<Testing::TWrite> writes;
    {
        TStudy study(File, false);
        Change(study, &newContent);
        Testing::TWriteLog log;
        ASSERT_TRUE(study.Save());
        writes = log.Writes;
    }
    ASSERT_EQ(Dump(File), newContent);
    // Limits at the start of every write of the save and in its middle.
    std::vector<std::int64_t> limits;
    std::int64_t written = 0;
    for (const Testing::TWrite& write : writes) {
        limits.push_back(written);
        limits.push_back(written + static_cast<std::int64_t>(write.Bytes.size()) / 2);
        written += static_cast<std::int64_t>(write.Bytes.size());
    }
    limits.push_back(written);
    int corrupt = 0;
    int old = 0;
    for (const std::int64_t limit : limits) {
        Testing::BuildStudyFile(File, source);
        bool reported = false;
        {
            TStudy study(File, false);
            Change(study, nullptr);
            Testing::TWriteLimit full(limit);
            try {
                reported = !study.Save();
            } catch (const std::exception&) {
                reported = true;
            }
        }
        const std::string outcome = Testing::OpenOutcome(File);
        if (!reported) {
            EXPECT_EQ(Dump(File), newContent) << "a save reported good at limit " << limit;
            continue;
        }
        if (outcome == "STUDY_CORRUPTED") {
            ++corrupt;
            continue;
        }
        ASSERT_EQ(outcome, "OK") << "limit " << limit;
        const std::string content = Dump(File);
        if (content == newContent)
            continue;
        EXPECT_EQ(content, oldContent) << "a failed save left mixed content at limit " << limit;
        ++old;
    }
    EXPECT_GT(corrupt, 0);
    EXPECT_GT(old, 0) << "a failure before the first write leaves the old file";
}

TEST_F(SaveRoundTripTest, AStudyWhoseSaveFailedWritesNothingMore)
{
    Testing::BuildStudyFile(File, StudySource(6));
    std::string left;
    {
        TStudy study(File, false);
        Change(study, nullptr);
        {
            Testing::TWriteLimit full(200);
            EXPECT_ANY_THROW(study.Save());
        }
        EXPECT_TRUE(study.GetImpl()->WriteFailed());
        left = ReadWholeFile(File);
        // Further changes, a further save and the close write nothing.
        study.GetDatasetAtIndex(0).GetNumericVarAtIndex(0).GetKindImpl()->SetData(0, 2);
        study.GetImpl()->SetSectionElement(ParseElement("<OtherMaterials><Material>x</Material></OtherMaterials>"));
        EXPECT_FALSE(study.Save());
    }
    EXPECT_EQ(ReadWholeFile(File), left);
    EXPECT_EQ(Testing::OpenOutcome(File), "STUDY_CORRUPTED");
}

// Once a write has failed, whether in a save or in moving a window, every later write-back
// answers false or raises, writes nothing, and leaves the window with its changes in memory.
TEST_F(SaveRoundTripTest, WriteBacksAfterAFailedWriteFailAndKeepTheirChanges)
{
    constexpr int Cases = 6200;
    for (const bool failInSave : {true, false}) {
        SCOPED_TRACE(failInSave ? "after a failed save" : "after a failed window move");
        Testing::BuildStudyFile(File, StudySource(Cases));
        std::string left;
        {
            TStudy study(File, false);
            PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(0).GetImpl();
            auto& region = *dataset.GetNumericVarAtIndex(0).GetKindImpl();
            auto& comment = *dataset.GetDynamicStringVarAtIndex(3).GetKindImpl();
            if (failInSave) {
                Change(study, nullptr);
                Testing::TWriteLimit full(200);
                EXPECT_ANY_THROW(study.Save());
            } else {
                comment.SetData(1, "changed before the failure");
                Testing::TWriteLimit full(0);
                EXPECT_ANY_THROW(comment.GetData(Cases - 1));
                EXPECT_EQ(comment.GetData(1), "changed before the failure");
            }
            ASSERT_TRUE(study.GetImpl()->WriteFailed());
            left = ReadWholeFile(File);

            comment.SetData(2, "changed after the failure");
            EXPECT_THROW(comment.GetData(Cases - 1), Palvoro::EOutOfDiskSpace);
            EXPECT_FALSE(comment.DropBuffer());
            EXPECT_EQ(comment.GetData(2), "changed after the failure");
            if (!failInSave) {
                EXPECT_EQ(comment.GetData(1), "changed before the failure");
            }

            region.SetData(0, 2);
            EXPECT_THROW(region.GetData(Cases - 1), Palvoro::EOutOfDiskSpace);
            EXPECT_EQ(region.GetData(0), 2);
            const char byte = 0;
            EXPECT_FALSE(study.GetImpl()->WriteData(0, &byte, 1));
            EXPECT_FALSE(study.Save());
        }
        // The file layer keeps the bytes of a failed flush and writes them at the close: after a
        // failed window move that is the INVALID mark, which the move wrote first.
        const std::string disk = ReadWholeFile(File);
        if (failInSave) {
            EXPECT_EQ(disk, left);
        }
        EXPECT_EQ(disk.find("changed"), std::string::npos);
        EXPECT_EQ(Testing::OpenOutcome(File), "STUDY_CORRUPTED");
    }
}

} // namespace
