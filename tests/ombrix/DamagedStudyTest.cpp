// Damaged studies in the browser offscreen: one damaged block per reader of the study, walked
// through the open, the tree, every page, the grid and its panes and the exports; each damage is
// a message, never the error report. And a damaged study opened over an open one leaves that one,
// its tree, page and grid as they were.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "fileutils/FileName.h"
#include "ombrix/DataView.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "study-builder/StudyWriter.h"
#include "tests/ombrix/ExportTesting.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "tests/palvoro/StudyTesting.h"

namespace {

// Builds small study files from text, opens them in a real main form and judges the outcome by the
// boxes the recorder logged. TParts holds a healthy study cut into pieces; a case overwrites one
// piece, and Source joins them into the text that BuildStudyFile turns into a file. The fixture
// then opens that file and drives the form through its nodes and exports. The last test works the
// other way round: it keeps one form with the sample open, tries to open bad files over it and
// compares snapshots of what is shown before and after.
std::string ReadText(const std::string& Name)
{
    // Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty
    // string here, not an error.
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample's two templates, stored as the sample stores them.
std::string Templates()
{
    // The macro is a string literal; wrapping it in std::string makes the + a concatenation. Each
    // template gets a line break before its "end", so the closing word stands on its own line even
    // when the file does not finish with one.
    const std::string demo = std::string(PALVORO_SOURCE_DIR) + "/data/samples/demo/";
    return "psd PALVORO_TAVRANE_EMBEDDED_TEMPLATE\n" + ReadText(demo + "template.xml") +
           "\nend\npsd PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE\n" + ReadText(demo + "resdesc-template.xml") + "\nend\n";
}

// Every part a reader takes from its own block; each case swaps one of them for a damaged one.
struct TParts {
    std::string DocDesc = "section DocDesc\n<DocDesc><Citation><TitleStmt Title=\"Codebook\" IDNo=\"CB-1\"/></Citation></DocDesc>\nend\n";
    std::string StudyDesc = "section StudyDesc\n<StudyDesc><Citation><TitleStmt Title=\"Survey\" IDNo=\"S-1\"/></Citation></StudyDesc>\nend\n";
    std::string OtherMaterials = "section OtherMaterials\n<OtherMaterials><OtherMaterial Title=\"Notes\"><Desc>Field notes.</Desc></OtherMaterial></OtherMaterials>\nend\n";
    std::string VarGroups = "section VarGroups\n<VarGroups><VarGroupDefs><VarGroupDef DEFID=\"G\"><Description Label=\"Group\"/><Vars><Var ID=\"1\"/></Vars></VarGroupDef></VarGroupDefs><VarGroup DEFREF=\"G\"/></VarGroups>\nend\n";
    std::string ExtStudyInfo = "section ExtStudyInfo\n<ExtStudyInfo><Languages Default=\"EN\"><Lang Code=\"NO\"/></Languages></ExtStudyInfo>\nend\n";
    // Declares the block under the label q, which ResID below refers to. A replacement has to keep
    // the label, or the default resources would refer to a block the source does not declare.
    std::string Description = "block q\n<ResourceDescription Version=\"1.03\"><Titles><Title>Questionnaire</Title></Titles></ResourceDescription>\nend\n";
    // Used only while ExternalResources is empty: a case that replaces the whole section has to
    // write its own ResID into it.
    std::string ResID = "{id:q}";
    // Empty stands for the default section, which Source builds around ResID, not for a study
    // without external resources.
    std::string ExternalResources;
    std::string FileDesc = " filedesc\n<FileDesc><FileName>d.dat</FileName><FileContents>Three cases.</FileContents></FileDesc>\nend\n";
    // Empty here, as are Documentation and ExtVarInfo, because the healthy study has no such
    // block. A case that fills one adds a block instead of replacing one.
    std::string ExtInfo;
    std::string Label = "  label Code\n";
    // Both codes that occur in the values 1 2 1 of variable 1 have a category, so the undamaged
    // cells all have a label.
    std::string Categories = "  categories\n<Categories><Category Value=\"1\" Label=\"one\"/><Category Value=\"2\" Label=\"two\"/></Categories>\nend\n";
    std::string Documentation;
    std::string ExtVarInfo;

    // The order carries meaning: FileDesc and ExtInfo stand between the dataset line and its first
    // variable, and Label, Categories, Documentation and ExtVarInfo stand after var 1 and before
    // var 2, so that they belong to variable 1. The last "end" closes the dataset. "cases 3" has
    // to agree with the three values of each variable.
    std::string Source() const
    {
        const std::string resources =
            !ExternalResources.empty()
                ? ExternalResources
                : "section ExternalResources\n<ExternalResources><ExtResDefs><ExtResDef DEFID=\"Q\" ResID=\"" + ResID +
                      "\" FileID=\"0\" Label=\"Questionnaire\"/></ExtResDefs><ExtRes DEFREF=\"Q\"/></ExternalResources>\nend\n";
        return Templates() + DocDesc + StudyDesc + OtherMaterials + VarGroups + ExtStudyInfo + Description +
               resources + "dataset 1 cases 3\n" + FileDesc + ExtInfo + " var 1 numeric X\n" + Label +
               "  values 1 2 1\n" + Categories + Documentation + ExtVarInfo + " var 2 numeric Y\n  values 4 5 6\nend\n";
    }
};

class DamagedStudyTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the first Form already exists when the arguments
    // are cleared and TMPDIR is set.
    void SetUp() override
    {
        Ombrix::SetArguments({});
        // setenv copies the value, so the temporary string may go at the end of the statement.
        setenv("TMPDIR", (Temp / "").c_str(), 1);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    // The list is a copy but its pointers belong to the tree, so they are good only until the tree
    // is rebuilt or its form is destroyed.
    std::vector<QTreeWidgetItem*> Items() const { return Testing::TreeItems(*Form->StudyView()); }
    // Every caption of the tree, indented by depth.
    std::string TreeText() const
    {
        std::string text;
        for (QTreeWidgetItem* item : Items()) {
            // Counts the ancestors: a top node has none and no indent, a node two levels below it
            // has two and gets four spaces. The indent makes a node that moved to another level
            // change the text even if its caption is the same.
            int depth = 0;
            for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent())
                ++depth;
            text += std::string(2 * static_cast<std::size_t>(depth), ' ') + item->text(0).toStdString() + "\n";
        }
        return text;
    }
    void Select(QTreeWidgetItem* Item)
    {
        Form->StudyView()->setCurrentItem(Item);
        Item->setSelected(true);
        // Lets queued work of the selection run before the caller looks at the form.
        QApplication::processEvents();
    }
    // Every node, each grid column with its panes (the grid painted), then every export.
    void WalkEverything()
    {
        Form->resize(900, 700);
        Form->show();
        for (QTreeWidgetItem* item : Items()) {
            Select(item);
            // No dataset is in the grid for this node, so there is nothing to paint and no column
            // to ask about.
            if (Form->DataViewDatasetID() == 0)
                continue;
            // repaint() paints at once, where update() would only schedule it, so the cells are
            // read before the panes are filled.
            Form->DataView()->viewport()->repaint();
            // Fills the panes for each column in turn, not just for the one the node selected;
            // damage in the record of one variable shows up only when its own column has its turn.
            for (int column = 0; column < Form->DataView()->Model()->columnCount(); ++column)
                Form->UpdateVarPanes(column);
            QApplication::processEvents();
        }
        // Names never used before: a question to replace one would stop its export.
        auto target = [&] { return Folder / ("out" + std::to_string(++Outputs)); };
        // The answer to the file question has to be queued before the export that asks it runs: a
        // path and the chosen type.
        Recorder.Saves.push_back({target(), 1});
        Form->ExportDDIActionExecute();
        Recorder.Saves.push_back({target(), 1});
        Form->ExportAllDCActionExecute();
        for (QTreeWidgetItem* item : Items()) {
            Select(item);
            // The answer is queued only if the export will run; one queued for a disabled action
            // would be left over for a later export.
            if (Form->ExportDCAction()->isEnabled()) {
                Recorder.Saves.push_back({target(), 1});
                Form->ExportDCActionExecute();
            }
        }
        // The same dataset export runs once for each of the two types, each time from the first
        // node and into a new file.
        for (const int type : {1, 12}) {
            Select(Items().front());
            Recorder.Saves.push_back({target(), type});
            Form->ExportDatasetActionExecute();
        }
        QApplication::processEvents();
    }
    // The boxes of the log, saves left out.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        // rfind with position 0 looks only at the start of the line, so a box that merely contains
        // "save " further on is kept.
        for (const std::string& line : Recorder.Log)
            if (line.rfind("save ", 0) != 0)
                boxes.push_back(line);
        return boxes;
    }

