// The random-access writers (Stata, the native set) never look their hidden file up again by a
// name another user of the folder can change: a link or another file put at the hidden name
// right after it was made receives nothing, and the export fails instead of writing through it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jovstatexport/ExportStata.h"
#include "jovstatexport/JovstatExportJov.h"
#include "platform/BesideFile.h"
#include "tests/jovstatexport/ExportTesting.h"

namespace {

std::string Folder;
std::string Victim;
std::string Planted; // "link" or "file"
bool Swapped = false;

// At the first step that finds a hidden file of ours in the folder, puts a link to the victim
// (or a file of its own) at that name, as another user of a shared folder could.
void SwapHiddenFile()
{
    if (Swapped)
        return;
    DIR* Listing = ::opendir(Folder.c_str());
    if (Listing == nullptr)
        return;
    std::vector<std::string> Hidden;
    while (const dirent* Entry = ::readdir(Listing)) {
        const std::string Name = Entry->d_name;
        if (Name.size() > 4 && Name[0] == '.' && Name.compare(Name.size() - 4, 4, ".tmp") == 0)
            Hidden.push_back(Folder + "/" + Name);
    }
    ::closedir(Listing);
    for (const std::string& Name : Hidden) {
        struct stat Info;
        if (::lstat(Name.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size != 0)
            continue;
        const std::string Aside = Name + ".aside";
        ASSERT_EQ(::rename(Name.c_str(), Aside.c_str()), 0);
        if (Planted == "link") {
            ASSERT_EQ(::symlink(Victim.c_str(), Name.c_str()), 0);
        } else {
            Testing::WriteWholeFile(Name, "");
        }
        Swapped = true;
        return;
    }
}

struct TWriter {
    const char* Name;
    const char* Target;
    std::function<std::int32_t(const std::string&, Jovstat::TDataset*)> Export;
};

} // namespace

TEST(HiddenFileSwap, NothingPutAtTheHiddenNameReceivesTheExport)
{
    const std::vector<TWriter> Writers = {
        {"Stata 7", "out.dta",
         [](const std::string& Out, Jovstat::TDataset* Dataset) {
             return JovstatExport::EXPORT_STATA7(Out, Dataset, 7, 8, "", "").Export();
         }},
        {"Stata 8", "out.dta",
         [](const std::string& Out, Jovstat::TDataset* Dataset) {
             return JovstatExport::EXPORT_STATA8(Out, Dataset, 8, 8, "", "").Export();
         }},
        {"native set", "out.jsf",
         [](const std::string& Out, Jovstat::TDataset* Dataset) {
             return JovstatExport::EXPORT_JOV(Out, Dataset, 0, "", "", 9600).Export();
         }},
    };
    for (const TWriter& Writer : Writers) {
        for (const char* Kind : {"link", "file"}) {
            SCOPED_TRACE(std::string(Writer.Name) + ", a " + Kind + " at the hidden name");
            Testing::TExportFixture Fixture;
            Folder = Fixture.Folder / "";
            Folder.pop_back();
            Victim = Fixture.Folder / "victim.txt";
            Testing::WriteWholeFile(Victim, "the user's own file");
            Planted = Kind;
            Swapped = false;
            platform::SetStepHook(SwapHiddenFile);
            const std::int32_t Result = Writer.Export(Fixture.Folder / Writer.Target, &Fixture.Dataset);
            platform::SetStepHook(nullptr);
            ASSERT_TRUE(Swapped);
            EXPECT_NE(Result, 0);
            const std::string Now = Testing::ReadWholeFile(Victim);
            EXPECT_TRUE(Now == "the user's own file") << "the user's file now holds " << Now.size() << " bytes";
            EXPECT_FALSE(std::filesystem::exists(Fixture.Folder / Writer.Target));
        }
    }
}
