// Exports refused before any file is made, through the export driver the browser runs and through
// study-export: a dataset that lost its variable index, a dataset without variables, a
// fixed-column export of variables without their columns, a target that is a folder, and a
// target that is the study itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "metaexport/DDIDocGenerator.h"
#include "metaexport/DublinCoreExport.h"
#include "palvoro/container/Study.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoroconvert/DatasetIO.h"
#include "study-export/DatasetExport.h"
#include "tests/core/RunTool.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/palvoroconvert/ShownBoxes.h"

namespace {

using ConversionTesting::TStudyFixture;
using Testing::Quoted;

bool IsEmpty(const Testing::TScratchFolder& Folder) { return std::filesystem::is_empty(Folder / ""); }

std::string Tool(const std::string& Study, const std::string& Arguments)
{
    return std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(Study) + " " + Arguments;
}

// The sample with its persons' variable index and extended information gone: the study opens
// with that dataset empty, and study-dump shows it so; every export of it, and the codebook, is
// refused with the reason before any file is made; the other dataset exports as before.
TEST(RefusedExportTest, ADatasetThatLostItsVariableIndexIsRefusedAloneByEveryExport)
{
    Testing::TScratchFolder folder;
    const std::string study = folder / "damaged.Palvoro";
    const int count = Testing::CopyWithoutVariableIndex(PALVORO_DEMO_STUDY, study);
    ASSERT_GT(count, 0);
    const std::string reason = "The dataset with ID=1 counts " + std::to_string(count) +
                               " variables, but has no variable index block (block ID 0).";

    const Testing::TRun dump = Testing::RunTool(std::string(PALVORO_STUDY_DUMP) + " " + Quoted(study));
    EXPECT_EQ(dump.ExitCode, 0) << dump.Output;
    EXPECT_NE(dump.Output.find("open OK\n"), std::string::npos) << dump.Output;
    EXPECT_NE(dump.Output.find("\nlost dataset=0 vars=" + std::to_string(count) + " index=0\n"), std::string::npos)
        << dump.Output;
    EXPECT_EQ(dump.Output.find("var dataset=0 "), std::string::npos) << dump.Output;
    EXPECT_NE(dump.Output.find("var dataset=1 "), std::string::npos) << dump.Output;

    const Testing::TScratchFolder out;
    const struct {
        const char* Name;
        std::string Arguments;
        std::string Output;
    } cases[] = {
        {"DDI", "--ddi " + Quoted(out / "codebook.xml"), reason + "\n"},
        {"conversion", "--dataset 1 --convert " + Quoted(out / "data.Jovstat"), "Export failed. " + reason + "\n"},
        {"sav", "--dataset 1 --format sav " + Quoted(out / "data"), "Error: Export\nExport failed. " + reason + "\n"},
        {"text", "--dataset 1 --format text " + Quoted(out / "data"), "Error: Export\nExport failed. " + reason + "\n"},
        {"sps", "--dataset 1 --format sps " + Quoted(out / "data"), "Error: Export\nExport failed. " + reason + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Testing::TRun run = Testing::RunTool(Tool(study, c.Arguments));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output, c.Output);
        EXPECT_TRUE(IsEmpty(out));
    }

    // The other dataset's files are those of the intact sample (written at the same names, which
    // the command file names).
    const Testing::TScratchFolder target;
    for (const char* format : {"text", "sps", "jsf"}) {
        SCOPED_TRACE(format);
        std::map<std::string, std::string> files[2];
        for (int damaged = 0; damaged < 2; ++damaged) {
            const Testing::TRun run = Testing::RunTool(Tool(damaged ? study : std::string(PALVORO_DEMO_STUDY),
                                                            std::string("--dataset 2 --format ") + format + " " +
                                                                Quoted(target / "d")));
            EXPECT_EQ(run.ExitCode, 0) << run.Output;
            for (const auto& entry : std::filesystem::directory_iterator(target / ""))
                files[damaged][entry.path().filename().string()] = Testing::ReadWholeFile(entry.path().string());
            for (const auto& [name, bytes] : files[damaged])
                std::filesystem::remove(target / name);
        }
        EXPECT_FALSE(files[0].empty());
        EXPECT_TRUE(files[1] == files[0]);
    }
}

// Each writer failed on it in its own words ("Internal error in program", "General error") or
// wrote lines without a value; now one message for every format, and no file.
TEST(RefusedExportTest, ADatasetWithoutVariablesIsOneMessageForEveryFormat)
{
    TStudyFixture study("dataset 1 cases 3\nend\n");
    const std::string message = "Export failed. The dataset has no variables to export.";
    for (const StudyExport::TDataFormatRow& row : StudyExport::DataFormats()) {
        SCOPED_TRACE(row.Name);
        Testing::TScratchFolder out;
        Testing::TScratchFolder temp;
        {
            Testing::TBoxes boxes;
            // The format's run as its entry point makes it.
            EXPECT_FALSE(DatasetIO::RunExport(study.Study(), 1, FileUtils::TFileName(out / "data"),
                                              FileUtils::TFileName(temp / "x"), row.Format()));
            EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Export: " + message});
        }
        const Testing::TRun run = Testing::RunTool(Tool(study.Folder() / "study.Palvoro",
                                                        std::string("--dataset 1 --format ") + row.Name + " --temp " +
                                                            Quoted(temp / "") + " " + Quoted(out / "data")));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output, "Error: Export\n" + message + "\n");
        EXPECT_TRUE(IsEmpty(out));
        EXPECT_TRUE(IsEmpty(temp));
    }
}

