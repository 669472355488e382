/*
 * Extended variable records are parsed from XML text, queried through their getters and turned
 * back into XML, and each step is compared with exact text or values. The fixture's Variable backs
 * the records and tells them which variable IDs are numeric. Damaged input must fail as an invalid
 * file, while a wrong call from code must fail as an internal error. Several expectations depend
 * on what was called earlier, because statistics options are parsed only when asked for and that
 * changes what GetElement returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/variables/impl/ExtendedVarInfo.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VarPartsTesting.h"

using namespace VarPartsTesting;
using Testing::InternalErrorText;
using PalvoroImpl::TExtendedVarInfo;

namespace {

class ExtendedVarInfoTest : public ::testing::Test {
protected:
    // IDs 12 and 40 are numeric and 3 is not, which lets the weighting tests name both accepted
    // and refused variables.
    ExtendedVarInfoTest() { Variable.Dataset.Numeric = {{12, true}, {40, true}, {3, false}}; }

    // The record is given the address of the fixture's Variable. Records held by a test body are
    // destroyed before the fixture, so that address stays valid for their whole life.
    std::unique_ptr<TExtendedVarInfo> Read(const std::string& Text)
    {
        return std::make_unique<TExtendedVarInfo>(&Variable, ElementOf(Text));
    }

    // The temporary record lives until the full expression ends, so the text is made while its
    // element still exists. No getter is called in between, so statistics options go back unread.
    std::string RoundTrip(const std::string& Text) { return TextOf(Read(Text)->GetElement()); }

    TTestVariable Variable;
};

// Asking for the statistics options here also parses them, so an element taken from the record
// afterwards reflects options that have been read.
void ExpectDefaults(const TExtendedVarInfo& Info)
{
    EXPECT_EQ(Info.GetValueColWidth(), 40);
    EXPECT_EQ(Info.GetLabelColWidth(), 90);
    EXPECT_FALSE(Info.IsTemporal());
    EXPECT_FALSE(Info.IsGeographical());
    EXPECT_EQ(Info.GetRounding(), 0);
    EXPECT_EQ(Info.GetCellMarkingDocVar(), 0);
    EXPECT_EQ(Info.GetCellMarkingDataVar(), 0);
    EXPECT_TRUE(Info.GetWeighting().empty());
    EXPECT_EQ(Info.GetUsedAsWeightCount(), 0);
    EXPECT_TRUE(Info.GetStatisticsOptions().GetFrequencies());
    // With false as the second argument an absent language gives an empty string, and the default
    // text passed in is ignored.
    EXPECT_EQ(Info.GetLabel("fr", false, "default"), "");
}

} // namespace

TEST_F(ExtendedVarInfoTest, NewAndEmptyRecordsHaveEveryDefaultAndNothingToStore)
{
    TExtendedVarInfo fresh(&Variable);
    ExpectDefaults(fresh);
    // A null element is how a record says that it has nothing to store.
    EXPECT_EQ(fresh.GetElement(), nullptr);

    auto empty = Read("<ExtVarInf/>");
    ExpectDefaults(*empty);
    EXPECT_EQ(empty->GetElement(), nullptr);
    // Parts that hold only defaults disappear as well; statistics options only once read, since
    // options never read are written back as they were.
    auto defaults = Read("<ExtVarInf IsTemporal=\"FALSE\" Rounding=\"0\"><ViewParams ValueColWidth=\"40\"/>"
                         "<Weighting UsedAsWeightCount=\"x\"/><StatOptions Sorting=\"VALUE_ASCENDING\"/></ExtVarInf>");
    EXPECT_EQ(defaults->GetStatisticsOptions().GetSorting(), Palvoro::TStatisticsOptions::VALUE_ASCENDING);
    EXPECT_EQ(defaults->GetElement(), nullptr);
    EXPECT_EQ(RoundTrip("<ExtVarInf><StatOptions Sorting=\"VALUE_ASCENDING\"/></ExtVarInf>"),
              "<ExtVarInf><StatOptions Sorting=\"VALUE_ASCENDING\"/></ExtVarInf>");
}

TEST_F(ExtendedVarInfoTest, ReadsEveryValueAndWritesItBackInItsOwnOrder)
{
    // Attributes and children are deliberately out of the order in which they are written, and
    // "yes" and "true" are two accepted spellings of the same value.
    auto info = Read("<ExtVarInf CellMarkingDataVar=\"9\" Rounding=\"0.25\" IsGeographical=\"yes\" IsTemporal=\"true\" "
                     "CellMarkingDocVar=\"8\"><Label Lang=\"fr\">Poids</Label><StatOptions Min=\"FALSE\"/>"
                     "<Weighting UsedAsWeightCount=\"2\"><Vars><Var ID=\"40\"/><Var ID=\"12\"/></Vars></Weighting>"
                     "<ViewParams LabelColWidth=\"91\"/><Label Lang=\"de\">Gewicht</Label></ExtVarInf>");
    EXPECT_TRUE(info->IsTemporal());
    EXPECT_TRUE(info->IsGeographical());
    EXPECT_EQ(info->GetRounding(), 0.25);
    EXPECT_EQ(info->GetCellMarkingDocVar(), 8);
    EXPECT_EQ(info->GetCellMarkingDataVar(), 9);
    EXPECT_EQ(info->GetValueColWidth(), 40);
    EXPECT_EQ(info->GetLabelColWidth(), 91);
    // The getter returns a sorted set, 12 before 40, while the written Vars below keep the order
    // of the input, 40 before 12.
    EXPECT_EQ(info->GetWeighting(), (std::set<std::int32_t>{12, 40}));
    EXPECT_EQ(info->GetUsedAsWeightCount(), 2);
    EXPECT_FALSE(info->GetStatisticsOptions().GetMin());
    EXPECT_EQ(info->GetLabel("de", false, ""), "Gewicht");
    // Both flags come out as TRUE. ViewParams gains ValueColWidth 40, which the input left out,
    // since both widths are written once either differs from its default. Labels are sorted by
    // language, so de comes before fr.
    EXPECT_EQ(TextOf(info->GetElement()),
              "<ExtVarInf IsTemporal=\"TRUE\" IsGeographical=\"TRUE\" Rounding=\"0.25\" CellMarkingDocVar=\"8\" "
              "CellMarkingDataVar=\"9\"><ViewParams ValueColWidth=\"40\" LabelColWidth=\"91\"/>"
              "<Weighting UsedAsWeightCount=\"2\"><Vars><Var ID=\"40\"/><Var ID=\"12\"/></Vars></Weighting>"
              "<StatOptions Min=\"FALSE\"/><Label Lang=\"de\">Gewicht</Label><Label Lang=\"fr\">Poids</Label></ExtVarInf>");
    // Asking twice gives the same element, not a new one for each call.
    EXPECT_EQ(info->GetElement(), info->GetElement());
}

TEST_F(ExtendedVarInfoTest, UnknownContentComesBackAheadOfWhatTheRecordWrites)
{
    // Own, Zoom, Kind, the comment, Future and Extra mean nothing to the record but keep their
    // places. LabelColWidth 90 is added after the existing attributes because ValueColWidth 50 is
    // not the default.
    EXPECT_EQ(RoundTrip("<ExtVarInf Own=\"o\" Rounding=\"2\"><!-- c --><ViewParams Zoom=\"2\" ValueColWidth=\"50\"/>"
                        "<Future>f</Future><Weighting Kind=\"k\" UsedAsWeightCount=\"1\"><Extra/></Weighting>"
                        "<StatOptions Unknown=\"u\"/></ExtVarInf>"),
              "<ExtVarInf Own=\"o\" Rounding=\"2\"><!-- c --><ViewParams Zoom=\"2\" ValueColWidth=\"50\" "
              "LabelColWidth=\"90\"/><Future>f</Future><Weighting Kind=\"k\" UsedAsWeightCount=\"1\"><Extra/>"
              "</Weighting><StatOptions Unknown=\"u\"/></ExtVarInf>");
}

TEST_F(ExtendedVarInfoTest, ColumnWidthsMustLieWithinBoundsAndBeNumbers)
{
    // Both bounds are inclusive: 5 and 1000 are accepted, and the table below fails with 4 and
    // 1001.
    EXPECT_EQ(Read("<ExtVarInf><ViewParams ValueColWidth=\"5\" LabelColWidth=\"1000\"/></ExtVarInf>")->GetLabelColWidth(),
              1000);
    // Conversion to an integer comes before the bounds check: -40 converts and is then out of
    // bounds, while 90.5 fails to convert although it lies between the limits.
    struct {
        std::string ViewParams;
        std::string Message;
    } const cases[] = {
        {"ValueColWidth=\"4\"", "Column width(4) out of bounds."},
        {"LabelColWidth=\"1001\"", "Column width(1001) out of bounds."},
        {"ValueColWidth=\"-40\"", "Column width(-40) out of bounds."},
        {"ValueColWidth=\"wide\"", "The string 'wide' could not be converted to a integer."},
        {"LabelColWidth=\"90.5\"", "The string '90.5' could not be converted to a integer."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvalidFileMessage([&] { Read("<ExtVarInf><ViewParams " + c.ViewParams + "/></ExtVarInf>"); }),
                  c.Message)
            << c.ViewParams;
    // With false the same message is raised as an internal error instead of an invalid file, for
    // widths that come from code and not from a document.
    EXPECT_EQ(InternalErrorText([] { TExtendedVarInfo::CheckWidth(1001, false); }), "Column width(1001) out of bounds.");
}

TEST_F(ExtendedVarInfoTest, DamagedValuesAreInvalidFiles)
{
    // Each text has one fault, so its message shows which check fired. In the repeated ViewParams
    // all widths are within bounds, which leaves the repetition as the only reason to fail.
    struct {
        std::string Text;
        std::string Message;
    } const cases[] = {
        {"<ExtVarInf Rounding=\"-0.5\"/>", "Rounding cannot be a negative number."},
        {"<ExtVarInf Rounding=\"half\"/>", "The string 'half' could not be converted to a double."},
        {"<ExtVarInf CellMarkingDocVar=\"-1\"/>", "CellMarkingDocVar cannot be a negative number."},
        {"<ExtVarInf CellMarkingDataVar=\"-1\"/>", "CellMarkingDataVar cannot be a negative number."},
        {"<ExtVarInf CellMarkingDataVar=\"1x\"/>", "The string '1x' could not be converted to a integer."},
        {"<ExtVarInf><Label>x</Label></ExtVarInf>", "Label element is missing Lang attribute."},
        {"<ExtVarInf><Weighting><Vars><Var ID=\"3\"/></Vars></Weighting></ExtVarInf>",
         "The weighting variable '3' must be a numeric variable."},
        {"<VarDoc/>", "Expected 'ExtVarInf' element, got 'VarDoc' element."},
        // A second one would be written back into the first on save.
        {"<ExtVarInf><ViewParams ValueColWidth=\"10\"/><ViewParams ValueColWidth=\"20\" LabelColWidth=\"5\"/>"
         "</ExtVarInf>",
         "ExtVarInf element has more than one ViewParams element."},
        {"<ExtVarInf><Weighting UsedAsWeightCount=\"1\"/><Weighting UsedAsWeightCount=\"2\"><Vars/></Weighting>"
         "</ExtVarInf>",
         "ExtVarInf element has more than one Weighting element."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvalidFileMessage([&] { Read(c.Text); }), c.Message) << c.Text;
}

TEST_F(ExtendedVarInfoTest, AnUnusableWeightCountIsDroppedQuietly)
{
    // Unlike the cell marking variables, where a negative or unreadable number is an error, a bad
    // count becomes 0. That is the default, so the Weighting element has nothing left to store and
    // the whole record disappears.
    for (const std::string count : {"-1", "x", "", "1.5"}) {
        auto info = Read("<ExtVarInf><Weighting UsedAsWeightCount=\"" + count + "\"/></ExtVarInf>");
        EXPECT_EQ(info->GetUsedAsWeightCount(), 0) << count;
        EXPECT_EQ(info->GetElement(), nullptr) << count;
    }
}

TEST_F(ExtendedVarInfoTest, LabelsPerLanguage)
{
    // The first of two labels for one language wins, and the second is also gone from the written
    // form.
    auto info = Read("<ExtVarInf><Label Lang=\"fr\">Premier</Label><Label Lang=\"fr\">Second</Label>"
                     "<Label Lang=\"nb\"/><Label Lang=\"de\">Eins</Label></ExtVarInf>");
    EXPECT_EQ(info->GetLabel("fr", false, "Default"), "Premier");
    // Languages are matched by exact case, so FR is not found and true makes the default text the
    // answer.
    EXPECT_EQ(info->GetLabel("FR", true, "Default"), "Default");
    EXPECT_EQ(info->GetLabel("it", true, "Default"), "Default");
    EXPECT_EQ(info->GetLabel("it", false, "Default"), "");
    // The nb label exists with empty text, so it counts as found and the default is not used.
    EXPECT_EQ(info->GetLabel("nb", true, "Default"), "");
    EXPECT_EQ(TextOf(info->GetElement()),
              "<ExtVarInf><Label Lang=\"de\">Eins</Label><Label Lang=\"fr\">Premier</Label><Label Lang=\"nb\"/></ExtVarInf>");
}

TEST_F(ExtendedVarInfoTest, BrokenCallsAreInternalErrors)
{
    // Each constructor refuses a null pointer: the first gets no variable, the second a valid
    // variable but no element.
    EXPECT_EQ(InternalErrorText([] { TExtendedVarInfo info(nullptr); }), "Invalid parameter.");
    EXPECT_EQ(InternalErrorText([this] { TExtendedVarInfo info(&Variable, nullptr); }), "Invalid parameter.");
}
