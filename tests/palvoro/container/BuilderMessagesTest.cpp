// What the study builder says when it cannot write its study, and of a source it refuses: what
// happened, in the system's words where the system gave a reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "study-builder/FolderBuilder.h"
#include "study-builder/StudySource.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/platform/OpenSeam.h"

namespace Testing::Seams {

// The creation of a file beside its target (an openat of a name ending in Suffix) failing with
// Error, the Failing-th such call; every other call goes to the system.
inline TFailingOpen FailingOpenAt;

} // namespace Testing::Seams

extern "C" int openat(int Folder, const char* Path, int Flags, ...)
{
    mode_t Mode = 0;
    if ((Flags & O_CREAT) != 0 || (Flags & O_TMPFILE) == O_TMPFILE) {
        va_list Arguments;
        va_start(Arguments, Flags);
        Mode = static_cast<mode_t>(va_arg(Arguments, int));
        va_end(Arguments);
    }
    Testing::Seams::TFailingOpen& F = Testing::Seams::FailingOpenAt;
    const std::size_t Size = std::strlen(Path);
    if (F.Failing != 0 && Size >= F.Suffix.size() &&
        F.Suffix.compare(0, std::string::npos, Path + Size - F.Suffix.size()) == 0 && ++F.Calls == F.Failing) {
        errno = F.Error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, Folder, Path, Flags, Mode));
}

namespace {

const char* const Source = "dataset 1 cases 2\n  var 1 numeric X\n    values 1 2\nend\n";

// The builder's refusal of Source into Output, "built" when it builds.
std::string BuildMessage(const std::string& Output)
{
    try {
        StudyBuilder::BuildStudy(Source, Output);
    } catch (const StudyBuilder::EStudySourceError& error) {
        return error.what();
    }
    return "built";
}

// The output's folder and its hidden file failing to open with each error the disk gives: the
// message says which of the two failed, and the system's reason; nothing is left behind.
TEST(BuilderMessagesTest, AnOutputThatCannotBeMadeIsRefusedWithTheSystemsReason)
{
    Testing::TScratchFolder folder;
    const std::string output = folder / "study.Palvoro";
    for (const int error : {EIO, ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT}) {
        const std::string reason = std::string(" (") + std::strerror(error) + ")";
        {
            SCOPED_TRACE(std::string("the folder's open: ") + std::strerror(error));
            const Testing::Seams::TFailOpen fail(folder / "", 1, error);
            EXPECT_EQ(BuildMessage(output), output + (error == ENOENT ? ": its folder does not exist"
                                                                      : ": its folder cannot be opened" + reason));
            EXPECT_EQ(fail.Calls(), 1);
        }
        {
            SCOPED_TRACE(std::string("the hidden file's open: ") + std::strerror(error));
            Testing::Seams::FailingOpenAt = {".tmp", 1, error, 0};
            EXPECT_EQ(BuildMessage(output), output + ": it cannot be written" + reason);
            EXPECT_EQ(Testing::Seams::FailingOpenAt.Calls, 1);
            Testing::Seams::FailingOpenAt = {};
        }
        EXPECT_EQ(Testing::Listing(folder / ""), std::vector<std::string>{});
    }
    EXPECT_EQ(BuildMessage(output), "built");
}

} // namespace
