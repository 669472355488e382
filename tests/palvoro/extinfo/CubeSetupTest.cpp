// Stored table setups: read from their "CubeSetups" element, kept in line with the dataset's
// dimension and measure variables, and written back in the writer's own form; every change of a
// selection travels up to the dataset.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/extinfo/CubeSetup.h"
#include "palvoro/extinfo/impl/CubeSetupImpl.h"
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/XmlText.h"
#include "tests/palvoro/container/SaveTesting.h"
#include "tests/palvoro/extinfo/ExtInfoTesting.h"

using ExtInfoTesting::Categories;
using ExtInfoTesting::Dataset;
using ExtInfoTesting::TStudyFile;
using PalvoroImpl::TCubeSetupImpl;
using PalvoroImpl::TCubeSetupsImpl;
using Testing::ParseElement;
using Testing::WriteElement;

namespace {

// Dataset 1: dimensions 1 (numeric, 1 and 2) and 4 (fixed, a and b), measures 3 and 7.
// Dataset 2: dimensions 21 (numeric, 1) and 22 (fixed, x), measures 5 and 8.
std::string Study(const std::string& ExtInfo = std::string())
{
    // ExtInfo goes to dataset 1 alone, so stored setups given here are always checked against
    // dimensions 1 and 4 and measures 3 and 7. Dataset 2 never gets any from the file.
    return Dataset(1,
                   "  var 1 numeric d1\n" + Categories("<Category Value=\"1\" Label=\"one\"/><Category Value=\"2\" Label=\"two\"/>") +
                       "  var 3 numeric m3\n  var 4 fixed d4\n    length 1\n" +
                       Categories("<Category Value=\"a\" Label=\"A\"/><Category Value=\"b\" Label=\"B\"/>") +
                       "  var 7 numeric m7\n",
                   ExtInfo) +
           Dataset(2, "  var 21 numeric d21\n" + Categories("<Category Value=\"1\" Label=\"one\"/>") +
                          "  var 22 fixed d22\n    length 1\n" + Categories("<Category Value=\"x\" Label=\"X\"/>") +
                          "  var 5 numeric m5\n  var 8 numeric m8\n");
}

// A setup of dataset 1 that needs no mending, in the writer's form.
const std::string Places = "<Columns><Dimension ID=\"4\"/></Columns><Rows><Dimension ID=\"1\"/></Rows>"
                           "<Filters><Dimension ID=\"-1\"/></Filters>";
// The reader goes from the last element to the first, so in memory this list is 7, 3. That is why
// a fallback to the first measure gives 7.
const std::string Measures = "<Measure ID=\"3\"/><Measure ID=\"7\"/>";
// Names a measure of dataset 1 and has no subset, so reading finds nothing to mend in it.
const std::string Filter7 = "<MeasureSelection Filter=\"7\"/>";
// The same for dataset 2.
const std::string Places2 = "<Columns><Dimension ID=\"22\"/><Dimension ID=\"-1\"/></Columns><Rows><Dimension ID=\"21\"/></Rows>";
// Read from the end this is 5, 8, which makes 5 the measure at index 0.
const std::string Measures2 = "<Measure ID=\"8\"/><Measure ID=\"5\"/>";
const std::string Filter5 = "<MeasureSelection Filter=\"5\"/>";

// Wraps the children only. Read adds the "CubeSetups" element around one or more of these.
std::string SetupOf(const std::string& Inner) { return "<CubeSetup>" + Inner + "</CubeSetup>"; }

// Stands in for the dataset at the top of the chain and counts the reports that arrive, without
// telling who sent them.
class TCountingOwner : public PalvoroImpl::TCubeSetupsOwner {
public:
    void Changed() override { ++Count; }
    int Count = 0;
};

class CubeSetupTest : public ::testing::Test {
protected:
    // Reads the setups against the dataset with the given index. Each call replaces the object in
    // Setups_, so references taken from an earlier call, also by way of Written or ReadError, must
    // not be used after it.
    TCubeSetupsImpl& Read(const std::string& Setups, int DatasetIndex = 0)
    {
        // Set to zero before the constructor runs, so that reports made during reading are counted
        // and those of an earlier case are not.
        Owner.Count = 0;
        Setups_ = std::make_unique<TCubeSetupsImpl>(&Owner, File.Impl(DatasetIndex),
                                                    ParseElement("<CubeSetups>" + Setups + "</CubeSetups>"));
        return *Setups_;
    }
    // The one setup's element after reading Inner.
    std::string Written(const std::string& Inner, int DatasetIndex = 0)
    {
        return WriteElement(Read(SetupOf(Inner), DatasetIndex).Get(0).GetElement());
    }
    std::string ReadError(const std::string& Inner)
    {
        return Testing::MessageOf<Palvoro::EInvalidFile>([&] { Read(SetupOf(Inner)); });
    }

