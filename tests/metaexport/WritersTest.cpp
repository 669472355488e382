// Golden fragments of the section writers over small built studies.
#include "tests/metaexport/DDITesting.h"

#include <vector>

#include "core/Date.h"
#include "metaexport/DublinCoreExport.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/resources/ResDescDate.h"

namespace {

using namespace DDITesting;
using StatisticsTesting::OneDataset;

// Small studies are built from text, exported to a codebook or one of its parts, and the resulting
// XML text is compared with exact expected fragments. In most tests CheckCodebook then goes over
// the whole element tree, and Faults joins what it reports into one text, so that a failed
// comparison with "" prints the faults themselves. GroupDef, GroupIDs and FundingElements build
// input or cut out the part of the output under test. Expected strings hold element order and
// attribute order too, so a change of order in a writer fails here even when the XML means the
// same.
std::string Faults(const std::vector<std::string>& Faults)
{
    std::string text;
    for (const std::string& fault : Faults)
        text += fault + "\n";
    return text;
}

TEST(DDIWritersTest, FileDescriptionsNameTheirDatasetKeysAndRelations)
{
    // Dataset 3 stands between two empty datasets, and only it has variables. Its relations name 5
    // before 2 and its base keys name 3 before 1, so the expected text shows which lists keep
    // their order.
    TStudyFixture study("dataset 5 cases 0\nend\n"
                        "dataset 3 cases 2\n filedesc\n<FileDesc><FileName>survey.sav</FileName></FileDesc>\nend\n"
                        " extinfo\n<ExtDatasetInfo><Relations><Relation ID=\"5\"/><Relation ID=\"2\"/></Relations>"
                        "<BaseKeys><Var ID=\"3\"/><Var ID=\"1\"/></BaseKeys><ExternalKeys><Var ID=\"7\"/></ExternalKeys>"
                        "</ExtDatasetInfo>\nend\n"
                        "var 1 numeric a\n values 1 2\nvar 3 numeric b\n values 1 2\nvar 7 numeric c\n values 1 2\nend\n"
                        "dataset 2 cases 0\nend\n");
    const auto document = Codebook(*study);
    const std::string files = ChildrenText(*document->GetRootElement(), "fileDscr");
    // The relations keep the order given, "F5 F2", while base keys 3 and 1 and external key 7 come
    // out as one ascending list, "V1 V3 V7". The URI keeps the stored name survey.sav, but
    // fileName has the extension replaced. Index=1 agrees with the dataset's place counted from
    // zero.
    EXPECT_NE(files.find("<fileDscr ID=\"F3\" URI=\"study.Palvoro?Index=1&amp;Name=survey.sav\"><fileTxt>"
                         "<fileName>survey.Jovstat</fileName><fileStrc type=\"relational\">"
                         "<recGrp recGrp=\"F5 F2\" keyvar=\"V1 V3 V7\"/></fileStrc>"
                         "<dimensns><caseQnty>2</caseQnty><varQnty>3</varQnty></dimensns>"
                         "<fileType>Palvoro 200801</fileType></fileTxt></fileDscr>"),
              std::string::npos)
        << files;
    // The directory and the old extension go, the "?" stays. An empty extension adds no dot, and a
    // name of 5000 characters is replaced as a whole by a fixed one.
    EXPECT_EQ(DDI::GetDDIFileName("data/x?.sav", "Jovstat"), "x?.Jovstat");
    EXPECT_EQ(DDI::GetDDIFileName("plain", ""), "plain");
    EXPECT_EQ(DDI::GetDDIFileName(std::string(5000, 'n'), "Jovstat"), "Illegal.FileName");
    EXPECT_EQ(Faults(CheckCodebook(*document->GetRootElement())), "");
}

} // namespace

