// A dataset's extended information: weighting, default map variable, relations and keys read,
// checked against the dataset and the study, and built back for storing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "fileutils/BlockManager.h"
#include "fileutils/DataBuffer.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"
#include "tests/palvoro/XmlText.h"
#include "tests/palvoro/extinfo/ExtInfoTesting.h"

using ExtInfoTesting::Dataset;
using ExtInfoTesting::TStudyFile;
using PalvoroImpl::TExtendedDatasetInfo;
using Testing::ParseElement;
using Testing::WriteElement;

namespace {

// Dataset 1: numeric 3, 5 ("b"), 7, fixed 8; datasets 2 and 5 beside it.
std::string Study(const std::string& ExtInfo)
{
    // Only dataset 1 gets ExtInfo. Datasets 2 and 5 serve as relation targets, and their variables
    // 20 and 50 are IDs that the study has but dataset 1 lacks. The last var line of each dataset
    // needs no newline, because Dataset puts one before the closing end.
    return Dataset(1, "  var 3 numeric a\n  var 5 numeric b\n  var 7 numeric c\n  var 8 fixed d", ExtInfo) +
           Dataset(2, "  var 20 numeric x") + Dataset(5, "  var 50 numeric y");
}

// Wrap("") still yields a root element without children. That differs from Study(""), where
// Dataset writes no extinfo block at all.
std::string Wrap(const std::string& Inner) { return "<ExtDatasetInfo>" + Inner + "</ExtDatasetInfo>"; }

} // namespace

// ReadError asks only for the weight variables, yet errors in the map, relations and keys are
// expected from it too: the first question reads and checks the whole element, not just the part
// asked for.
TEST(ExtendedDatasetInfoTest, DamagedContentIsRefusedWithItsMessage)
{
    // Inner goes inside the root element; Message is the complete error text, so a change of
    // wording in the reader fails the case.
    struct TCase {
        std::string Inner;
        std::string Message;
    };
    // Variable IDs are looked up in dataset 1 alone: 99 exists nowhere and 20 belongs to dataset
    // 2, yet both give the same message. Relations are looked up in the study, where 9 is unknown
    // and 1 is the dataset itself.
    const std::vector<TCase> cases = {
        {"<Map DefaultMapVar=\"0\"/>", "DefaultMapVar (0) was out of range."},
        {"<Map DefaultMapVar=\"7x\"/>", "DefaultMapVar was not a number."},
        {"<Map DefaultMapVar=\"99\"/>", "The dataset doesn't contain a variable with ID '99'."},
        {"<Map DefaultMapVar=\"20\"/>", "The dataset doesn't contain a variable with ID '20'."},
        {"<Relations><Relation ID=\"2\"/><Relation ID=\"2\"/></Relations>",
         "Dataset with ID '2' appeared twice in the list of relations."},
        {"<Relations><Relation ID=\"1\"/></Relations>", "The dataset cannot have a relation to itself. ID = '1'."},
        {"<Relations><Relation ID=\"9\"/></Relations>", "The study doesn't contain a dataset with ID '9'."},
        {"<Relations><Relation/></Relations>", "'ID' attribute is missing from 'Relation' element."},
        {"<Relations><Relation ID=\"two\"/></Relations>", "ID was not a number."},
        {"<Relations><Relation ID=\"-2\"/></Relations>", "ID (-2) was out of range."},
        {"<BaseKeys><Var ID=\"3\"/><Var ID=\"3\"/></BaseKeys>",
         "Variable with ID '3' appeared twice in the set of variables."},
        {"<ExternalKeys><Var/></ExternalKeys>", "'ID' attribute is missing from 'Var' element."},
        {"<ExternalKeys><Var ID=\"50\"/></ExternalKeys>", "The dataset doesn't contain a variable with ID '50'."},
        // The smallest shared ID is named.
        {"<BaseKeys><Var ID=\"7\"/><Var ID=\"5\"/></BaseKeys><ExternalKeys><Var ID=\"7\"/><Var ID=\"5\"/></ExternalKeys>",
         "The variable \"b\" is used both as external and base key."},
        {"<Weighting><Vars><Var ID=\"8\"/></Vars></Weighting>", "The weighting variable '8' must be a numeric variable."},
        {"<Weighting><Vars/></Weighting>", "'Var' element is missing from 'Vars' element."},
        // The writer fills the first element of these names.
        {"<Map/><Map DefaultMapVar=\"3\"/>", "ExtDatasetInfo element has more than one Map element."},
        {"<Weighting/><Weighting/>", "ExtDatasetInfo element has more than one Weighting element."},
        {"<Weighting><Vars><Var ID=\"3\"/></Vars><Vars><Var ID=\"5\"/></Vars></Weighting>",
         "Weighting element has more than one Vars element."},
        // The writer appends these after what the reader left, where a second one would be
        // read back in place of the first.
        {"<Relations><Relation ID=\"2\"/></Relations><Relations/>", "ExtDatasetInfo element has more than one Relations element."},
        {"<BaseKeys/><BaseKeys/>", "ExtDatasetInfo element has more than one BaseKeys element."},
        {"<ExternalKeys/><Note/><ExternalKeys/>", "ExtDatasetInfo element has more than one ExternalKeys element."},
        {"<ILM/><ILM/>", "ExtDatasetInfo element has more than one ILM element."},
        {"<CubeSetups/><CubeSetups/>", "ExtDatasetInfo element has more than one CubeSetups element."},
    };
    for (const TCase& c : cases) {
        // Each case builds and opens its own study, so an earlier failure leaves no state behind
        // for the next one.
        TStudyFile file(Study(Wrap(c.Inner)));
        // ReadError keeps the study open, so the repeated call below asks the same dataset object
        // and not a reopened file.
        EXPECT_EQ(file.ReadError(), c.Message) << c.Inner;
        // Nothing half-read remains: the next question reads again and fails again.
        EXPECT_EQ(file.ReadError(), c.Message) << c.Inner;
    }
    // Passed without Wrap, since here the name of the root element itself is what must be refused.
    TStudyFile renamed(Study("<ExtDatasetInf/>"));
    EXPECT_EQ(renamed.ReadError(), "Expected 'ExtDatasetInfo' element, got 'ExtDatasetInf' element.");
}

