/*
 * Checks how statistics options are read from a StatOptions element, answered through getters and
 * turned back into an element. A test builds options from text, asks for values, and compares the
 * element they would store. Whether a getter ran before the writing matters: options nobody asked
 * about go back word for word, while decoded ones are rebuilt in a fixed order without their
 * defaults. The options in these tests share one owner record, which must outlive them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/variables/impl/ExtendedVarInfo.h"
#include "palvoro/variables/impl/StatisticsOptionsImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VarPartsTesting.h"

using namespace VarPartsTesting;
using Testing::InternalErrorText;
using Palvoro::TStatisticsOptions;
using PalvoroImpl::TStatisticsOptionsImpl;

namespace {

// The record the options belong to; no operation of the options asks it anything.
PalvoroImpl::TExtendedVarInfo* OwnerRecord()
{
    // The variable is declared before the record that points to it, so it is built first and
    // destroyed last. Being static, both are made once and live until the program ends.
    static TTestVariable variable;
    static PalvoroImpl::TExtendedVarInfo record(&variable);
    return &record;
}

// At namespace scope the pointer can be used in the lambdas below without a capture.
PalvoroImpl::TExtendedVarInfo* const Owner = OwnerRecord();

std::unique_ptr<TStatisticsOptions> Read(const std::string& Text)
{
    // The options receive the implementation as a raw pointer, and nothing here deletes it.
    return std::make_unique<TStatisticsOptions>(new TStatisticsOptionsImpl(Owner, ElementOf(Text)));
}

// The text is "(none)" when the options have nothing to store, that is, when each value is at its
// default and nothing unknown was read.
std::string Written(TStatisticsOptions& Options) { return TextOf(Options.GetImpl()->GetElement()); }

// One digit per flag in the order of the list, so "1011111111" means that only the second,
// Frequencies, is false. Calling the getters also makes the options decode their element, which
// changes what is written afterwards.
std::string Flags(const TStatisticsOptions& Options)
{
    std::string flags;
    for (const bool flag : {Options.GetWeighted(), Options.GetFrequencies(), Options.GetMissingAtEnd(),
                            Options.GetValid(), Options.GetMin(), Options.GetMax(), Options.GetMean(),
                            Options.GetMeanWeighted(), Options.GetStdDev(), Options.GetStdDevWeighted()})
        flags += flag ? '1' : '0';
    return flags;
}

} // namespace

TEST(StatisticsOptionsTest, EmptyAndNewOptionsHaveEveryDefaultAndNothingToStore)
{
    auto read = Read("<StatOptions/>");
    EXPECT_EQ(Flags(*read), "1111111111");
    EXPECT_EQ(read->GetSorting(), TStatisticsOptions::VALUE_ASCENDING);
    EXPECT_EQ(Written(*read), "(none)");

    // Options made without an element must act like those read from an empty one.
    TStatisticsOptions fresh(new TStatisticsOptionsImpl(Owner));
    EXPECT_EQ(Flags(fresh), "1111111111");
    EXPECT_EQ(Written(fresh), "(none)");
}

TEST(StatisticsOptionsTest, OnlyExactlyFALSEIsFalseAndOnlyFalseIsWritten)
{
    // "false", "0" and an empty text all count as true, so after decoding they equal the default
    // and vanish from the written element. Frequencies alone remains.
    auto options = Read("<StatOptions Frequencies=\"FALSE\" Min=\"false\" Max=\"0\" Mean=\"\" Valid=\"TRUE\"/>");
    EXPECT_EQ(Flags(*options), "1011111111");
    EXPECT_EQ(Written(*options), "<StatOptions Frequencies=\"FALSE\"/>");
}

TEST(StatisticsOptionsTest, SortingNamesReadAndWriteBack)
{
    struct {
        std::string Name;
        TStatisticsOptions::TSorting Sorting;
        std::string Written;
    } const cases[] = {
        {"VALUE_ASCENDING", TStatisticsOptions::VALUE_ASCENDING, "(none)"},
        {"VALUE_DESCENDING", TStatisticsOptions::VALUE_DESCENDING, "<StatOptions Sorting=\"VALUE_DESCENDING\"/>"},
        {"LABEL_ASCENDING", TStatisticsOptions::LABEL_ASCENDING, "<StatOptions Sorting=\"LABEL_ASCENDING\"/>"},
        {"LABEL_DESCENDING", TStatisticsOptions::LABEL_DESCENDING, "<StatOptions Sorting=\"LABEL_DESCENDING\"/>"},
        {"N_ASCENDING", TStatisticsOptions::N_ASCENDING, "<StatOptions Sorting=\"N_ASCENDING\"/>"},
        {"N_DESCENDING", TStatisticsOptions::N_DESCENDING, "<StatOptions Sorting=\"N_DESCENDING\"/>"},
        {"WN_ASCENDING", TStatisticsOptions::WN_ASCENDING, "<StatOptions Sorting=\"WN_ASCENDING\"/>"},
        {"WN_DESCENDING", TStatisticsOptions::WN_DESCENDING, "<StatOptions Sorting=\"WN_DESCENDING\"/>"},
        // Unknown orders read as the default and are written back as they were.
        {"n_descending", TStatisticsOptions::VALUE_ASCENDING, "<StatOptions Sorting=\"n_descending\"/>"},
        {"", TStatisticsOptions::VALUE_ASCENDING, "<StatOptions Sorting=\"\"/>"},
    };
    for (const auto& c : cases) {
        // Fresh options for each row, since asking for the order decodes the element. In the rows
        // with unknown orders the getter falls back to the default, but the stored text has to
        // survive.
        auto options = Read("<StatOptions Sorting=\"" + c.Name + "\"/>");
        EXPECT_EQ(options->GetSorting(), c.Sorting) << c.Name;
        EXPECT_EQ(Written(*options), c.Written) << c.Name;
    }
}

TEST(StatisticsOptionsTest, UnreadOptionsAreWrittenBackExactlyAsRead)
{
    // The text has attributes out of the written order and a Weighted value that decoding would
    // drop. Getting it back unchanged therefore shows that nothing was decoded, so no getter may
    // be called before the writing.
    const std::string text = "<StatOptions StdDev=\"FALSE\" Sorting=\"N_ASCENDING\" Weighted=\"no\" Unknown=\"u\"><Note/></StatOptions>";
    auto options = Read(text);
    EXPECT_EQ(Written(*options), text);
}

TEST(StatisticsOptionsTest, WrittenInAFixedOrderAfterWhatTheReaderLeftOver)
{
    // Unknown attributes come first and child elements are kept. The known attributes follow in an
    // order of their own, in which StdDev stands before MeanWeighted, unlike in the digits of
    // Flags.
    auto options = Read("<StatOptions StdDevWeighted=\"FALSE\" Unknown=\"u\" MeanWeighted=\"FALSE\" StdDev=\"FALSE\" "
                        "Sorting=\"LABEL_DESCENDING\" Weighted=\"FALSE\" MissingAtEnd=\"FALSE\"><Note/></StatOptions>");
    EXPECT_EQ(Flags(*options), "0101111000");
    EXPECT_EQ(Written(*options),
              "<StatOptions Unknown=\"u\" Weighted=\"FALSE\" MissingAtEnd=\"FALSE\" Sorting=\"LABEL_DESCENDING\" "
              "StdDev=\"FALSE\" MeanWeighted=\"FALSE\" StdDevWeighted=\"FALSE\"><Note/></StatOptions>");
}

TEST(StatisticsOptionsTest, ACopyHoldsTheSameValuesAndWritesTheSameElement)
{
    auto options = Read("<StatOptions Max=\"FALSE\" Sorting=\"WN_DESCENDING\" Extra=\"x\"/>");
    // The copy is taken before any getter has run on the source, so it has to carry over values
    // that are not decoded yet.
    TStatisticsOptions copy(*options);
    EXPECT_EQ(Flags(copy), Flags(*options));
    EXPECT_EQ(copy.GetSorting(), TStatisticsOptions::WN_DESCENDING);
    EXPECT_EQ(Written(copy), Written(*options));
    // Two wrong elements could still be equal, so the copy is also held against a literal.
    EXPECT_EQ(Written(copy), "<StatOptions Extra=\"x\" Sorting=\"WN_DESCENDING\" Max=\"FALSE\"/>");
}

TEST(StatisticsOptionsTest, BrokenCallsAreInternalErrors)
{
    EXPECT_EQ(InternalErrorText([] { TStatisticsOptionsImpl options(nullptr); }), "Invalid parameter.");
    EXPECT_EQ(InternalErrorText([] { TStatisticsOptionsImpl options(Owner, ElementOf("<Stats/>")); }),
              "Expected 'StatOptions' element, got 'Stats' element.");
    EXPECT_EQ(InternalErrorText([] {
                  // Options made without an element count as initialized from the start, so a call
                  // to Initialize is already one too many.
                  TStatisticsOptionsImpl options(Owner);
                  options.Initialize();
              }),
              "Already initialized.");
}