    // The order of these members matters: they are destroyed in reverse, so the setups go before
    // the owner and the study file they were given pointers to.
    TStudyFile File{Study()};
    TCountingOwner Owner;
    std::unique_ptr<TCubeSetupsImpl> Setups_;
};

} // namespace

TEST_F(CubeSetupTest, ValidationMendsTheSetupAgainstTheDataset)
{
    struct TCase {
        std::string Name;
        std::string Read;
        std::string Written;
        // How many reports reading makes, which is not the number of mends. The new measure 7 is
        // added to the list and to the subset with one report, and placing a dimension makes none.
        int Changes;
    };
    // All cases run against dataset 1. A measure added by mending goes to the end of the list in
    // memory, and as writing reverses that list, the new 7 comes out before the 3. An unplaced
    // dimension goes to the sections, the measure dimension -1 to the filters.
    const std::vector<TCase> cases = {
        {"nothing to mend", Places + Measures + Filter7, Places + Measures + Filter7, 0},
        // The first selected measure in list order, not the smallest ID.
        {"filter of no measure", Places + Measures + "<MeasureSelection Filter=\"9\"/>", Places + Measures + Filter7, 1},
        {"no measure selected", Places + "<Measure ID=\"3\" Selected=\"FALSE\"/><Measure ID=\"7\" Selected=\"FALSE\"/>" + Filter7,
         Places + "<Measure ID=\"3\" Selected=\"FALSE\"/><Measure ID=\"7\" Selected=\"FALSE\"/>", 1},
        {"a new measure", Places + "<Measure ID=\"3\"/><MeasureSelection Filter=\"3\"/>",
         Places + "<Measure ID=\"7\"/><Measure ID=\"3\"/><MeasureSelection Filter=\"3\"><MeasureSubset><VarID ID=\"7\"/>"
                  "</MeasureSubset></MeasureSelection>",
         1},
        {"a measure that left", Places + "<Measure ID=\"9\"/>" + Measures + "<MeasureSelection Filter=\"9\"><MeasureSubset>"
                                "<VarID ID=\"9\"/><VarID ID=\"3\"/></MeasureSubset></MeasureSelection>",
         Places + Measures + "<MeasureSelection Filter=\"7\"><MeasureSubset><VarID ID=\"3\"/></MeasureSubset></MeasureSelection>", 2},
        // Dimensions that are gone go without a report.
        {"vanished dimensions", Places + "<Sections><Dimension ID=\"99\"/><Dimension ID=\"3\"/></Sections>" + Measures +
                                    Filter7 + "<DimensionSelection ID=\"99\" SelectByLevel=\"2\"/>",
         Places + Measures + Filter7, 0},
        {"unplaced dimensions", Measures + Filter7,
         "<Filters><Dimension ID=\"-1\"/></Filters><Sections><Dimension ID=\"1\"/><Dimension ID=\"4\"/></Sections>" +
             Measures + Filter7,
         0},
        {"one dimension in two places", "<Columns><Dimension ID=\"1\"/><Dimension ID=\"-1\"/></Columns><Rows><Dimension "
                                        "ID=\"1\"/><Dimension ID=\"4\"/></Rows>" + Measures + Filter7,
         "<Columns><Dimension ID=\"1\"/><Dimension ID=\"-1\"/></Columns><Rows><Dimension ID=\"1\"/><Dimension "
         "ID=\"4\"/></Rows>" + Measures + Filter7,
         0},
        // A value that is no category goes; the filter is not checked.
        {"subset values", Places + Measures + Filter7 + "<DimensionSelection ID=\"1\" Filter=\"7\"><DimensionSubset><Val "
                                                        "Val=\"2\"/><Val Val=\"5\"/><Val Val=\" 1 \"/></DimensionSubset></DimensionSelection>",
         Places + Measures + Filter7 + "<DimensionSelection ID=\"1\" Filter=\"7\"><DimensionSubset><Val Val=\" 1 \"/><Val "
                                       "Val=\"2\"/></DimensionSubset></DimensionSelection>",
         1},
    };
    for (const TCase& c : cases) {
        // Must run before the count is checked, as it resets the counter and does the reading that
        // is counted.
        EXPECT_EQ(Written(c.Read), SetupOf(c.Written)) << c.Name;
        EXPECT_EQ(Owner.Count, c.Changes) << c.Name;
    }
    // The measure dimension goes to the filters also when the dataset has no measures.
    TStudyFile noMeasures(Dataset(1, "  var 1 numeric d1\n" + Categories("<Category Value=\"1\" Label=\"one\"/>")));
    TCountingOwner owner;
    TCubeSetupsImpl setups(&owner, noMeasures.Impl(), ParseElement("<CubeSetups><CubeSetup/></CubeSetups>"));
    // The setup was empty in the input but isn't after mending: -1 and dimension 1 have been
    // placed, so there is something to write.
    EXPECT_EQ(WriteElement(setups.GetElement()), "<CubeSetups><CubeSetup><Filters><Dimension ID=\"-1\"/></Filters>"
                                                 "<Sections><Dimension ID=\"1\"/></Sections></CubeSetup></CubeSetups>");
}