TEST(ExtendedDatasetInfoTest, GettersAnswerWhatWasRead)
{
    // IDs are listed out of numeric order to show which items keep the order of the file. The base
    // and external keys share no variable, as a shared one would make the reading fail.
    TStudyFile file(Study(Wrap("<Weighting><Vars><Var ID=\"7\"/><Var ID=\"3\"/></Vars></Weighting>"
                               "<Map DefaultMapVar=\"8\"/><Relations><Relation ID=\"5\"/><Relation ID=\"2\"/></Relations>"
                               "<BaseKeys><Var ID=\"7\"/><Var ID=\"3\"/><Var ID=\"5\"/></BaseKeys>"
                               "<ExternalKeys><Var ID=\"8\"/></ExternalKeys>")));
    const Palvoro::TDataset& dataset = file.Dataset();
    // Weight variables come back as a set, so the stored 7, 3 is answered as 3, 7.
    EXPECT_EQ(dataset.GetWeightVars(), (std::set<int>{3, 7}));
    // Variable 8 is fixed, not numeric: the map variable and the keys accept it, while a weighting
    // variable of that kind is refused.
    EXPECT_EQ(dataset.GetDefaultMapVar(), 8);
    // Relations are a vector in stored order, 5 before 2; sorting them would lose that order.
    EXPECT_EQ(dataset.GetRelations(), (std::vector<int>{5, 2}));
    EXPECT_EQ(dataset.GetBaseKeys(), (std::set<int>{3, 5, 7}));
    EXPECT_EQ(dataset.GetExternalKeys(), (std::set<int>{8}));
    EXPECT_EQ(dataset.GetItemLevelMetadata().Count(), 0);

    // A dataset without a block answers empty.
    const Palvoro::TDataset& other = file.Dataset(1);
    EXPECT_TRUE(other.GetWeightVars().empty());
    // 0 means no map variable. It can't be confused with a stored value, because reading refuses a
    // DefaultMapVar of 0.
    EXPECT_EQ(other.GetDefaultMapVar(), 0);
    EXPECT_TRUE(other.GetRelations().empty());
    EXPECT_TRUE(other.GetBaseKeys().empty() && other.GetExternalKeys().empty());
}

