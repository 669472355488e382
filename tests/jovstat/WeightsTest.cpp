// Weights at both levels: every check before any count moves, the use counts that make a
// variable a weight, and the names following a rename through a save.
#include <gtest/gtest.h>

#include <memory>

#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/ExtendedVarInfo.h"
#include "jovstat/impl/VariableImpl.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/xml/XMLTesting.h"

using namespace Jovstat;
using Testing::ErrorMessage;

namespace {

// Gives 1 for every case, so that the test has a virtual variable, one whose values are computed
// instead of stored, to offer as a weight.
class TOne : public TNumericEvaluator {
public:
    double GetValue(const TDataset&, std::int32_t) override { return 1; }
};

// The use count is not on the variable interface the tests otherwise use, so the reference is cast
// to the implementing class to reach it. A variable of another class would end the test with
// std::bad_cast instead of a wrong count.
std::int32_t UsedAs(TDataset& Dataset, const std::string& Name)
{
    return dynamic_cast<TVariable&>(Dataset.GetVariable(Name)).GetCommonImpl().GetExtendedInfo().GetUsedAsWeightCount();
}

} // namespace

// A refused call must leave the set and the counts as they were. The accepted calls move the
// counts of W1 and W2 from 1 and 0 (Y takes W1) to 2 and 1 (Z takes both), then 1 and 2 (Y changes
// to W2), and W1 back to 2 when the dataset takes it.
TEST(JovstatWeights, ChecksComeBeforeAnyCountMoves)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "weights.jovs";
    TDataset dataset(name, 1);
    TNewVarInfo text("S", TNewVarInfo::FIXEDSTRING);
    text.FixedStringLength = 3;
    dataset.AddVariables({TNewVarInfo("Y", TNewVarInfo::REAL), TNewVarInfo("W1", TNewVarInfo::REAL),
                          TNewVarInfo("W2", TNewVarInfo::REAL), TNewVarInfo("Z", TNewVarInfo::REAL), text},
                         true);
    dataset.AddVirtualVariable("V", new TOne);
    AVariable& y = dataset.GetVariable("Y");
    y.SetWeightVariables({"W1"});
    EXPECT_EQ(UsedAs(dataset, "W1"), 1);
    // In the first row W2 would do on its own, but S beside it refuses the whole set. The last row
    // finds Y under "y", so names match whatever their case, and the message repeats the spelling
    // of the call.
    const struct {
        std::set<std::string> Names;
        std::string Message;
    } refused[] = {
        {{"W2", "S"}, "The weighting variable 'S' must be a numeric variable."},
        {{"V"}, "Virtual variables cannot be used as weight variable."},
        {{"Nope"}, "The dataset doesn't contain a variable named 'Nope'."},
        {{"y"}, "Variable 'y' cannot be used as a weight for itself."},
    };
    // The base exception is caught, since a row states only its message and not its type. If
    // nothing is thrown the message stays empty and matches no row.
    for (const auto& r : refused) {
        std::string message;
        try {
            y.SetWeightVariables(r.Names);
        } catch (const Exceptions::EException& error) {
            message = error.what();
        }
        EXPECT_EQ(message, r.Message);
        EXPECT_EQ(y.GetWeightVariables(), std::set<std::string>{"W1"});
        EXPECT_EQ(UsedAs(dataset, "W1"), 1);
        EXPECT_EQ(UsedAs(dataset, "W2"), 0);
    }
    // A variable is either weighted or a weight, never both. This is one direction, and the call
    // on Z below is the other, so weights cannot form a chain.
    EXPECT_EQ(ErrorMessage<EVariableError>([&] { dataset.GetVariable("W1").SetWeightVariables({"W2"}); }),
              "Variable 'W1' can not have weights because it is a weight variable.");
    EXPECT_EQ(ErrorMessage<EVariableError>([&] { dataset.GetVariable("Z").SetWeightVariables({"Y"}); }),
              "Variable 'Y' cannot be used as a weight variable because it has weights.");
    dataset.GetVariable("Z").SetWeightVariables({"W1", "W2"});
    EXPECT_EQ(UsedAs(dataset, "W1"), 2) << "a weight may weight several variables";
    // A new set replaces the old one: Y gives back its use of W1 (2 to 1) and adds one to W2 (1 to
    // 2).
    y.SetWeightVariables({"W2"});
    EXPECT_EQ(UsedAs(dataset, "W1"), 1);
    EXPECT_EQ(UsedAs(dataset, "W2"), 2);

    // The dataset's own weights pass the same checks with the same messages, but the exception is
    // EDatasetError.
    EXPECT_EQ(ErrorMessage<EDatasetError>([&] { dataset.SetWeightVariables({"Y"}); }),
              "Variable 'Y' cannot be used as a weight variable because it has weights.");
    EXPECT_EQ(ErrorMessage<EDatasetError>([&] { dataset.SetWeightVariables({"V"}); }),
              "Virtual variables cannot be used as weight variable.");
    EXPECT_TRUE(dataset.GetWeightVariables().empty());
    // Uses by the dataset and by variables go into one count: one from Z and one from the dataset
    // make 2.
    dataset.SetWeightVariables({"W1"});
    EXPECT_EQ(UsedAs(dataset, "W1"), 2);
    EXPECT_NO_THROW(dataset.GetVariable("W1").SetWeightVariables({})) << "the set it holds already";
}

// Each block closes its dataset before the next one opens the same file, so the later checks rest
// on what was saved and not on objects still in memory.
TEST(JovstatWeights, NamesAndCountsSurviveAReopenAndFollowARename)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "weights.jovs";
    {
        TDataset dataset(name, 1);
        dataset.AddVariables({TNewVarInfo("Y", TNewVarInfo::REAL), TNewVarInfo("Wt", TNewVarInfo::REAL),
                              TNewVarInfo("Wd", TNewVarInfo::REAL)},
                             true);
        dataset.GetVariable("Y").SetWeightVariables({"Wt"});
        // Wt now has two uses, Y's and the dataset's, and Wd has one.
        dataset.SetWeightVariables({"Wd", "Wt"});
        ASSERT_TRUE(dataset.Save());
    }
    {
        TDataset dataset(name, false);
        // An empty set with the extended information still unread is checked like any other,
        // so a weight variable refuses it; once read and holding no weights, it changes nothing.
        for (const char* weight : {"Wt", "Wd"})
            EXPECT_EQ(ErrorMessage<EVariableError>([&] { dataset.GetVariable(weight).SetWeightVariables({}); }),
                      std::string("Variable '") + weight + "' can not have weights because it is a weight variable.");
        // This must come after the loop: the same call was refused there while the extended
        // information was unread.
        EXPECT_NO_THROW(dataset.GetVariable("Wt").SetWeightVariables({}));
        EXPECT_EQ(UsedAs(dataset, "Wt"), 2);
        EXPECT_EQ(dataset.GetWeightVariables(), (std::set<std::string>{"Wd", "Wt"}));
        // Found as "WT" although stored as "Wt". The test has not asked for Y's weights since this
        // opening, yet the save has to carry the new name into them too.
        dataset.GetVariable("WT").SetName("Weight");
        ASSERT_TRUE(dataset.Save());
    }
    TDataset dataset(name, true);
    EXPECT_EQ(dataset.GetVariable("Y").GetWeightVariables(), std::set<std::string>{"Weight"});
    EXPECT_EQ(dataset.GetWeightVariables(), (std::set<std::string>{"Wd", "Weight"}));
    // The rename keeps both uses, Y's and the dataset's.
    EXPECT_EQ(UsedAs(dataset, "Weight"), 2);
}
