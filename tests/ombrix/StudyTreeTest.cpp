// The study tree: the sample's tree in both interface languages as golden files, the window's
// tree equal to the dump, and the builder's edge cases over small studies.
#include <QLabel>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "components/PageControlEx.h"
#include "ombrix/MainForm.h"
#include "ombrix/tree/StudyTree.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/VarGroupDef.h"
#include "templates/TemplateIO.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "tests/pages/PagesTesting.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/templates/TemplateText.h"
#include "translation/LanguageLoader.h"

namespace {

// Collects the standard output of a shell command. If the pipe cannot be opened, the returned text
// names the command, so the caller's comparison fails with the reason in view.
std::string Run(const std::string& Command)
{
    std::string output;
    FILE* pipe = popen(Command.c_str(), "r");
    if (pipe == nullptr)
        return "<cannot run " + Command + ">";
    char buffer[4096];
    // The buffer has no terminating zero and the last block is often partial, so exactly n bytes
    // are appended. The loop ends when fread returns 0.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

// Read in binary, so line ends are compared byte for byte. A file that cannot be opened gives an
// empty text, which then differs from the dump.
std::string ReadFile(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Dump(const std::string& Lang)
{
    return Run(std::string(PALVORO_STUDY_DUMP) + " --tree --ui-lang " + Lang + " " + PALVORO_DEMO_STUDY);
}

// The golden files are the dump of the sample; after a deliberate change, write them anew with
// study-dump --tree [--ui-lang NO] samples/Demo.Palvoro.
TEST(SampleTree, MatchesTheGoldenFilesInEnglishAndNorwegian)
{
    // Checked with EXPECT, so a difference in the English tree does not hide one in the Norwegian
    // tree.
    for (const std::string lang : {"EN", "NO"}) {
        const std::string golden = std::string(PALVORO_SOURCE_DIR) + "/tests/ombrix/golden/tree-" + lang + ".txt";
        EXPECT_EQ(Dump(lang), ReadFile(golden)) << golden;
    }
}

// Adds the item before its children, depth first. The result can be compared with the dump only
// while the dump writes its lines in this same order.
void Captions(QTreeWidgetItem* Item, std::vector<std::string>& Out)
{
    Out.push_back(Item->text(0).toStdString());
    for (int i = 0; i < Item->childCount(); ++i)
        Captions(Item->child(i), Out);
}

TEST(SampleTree, TheWindowShowsTheDumpedTree)
{
    // The window is compared with the English dump below, so no language setting stored earlier
    // may reach it. The registry has to be fresh before the form is made.
    Testing::TFreshRegistry registry;
    Testing::TBoxRecorder recorder;
    Ombrix::TMainForm form;
    int insertions = 0;
    // Connected before the study is opened, so the count covers the filling of the tree. Items
    // added one by one to a tree already in the view would each raise it.
    QObject::connect(form.StudyView()->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    ASSERT_TRUE(form.OpenStudy(FileUtils::TFileName(PALVORO_DEMO_STUDY)));
    std::vector<std::string> shown;
    for (int i = 0; i < form.StudyView()->topLevelItemCount(); ++i)
        Captions(form.StudyView()->topLevelItem(i), shown);
    std::vector<std::string> dumped;
    std::istringstream lines(Dump("EN"));
    for (std::string line; std::getline(lines, line);) {
        // The caption is quoted as study-dump quotes: '"' and '\\' behind a backslash, a line
        // break as "\n" (SLEEPH's label holds quotes).
        std::string caption;
        // The text searched for is 10 characters long, so the index starts on the first character
        // of the caption. The loop ends at the first quote that has no backslash before it.
        for (std::size_t at = line.find(" caption=\"") + 10; at < line.size() && line[at] != '"'; ++at) {
            // Stepping onto the escaped character here keeps an escaped quote from reaching the
            // loop's end test: a\"b is read as a"b and not cut after the a.
            if (line[at] == '\\' && at + 1 < line.size())
                caption += line[++at] == 'n' ? '\n' : line[at];
            else
                caption += line[at];
        }
        dumped.push_back(caption);
    }
    EXPECT_EQ(shown, dumped);
    EXPECT_EQ(insertions, 1) << "the tree is handed its items at once, not told of each node";
    // No node is expanded; the first is selected.
    EXPECT_FALSE(form.StudyView()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(form.StudyView()->currentItem(), form.StudyView()->topLevelItem(0));
}

// A study with a template whose items a stub manager knows, other study materials with content of
// their own but no list, an untitled other material, twelve variables in one dataset and none in
// the other, and variable groups with an empty one used twice and a variable no dataset holds.
const char* EdgeStudy = R"(section StudyDesc
<StudyDesc><OtherStudyMaterials><Unknown>kept</Unknown></OtherStudyMaterials></StudyDesc>
end
section OtherMaterials
<OtherMaterials><OtherMaterial URI="https://example.org/untitled"/></OtherMaterials>
end
section VarGroups
<VarGroups><VarGroupDefs>
<VarGroupDef DEFID="EMPTY"><Description Type="section" Label="Empty group"/></VarGroupDef>
<VarGroupDef DEFID="MAIN"><Description Type="section" Label="Main"/><Vars><Var ID="12"/><Var ID="999"/><Var ID="1"/></Vars>
<VarGroup DEFREF="EMPTY"/></VarGroupDef>
</VarGroupDefs><VarGroup DEFREF="EMPTY"/><VarGroup DEFREF="MAIN"/></VarGroups>
end
dataset 1 cases 3
  file-name first.dat
  var 1 numeric x
    label Ex
  var 2 numeric v2
  var 3 numeric v3
  var 4 numeric v4
  var 5 numeric v5
  var 6 numeric v6
  var 7 numeric v7
  var 8 numeric v8
  var 9 numeric v9
  var 10 numeric v10
  var 11 numeric v11
  var 12 numeric WEIGHT
end
dataset 2 cases 0
  file-name empty.dat
end
)";

// NOT_BOUND is never installed in the manager, so a tab holding only that item has nothing to
// show. The StudyDesc group has no other tab and drops out of the tree whole, while the other two
// groups each keep their second tab.
const char* EdgeTemplate = R"(<Templates><Template Name="Edge">
<DocDesc><TabGroup CustomLabel="Own label">
  <Tab Name="Unknown only"><Item ID="NOT_BOUND"/></Tab>
  <Tab Name="Known"><Item ID="KNOWN"/></Tab>
</TabGroup></DocDesc>
<StudyDesc><TabGroup><Tab Name="Nothing"><Item ID="NOT_BOUND"/></Tab></TabGroup></StudyDesc>
<FileDesc><TabGroup><Tab Name="Nothing"/><Tab Name="File"><Item ID="KNOWN_FILE"/></Tab></TabGroup></FileDesc>
</Template></Templates>)";

// One node of the tree as a flat record. Path gives the position at each level from 0: "2.0.1" is
// the second child of the first child of the third top node.
struct TLine {
    std::string Path;
    int Kind;
    std::string Caption;
};

// Walks the nodes depth first, parent before children, and appends to Out without clearing it, so
// each caller starts with an empty vector. An empty Prefix marks the top level, where the path has
// no leading dot.
void Flatten(const std::vector<Ombrix::TStudyTreeNode>& Nodes, const std::string& Prefix, std::vector<TLine>& Out)
{
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        const std::string path = Prefix.empty() ? std::to_string(i) : Prefix + "." + std::to_string(i);
        Out.push_back({path, Nodes[i].Kind, Nodes[i].Caption});
        Flatten(Nodes[i].Children, path, Out);
    }
}

// One line per node in a single string, so a failed comparison is printed as a difference by
// lines. Identifiers are not in it and need checks of their own.
std::string Text(const std::vector<TLine>& Lines)
{
    std::string text;
    for (const TLine& l : Lines)
        text += l.Path + " " + std::to_string(l.Kind) + " " + l.Caption + "\n";
    return text;
}

TEST(StudyTree, EdgeCasesOfTemplatesGroupsAndVariables)
{
    Testing::TScratchFolder folder;
    Testing::BuildStudyFile(folder / "edge.Palvoro", EdgeStudy);
    Palvoro::TStudy study(folder / "edge.Palvoro", true);
    Templates::TItemEditManager manager;
    // Tabs show only with content: each known binding holds a text.
    PagesTesting::InstallStudy<Templates::TStudyTextEdit>(manager, "KNOWN", "known text");
    // Bound at the level of a dataset, so the File tab appears under both datasets, also under the
    // one without cases or variables.
    PagesTesting::InstallLevel<Templates::TDatasetAttributeEdit>(manager, "KNOWN_FILE", "known file");
    const std::unique_ptr<Templates::TTemplates> templates = TemplateIO::ReadTemplates(EdgeTemplate, manager);
    // Holds plain pointers and owns nothing. The study, the templates and the manager are declared
    // earlier and so outlive the Build calls that use them.
    Ombrix::TStudyTreeSources sources;
    sources.Study = &study;
    sources.Templates = templates.get();
    sources.ItemEditManager = &manager;
    sources.CommonLangDB = &Translation::GetCommonLangDB();
    // Build records the properties of each node here, and they are found again through the ID of
    // the returned node.
    Utils::TNodeMap map;
    const std::vector<Ombrix::TStudyTreeNode> nodes = Ombrix::TStudyTree::Build(sources, map);
    std::vector<TLine> lines;
    Flatten(nodes, "", lines);
    // Variable 999 leaves no line, and the second dataset has no Variables node. The group keeps
    // the order of its Var entries, 12 before 1, and leaves out the number: "WEIGHT" here, "V12 -
    // WEIGHT" under the dataset. The empty group stands in both places that refer to it.
    EXPECT_EQ(Text(lines), "0 19 Own label\n"
                           "0.0 20 Known\n"
                           "1 12 Other study materials\n"
                           "2 4 Datasets\n"
                           "2.0 5 first.dat\n"
                           "2.0.0 2 File description\n"
                           "2.0.0.0 3 File\n"
                           "2.0.1 6 Variables\n"
                           "2.0.1.0 9 V1 - x - Ex\n"
                           "2.0.1.1 9 V2 - v2\n"
                           "2.0.1.2 9 V3 - v3\n"
                           "2.0.1.3 9 V4 - v4\n"
                           "2.0.1.4 9 V5 - v5\n"
                           "2.0.1.5 9 V6 - v6\n"
                           "2.0.1.6 9 V7 - v7\n"
                           "2.0.1.7 9 V8 - v8\n"
                           "2.0.1.8 9 V9 - v9\n"
                           "2.0.1.9 9 V10 - v10\n"
                           "2.0.1.10 9 V11 - v11\n"
                           "2.0.1.11 9 V12 - WEIGHT\n"
                           "2.1 5 empty.dat\n"
                           "2.1.0 2 File description\n"
                           "2.1.0.0 3 File\n"
                           "3 7 Variable groups\n"
                           "3.0 8 Empty group\n"
                           "3.1 8 Main\n"
                           "3.1.0 9 WEIGHT\n"
                           "3.1.1 9 x - Ex\n"
                           "3.1.2 8 Empty group\n"
                           "4 13 Other materials\n"
                           "4.0 14 (no title)\n");
    // Properties: the skipped tab still counts in TAB_INDEX; a group variable carries its dataset.
    Utils::TMappedNode& known = map.GetMappedNode(nodes[0].Children[0].ID);
    // Known is the only child shown, at position 0, but it is the second tab of its group in the
    // template, so its index is 1.
    EXPECT_EQ(known.GetIntProperty(Ombrix::PropTabIndex), 1);
    EXPECT_EQ(known.GetIntProperty(Ombrix::PropType), 0);
    // The node at path 2.0.0.0. Its index is 1 as well, because the tab without items before it is
    // counted.
    Utils::TMappedNode& fileTab = map.GetMappedNode(nodes[2].Children[0].Children[0].Children[0].ID);
    EXPECT_EQ(fileTab.GetIntProperty(Ombrix::PropTabIndex), 1);
    EXPECT_EQ(fileTab.GetIntProperty(Ombrix::PropDatasetID), 1);
    // The node at path 3.1.0, the variable WEIGHT. Its group names it by number 12 alone; dataset
    // 1 is where that number was found.
    Utils::TMappedNode& weight = map.GetMappedNode(nodes[3].Children[1].Children[0].ID);
    EXPECT_EQ(weight.GetIntProperty(Ombrix::PropDatasetID), 1);
    EXPECT_EQ(weight.GetIntProperty(Ombrix::PropID), 12);
    // The Datasets folder stands above all datasets and belongs to none, so the property is absent
    // and not set to some neutral number.
    EXPECT_FALSE(map.GetMappedNode(nodes[2].ID).HasProperty(Ombrix::PropDatasetID));
    Utils::TMappedNode& untitled = map.GetMappedNode(nodes[4].Children[0].ID);
    EXPECT_EQ(untitled.GetIntProperty(Ombrix::PropType), Ombrix::nkOtherMaterials);
    EXPECT_EQ(untitled.GetIntProperty(Ombrix::PropIndex), 0);
    // The cast is not checked at run time, so it holds only while a group node keeps its
    // TVarGroupDef under PropDef.
    EXPECT_EQ(static_cast<Palvoro::TVarGroupDef*>(map.GetMappedNode(nodes[3].Children[0].ID).GetPointerProperty(Ombrix::PropDef))
                  ->GetID(),
              "EMPTY");

    // Building twice gives the same tree with the same identifiers; without a template the
    // description folders go.
    std::vector<TLine> again;
    // Uses the map that the first Build already filled, so this also covers building again over
    // existing entries.
    Flatten(Ombrix::TStudyTree::Build(sources, map), "", again);
    EXPECT_EQ(Text(again), Text(lines));
    EXPECT_EQ(Ombrix::TStudyTree::Build(sources, map)[0].ID, nodes[0].ID);
    sources.Templates = nullptr;
    const std::vector<Ombrix::TStudyTreeNode> bare = Ombrix::TStudyTree::Build(sources, map);
    // The fifth top node, "Own label", came from the template. An ASSERT, because the lines below
    // index into the vector.
    ASSERT_EQ(bare.size(), 4u);
    // With that node gone the others move up by one, so Datasets is now at 1 instead of 2. The one
    // child left under its first dataset is the Variables node.
    EXPECT_EQ(bare[1].Kind, Ombrix::nkDatasets);
    EXPECT_EQ(bare[1].Children[0].Children.size(), 1u) << "no file description without a template";
}

TEST(StudyTree, AnEmptyStudyGivesAnEmptyTreeAndABlankPane)
{
    // Declared before the form and so destroyed after it: the folder outlives the window that has
    // a study from it open.
    Testing::TScratchFolder folder;
    Testing::BuildStudyFile(folder / "empty.Palvoro", "");
    Testing::TFreshRegistry registry;
    Testing::TBoxRecorder recorder;
    Ombrix::TMainForm form;
    ASSERT_TRUE(form.OpenStudy(FileUtils::TFileName(folder / "empty.Palvoro")));
    // Opening succeeds although there is no node to select, so the title stays empty and the HTML
    // page is the one in front.
    EXPECT_EQ(form.StudyView()->topLevelItemCount(), 0);
    EXPECT_TRUE(form.TitleLabel()->text().isEmpty());
    EXPECT_EQ(form.InfoPages()->currentWidget(), form.HTMLViewTab());
}

} // namespace