TEST(ExtendedDatasetInfoTest, BuildsTheElementBackAfterWhatItLeft)
{
    // This study only supplies the dataset that IDs are checked against. The elements under test
    // are parsed from text and handed straight to TExtendedDatasetInfo, so one file serves all
    // cases.
    TStudyFile file(Study(""));
    struct TCase {
        std::string Read;
        std::string Written;
    };
    // Known items are written in a fixed order, whatever order they were read in. External key 8,
    // Extra, base key 3 comes back as Extra, base key 3, external key 8: Extra was left in the
    // element and the key sets are appended after it, base keys first.
    const std::vector<TCase> cases = {
        {"", "(null)"},
        {"<BaseKeys><Var ID=\"7\"/><Var ID=\"3\"/><Var ID=\"5\"/></BaseKeys>",
         "<BaseKeys><Var ID=\"3\"/><Var ID=\"5\"/><Var ID=\"7\"/></BaseKeys>"},
        {"<Relations><Relation ID=\"5\"/><Relation ID=\"2\"/></Relations>",
         "<Relations><Relation ID=\"5\"/><Relation ID=\"2\"/></Relations>"},
        // Unknown content of "Map" and "Weighting" stays in place; that of "Relations" and of
        // the key sets is dropped with them.
        {"<Map Zoom=\"4\" DefaultMapVar=\"3\"/>", "<Map Zoom=\"4\" DefaultMapVar=\"3\"/>"},
        {"<Weighting/>", "<Weighting/>"},
        {"<Weighting Kind=\"design\"><Vars><Var ID=\"5\"/></Vars></Weighting>",
         "<Weighting Kind=\"design\"><Vars><Var ID=\"5\"/></Vars></Weighting>"},
        {"<Relations Note=\"x\"><Relation ID=\"2\" By=\"PID\"/><Other/></Relations>",
         "<Relations><Relation ID=\"2\"/></Relations>"},
        {"<ExternalKeys><Var ID=\"8\"/></ExternalKeys><Extra/><BaseKeys><Var ID=\"3\"/></BaseKeys>",
         "<Extra/><BaseKeys><Var ID=\"3\"/></BaseKeys><ExternalKeys><Var ID=\"8\"/></ExternalKeys>"},
        {"<Note>kept</Note><Map DefaultMapVar=\"7\"/><Weighting><Vars><Var ID=\"3\"/></Vars></Weighting>",
         "<Note>kept</Note><Weighting><Vars><Var ID=\"3\"/></Vars></Weighting><Map DefaultMapVar=\"7\"/>"},
        // The notes come last, and only while there is one.
        {"<ILM Source=\"x\"/>", "(null)"},
        {"<ILM><CellNote><Text>n</Text><Measure ID=\"3\"/></CellNote></ILM><Relations><Relation ID=\"2\"/></Relations>",
         "<Relations><Relation ID=\"2\"/></Relations><ILM><CellNote><Text>n</Text><Measure ID=\"3\"/></CellNote></ILM>"},
    };
    for (const TCase& c : cases) {
        TExtendedDatasetInfo info(file.Impl(), ParseElement(Wrap(c.Read)));
        // "(null)" stands for no element at all, so it must not be wrapped. An empty root is
        // expected to come back as null, not as an empty element.
        const std::string expected = c.Written == "(null)" ? c.Written : Wrap(c.Written);
        EXPECT_EQ(WriteElement(info.GetElement()), expected) << c.Read;
    }
    // Without an element to start from, the result is null as well, so a dataset that never had a
    // block gains none.
    TExtendedDatasetInfo fresh(file.Impl());
    EXPECT_EQ(fresh.GetElement(), nullptr);
}

TEST(ExtendedDatasetInfoTest, AnEmptiedInformationLosesItsBlockOnSave)
{
    // Opened for writing, as Save is needed below.
    TStudyFile file(Study(Wrap("<BaseKeys><Var ID=\"3\"/></BaseKeys>")), false);
    // The ID is noted up front, because after the save the dataset no longer refers to this block.
    // The layout key uses the dataset's ID 1, while GetDatasetIndexBuffer below takes its position
    // 0.
    const int block = file.Layout().at("dataset:1:extinfo").ID;
    file.Impl()->SetExtendedDatasetInfoElement(ParseElement("<ExtDatasetInfo/>"));
    ASSERT_TRUE(file.Study().Save());
    // Dropping the study makes the next access open the file again, so the checks below see what
    // was stored and not what was in memory.
    file.Close();
    EXPECT_TRUE(file.Dataset().GetBaseKeys().empty());
    using namespace PalvoroImpl::StudyFormat;
    // An ID of 0 in the dataset's index entry means it has no such block.
    EXPECT_EQ(file.Study().GetImpl()->GetDatasetIndexBuffer(0).Read_uint32(ExtendedDatasetInfoIDOffset), 0u);
    // Clearing the reference isn't enough: the block itself must be gone, so asking for its old ID
    // has to raise an error. Which message it carries is left open.
    EXPECT_NE(Testing::MessageOf<Palvoro::EInvalidFile>([&] { file.Study().GetImpl()->GetBlock(block); }), "<none>");
}

TEST(ExtendedDatasetInfoTest, ReadingMarksNothingChanged)
{
    TStudyFile file(Study(Wrap("<Map DefaultMapVar=\"3\"/><BaseKeys><Var ID=\"5\"/></BaseKeys>")), false);
    // This getter triggers the reading, so it has to come before the check of the changed flag;
    // otherwise the flag would be tested on information never read.
    EXPECT_EQ(file.Dataset().GetDefaultMapVar(), 3);
    EXPECT_FALSE(file.Impl()->IsExtendedDatasetInfoChanged());
}
