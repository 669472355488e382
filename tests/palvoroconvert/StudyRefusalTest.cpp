// A study the user may not read, through the tools: the dump and the exports say the system's
// reason, never that another program holds it; one another program holds still says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "fileutils/File.h"
#include "study-builder/StudyWriter.h"
#include "study-dump/StudyDump.h"
#include "study-export/StudyExport.h"
#include "tests/core/AnotherUser.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoroconvert/ShownBoxes.h"

namespace {

// Result stays -1 and Said empty when the arguments do not parse, so a bad argument list fails the
// expectations and is not taken for an exit code.
struct TToolRun {
    int Result = -1;
    std::string Said;
};

TToolRun Export(const std::vector<std::string>& Arguments)
{
    StudyExport::TOptions options;
    if (!StudyExport::ParseOptions(Arguments, options).empty())
        return {};
    std::ostringstream err;
    // Must exist before the run and outlive it. Said gets the error stream first, then each shown
    // box on a line of its own, so one message too many on either channel fails the comparison.
    const Testing::TBoxes boxes;
    TToolRun run;
    run.Result = StudyExport::Run(options, err);
    run.Said = err.str();
    for (const std::string& box : boxes.Shown)
        run.Said += box + "\n";
    return run;
}

TToolRun Dump(const std::string& File)
{
    std::ostringstream out;
    TToolRun run;
    run.Result = StudyDump::DumpStudy(File, out);
    run.Said = out.str();
    return run;
}

} // namespace

TEST(StudyRefusalTest, AStudyTheUserMayNotReadIsSaidUnreadableByTheDumpAndTheExports)
{
    Testing::TScratchFolder folder(Testing::ForAnotherUser);
    // Others need search permission on the folder to reach the study; without it the refusal would
    // come from the folder and not from the file's own mode.
    ASSERT_EQ(::chmod((folder / "").c_str(), 0755), 0);
    const std::string study = folder / "study.Palvoro";
    StudyBuilder::BuildStudy("dataset 1 cases 2\n var 1 numeric X\n  values 1 2\nend\n", study);
    ASSERT_EQ(::chmod(study.c_str(), 0), 0);
    // Built from the C library's text for EACCES, "Permission denied." in the C locale, so the
    // expectations follow the system's wording.
    const std::string reason = std::string(std::strerror(EACCES)) + ".";
    TToolRun dump, ddi, dataset;
    {
        // Root reads a file of mode 0 regardless, hence the other user. The results are declared
        // outside the block so that they are checked after this object is gone.
        const Testing::TFilesAsAnotherUser other;
        dump = Dump(study);
        ddi = Export({study, "--ddi", folder / "out.xml"});
        dataset = Export({study, "--dataset", "1", "--format", "text", folder / "out"});
    }
    EXPECT_EQ(dump.Result, 1);
    EXPECT_EQ(dump.Said, "check STUDY_NOT_FOUND ok\ncheck STUDY_ALREADY_OPEN failed: cannot be read: " + reason +
                             "\nopen STUDY_ALREADY_OPEN\n");
    EXPECT_EQ(ddi.Result, 1);
    EXPECT_EQ(ddi.Said, "The study '" + study + "' cannot be read: " + reason + "\n");
    EXPECT_EQ(dataset.Result, 2);
    EXPECT_EQ(dataset.Said, "The study '" + study + "' cannot be read: " + reason + "\n");

    // Readable but held by another program alone: in use, as before.
    ASSERT_EQ(::chmod(study.c_str(), 0644), 0);
    // Has to stay open until the end of the test: with the mode back at 0644, this unshared handle
    // is what makes the open check fail, now without a reason after it.
    FileUtils::TFile writer(study, FileUtils::TFile::READWRITE, FileUtils::TFile::SHARE_NONE);
    EXPECT_EQ(Dump(study).Said, "check STUDY_NOT_FOUND ok\ncheck STUDY_ALREADY_OPEN failed\nopen STUDY_ALREADY_OPEN\n");
    EXPECT_EQ(Export({study, "--ddi", folder / "out.xml"}).Said,
              "'" + study + "' cannot be opened as a study (it fails the open checks).\n");
}
