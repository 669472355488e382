// The dataset-wide settings of the extended dataset information: names checked against the
// dataset, content carried through a save, plausible value groups, and every reference
// following a rename.
#include <gtest/gtest.h>

#include <memory>

#include "fileutils/DataBuffer.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/PlausibleValueGroups.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExtendedDatasetInfo.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/xml/XMLTesting.h"
#include "xml/Document.h"
#include "xml/Element.h"

using namespace Jovstat;
using JovstatImpl::TExtendedDatasetInfo;
using Testing::ErrorMessage;

namespace {

// V gets a numeric evaluator so that it is refused for being virtual and not for its type.
class TNumber : public TNumericEvaluator {
public:
    double GetValue(const TDataset&, std::int32_t) override { return 1; }
};

// A dataset with the numeric variables W, Zone and Rep, the string S and the virtual V.
class JovstatExtendedDatasetInfo : public ::testing::Test {
protected:
    // Runs before each test, so no test sees settings or groups left by another.
    void SetUp() override
    {
        MName = MFolder / "info.jovs";
        MDataset = std::make_unique<TDataset>(MName, 1);
        // The length is a field set after construction, which is why S is built apart from the
        // list that adds it.
        TNewVarInfo text("S", TNewVarInfo::FIXEDSTRING);
        text.FixedStringLength = 4;
        MDataset->AddVariables({TNewVarInfo("W", TNewVarInfo::REAL), TNewVarInfo("Zone", TNewVarInfo::REAL),
                                TNewVarInfo("Rep", TNewVarInfo::REAL), text},
                               true);
        MDataset->AddVirtualVariable("V", new TNumber);
    }

    // Builds a separate information from XML, with its names looked up in the fixture's dataset,
    // whose own information stays as it is. The result refers to that dataset and to this fixture
    // through the callback, so it must not outlive the test.
    std::unique_ptr<TExtendedDatasetInfo> Read(const std::string& Text)
    {
        std::unique_ptr<XML::TDocument> document = Testing::Parse(Text);
        // The root element is released from the document because the document ends with this
        // function, while the information goes on using the element.
        return std::make_unique<TExtendedDatasetInfo>(MDataset.get(), [this] { ++MNotices; },
                                                      std::unique_ptr<XML::TElement>(document->ReleaseRootElement()));
    }

    // A missing element gives "none", which keeps "nothing to write" apart from an element that is
    // merely empty.
    static std::string Written(TExtendedDatasetInfo& Info)
    {
        const XML::TElement* element = Info.GetElement();
        return element ? Testing::Compact(*element, false) : std::string("none");
    }

    // Members are destroyed in reverse order, so the dataset is gone before the folder that its
    // file lies in.
    Testing::TScratchFolder MFolder;
    std::string MName;
    std::unique_ptr<TDataset> MDataset;
    // Counts only the change notices of informations made by Read; changes made through MDataset
    // do not show here.
    int MNotices = 0;
};

std::vector<std::string> Names(const TPlausibleValueGroup& Group)
{
    std::vector<std::string> names;
    for (std::int32_t k = 0; k < Group.GetVariableCount(); ++k)
        names.push_back(Group.GetVariable(k));
    return names;
}

} // namespace

TEST_F(JovstatExtendedDatasetInfo, NamesAreCheckedBeforeAnythingChanges)
{
    // One row for each reason to refuse a name: wrong type, virtual, unknown. Both setters must
    // give the same message for it.
    const struct {
        const char* Name;
        const char* Message;
    } refused[] = {
        {"S", "Only numeric variables can be used here."},
        {"V", "Virtual variables cannot be used here."},
        {"Nope", "The dataset doesn't contain a variable named 'Nope'."},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ErrorMessage<EDatasetError>([&] { MDataset->SetDefaultMapVariable(c.Name); }), c.Message);
        EXPECT_EQ(ErrorMessage<EDatasetError>([&] { MDataset->SetJackKnifeRep(c.Name); }), c.Message);
    }
    // Three refused calls later the setting is still empty, so the check comes before the
    // assignment.
    EXPECT_EQ(MDataset->GetDefaultMapVariable(), "");
    // The variable is called W: the lookup ignores case, and the name is not changed to the
    // variable's own spelling.
    MDataset->SetDefaultMapVariable("w");
    EXPECT_EQ(MDataset->GetDefaultMapVariable(), "w") << "held as given";
    // An empty name is not looked up; it clears the setting.
    MDataset->SetDefaultMapVariable("");
    EXPECT_EQ(MDataset->GetDefaultMapVariable(), "");

    TExtendedDatasetInfo& info = MDataset->GetImpl().GetExtendedDatasetInfo();
    // The map variable was set and cleared above, and no empty Map element remains from it.
    EXPECT_EQ(info.GetElement(), nullptr) << "nothing to write";
    MDataset->SetJackKnifeZone("Zone");
    // Only the pointer is compared, and only before the next change, since a change makes the
    // element be built anew.
    const XML::TElement* first = info.GetElement();
    EXPECT_EQ(info.GetElement(), first) << "built once until the next change";
    EXPECT_EQ(Written(info), R"(<ExtDatasetInfo><JackKnife Zone="Zone"/></ExtDatasetInfo>)");
    MDataset->SetJackKnifeWeight("W");
    // Zone is still there after Weight is set: the rebuilt element holds every setting made so
    // far, not just the last one.
    EXPECT_EQ(Written(info), R"(<ExtDatasetInfo><JackKnife Zone="Zone" Weight="W"/></ExtDatasetInfo>)");
}