namespace {

// Arguments are pasted into the XML unescaped, so callers must pass text without "&", "<" or
// double quotes; the apostrophe in a label is harmless because the attribute is in double quotes.
std::string GroupDef(const std::string& ID, const std::string& Type, const std::string& Label,
                     const std::vector<int>& Vars, const std::vector<std::string>& SubGroups)
{
    std::string text = "<VarGroupDef DEFID=\"" + ID + "\"><Description Type=\"" + Type + "\" Label=\"" + Label + "\"/>";
    // An empty list writes no Vars element at all, which gives the tests a group without members.
    if (!Vars.empty()) {
        text += "<Vars>";
        for (const int id : Vars)
            text += "<Var ID=\"" + std::to_string(id) + "\"/>";
        text += "</Vars>";
    }
    // Sub-groups are references by DEFREF directly under the definition, the same form as the
    // top-level references that the tests place after VarGroupDefs.
    for (const std::string& group : SubGroups)
        text += "<VarGroup DEFREF=\"" + group + "\"/>";
    return text + "</VarGroupDef>";
}

TEST(DDIWritersTest, VariableGroupsComeInTwoPassesUnderIDsThatAreXMLNames)
{
    // Top-level groups first, in their order (a definition also used as a sub-group at its
    // first top-level use), then the rest in definition order; IDs that are no XML name are
    // mended, a number added where the mended form is taken.
    const std::string groups =
        "<VarGroups><VarGroupDefs>" + GroupDef("1", "multipleresp", "  ", {5, 2, 9}, {"SUB"}) +
        GroupDef("a b", "other", "", {}, {"TWICE"}) + GroupDef("_1", "section", "Taken", {2}, {}) +
        GroupDef("a!b", "grid", "", {9}, {}) + GroupDef("SUB", "subject", "", {9}, {}) +
        GroupDef("UNUSED", "version", "Nobody's", {}, {}) + GroupDef("TWICE", "display", "", {5}, {}) +
        "</VarGroupDefs><VarGroup DEFREF=\"a b\"/><VarGroup DEFREF=\"1\"/><VarGroup DEFREF=\"TWICE\"/>"
        "<VarGroup DEFREF=\"a!b\"/></VarGroups>";
    TStudyFixture study("section VarGroups\n" + groups + "\nend\n" +
                        OneDataset(0, "var 2 numeric a\nvar 5 numeric b\nvar 9 numeric c\n"));
    const auto document = Codebook(*study);
    // The references "a b", "1", "TWICE" and "a!b" give the first four elements; "_1", "SUB" and
    // "UNUSED" follow as defined. "a b" becomes "_ab", so "a!b", which mends to the same, becomes
    // "_ab_2". "1" would be "_1", but a valid ID already has that name, hence "_1_2". Members keep
    // the order 5, 2, 9. A label of two spaces is written as CDATA, an empty one not at all.
    EXPECT_EQ(ChildrenText(*document->GetRootElement()->GetElement("dataDscr"), "varGrp"),
              "<varGrp ID=\"_ab\" type=\"other\" varGrp=\"TWICE\"/>"
              "<varGrp ID=\"_1_2\" type=\"multipleResp\" var=\"V5 V2 V9\" varGrp=\"SUB\"><labl><![CDATA[  ]]></labl></varGrp>"
              "<varGrp ID=\"TWICE\" type=\"display\" var=\"V5\"/>"
              "<varGrp ID=\"_ab_2\" type=\"grid\" var=\"V9\"/>"
              "<varGrp ID=\"_1\" type=\"section\" var=\"V2\"><labl>Taken</labl></varGrp>"
              "<varGrp ID=\"SUB\" type=\"subject\" var=\"V9\"/>"
              "<varGrp ID=\"UNUSED\" type=\"version\"><labl>Nobody's</labl></varGrp>");
    EXPECT_EQ(Faults(CheckCodebook(*document->GetRootElement())), "");

    // Without a VarGroups section dataDscr is still expected to exist, since its pointer is
    // dereferenced, but it holds no varGrp.
    TStudyFixture none(OneDataset(0, "var 1 numeric a\n"));
    EXPECT_EQ(ChildrenText(*Codebook(*none)->GetRootElement()->GetElement("dataDscr"), "varGrp"), "");
    // References made from a bare list of IDs come out ascending, unlike the members of a group
    // above.
    EXPECT_EQ(DDI::GetVarIDRefs({9, 2, 5}), "V2 V5 V9");
}

TEST(DDIWritersTest, AGroupMemberNoDatasetHoldsIsLeftOutOfTheCodebook)
{
    // Every name in a var list must be the ID of a var of the codebook; a group of unknown
    // members alone keeps no list at all.
    const std::string groups = "<VarGroups><VarGroupDefs>" + GroupDef("A", "subject", "", {99, 2, 100, 5}, {}) +
                               GroupDef("B", "section", "", {99}, {}) +
                               "</VarGroupDefs><VarGroup DEFREF=\"A\"/><VarGroup DEFREF=\"B\"/></VarGroups>";
    TStudyFixture study("section VarGroups\n" + groups + "\nend\n" +
                        OneDataset(0, "var 2 numeric a\nvar 5 numeric b\n"));
    const auto document = Codebook(*study);
    // Of the members 99, 2, 100 and 5 only 2 and 5 are variables of the study, and they keep their
    // order. Group B has only 99, so its var attribute is missing rather than empty.
    EXPECT_EQ(ChildrenText(*document->GetRootElement()->GetElement("dataDscr"), "varGrp"),
              "<varGrp ID=\"A\" type=\"subject\" var=\"V2 V5\"/><varGrp ID=\"B\" type=\"section\"/>");
    EXPECT_EQ(Faults(CheckCodebook(*document->GetRootElement())), "");
}

// The ID of every varGrp, in order, and the varGrp references of the first.
std::string GroupIDs(const XML::TElement& Root)
{
    std::string ids;
    const XML::TElement& data = *Root.GetElement("dataDscr");
    // Children with other names are passed over. Each varGrp must have an ID, because the
    // attribute is dereferenced without a test.
    for (unsigned i = 0; i < data.GetElementCount(); ++i)
        if (const XML::TElement& group = *data.GetElement(i); group.GetName().GetNarrow() == "varGrp")
            ids += std::string(ids.empty() ? "" : " ") + std::string(group.GetAttribute("ID")->GetValue());
    return ids;
}

TEST(DDIWritersTest, EveryIDIsUniqueInTheCodebookAndEveryReferenceNamesTheElementMeant)
{
    // A group ID or an IDNo that a variable's or dataset's ID already is, or that the "_" mend
    // of another makes, gets a number; valid IDs that clash with nothing stay as they are.
    // "top" holds the other group as its sub-group, so a reference to the wrong one shows.
    const struct {
        // Text of the citation's IDNo, from which the ID of the root element is made.
        std::string IDNo;
        // DEFID of the sub-group that "top" refers to.
        std::string Group;
        std::string CodeBookID;
        std::string GroupIDs;  // "top" first
    } cases[] = {
        {"S1", "V1", "S1", "top V1_2"},
        {"S1", "F5", "S1", "top F5_2"},
        {"V2", "Q1", "V2_2", "top Q1"},
        {"7x", "7x", "_7x", "top _7x_2"},
        {"top", "1st", "top_2", "top _1st"},
        {"S1", "a b", "S1", "top _ab"},
        {"S1", "\xC3\x86\xC3\x98\xC3\x85", "S1", "top _"},
        {"1999/42", "_199942", "_199942_2", "top _199942"},
    };
    // A valid group ID wins over the codebook's: IDNo "top" becomes "top_2", and "1999/42" mends
    // to "_199942", which the group holds, so it becomes "_199942_2". Where both need mending the
    // codebook comes first: "7x" twice gives "_7x" for the root and "_7x_2" for the group.
    // Variables and datasets keep theirs, so group "F5" gives way to dataset 5.
    for (const auto& c : cases) {
        const std::string groups = "<VarGroups><VarGroupDefs>" + GroupDef("top", "section", "", {1}, {c.Group}) +
                                   GroupDef(c.Group, "grid", "", {1, 2}, {}) +
                                   "</VarGroupDefs><VarGroup DEFREF=\"top\"/></VarGroups>";
        // Besides the groups, the study has a dataset relation and a base key, so that the
        // codebook also holds references to files and variables for CheckCodebook to follow.
        TStudyFixture study("section DocDesc\n<DocDesc><Citation><TitleStmt Title=\"x\" IDNo=\"" + c.IDNo +
                            "\"/></Citation></DocDesc>\nend\nsection VarGroups\n" + groups + "\nend\n" +
                            "dataset 5 cases 0\n extinfo\n<ExtDatasetInfo><Relations><Relation ID=\"6\"/></Relations>"
                            "<BaseKeys><Var ID=\"1\"/></BaseKeys></ExtDatasetInfo>\nend\n"
                            "var 1 numeric a\n" + StatisticsTesting::ExtVarInf({2}) + "var 2 numeric w\nend\n"
                            "dataset 6 cases 0\nend\n");
        // The expected IDs are the same with either setting of FileIDOnFileName.
        for (const bool onFileName : {false, true}) {
            DDI::TParams params = Params();
            params.FileIDOnFileName = onFileName;
            const auto document = Codebook(*study, params);
            const XML::TElement& root = *document->GetRootElement();
            EXPECT_EQ(std::string(root.GetAttribute("ID")->GetValue()), c.CodeBookID) << c.IDNo;
            EXPECT_EQ(GroupIDs(root), c.GroupIDs) << c.Group;
            // The message names the IDNo, the group and the flag, since this line runs sixteen
            // times, for eight cases with two settings each.
            EXPECT_EQ(Faults(CheckCodebook(root)), "") << c.IDNo << " " << c.Group << " " << onFileName;
        }
    }
}

// The citation's production statement of a document description whose funding list is Fundings.
std::string FundingElements(const std::string& Fundings)
{
    TStudyFixture study("section DocDesc\n<DocDesc><Citation><ProdStmt><Fundings>" + Fundings +
                        "</Fundings></ProdStmt></Citation></DocDesc>\nend\n");
    const auto document = Codebook(*study);
    // Each step is dereferenced unchecked, so docDscr, citation and prodStmt must be written for
    // every funding list passed in.
    const XML::TElement& production =
        *document->GetRootElement()->GetElement("docDscr")->GetElement("citation")->GetElement("prodStmt");
    // All fundAg texts come before all grantNo texts here, so the order between the two kinds in
    // the document is not tested.
    return ChildrenText(production, "fundAg") + ChildrenText(production, "grantNo");
}

TEST(DDIWritersTest, GrantNumbersAreSharedOrNamedByTheirAgency)
{
    // One number common to all agencies is written once without an agency. Otherwise each number
    // names its agency, by abbreviation if there is one: 12 of "A" with "AA" gives agency="AA", 34
    // of "B" gives agency="B". An agency without a number counts as a difference, so 12 is then
    // marked as belonging to A.
    const struct {
        std::string Fundings;
        std::string Elements;
    } cases[] = {
        {"<Funding Agency=\"A\" GrantNumber=\"12\"/><Funding Agency=\"B\" GrantNumber=\"12\"/>",
         "<fundAg>A</fundAg><fundAg>B</fundAg><grantNo>12</grantNo>"},
        {"<Funding Agency=\"A\" Abbreviation=\"AA\" GrantNumber=\"12\"/><Funding Agency=\"B\" GrantNumber=\"34\"/>",
         "<fundAg abbr=\"AA\">A</fundAg><fundAg>B</fundAg>"
         "<grantNo agency=\"AA\">12</grantNo><grantNo agency=\"B\">34</grantNo>"},
        {"<Funding Agency=\"A\" GrantNumber=\"12\"/><Funding Agency=\"B\"/>",
         "<fundAg>A</fundAg><fundAg>B</fundAg><grantNo agency=\"A\">12</grantNo>"},
        {"<Funding Agency=\"A\"/>", "<fundAg>A</fundAg>"},
        // No agency: no fundAg and no say in the shared number, its own grantNo only among several.
        {"<Funding Abbreviation=\"X\" GrantNumber=\"7\"/><Funding Agency=\"A\" GrantNumber=\"12\"/>",
         "<fundAg>A</fundAg><grantNo>12</grantNo>"},
        {"<Funding Abbreviation=\"X\" GrantNumber=\"7\"/><Funding Agency=\"A\" GrantNumber=\"12\"/>"
         "<Funding Agency=\"B\" GrantNumber=\"34\"/>",
         "<fundAg>A</fundAg><fundAg>B</fundAg><grantNo agency=\"X\">7</grantNo>"
         "<grantNo agency=\"A\">12</grantNo><grantNo agency=\"B\">34</grantNo>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FundingElements(c.Fundings), c.Elements) << c.Fundings;
}

} // namespace

namespace {

TEST(DDIWritersTest, DublinCoreDatesKeepWhatIsSet)
{
    const struct {
        // A value of -1 means that the part is not set.
        int Year, Month, Day, Hours, Minutes;
        std::string Text;
    } cases[] = {
        {2023, -1, -1, -1, -1, "2023-01-01"},
        {2023, 10, -1, -1, -1, "2023-10-01"},
        {2023, 10, 3, 9, 5, "2023-10-03T09:05"},
        {2023, 10, 3, 14, -1, "2023-10-03"},
    };
    for (const auto& c : cases) {
        Utils::TDate calendar;
        calendar.SetYear(c.Year);
        // Month and day are set only when the case has them, so the formatter meets a calendar
        // with parts left unset and must fill in 01: the year 2023 alone gives "2023-01-01".
        if (c.Month > 0)
            calendar.SetMonth(c.Month);
        if (c.Day > 0)
            calendar.SetDay(c.Day);
        Palvoro::TDate date;
        date.SetDate(calendar);
        // The time is passed on even when it is -1. Hour 14 without minutes drops the whole time
        // part, while 9 and 5 are padded to "09:05".
        date.SetTime(c.Hours, c.Minutes);
        EXPECT_EQ(DublinCore::FormatDCDate(date), c.Text) << c.Text;
    }
}

} // namespace


namespace {

TEST(DDIWritersTest, TheCodebookIDStartsAsAnXMLNameAndTheIDNoKeepsItsText)
{
    const struct {
        std::string IDNo;
        std::string ID;
    } cases[] = {
        {"2009-001", "_2009-001"},
        {"-x", "_-x"},
        {".x", "_.x"},
        {"a 2009/001", "a2009001"},
        {"_k", "_k"},
    };
    // A "_" is added only where the first character cannot start an XML name, so "a 2009/001" just
    // loses its space and slash, unlike the group ID "a b" above, which becomes "_ab". The IDNo
    // element is expected without an added "_": "_2009-001" gives "2009-001", but "_k" keeps its
    // own.
    for (const auto& c : cases) {
        TStudyFixture study("section DocDesc\n<DocDesc><Citation><TitleStmt Title=\"x\" IDNo=\"" + c.IDNo +
                            "\"/></Citation></DocDesc>\nend\n");
        const auto document = Codebook(*study);
        const XML::TElement& root = *document->GetRootElement();
        EXPECT_EQ(std::string(root.GetAttribute("ID")->GetValue()), c.ID) << c.IDNo;
        // The study citation's IDNo falls back to the text before the "_".
        EXPECT_EQ(root.GetElement("stdyDscr")->GetElement("citation")->GetElement("titlStmt")->GetElement("IDNo")->GetText(),
                  c.ID[0] == '_' && c.IDNo[0] != '_' ? c.ID.substr(1) : c.ID)
            << c.IDNo;
        EXPECT_EQ(Faults(CheckCodebook(root)), "") << c.IDNo;
    }
}

TEST(DDIWritersTest, AnEmptyLanguageCodeWritesNoXMLLang)
{
    // Bare elements are enough here, as the function needs only an element and a code.
    XML::TElement empty("codeBook");
    DDI::AddCodeBookLanguage(&empty, "");
    EXPECT_FALSE(empty.HasAttribute("xml-lang"));
    XML::TElement norwegian("codeBook");
    DDI::AddCodeBookLanguage(&norwegian, "NO");
    // The test must stop here if the attribute is missing, because the next line dereferences it.
    // The code "NO" is written in lower case.
    ASSERT_TRUE(norwegian.HasAttribute("xml-lang"));
    EXPECT_EQ(std::string(norwegian.GetAttribute("xml-lang")->GetValue()), "no");

    // A study without a language section has the default language, English.
    TStudyFixture study("");
    const auto document = Codebook(*study);
    ASSERT_TRUE(document->GetRootElement()->HasAttribute("xml-lang"));
    EXPECT_EQ(std::string(document->GetRootElement()->GetAttribute("xml-lang")->GetValue()), "en");
}

} // namespace