// The browser's column check before a fixed-column export, with its warning and each variable's
// name after its number.
TEST(RefusedExportTest, TheToolRefusesFixedColumnsTheBrowserRefuses)
{
    const auto var = [](int ID, const std::string& Kind, const std::string& Name, int Start, int Width) {
        std::string text = "var " + std::to_string(ID) + " " + Kind + " " + Name + "\n";
        if (Start != 0)
            text += " field 145 i32 " + std::to_string(Start) + "\n";
        if (Width != 0)
            text += " field 149 i32 " + std::to_string(Width) + "\n";
        return text;
    };
    const struct {
        const char* Name;
        std::string Variables;
        const char* Warning;
    } cases[] = {
        {"no width", var(1, "numeric", "a", 1, 2) + var(2, "numeric", "b", 3, 0),
         "Missing width\nVariable 2 (b) has no width."},
        {"a date not 10 wide", var(1, "date", "d", 1, 8), "Wrong width\nVariable 1 (d) is a date; its width must be 10."},
        {"no start column", var(1, "numeric", "a", 0, 2), "Missing start column\nVariable 1 (a) has no start column."},
        {"one start column twice", var(1, "numeric", "a", 4, 2) + var(2, "numeric", "b", 4, 1),
         "Same start column\nVariable 1 (a) and variable 2 (b) both start in column 4."},
        {"overlapping", var(1, "numeric", "a", 1, 3) + var(2, "numeric", "b", 3, 1),
         "Overlapping variables\nVariable 2 (b) starts before variable 1 (a) ends."},
    };
    for (const auto& c : cases) {
        TStudyFixture study("dataset 1 cases 0\n" + c.Variables + "end\n");
        for (const char* format : {"fixed", "sps", "sas"}) {
            SCOPED_TRACE(std::string(c.Name) + ", " + format);
            Testing::TScratchFolder out;
            const Testing::TRun run = Testing::RunTool(Tool(study.Folder() / "study.Palvoro",
                                                            std::string("--dataset 1 --format ") + format + " " +
                                                                Quoted(out / "data")));
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Output, std::string("Warning: ") + c.Warning + "\n");
            EXPECT_TRUE(IsEmpty(out));
        }
    }
}

