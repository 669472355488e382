// Statistics options: what a "StatOptions" element reads as, what a save writes, and how the
// options of a dataset's variables live in their extended information.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "core/Assert.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/StatisticsOptions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/StatisticsOptionsImpl.h"
#include "jovstat/impl/VariableImpl.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

using namespace Jovstat;
using JovstatImpl::TStatisticsOptionsImpl;
using Testing::Name;

namespace {

// Runs the options against parsed elements and a counting owner, then compares getter results and
// written text with expected values. The owner stands between a setter and its value: it is asked
// before a different value is stored and may throw, and it is told after the change. Reading is
// lazy, so call order matters: after a getter has run, the text is built from the values read,
// while an unread object hands back its source. The last test takes the same options through a
// saved and reopened dataset.
struct TOwner : JovstatImpl::AStatisticsOptionsOwner {
    int Changes = 0;
    bool Refuse = false;
    void CheckOptionsModifiable() override
    {
        if (Refuse)
            throw std::runtime_error("refused");
    }
    void OptionsChanged(TStatisticsOptionsImpl&) override { ++Changes; }
};

} // namespace

TEST(JovstatStatisticsOptions, ReadsAttributesAndKeepsWhatItDoesNotKnow)
{
    struct TCase {
        const char* Element;
        TStatisticsOptions::TSorting Sorting;
        bool Mean;
        bool Weighted;
        // Expected text after the getters have run; "(null)" means there is no element to write,
        // because the options have their defaults and nothing unknown was kept.
        const char* Written;
    };
    const TCase cases[] = {
        // A known order is consumed and written back from its value.
        {R"(<StatOptions Sorting="N_DESCENDING"/>)", TStatisticsOptions::N_DESCENDING, true, true,
         R"(<StatOptions Sorting="N_DESCENDING"/>)"},
        // Names are exact: another case reads as the default and stays as it was.
        {R"(<StatOptions Sorting="n_descending"/>)", TStatisticsOptions::VALUE_ASCENDING, true, true,
         R"(<StatOptions Sorting="n_descending"/>)"},
        // Only "FALSE" is false.
        {R"(<StatOptions Mean="false" Weighted="0"/>)", TStatisticsOptions::VALUE_ASCENDING, true, true, "(null)"},
        {R"(<StatOptions Mean="FALSE" Weighted="FALSE"/>)", TStatisticsOptions::VALUE_ASCENDING, false, false,
         R"(<StatOptions Weighted="FALSE" Mean="FALSE"/>)"},
        // Unknown attributes and children survive, ahead of what the options write.
        {R"(<StatOptions Extra="1" Mean="FALSE"><Note/></StatOptions>)", TStatisticsOptions::VALUE_ASCENDING, false,
         true, R"(<StatOptions Extra="1" Mean="FALSE"><Note/></StatOptions>)"},
        {"<StatOptions/>", TStatisticsOptions::VALUE_ASCENDING, true, true, "(null)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Element);
        TOwner owner;
        TStatisticsOptionsImpl options(&owner, Testing::ParseElement(c.Element));
        // The getters have to run before the write below. Once read, Mean="false" counts as the
        // default true and is dropped, so that row ends as "(null)"; unread, the attribute would
        // come back unchanged.
        EXPECT_EQ(options.GetSorting(), c.Sorting);
        EXPECT_EQ(options.GetMean(), c.Mean);
        EXPECT_EQ(options.GetWeighted(), c.Weighted);
        EXPECT_TRUE(options.GetFrequencies());
        EXPECT_EQ(Testing::WriteElement(options.GetElement()), c.Written);
        EXPECT_EQ(owner.Changes, 0);
    }
}

TEST(JovstatStatisticsOptions, NeverReadOptionsWriteTheirElementExactly)
{
    TOwner owner;
    const char* text = R"(<StatOptions Mean="false" Sorting="bogus" Min="FALSE"/>)";
    TStatisticsOptionsImpl options(&owner, Testing::ParseElement(text));
    // No getter runs before this write. A read would take Mean="false" as true and lose the
    // attribute, so the exact text also shows that GetElement does not trigger one.
    EXPECT_EQ(Testing::WriteElement(options.GetElement()), text);
}

TEST(JovstatStatisticsOptions, SettersReportRealChangesOnly)
{
    TOwner owner;
    TStatisticsOptionsImpl options(&owner, Testing::ParseElement(R"(<StatOptions Sorting="n_descending"/>)"));
    options.SetMean(true);
    // The unknown order reads as VALUE_ASCENDING, so setting that value is no change and the count
    // stays at 0.
    options.SetSorting(TStatisticsOptions::VALUE_ASCENDING);
    EXPECT_EQ(owner.Changes, 0);
    options.SetMean(false);
    EXPECT_EQ(owner.Changes, 1);
    // The kept unknown order is replaced in place, not doubled.
    options.SetSorting(TStatisticsOptions::WN_ASCENDING);
    EXPECT_EQ(owner.Changes, 2);
    EXPECT_EQ(Testing::WriteElement(options.GetElement()), R"(<StatOptions Sorting="WN_ASCENDING" Mean="FALSE"/>)");
    // Back at its default, Mean needs no attribute and leaves the text, while Sorting stays
    // because WN_ASCENDING is not the default.
    options.SetMean(true);
    EXPECT_EQ(Testing::WriteElement(options.GetElement()), R"(<StatOptions Sorting="WN_ASCENDING"/>)");

    // A refused change leaves the value as it was.
    owner.Refuse = true;
    EXPECT_THROW(options.SetStdDev(false), std::runtime_error);
    EXPECT_TRUE(options.GetStdDev());
}

TEST(JovstatStatisticsOptions, OnlyMeanOffWritesOneAttribute)
{
    TStatisticsOptions options;
    EXPECT_EQ(Testing::WriteElement(options.GetImpl().GetElement()), "(null)");
    options.SetMean(false);
    EXPECT_EQ(Testing::WriteElement(options.GetImpl().GetElement()), R"(<StatOptions Mean="FALSE"/>)");
}

TEST(JovstatStatisticsOptions, RefusesBadConstructionAndSorting)
{
    TOwner owner;
    // Three failures are told apart by message: no owner, a null element, and an element of
    // another name, where both names are quoted.
    EXPECT_EQ(Testing::MessageOf<EVariableError>([] { TStatisticsOptionsImpl options(nullptr); }), "Owner==NULL.");
    EXPECT_EQ(Testing::MessageOf<EVariableError>([&] { TStatisticsOptionsImpl options(&owner, nullptr); }),
              "Element==NULL.");
    EXPECT_EQ(Testing::MessageOf<EVariableError>(
                  [&] { TStatisticsOptionsImpl options(&owner, Testing::ParseElement("<Options/>")); }),
              "Expected 'StatOptions' element, got 'Options' element.");

    // The handler turns the internal error into an exception, so control leaves SetSorting at the
    // bad value and returns to the test. The previous handler is kept and put back after the
    // catch, or later tests would run with this one.
    const auto previous = Shell::SetInternalErrorHandler([](const std::string& Text) { throw std::logic_error(Text); });
    TStatisticsOptions options;
    std::string report;
    try {
        options.SetSorting(static_cast<TStatisticsOptions::TSorting>(8));
    } catch (const std::logic_error& error) {
        report = error.what();
    }
    Shell::SetInternalErrorHandler(previous);
    // Without a call to the handler, report would stay empty and this search would fail, so it
    // shows that the value 8 was refused with an error.
    EXPECT_NE(report.find("false"), std::string::npos) << report;
    EXPECT_EQ(options.GetSorting(), TStatisticsOptions::VALUE_ASCENDING);
}

TEST(JovstatStatisticsOptions, LiveInTheExtendedInformationOfADataset)
{
    Testing::TScratchFolder folder;
    const FileUtils::TFileName file = Name(folder, "options.jovs");
    {
        // The int argument here and the bool used further down select different constructors: this
        // dataset can be filled and saved, the one opened with true is read-only.
        TDataset dataset(file, 1);
        ASSERT_TRUE(dataset.AddCases(1, false));
        TNewVarInfo fixed("S", TNewVarInfo::FIXEDSTRING);
        fixed.FixedStringLength = 4;
        ASSERT_TRUE(dataset.AddVariables({TNewVarInfo("N", TNewVarInfo::REAL), fixed, TNewVarInfo("D", TNewVarInfo::DATE)},
                                         true));
        // New variables show counts only; a date keeps its range.
        for (std::int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TStatisticsOptions& options = dataset.GetImpl().GetVariable(i).GetStatisticsOptions();
            EXPECT_EQ(options.GetMin(), i == 2);
            EXPECT_EQ(options.GetMax(), i == 2);
            EXPECT_FALSE(options.GetMean());
            EXPECT_FALSE(options.GetMeanWeighted());
            EXPECT_FALSE(options.GetStdDev());
            EXPECT_FALSE(options.GetStdDevWeighted());
            EXPECT_TRUE(options.GetFrequencies());
        }
        dataset.GetImpl().GetVariable(0).GetStatisticsOptions().SetValid(false);
        TStatisticsOptions& options = dataset.GetImpl().GetVariable(1).GetStatisticsOptions();
        options.SetSorting(TStatisticsOptions::LABEL_DESCENDING);
        // New variables start with Mean off. Turning it on brings it back to the element's
        // default, so the saved text below has no Mean attribute.
        options.SetMean(true);
        ASSERT_TRUE(dataset.Save());
    }
    {
        TDataset dataset(file, true);
        // The first dataset was destroyed at the end of its block, so this text comes from the
        // file. It holds the order set for S and the five values still off.
        EXPECT_EQ(Testing::WriteElement(dataset.GetImpl().GetVariable(1).GetCommonImpl().GetExtendedInfo().GetElement()),
                  R"(<ExtVarInf><StatOptions Sorting="LABEL_DESCENDING" Min="FALSE" Max="FALSE" )"
                  R"(MeanWeighted="FALSE" StdDev="FALSE" StdDevWeighted="FALSE"/></ExtVarInf>)");
        TStatisticsOptions& options = dataset.GetImpl().GetVariable(1).GetStatisticsOptions();
        EXPECT_EQ(options.GetSorting(), TStatisticsOptions::LABEL_DESCENDING);
        EXPECT_TRUE(options.GetMean());
        EXPECT_FALSE(options.GetMin());
        EXPECT_TRUE(dataset.GetImpl().GetVariable(2).GetStatisticsOptions().GetMax());
        EXPECT_FALSE(dataset.GetImpl().GetVariable(0).GetStatisticsOptions().GetValid());
        // The same value changes nothing; another is refused on a read-only dataset.
        options.SetMean(true);
        EXPECT_THROW(options.SetMean(false), EVariableError);
        EXPECT_TRUE(options.GetMean());
    }
}