    // Never set back, so when one test walks several studies into the same Folder the names go on
    // with out8, out9 and so forth instead of starting again at out1.
    int Outputs = 0;
    Testing::TFreshRegistry Registry;
    Testing::TScratchFolder Folder;
    Testing::TScratchFolder Temp;
    Testing::TExportRecorder Recorder;
    // Declared last on purpose of order: members are built from top to bottom and destroyed in
    // reverse, so the registry, the folders and the recorder exist before the form and outlive it.
    std::unique_ptr<Ombrix::TMainForm> Form = std::make_unique<Ombrix::TMainForm>();
};

// The baseline for the damaged cases: since the healthy parts walk through without a box, a box in
// a case below comes from the part that case replaced.
TEST_F(DamagedStudyTest, TheUndamagedFixtureWalksWithoutAMessage)
{
    const std::string file = Folder / "good.Palvoro";
    Testing::BuildStudyFile(file, TParts().Source());
    ASSERT_TRUE(Form->OpenStudy(FileUtils::TFileName(file)));
    const std::string tree = TreeText();
    // The captions come from TParts: "V1 - X - Code" is variable 1, its name X and the text of
    // Label.
    for (const char* node : {"Documentation", "Datasets", "Variable groups", "Other materials", "External resources",
                             "Questionnaire", "V1 - X - Code"})
        EXPECT_NE(tree.find(node), std::string::npos) << node << " in\n" << tree;
    WalkEverything();
    // The streamed front() is evaluated only when the check fails, that is when there is a first
    // box to show.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

// As deep as the reader takes: the tree shows every level, and the deepest group and its
// variable show their pages.
TEST_F(DamagedStudyTest, GroupsNestedAsDeepAsTheLimitShowWithoutAMessage)
{
    TParts parts;
    std::string defs;
    // The definitions lie side by side in the XML; the nesting comes from each one using the next
    // by DEFREF. G999 uses no further group, so the chain from G0 to G999 is exactly 1000 levels.
    for (int i = 0; i < 1000; ++i)
        defs += "<VarGroupDef DEFID=\"G" + std::to_string(i) + "\"><Description Label=\"Level " + std::to_string(i) +
                "\"/><Vars><Var ID=\"1\"/></Vars>" +
                (i + 1 < 1000 ? "<VarGroup DEFREF=\"G" + std::to_string(i + 1) + "\"/>" : std::string()) + "</VarGroupDef>";
    parts.VarGroups =
        "section VarGroups\n<VarGroups><VarGroupDefs>" + defs + "</VarGroupDefs><VarGroup DEFREF=\"G0\"/></VarGroups>\nend\n";
    const std::string file = Folder / "deep.Palvoro";
    Testing::BuildStudyFile(file, parts.Source());
    ASSERT_TRUE(Form->OpenStudy(FileUtils::TFileName(file)));
    Form->resize(900, 700);
    Form->show();
    const std::vector<QTreeWidgetItem*> items = Items();
    const auto deepest = std::find_if(items.begin(), items.end(),
                                      [](QTreeWidgetItem* Item) { return Item->text(0) == "Level 999"; });
    // Ends the test before the iterator is dereferenced. The text is cut because the indents alone
    // of a tree this deep come to about two million characters.
    ASSERT_NE(deepest, items.end()) << TreeText().substr(0, 2000);
    int depth = 0;
    for (QTreeWidgetItem* up = (*deepest)->parent(); up != nullptr; up = up->parent())
        ++depth;
    // The groups' folder is a top node with depth 0 and G0 below it has depth 1, so G999 has depth
    // 1000.
    EXPECT_EQ(depth, 1000); // below the folder of the groups
    Select(*deepest);
    // Only its variable: the other groups also hold the next group as a child.
    ASSERT_EQ((*deepest)->childCount(), 1);
    Select((*deepest)->child(0));
    Recorder.Saves.push_back({Folder / "deep.xml", 1});
    Form->ExportDDIActionExecute();
    EXPECT_TRUE(std::filesystem::exists(Folder / "deep.xml"));
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

TEST_F(DamagedStudyTest, EachDamagedBlockIsAMessageOnEveryPath)
{
    // Follows the keyword that opens a block, so six raw bytes take the place of the XML its
    // reader expects.
    const char* const garbage = " hex 00 01 02 03 04 05\n";
    const struct {
        const char* Name;
        // Gets fresh healthy parts and changes them in place, so no case sees the damage of
        // another.
        std::function<void(TParts&)> Damage;
        // Found in one of the boxes: the reader's own words.
        const char* Message;
    } cases[] = {
        {"document description", [&](TParts& P) { P.DocDesc = std::string("section DocDesc") + garbage; }, ""},
        {"study description", [&](TParts& P) { P.StudyDesc = std::string("section StudyDesc") + garbage; }, ""},
        {"other materials", [&](TParts& P) { P.OtherMaterials = std::string("section OtherMaterials") + garbage; }, ""},
        {"variable groups", [&](TParts& P) { P.VarGroups = std::string("section VarGroups") + garbage; }, ""},
        // Every walker descends use by use: 20,000 levels once overflowed the stack.
        {"variable groups nested 20,000 deep",
         [](TParts& P) {
             // The group named in the message follows from a count from the innermost group
             // outwards: G19000 to G19999 are 1000 levels, which is still allowed, and G18999
             // makes 1001. Changing the 20000 or the limit moves that name.
             std::string defs;
             for (int i = 0; i < 20000; ++i)
                 defs += "<VarGroupDef DEFID=\"G" + std::to_string(i) + "\"><Vars><Var ID=\"1\"/></Vars>" +
                         (i + 1 < 20000 ? "<VarGroup DEFREF=\"G" + std::to_string(i + 1) + "\"/>" : std::string()) +
                         "</VarGroupDef>";
             P.VarGroups = "section VarGroups\n<VarGroups><VarGroupDefs>" + defs +
                           "</VarGroupDefs><VarGroup DEFREF=\"G0\"/></VarGroups>\nend\n";
         },
         "VarGroupDef element \"G18999\" nests its VarGroup elements more than 1000 levels deep."},
        {"extended study information",
         [&](TParts& P) { P.ExtStudyInfo = std::string("section ExtStudyInfo") + garbage; }, ""},
        {"external resources",
         [&](TParts& P) { P.ExternalResources = std::string("section ExternalResources") + garbage; }, ""},
        // Uses inside a group definition count on the definitions when the top level fails.
        {"external resources, a use without DEFREF",
         [](TParts& P) {
             // The section is well formed up to its last element: G is defined and used, and its
             // use of Q has a definition. The second ExtResGroup alone lacks its DEFREF.
             P.ExternalResources =
                 "section ExternalResources\n<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID=\"G\">"
                 "<ExtRes DEFREF=\"Q\"/></ExtResGroupDef></ExtResGroupDefs><ExtResDefs><ExtResDef DEFID=\"Q\" "
                 "ResID=\"{id:q}\" FileID=\"0\" Label=\"Questionnaire\"/></ExtResDefs><ExtResGroup DEFREF=\"G\"/>"
                 "<ExtResGroup/></ExternalResources>\nend\n";
         },
         "ExtResGroup element is missing attribute \"DEFREF\"."},
        {"resource description, wrong version",
         [](TParts& P) { P.Description = "block q\n<ResourceDescription Version=\"1.30\"/>\nend\n"; },
         "Wrong version (1.30)"},
        {"resource description, misspelt Lang",
         [](TParts& P) {
             // Attribute names in XML are case-sensitive, so LAng does not count as Lang and the
             // reader finds none.
             P.Description = "block q\n<ResourceDescription Version=\"1.03\"><Titles><Title>Q<TextML LAng=\"NO\">S"
                             "</TextML></Title></Titles></ResourceDescription>\nend\n";
         },
         "TextML element is missing Lang attribute."},
        {"resource description, no such block", [](TParts& P) { P.ResID = "9999"; }, "9999"},
        {"resource description, not compressed XML",
         [&](TParts& P) { P.Description = std::string("block q") + garbage; }, ""},
        {"file description", [&](TParts& P) { P.FileDesc = std::string(" filedesc") + garbage; }, ""},
        {"extended dataset information", [&](TParts& P) { P.ExtInfo = std::string(" extinfo") + garbage; }, ""},
        {"variable label, no such block", [](TParts& P) { P.Label = "  field 127 u32 9999\n"; }, "ID=9999"},
        {"categories", [&](TParts& P) { P.Categories = std::string("  categories") + garbage; }, ""},
        {"categories, a category without value",
         [](TParts& P) { P.Categories = "  categories\n<Categories><Category Label=\"x\"/></Categories>\nend\n"; },
         "'Category' element is missing attribute 'Value'."},
        {"variable documentation", [&](TParts& P) { P.Documentation = std::string("  doc") + garbage; }, ""},
        {"extended variable information", [&](TParts& P) { P.ExtVarInfo = std::string("  extvarinfo") + garbage; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TParts parts;
        c.Damage(parts);
        // The distance from the start of the array is the index of the case, so the first file is
        // damaged-0.Palvoro. This needs c to be a reference into the array; a copy would have an
        // unrelated address.
        const std::string file = Folder / (std::string("damaged-") + std::to_string(&c - cases) + ".Palvoro");
        Testing::BuildStudyFile(file, parts.Source());
        Recorder.Log.clear();
        // The old form goes before the new one is built; assigning the new one directly would have
        // both alive for a moment.
        Form.reset();
        Form = std::make_unique<Ombrix::TMainForm>();
        // Some damage stops the opening and some is met only when a node, a pane or an export
        // reads the block. Both ways are accepted here, as long as a message results.
        if (Form->OpenStudy(FileUtils::TFileName(file)))
            WalkEverything();
        const std::vector<std::string> boxes = Boxes();
        // Also guards the front() below. Being an ASSERT, it ends the whole test, so the cases
        // after a silent one are not run.
        ASSERT_FALSE(boxes.empty()) << "the damage was never reported";
        // The first character of a logged box tells its kind, and each box has to be a message,
        // even those that do not carry the expected words.
        for (const std::string& box : boxes)
            EXPECT_EQ(box[0], '!') << box;
        // One box with the expected words is enough, since the same damage can be reported again
        // at other nodes and exports.
        bool found = false;
        for (const std::string& box : boxes)
            found = found || box.find(c.Message) != std::string::npos;
        EXPECT_TRUE(found) << c.Message << " in none of\n" << boxes.front();
        Testing::ExpectIdle();
    }
}

// What the user sees of the open study.
struct TShown {
    // Compared by address: the form has to hold the very same study object, not an equal one
    // opened again.
    Palvoro::TStudy* Study;
    std::string Title;
    std::string Tree;
    std::string Label;
    std::string Page;
    int Dataset;
    int Columns;

    // Compares all the fields, so a new one is covered without further code. The snapshot is
    // filled by position, though, and four neighbouring fields are strings: the compiler would not
    // notice two of them swapped.
    bool operator==(const TShown&) const = default;
};

TEST_F(DamagedStudyTest, ADamagedStudyLeavesTheOpenOneAsItWas)
{
    const std::string sample = PALVORO_DEMO_STUDY;
    const auto copy = [&](const std::string& Name) {
        // copy_file fails if the target exists, so a name can be used again only after the loop
        // below has removed the file. The sample itself is never written to.
        const std::string target = Folder / Name;
        std::filesystem::copy_file(sample, target);
        return target;
    };
    const auto random = [&](const std::string& Name, std::int64_t Offset) {
        const std::string target = copy(Name);
        // Seeded with the offset, and the sequence of mt19937 is fixed by the standard, so the
        // damage is the same in each run.
        std::mt19937 generator(static_cast<std::uint32_t>(Offset));
        // 300 bytes, so the case at 300 covers the bytes 300 to 599 and the one at 2000 the bytes
        // 2000 to 2299.
        std::string bytes(300, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(generator() & 0xFF);
        Testing::Poke(target, Offset, bytes);
        return target;
    };
    const auto built = [&](const std::string& Name, const std::string& Source) {
        const std::string target = Folder / Name;
        Testing::BuildStudyFile(target, Source);
        return target;
    };
    using namespace PalvoroImpl::StudyFormat;
    const struct {
        const char* Name;
        // Makes the file only when its case runs and returns its path; each case runs twice, once
        // for each node shown.
        std::function<std::string()> Make;
    } cases[] = {
        {"random bytes at 300", [&] { return random("at300.Palvoro", 300); }},
        {"random bytes at 2000", [&] { return random("at2000.Palvoro", 2000); }},
        {"a missing document description block",
         [&] {
             // The rest of the copy stays as in the sample; only the header's ID of the document
             // description now names a block the file does not have.
             const std::string target = copy("missing.Palvoro");
             Testing::Poke(target, Testing::SecondHeaderField(DocumentDescriptionIDOffset), Testing::LE(99999, 4));
             return target;
         }},
        {"a corrupted variable record",
         [&] { return built("record.Palvoro", "dataset 1 cases 1\n var 1 numeric X\n  field 4 u8 77\nend\n"); }},
        {"a damaged template's study", [&] {
             // Both templates are whole here; the damage is four raw bytes in place of the
             // document description's XML.
             TParts parts;
             parts.DocDesc = "section DocDesc hex 00 01 02 03\n";
             return built("docdesc.Palvoro", parts.Source());
         }},
        {"external resources with a use without DEFREF", [&] {
             TParts parts;
             parts.ExternalResources =
                 "section ExternalResources\n<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID=\"G\">"
                 "<ExtRes DEFREF=\"Q\"/></ExtResGroupDef></ExtResGroupDefs><ExtResDefs><ExtResDef DEFID=\"Q\" "
                 "ResID=\"{id:q}\" FileID=\"0\"/></ExtResDefs><ExtResGroup/></ExternalResources>\nend\n";
             return built("resources.Palvoro", parts.Source());
         }},
    };

    ASSERT_TRUE(Form->OpenStudy(FileUtils::TFileName(sample)));
    Form->resize(900, 700);
    Form->show();
    // A variable of the persons dataset in the grid, the documentation page as the other view.
    QTreeWidgetItem* variable = nullptr;
    for (QTreeWidgetItem* item : Items())
        if (variable == nullptr && item->text(0).startsWith("V3 - "))
            variable = item;
    ASSERT_NE(variable, nullptr);
    // Both pointers stay good through all the cases only because a failed opening leaves the tree
    // unbuilt anew.
    for (QTreeWidgetItem* shown : {Items().front(), variable}) {
        Select(shown);
        const auto now = [&] {
            return TShown{Form->Study(),
                          Form->windowTitle().toStdString(),
                          TreeText(),
                          Form->TitleLabel()->text().toStdString(),
                          Form->HTMLView()->toHtml().toStdString(),
                          Form->DataViewDatasetID(),
                          Form->DataView()->Model()->columnCount()};
        };
        // Taken once for each node and not after each case, so a change left behind by one failed
        // opening also fails the cases after it.
        const TShown before = now();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            // Cleared so that the count below covers this one opening.
            Recorder.Log.clear();
            const std::string file = c.Make();
            // Some of it is found only where the templates are read or the tree is built.
            ASSERT_FALSE(Form->OpenStudy(FileUtils::TFileName(file)));
            // Exactly one: the failure is neither silent nor reported twice.
            EXPECT_EQ(Boxes().size(), 1u);
            EXPECT_TRUE(now() == before);
            // The snapshot does not hold which node is current, so that is checked here by its
            // caption.
            EXPECT_EQ(Form->StudyView()->currentItem()->text(0), shown->text(0));
            // Frees the name for the second round, where the same case makes its file again.
            std::filesystem::remove(file);
        }
    }
}

} // namespace