// A folder at the data file's name, or at a file written beside it, is said to be one, with
// --replace too, and is left as it was.
TEST(RefusedExportTest, ATargetThatIsAFolderIsSaidToBeOne)
{
    TStudyFixture study("dataset 1 cases 2\nvar 1 numeric N\n field 145 i32 1\n field 149 i32 1\n values 1 2\nend\n");
    const struct {
        const char* Format;
        const char* Folder;
        bool (*EntryPoint)(Palvoro::TStudy&, int, FileUtils::TFileName, const FileUtils::TFileName&);
    } cases[] = {
        {"sav", "data.sav", &DatasetIO::ExportSPSS},
        {"text", "data.txt", &DatasetIO::ExportDelimitedText},
        {"sps", "data.sps", nullptr},
        {"stata8", "data.missRecode", nullptr},
        {"jsf", "data.dkm", nullptr},
    };
    for (const auto& c : cases) {
        for (const char* replace : {"", "--replace "}) {
            SCOPED_TRACE(std::string(c.Format) + " " + replace);
            Testing::TScratchFolder out;
            Testing::TScratchFolder temp;
            const std::string folder = out / c.Folder;
            std::filesystem::create_directory(folder);
            const std::string message = "Export failed. " + folder + " is a folder, not a file.";
            if (c.EntryPoint != nullptr) {
                Testing::TBoxes boxes;
                EXPECT_FALSE(c.EntryPoint(study.Study(), 1, FileUtils::TFileName(out / "data"),
                                          FileUtils::TFileName(temp / "x")));
                EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Export: " + message});
            }
            const Testing::TRun run = Testing::RunTool(Tool(study.Folder() / "study.Palvoro",
                                                            std::string("--dataset 1 --format ") + c.Format + " " +
                                                                replace + "--temp " + Quoted(temp / "") + " " +
                                                                Quoted(out / "data")));
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Output, "Error: Export\n" + message + "\n");
            EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(out / ""), {}),
                      std::vector<std::filesystem::path>{folder});
            EXPECT_TRUE(std::filesystem::is_empty(folder));
            EXPECT_TRUE(IsEmpty(temp));
        }
    }
    // The other exports of the tool say so too.
    Testing::TScratchFolder out;
    std::filesystem::create_directory(out / "codebook.xml");
    for (const std::string& mode : {std::string("--ddi "), std::string("--dataset 1 --convert ")}) {
        const Testing::TRun run =
            Testing::RunTool(Tool(study.Folder() / "study.Palvoro", "--replace " + mode + Quoted(out / "codebook.xml")));
        EXPECT_EQ(run.ExitCode, 1) << mode;
        EXPECT_EQ(run.Output, "The file '" + (out / "codebook.xml") + "' is a folder, not a file.\n") << mode;
    }
}

