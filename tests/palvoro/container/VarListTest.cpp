/*
 * Checks how a 'Vars' element becomes a sorted set of variable IDs that a dataset has confirmed.
 * The fixture's tests read lists against a small test dataset that also records the IDs it is
 * asked about, while the last test uses a dataset from a study file built on the spot. Two kinds
 * of failure are kept apart: bad content in the list must surface as an invalid file, and a wrong
 * call as an internal error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/VarList.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/variables/VarPartsTesting.h"

using namespace VarPartsTesting;
using Testing::InternalErrorText;
using PalvoroImpl::TVarList;

namespace {

class VarListTest : public ::testing::Test {
protected:
    // The flag says whether the variable is numeric. ID 3 is present with false, so it gets as far
    // as the numeric check, while an ID left out here, such as 99, already fails the existence
    // check.
    VarListTest() { Dataset.Numeric = {{5, true}, {7, true}, {12, true}, {40, true}, {3, false}}; }

    std::unique_ptr<TVarList> Read(const std::string& Vars) { return std::make_unique<TVarList>(&Dataset, ElementOf(Vars)); }

    TTestDataset Dataset;
};

} // namespace

TEST_F(VarListTest, IDsAreKeptAscendingWhileTheElementKeepsItsOrderAndOtherContent)
{
    const std::string text = "<Vars Note=\"n\"><Var ID=\"40\" Extra=\"e\"/><Other/><Var ID=\"12\"/></Vars>";
    auto list = Read(text);
    EXPECT_EQ(list->GetVars(), (std::set<std::int32_t>{12, 40}));
    // The dataset is asked once for each ID and in ascending order, although 40 stands first in
    // the element: the checks follow the sorted set, not the document.
    EXPECT_EQ(Dataset.Asked, (std::vector<std::int32_t>{12, 40}));
    EXPECT_EQ(TextOf(list->GetElement()), text);
}

TEST_F(VarListTest, DamagedListsAreInvalidFiles)
{
    // 4294967303 is 2^32 + 7, so a conversion that dropped the upper bits would yield the valid ID
    // 7 instead of an error. 0 and -3 do convert and fail only on the range.
    struct {
        std::string Vars;
        std::string Message;
    } const cases[] = {
        {"<Vars/>", "'Var' element is missing from 'Vars' element."},
        {"<Vars><Variable ID=\"7\"/></Vars>", "'Var' element is missing from 'Vars' element."},
        {"<Vars><Var Id=\"7\"/></Vars>", "'ID' attribute is missing from 'Var' element."},
        {"<Vars><Var ID=\"x\"/></Vars>", "ID was not a number."},
        {"<Vars><Var ID=\"7a\"/></Vars>", "ID was not a number."},
        {"<Vars><Var ID=\"7 \"/></Vars>", "ID was not a number."},
        {"<Vars><Var ID=\"\"/></Vars>", "ID was not a number."},
        {"<Vars><Var ID=\"4294967303\"/></Vars>", "ID was not a number."},
        {"<Vars><Var ID=\"0\"/></Vars>", "ID (0) was out of range."},
        {"<Vars><Var ID=\"-3\"/></Vars>", "ID (-3) was out of range."},
        {"<Vars><Var ID=\"5\"/><Var ID=\"5\"/></Vars>", "Variable with ID '5' appeared twice in the set of variables."},
        {"<Vars><Var ID=\"7\"/><Var ID=\"99\"/></Vars>", "The dataset doesn't contain a variable with ID '99'."},
        {"<Vars><Var ID=\"3\"/></Vars>", "The weighting variable '3' must be a numeric variable."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvalidFileMessage([&] { Read(c.Vars); }), c.Message) << c.Vars;
}

TEST_F(VarListTest, ANewListIsEmptyAndStoresNothing)
{
    TVarList list(&Dataset);
    EXPECT_TRUE(list.GetVars().empty());
    EXPECT_EQ(list.GetElement(), nullptr);
}

TEST_F(VarListTest, BrokenCallsAreInternalErrors)
{
    // The cast picks one of two constructors; a bare nullptr would fit both pointer types.
    EXPECT_EQ(InternalErrorText([] { TVarList list(static_cast<const PalvoroImpl::TVarListDataset*>(nullptr)); }),
              "Invalid parameter.");
    EXPECT_EQ(InternalErrorText([] { TVarList list(static_cast<const PalvoroImpl::TDatasetImpl*>(nullptr)); }),
              "Invalid parameter.");
    EXPECT_EQ(InternalErrorText([this] { TVarList list(&Dataset, ElementOf("<Var ID=\"5\"/>")); }),
              "Expected 'Vars' element, got 'Var' element.");
}

TEST(VarListOfAStudyTest, IDsAreCheckedAgainstTheDatasetsOwnVariables)
{
    // Declared before the study, so it is destroyed after it.
    Testing::TScratchFolder folder;
    const std::string file = folder / "study.Palvoro";
    Testing::BuildStudyFile(file, Testing::GoodStudySource());
    Palvoro::TStudy study(file, true);
    // Households: 1 and 3 numeric, 2 fixed string; 4 belongs to the persons dataset.
    const PalvoroImpl::TDatasetImpl* households = study.GetDatasetAtIndex(0).GetImpl();
    TVarList list(households, ElementOf("<Vars><Var ID=\"3\"/><Var ID=\"1\"/></Vars>"));
    EXPECT_EQ(list.GetVars(), (std::set<std::int32_t>{1, 3}));
    // ID 4 exists in the study, so this fails only if the lookup stays within the one dataset.
    EXPECT_EQ(InvalidFileMessage([&] { TVarList other(households, ElementOf("<Vars><Var ID=\"4\"/></Vars>")); }),
              "The dataset doesn't contain a variable with ID '4'.");
    EXPECT_EQ(InvalidFileMessage([&] { TVarList fixed(households, ElementOf("<Vars><Var ID=\"2\"/></Vars>")); }),
              "The weighting variable '2' must be a numeric variable.");
}