TEST_F(CubeSetupTest, SettersReportChangesOnlyWhenTheyChangeSomething)
{
    // The setup holds measure filter 7 with 3 in the subset, and a selection of dimension 4 with
    // "a" in its subset. It is valid for dataset 1, so the count starts at zero. The reference
    // stays good as long as Read isn't called again.
    TCubeSetupImpl& setup = Read(SetupOf(Places + Measures + "<MeasureSelection Filter=\"7\"><MeasureSubset><VarID ID=\"3\"/>"
                                                           "</MeasureSubset></MeasureSelection><DimensionSelection ID=\"4\">"
                                                           "<DimensionSubset><Val Val=\"a\"/></DimensionSubset></DimensionSelection>"))
                                .Get(0);
    // The reader's own calls report nothing.
    EXPECT_EQ(Owner.Count, 0);
    // Dereferenced at once, which is fine for dimension 4 because the input selects it. For a
    // dimension without a selection the getter gives null, as the check on dimension 1 shows.
    Palvoro::TDimensionSelection& dimension = *setup.GetDimensionSelection(4);
    Palvoro::TMeasureSelection& measures = setup.GetMeasureSelection();
    EXPECT_EQ(setup.GetDimensionSelection(1), nullptr);
    const std::string before = WriteElement(Setups_->GetElement());
    // This call and the next three set what the setup already holds: no filter, use of the subset,
    // level 1 and measure filter 7. They must neither report nor alter what is written.
    dimension.SetFilter("");
    dimension.SetUseSubset(1);
    dimension.SetSelectByLevel(1);
    measures.SetFilter(7);
    EXPECT_EQ(Owner.Count, 0);
    EXPECT_EQ(WriteElement(Setups_->GetElement()), before);
    // Unlike the setters above, adding reports even for a value that was read into the subset
    // before. "a" and 3 are both there already, and the count still rises by 2.
    dimension.AddToSubset("a");
    measures.AddToSubset(3);
    EXPECT_EQ(Owner.Count, 2);
    // Four real changes follow, one report each, which takes the count from 2 to 6.
    dimension.SetFilter("b");
    dimension.SetSelectByLevel(3);
    dimension.RemoveFromSubset("a");
    measures.RemoveFromSubset(3);
    EXPECT_EQ(Owner.Count, 6);
    // A change drops what was built.
    EXPECT_NE(WriteElement(Setups_->GetElement()), before);
    // Removing a value that isn't in the subset is an error of the caller, not a call without
    // effect.
    EXPECT_EQ(Testing::InternalErrorText([&] { dimension.RemoveFromSubset("zz"); }),
              "Cannot remove zz from the subset because it doesn't exist in the subset.");
    EXPECT_EQ(Testing::InternalErrorText([&] { measures.RemoveFromSubset(9); }),
              "Cannot remove 9 from the subset because it doesn't exist in the subset.");
    // The same negative level in a file is refused as damaged input with another message; coming
    // from a caller it is an invalid parameter.
    EXPECT_EQ(Testing::InternalErrorText([&] { dimension.SetSelectByLevel(-1); }), "Invalid parameter.");
    // The setup has two measures, at 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(Testing::InternalErrorText([&] { setup.GetMeasure(2); }), "Index(2) out of bounds.");
}