// An output that is the study being read, by its own name, through a link or as a second hard
// link of it, is refused before anything is written by every entry point: the library's dataset
// exports (for the data file and for each file written beside it), the codebook and both Dublin
// Core exports, and every mode of the tool with --replace. The study stays byte for byte, the
// name stays what it was, and nothing is left beside it or in the temporary folder.
TEST(RefusedExportTest, AnOutputThatIsTheStudyItselfIsRefusedByEveryEntryPoint)
{
    const std::string original = Testing::ReadWholeFile(PALVORO_DEMO_STUDY);
    enum TName { SAME, SYMLINK, HARD_LINK };
    // What a library entry point said when it refused: its box or its error; empty when it wrote.
    using TLibrary = std::function<std::string(Palvoro::TStudy&, const std::string& Output, const FileUtils::TFileName& Temp)>;
    const auto dataset = [](auto Entry) {
        return TLibrary([Entry](Palvoro::TStudy& Study, const std::string& Output, const FileUtils::TFileName& Temp) {
            Testing::TBoxes boxes;
            if (Entry(Study, 1, FileUtils::TFileName(Output), Temp))
                return std::string();
            return boxes.Shown.size() == 1 ? boxes.Shown[0] : "boxes: " + std::to_string(boxes.Shown.size());
        });
    };
    const auto meta = [](void (*Write)(Palvoro::TStudy&, const FileUtils::TFileName&)) {
        return TLibrary([Write](Palvoro::TStudy& Study, const std::string& Output, const FileUtils::TFileName&) {
            try {
                Write(Study, FileUtils::TFileName(Output));
            } catch (const DDI::EMetaExportError& error) {
                return std::string(error.what());
            }
            return std::string();
        });
    };
    const struct {
        const char* Name;
        // The file the study is met as, in the output folder; the library's output or the tool's.
        std::string Target;
        TLibrary Library;
        std::string Tool;
    } cases[] = {
        {"sav", "data.sav", dataset(&DatasetIO::ExportSPSS), "--dataset 1 --format sav"},
        {"sps beside", "data.sps", dataset(&DatasetIO::ExportSPSSSyntax), "--dataset 1 --format sps"},
        {"native set beside", "data.ind", dataset(&DatasetIO::ExportJsf96), "--dataset 1 --format jsf"},
        {"codebook", "data.xml",
         meta([](Palvoro::TStudy& Study, const FileUtils::TFileName& Output) {
             DDI::GenerateDDIDoc(Study, "Jovstat", DDI::TParams(), Output);
         }),
         "--ddi"},
        {"Dublin Core", "data.rdf",
         meta([](Palvoro::TStudy& Study, const FileUtils::TFileName& Output) {
             DublinCore::ExportDublinCore(static_cast<const Palvoro::TStudy&>(Study), Output);
         }),
         "--dc"},
        {"one resource's Dublin Core", "data.rdf",
         meta([](Palvoro::TStudy& Study, const FileUtils::TFileName& Output) {
             DublinCore::ExportDublinCore(*Study.GetExternalResources().GetImpl()->GetExtResDef(0), Output);
         }),
         "--resource 0 --dc"},
        {"conversion", "data.Jovstat", nullptr, "--dataset 1 --convert"},
    };
    for (const auto& c : cases) {
        for (const TName name : {SAME, SYMLINK, HARD_LINK}) {
            // The tool first, then the library, each over a study of its own.
            for (const bool library : {false, true}) {
                if (library && !c.Library)
                    continue;
                SCOPED_TRACE(std::string(c.Name) + (library ? ", library" : ", tool") +
                             (name == SAME ? ", same name" : name == SYMLINK ? ", link" : ", hard link"));
                Testing::TScratchFolder folder;
                Testing::TScratchFolder temp;
                const std::string target = folder / c.Target;
                const std::string study = name == SAME ? target : folder / "study.Palvoro";
                std::filesystem::copy_file(PALVORO_DEMO_STUDY, study);
                if (name == SYMLINK)
                    std::filesystem::create_symlink(study, target);
                else if (name == HARD_LINK)
                    std::filesystem::create_hard_link(study, target);
                const std::string refusal = "The file \"" + target +
                                            "\" is the study being exported; an export cannot replace the study it reads.";
                // A dataset export names its data file: the output without its extension.
                const std::string output = c.Tool.find("--format") != std::string::npos ? folder / "data" : target;
                if (library) {
                    Palvoro::TStudy opened(FileUtils::TFileName(study), true);
                    const std::string said = c.Library(opened, output, FileUtils::TFileName(temp / "x"));
                    EXPECT_NE(said.find(refusal), std::string::npos) << said;
                } else {
                    const std::string tempOption = output != target ? "--temp " + Quoted(temp / "") + " " : std::string();
                    const Testing::TRun run =
                        Testing::RunTool(Tool(study, "--replace " + tempOption + c.Tool + " " + Quoted(output)));
                    EXPECT_EQ(run.ExitCode, 1) << run.Output;
                    EXPECT_NE(run.Output.find(refusal + "\n"), std::string::npos) << run.Output;
                }
                EXPECT_TRUE(Testing::ReadWholeFile(study) == original);
                EXPECT_EQ(std::filesystem::is_symlink(target), name == SYMLINK);
                EXPECT_EQ(std::filesystem::hard_link_count(study), name == HARD_LINK ? 2u : 1u);
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / ""), {}), name == SAME ? 1 : 2);
                EXPECT_TRUE(IsEmpty(temp));
            }
        }
    }
}

} // namespace