TEST_F(JovstatExtendedDatasetInfo, UnreadContentIsCarriedThroughAndReadFieldsAreWrittenAfterIt)
{
    // The input mixes content the class reads with content it does not: the Own attribute, Extra,
    // Zoom and Weighting have no getter here and must come out again.
    std::unique_ptr<TExtendedDatasetInfo> info =
        Read(R"(<ExtDatasetInfo Own="1"><Extra/><Map Zoom="2" DefaultMapVariable="W"/>)"
             R"(<Statistics NeedsUpdate="TRUE"/><Weighting Kind="x"/>)"
             R"(<DefaultCubeRequest>req<Part/></DefaultCubeRequest><JackKnife Rep="Rep" Zone="Zone"/>)"
             R"(<CubeBuilderSetup>setup</CubeBuilderSetup></ExtDatasetInfo>)");
    // Reading fills the same settings as the setters do but is not a change, so it reports
    // nothing.
    EXPECT_EQ(MNotices, 0);
    EXPECT_EQ(info->GetDefaultMapVariable(), "W");
    EXPECT_FALSE(info->GetNeedsUpdate()) << "only the exact text true counts";
    EXPECT_EQ(info->GetDefaultCubeRequest(), "req");
    EXPECT_EQ(info->GetJackKnifeRep(), "Rep");
    // Map keeps its place and its Zoom. Statistics is gone because its flag was read as false, and
    // Part is gone because only the text of the request is kept. JackKnife stood between the two
    // text elements and now follows them, with Zone before Rep.
    EXPECT_EQ(Written(*info), R"(<ExtDatasetInfo Own="1"><Extra/><Map Zoom="2" DefaultMapVariable="W"/>)"
                              R"(<Weighting Kind="x"/><DefaultCubeRequest>req</DefaultCubeRequest>)"
                              R"(<CubeBuilderSetup>setup</CubeBuilderSetup><JackKnife Zone="Zone" Rep="Rep"/>)"
                              R"(</ExtDatasetInfo>)");
    info->SetDefaultMapVariable("Zone");
    EXPECT_EQ(MNotices, 1);
    info->SetDefaultMapVariable("Zone");
    EXPECT_EQ(MNotices, 1) << "an unchanged name reports nothing";
}

TEST_F(JovstatExtendedDatasetInfo, DamagedElementsAreRefused)
{
    // Repeated elements raise EInvalidFile, even inside Weighting, which is otherwise carried
    // through unread. A wrong root, a missing Name and an unusable variable raise EDatasetError.
    const struct {
        const char* Xml;
        const char* Message;
    } cases[] = {
        {"<Other/>", "EDatasetError: Expected 'ExtDatasetInfo' element, got 'Other' element."},
        {R"(<ExtDatasetInfo><Map DefaultMapVariable="S"/></ExtDatasetInfo>)",
         "EDatasetError: Only numeric variables can be used here."},
        {R"(<ExtDatasetInfo><JackKnife Weight="V"/></ExtDatasetInfo>)",
         "EDatasetError: Virtual variables cannot be used here."},
        {R"(<ExtDatasetInfo><Map/><Map/></ExtDatasetInfo>)",
         "EInvalidFile: The 'ExtDatasetInfo' element holds more than one 'Map' element."},
        {R"(<ExtDatasetInfo><ILM/><ILM/></ExtDatasetInfo>)",
         "EInvalidFile: The 'ExtDatasetInfo' element holds more than one 'ILM' element."},
        {R"(<ExtDatasetInfo><Weighting><Variables/><Variables/></Weighting></ExtDatasetInfo>)",
         "EInvalidFile: The 'Weighting' element holds more than one 'Variables' element."},
        {R"(<ExtDatasetInfo><PlausibleValueGroups><PlausibleValueGroup><Variables><Variable/></Variables>)"
         R"(</PlausibleValueGroup></PlausibleValueGroups></ExtDatasetInfo>)",
         "EDatasetError: Variable element is missing Name attribute."},
        {R"(<ExtDatasetInfo><PlausibleValueGroups><PlausibleValueGroup><Variables><Variable Name="S"/>)"
         R"(</Variables></PlausibleValueGroup></PlausibleValueGroups></ExtDatasetInfo>)",
         "EDatasetError: The plausible value variable 'S' must be a numeric variable."},
    };
    for (const auto& c : cases) {
        // Stays empty if Read throws nothing, so a damaged element that is accepted fails the
        // comparison too.
        std::string outcome;
        try {
            Read(c.Xml);
        } catch (const EInvalidFile& error) {
            // The class caught is put before the message, so a row fails if the right text comes
            // with the wrong kind of error.
            outcome = std::string("EInvalidFile: ") + error.what();
        } catch (const EDatasetError& error) {
            outcome = std::string("EDatasetError: ") + error.what();
        }
        EXPECT_EQ(outcome, c.Message) << c.Xml;
    }
}