TEST_F(CubeSetupTest, DamagedSetupsAreRefused)
{
    struct TCase {
        std::string Inner;
        std::string Message;
    };
    // The limits depend on the element. A placed "Dimension" may have -1, the measure dimension,
    // but neither 0 nor -2, while a "DimensionSelection" or "VarID" of -1 is out of range. Numbers
    // are read strictly: "3 " with its trailing blank is no number.
    const std::vector<TCase> cases = {
        {"<Columns><Dimension/></Columns>", "Dimension element is missing ID attribute."},
        {"<Rows><Dimension ID=\"x\"/></Rows>", "The Dimension element's ID attribute was not a number."},
        {"<Sections><Dimension ID=\"0\"/></Sections>", "ID attribute (0) was out of range."},
        {"<Filters><Dimension ID=\"-2\"/></Filters>", "ID attribute (-2) was out of range."},
        {"<Measure/>", "Measure element is missing ID attribute."},
        {"<Measure ID=\"3 \"/>", "The Measure element's ID attribute was not a number."},
        {"<Measure ID=\"0\"/>", "ID attribute (0) was out of range."},
        {"<MeasureSelection Filter=\"f\"/>", "The MeasureSelection element's Filter attribute was not a number."},
        {"<MeasureSelection Filter=\"-1\"/>", "Filter attribute (-1) was out of range."},
        {"<MeasureSelection><MeasureSubset><VarID/></MeasureSubset></MeasureSelection>", "VarID element is missing ID attribute."},
        {"<MeasureSelection><MeasureSubset><VarID ID=\"v\"/></MeasureSubset></MeasureSelection>",
         "The VarID element's ID attribute was not a number."},
        {"<MeasureSelection><MeasureSubset><VarID ID=\"-1\"/></MeasureSubset></MeasureSelection>",
         "ID attribute (-1) was out of range."},
        {"<DimensionSelection/>", "DimensionSelection element is missing ID attribute."},
        {"<DimensionSelection ID=\"z\"/>", "The DimensionSelection element's ID attribute was not a number."},
        {"<DimensionSelection ID=\"-1\"/>", "ID attribute (-1) was out of range."},
        {"<DimensionSelection ID=\"1\"><DimensionSubset><Val/></DimensionSubset></DimensionSelection>",
         "Val element is missing Val attribute."},
        {"<DimensionSelection ID=\"1\" SelectByLevel=\"lvl\"/>",
         "The DimensionSelection element's SelectByLevel attribute was not a number."},
        {"<DimensionSelection ID=\"1\" SelectByLevel=\"-2\"/>", "SelectByLevel attribute (-2) was out of range."},
    };
    // The inner markup is added to the failure message, as several cases share the same expected
    // text.
    for (const TCase& c : cases)
        EXPECT_EQ(ReadError(c.Inner), c.Message) << c.Inner;
    // The measure dimension may stand in any place.
    EXPECT_EQ(ReadError("<Rows><Dimension ID=\"-1\"/></Rows><Sections><Dimension ID=\"-1\"/></Sections>"), "<none>");
}

TEST_F(CubeSetupTest, SetupsKeepTheirDocumentOrder)
{
    // Makes a setup that is complete for dataset 2, so reading mends nothing and the text can be
    // expected back unchanged.
    const auto named = [](const std::string& IDNo) {
        return SetupOf("<Documentation IDNo=\"" + IDNo + "\"/>" + Places2 + Measures2 + Filter5);
    };
    // The index 1 selects dataset 2, to which the places and measures in named belong.
    TCubeSetupsImpl& setups = Read("<Note/>" + named("A") + named("B") + named("C"), 1);
    ASSERT_EQ(setups.Count(), 3);
    // Setups are read from the last to the first, so index 0 holds "C". The ID is the index plus
    // one: "C" has 1 and "A", the first in the document, has 3. Code that looks up a setup by its
    // ID relies on this numbering.
    EXPECT_EQ(setups.Get(0).GetIDNo(), "C");
    EXPECT_EQ(setups.Get(0).GetID(), 1);
    EXPECT_EQ(setups.Get(2).GetIDNo(), "A");
    EXPECT_EQ(setups.Get(2).GetID(), 3);
    // Writing reverses the list once more, which restores A, B, C. Were only one of the two
    // directions changed, the order in the file would flip with each save.
    EXPECT_EQ(WriteElement(setups.GetElement()), "<CubeSetups><Note/>" + named("A") + named("B") + named("C") + "</CubeSetups>");

    // Without a setup nothing is stored, not even what the element held besides.
    EXPECT_EQ(Read("<Note/>").GetElement(), nullptr);
    // Made without an element at all, this object ends up like one read without setups: there is
    // nothing to store, so the element is null.
    TCubeSetupsImpl fresh(&Owner, File.Impl());
    EXPECT_EQ(fresh.GetElement(), nullptr);
}

TEST_F(CubeSetupTest, TheWritersFormAndWhatItLeavesOut)
{
    struct TCase {
        std::string Name;
        std::string Read;
        std::string Written;
    };
    // Places, measures and filter that are valid for dataset 2. A difference between input and
    // output in a case below therefore comes from the part the case adds or alters.
    const std::string placed = Places2 + Measures2 + Filter5;
    // These are matters of reading and writing, not of mending, so none of them may report a
    // change. In the repeated measure case the reader meets 5, then 8, then 5 again; the list
    // becomes 5, 8 and is written as 8, 5.
    const std::vector<TCase> cases = {
        // The first of two "Measure" 5 is a repeat when read from the last: it stays as content
        // not understood, ahead of what the writer builds.
        {"repeated measure", Places2 + "<Measure ID=\"5\"/><Measure ID=\"8\"/><Measure ID=\"5\"/>" + Filter5,
         "<Measure ID=\"5\"/>" + placed},
        {"repeated place", "<Columns><Dimension ID=\"22\"/><Dimension ID=\"22\"/><Dimension ID=\"-1\"/><Other/></Columns>"
                           "<Rows><Dimension ID=\"21\"/></Rows>" + Measures2 + Filter5,
         placed},
        {"filter only", placed + "<DimensionSelection ID=\"21\" Filter=\"1\"/>",
         placed + "<DimensionSelection ID=\"21\" SelectByLevel=\"1\" Filter=\"1\"/>"},
        {"by subset", placed + "<DimensionSelection ID=\"22\"><DimensionSubset><Val Val=\"x\"/></DimensionSubset></DimensionSelection>",
         placed + "<DimensionSelection ID=\"22\"><DimensionSubset><Val Val=\"x\"/></DimensionSubset></DimensionSelection>"},
        // By level 0, with the subset it keeps but does not write.
        {"by level with subset", placed + "<DimensionSelection ID=\"22\" SelectByLevel=\"0\"><DimensionSubset><Val Val=\"x\"/>"
                                          "</DimensionSubset></DimensionSelection>",
         placed + "<DimensionSelection ID=\"22\" SelectByLevel=\"0\"/>"},
        // A subset selection with nothing in it is not written.
        {"empty subset", placed + "<DimensionSelection ID=\"22\"><DimensionSubset/></DimensionSelection>", placed},
        // Of repeated selections of one dimension the later wins.
        {"repeated selection", placed + "<DimensionSelection ID=\"21\" SelectByLevel=\"4\"/><DimensionSelection ID=\"21\" SelectByLevel=\"2\"/>",
         placed + "<DimensionSelection ID=\"21\" SelectByLevel=\"2\"/>"},
        {"not quite FALSE", Places2 + "<Measure ID=\"8\" Selected=\"false\"/><Measure ID=\"5\" Selected=\"0\"/>" + Filter5, placed},
        {"documentation", "<Documentation IDNo=\" \" Kind=\"k\"><Note/><Title>A</Title><Title>B</Title><Title Lang=\"NO\">Nei</Title>"
                          "<Abstract> </Abstract><SubTitle Lang=\"DE\">Unter</SubTitle></Documentation>" + placed,
         "<Documentation Kind=\"k\"><Note/><Title>A</Title><Title Lang=\"NO\">Nei</Title><SubTitle Lang=\"DE\">Unter</SubTitle>"
         "</Documentation>" + placed},
        {"blank documentation", "<Documentation IDNo=\"\"><Title> </Title></Documentation>" + placed, placed},
        {"unknown content", "<Layout Style=\"wide\"/>" + placed, "<Layout Style=\"wide\"/>" + placed},
    };
    for (const TCase& c : cases) {
        // Reads against dataset 2. The counter starts from zero here, so the check below covers
        // this case alone.
        EXPECT_EQ(Written(c.Read, 1), SetupOf(c.Written)) << c.Name;
        EXPECT_EQ(Owner.Count, 0) << c.Name;
    }
    TCubeSetupImpl& setup = Read(SetupOf("<Documentation><Title>A</Title><Title>B</Title></Documentation>" + Places2 +
                                       "<Measure ID=\"8\" Selected=\"false\"/><Measure ID=\"5\"/>"),
                                 1)
                                .Get(0);
    // Of two default titles the first in the document is the one that counts.
    EXPECT_EQ(setup.GetTitle().Default, "A");
    // Only the exact text "FALSE" takes a measure out of the selection, so the lower-case "false"
    // leaves 8 selected.
    EXPECT_TRUE(setup.IsMeasureSelected(8));
    EXPECT_EQ(setup.GetMeasureCount(), 2);
    // The last "Measure" in the document is the first in the list.
    EXPECT_EQ(setup.GetMeasure(0), 5);
}