TEST_F(JovstatExtendedDatasetInfo, PlausibleValueGroupsOrderCheckAndReadTheirNames)
{
    // A group made on its own belongs to no dataset, so names the dataset lacks can be used here.
    TPlausibleValueGroup free;
    // Adding a name again moves it to the end: A, B and A leave B, A and not three entries.
    for (const char* name : {"A", "B", "A"})
        free.AddVariable(name);
    EXPECT_EQ(Names(free), (std::vector<std::string>{"B", "A"})) << "a free group checks nothing";
    // Replacing by index does not look for duplicates: B at 0 becomes A while the A at 1 stays.
    free.SetVariable(0, "A");
    EXPECT_EQ(Names(free), (std::vector<std::string>{"A", "A"}));
    // The group has two names, so 2 is the first index past the end and -1 the first below the
    // start.
    for (std::int32_t bad : {2, -1})
        EXPECT_EQ(ErrorMessage<EDatasetError>([&] { free.GetVariable(bad); }),
                  "Variable index (" + std::to_string(bad) + ") out of bounds.");

    TPlausibleValueGroups& groups = MDataset->GetPlausibleValueGroups();
    EXPECT_EQ(ErrorMessage<EDatasetError>([&] { groups.Get(0); }), "Group index (0) out of bounds.");
    // The free group holds A twice by now; its names are checked only when it is added to the
    // dataset's groups.
    EXPECT_EQ(ErrorMessage<EDatasetError>([&] { groups.Add(free); }),
              "The dataset doesn't contain a variable named 'A'.");
    EXPECT_EQ(groups.GetCount(), 0) << "a refused group leaves no empty one behind";
    TPlausibleValueGroup virtualOne;
    virtualOne.AddVariable("V");
    EXPECT_EQ(ErrorMessage<EDatasetError>([&] { groups.Add(virtualOne); }),
              "Virtual variables cannot be used as plausible value variables.");

    TPlausibleValueGroup good;
    good.SetLabel("Maths");
    good.AddVariable("W");
    good.AddVariable("Rep");
    groups.Add(good);
    // A group without names is accepted. It is written with an empty Label and no Variables
    // element.
    groups.Add(TPlausibleValueGroup());
    // A group reached through the dataset checks its names, unlike a free one. This one has two
    // variables, so index 5 would be refused as well.
    EXPECT_EQ(ErrorMessage<EDatasetError>([&] { groups.Get(0).SetVariable(5, "S"); }),
              "The plausible value variable 'S' must be a numeric variable.")
        << "the name is tested before the index";
    EXPECT_EQ(Written(MDataset->GetImpl().GetExtendedDatasetInfo()),
              R"(<ExtDatasetInfo><PlausibleValueGroups><PlausibleValueGroup Label="Maths"><Variables>)"
              R"(<Variable Name="W"/><Variable Name="Rep"/></Variables></PlausibleValueGroup>)"
              R"(<PlausibleValueGroup Label=""/></PlausibleValueGroups></ExtDatasetInfo>)");

    // Gone is not in the dataset and is skipped without an error, whereas a name of the wrong
    // type, such as S, is refused. The Other elements are skipped too, and the second Rep moves
    // the name behind W.
    std::unique_ptr<TExtendedDatasetInfo> read =
        Read(R"(<ExtDatasetInfo><PlausibleValueGroups Own="x"><PlausibleValueGroup Label="L"><Variables>)"
             R"(<Variable Name="Rep"/><Variable Name="Gone"/><Other/><Variable Name="W"/><Variable Name="Rep"/>)"
             R"(</Variables></PlausibleValueGroup><Other/></PlausibleValueGroups></ExtDatasetInfo>)");
    ASSERT_EQ(read->GetPlausibleValueGroups().GetCount(), 1);
    EXPECT_EQ(Names(read->GetPlausibleValueGroups().Get(0)), (std::vector<std::string>{"W", "Rep"}));
    EXPECT_EQ(read->GetPlausibleValueGroups().Get(0).GetLabel(), "L");
    // Once a group has been read, the element is written from the groups alone, so Own is lost.
    EXPECT_EQ(Written(*read), R"(<ExtDatasetInfo><PlausibleValueGroups><PlausibleValueGroup Label="L"><Variables>)"
                              R"(<Variable Name="W"/><Variable Name="Rep"/></Variables></PlausibleValueGroup>)"
                              R"(</PlausibleValueGroups></ExtDatasetInfo>)");
    std::unique_ptr<TExtendedDatasetInfo> none =
        Read(R"(<ExtDatasetInfo><PlausibleValueGroups Own="x"/></ExtDatasetInfo>)");
    // With no group read, the element counts as unread content and comes back with its attribute.
    EXPECT_EQ(Written(*none), R"(<ExtDatasetInfo><PlausibleValueGroups Own="x"/></ExtDatasetInfo>)");
}