TEST(CubeSetupStudyTest, AMendOnReadingIsSavedOnlyByAWritableStudy)
{
    // Dimension 4 stands nowhere: reading the setup appends it to the sections.
    const std::string extInfo = "<ExtDatasetInfo><CubeSetups>" + SetupOf("<Rows><Dimension ID=\"1\"/></Rows>" + Measures + Filter7 +
                                                                       "<DimensionSelection ID=\"1\"><DimensionSubset><Val Val=\"9\"/>"
                                                                       "</DimensionSubset></DimensionSelection>") +
                                "</CubeSetups></ExtDatasetInfo>";
    {
        // TStudyFile opens the study read-only unless a second argument of false is given, as for
        // the writable one below.
        TStudyFile readOnly(Study(extInfo));
        Testing::TWriteLog log;
        // The result is dropped. The call is here to have the dataset's extended info read, which
        // is when the setups are mended.
        readOnly.Dataset().GetWeightVars();
        // The report comes from the subset value 9, which is no category of dimension 1; placing
        // dimension 4 alone would be silent. The flag is set although the study can't be written.
        EXPECT_TRUE(readOnly.Impl()->IsExtendedDatasetInfoChanged());
        EXPECT_NE(readOnly.Impl()->GetExtendedDatasetInfo().GetElement(), nullptr);
        readOnly.Close();
        // Checked after closing, so that a write made on the way out would be in the log too. The
        // changed flag alone must not lead to one.
        EXPECT_TRUE(log.Writes.empty());
    }
    TStudyFile writable(Study(extInfo), false);
    writable.Dataset().GetWeightVars();
    // Nothing was edited through a setter. The mend made on reading is the only change there is to
    // save.
    ASSERT_TRUE(writable.Study().Save());
    writable.Close();
    // After Close this reads from the file again, so the flag below describes the stored setup and
    // not the one mended in memory.
    writable.Dataset().GetWeightVars();
    EXPECT_FALSE(writable.Impl()->IsExtendedDatasetInfoChanged());
    PalvoroImpl::TCubeSetupsImpl& setups = *writable.Impl()->GetExtendedDatasetInfo().GetCubeSetups().GetImpl();
    // Dimension 1 stays in the rows and -1 goes to the filters, so 4 alone ends up in the
    // sections.
    EXPECT_EQ(setups.Get(0).GetSections(), (std::vector<int>{4}));
    // The subset lost its one value, and an empty subset selection is not stored.
    EXPECT_EQ(setups.Get(0).GetDimensionSelection(1), nullptr);

    // A setup that needs nothing marks nothing.
    TStudyFile valid(Study("<ExtDatasetInfo><CubeSetups>" + SetupOf(Places + Measures + Filter7) + "</CubeSetups></ExtDatasetInfo>"));
    // The same call as for the setup that needed mending, so the setup is the only difference
    // behind the other flag value.
    valid.Dataset().GetWeightVars();
    EXPECT_FALSE(valid.Impl()->IsExtendedDatasetInfoChanged());
}