TEST_F(JovstatExtendedDatasetInfo, ReferencesFollowARenameAndSurviveAReopen)
{
    TPlausibleValueGroup group;
    group.AddVariable("Zone");
    group.AddVariable("W");
    MDataset->GetPlausibleValueGroups().Add(group);
    // Three of the four names are spelled in another case than their variables, so the rename
    // below must find them without regard to case.
    MDataset->SetDefaultMapVariable("ZONE");
    MDataset->SetJackKnifeZone("zone");
    MDataset->SetJackKnifeRep("Rep");
    MDataset->SetJackKnifeWeight("w");
    ASSERT_TRUE(MDataset->Save());
    // This header value is above zero once there is information to save; the last test shows it
    // going back to zero.
    const std::uint32_t block = MDataset->GetImpl().GetHeader().Read_uint32(58);
    EXPECT_GT(block, 0u);
    // The first dataset has to let go of the file before it is opened again by name.
    MDataset.reset();
    {
        // Save is not called here: the next block relies on the renames being in the file once
        // this dataset is gone.
        TDataset dataset(MName, false);
        dataset.GetVariable("Zone").SetName("Area");
        dataset.GetVariable("W").SetName("Weight");
    }
    {
        TDataset dataset(MName, false);
        // The reference was stored as ZONE and comes back as Area, the new name in its own
        // spelling.
        EXPECT_EQ(dataset.GetDefaultMapVariable(), "Area");
        EXPECT_EQ(dataset.GetJackKnifeZone(), "Area");
        EXPECT_EQ(dataset.GetJackKnifeRep(), "Rep");
        EXPECT_EQ(dataset.GetJackKnifeWeight(), "Weight");
        EXPECT_EQ(Names(dataset.GetPlausibleValueGroups().Get(0)), (std::vector<std::string>{"Area", "Weight"}));
    }
    {
        // Clears three settings but leaves the weight and the group, so the information is not
        // empty. The refused name must not damage the group, which is counted after the reopen.
        TDataset dataset(MName, false);
        dataset.SetDefaultMapVariable("");
        dataset.SetJackKnifeZone("");
        dataset.SetJackKnifeRep("");
        EXPECT_EQ(ErrorMessage<EDatasetError>([&] { dataset.GetPlausibleValueGroups().Get(0).SetVariable(0, "Nope"); }),
                  "The dataset doesn't contain a variable named 'Nope'.");
    }
    TDataset dataset(MName, true);
    EXPECT_EQ(dataset.GetDefaultMapVariable(), "");
    EXPECT_EQ(dataset.GetPlausibleValueGroups().GetCount(), 1);
    // Weight is an existing numeric variable, so being read-only is the only reason left to refuse
    // it.
    EXPECT_EQ(ErrorMessage<EDatasetError>([&] { dataset.SetDefaultMapVariable("Weight"); }),
              "Cannot modify a read-only dataset.");
}

TEST_F(JovstatExtendedDatasetInfo, AnEmptiedInformationFreesItsBlock)
{
    MDataset->SetDefaultMapVariable("W");
    ASSERT_TRUE(MDataset->Save());
    // Without this check the zero below would prove nothing, as it could have been zero all along.
    EXPECT_GT(MDataset->GetImpl().GetHeader().Read_uint32(58), 0u);
    MDataset->SetDefaultMapVariable("");
    ASSERT_TRUE(MDataset->Save());
    // Clearing the only setting leaves nothing to write, and the save resets the header value
    // instead of storing an empty element.
    EXPECT_EQ(MDataset->GetImpl().GetHeader().Read_uint32(58), 0u);
    MDataset.reset();
    TDataset dataset(MName, true);
    EXPECT_EQ(dataset.GetDefaultMapVariable(), "");
}
