#pragma once
// The program's settings in the registry, its command line and its folders.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fileutils/FileName.h"

namespace platform {
class Registry;
}

namespace Ombrix {

// The program's key, as the globals module's registry key holds it.
inline constexpr const char* ProgramKey = "Software\\Palvoro\\Ombrix\\";
inline constexpr const char* LastDirKey = "Last Dir";
inline constexpr const char* FileHistoryKey = "File History";
inline constexpr const char* HistoryPrefix = "H";
inline constexpr const char* ReopenShortCut = "Ctrl+L";
inline constexpr const char* ReopenListChangedName = "PALVORO_FENNOR_REOPEN_LIST_CHANGED";
inline constexpr int MinimumScreenWidth = 550;
inline constexpr int MinimumScreenHeight = 333;

// Stores one change of the program's settings (Change writes it through the registry object it
// is given) as one replace of the registry, so that other copies see all of it or none. A store
// that fails, on a full disk or past a file-size limit, leaves the registry as it was, is
// reported on the standard error with What, and the program goes on without it, as it does when
// a window's state cannot be saved. False then.
bool StoreSettings(const char* What, const std::function<void(platform::Registry&)>& Change);

// The interface language: the stored "Language" when one of Languages equals it (ASCII case
// ignored), as stored; otherwise "EN" when offered (or nothing is), else the first of Languages.
std::string LoadActiveLang(const std::vector<std::string>& Languages);
void SaveActiveLang(const std::string& Lang);

// The folder a dialog of this purpose starts in: the remembered one while it exists, else the
// program's folder.
std::string LoadInitialDir(const std::string& Purpose);
// Remembers Folder for the purpose; with FileType also "Last FileType " + purpose.
void SaveInitialDir(const std::string& Purpose, const std::string& Folder);
void SaveInitialDir(const std::string& FileType, const std::string& Purpose, const std::string& Folder);

// The command line as the program sees it: the arguments after the program's own path.
void SetArguments(std::vector<std::string> Arguments);
const std::vector<std::string>& GetArguments();

// False when any argument equals "/NS" (ASCII case ignored).
bool ShowSplashScreen(const std::vector<std::string>& Arguments);
bool ShowSplashScreen();

// The arguments that name existing files or folders, made absolute against CurrentFolder, each
// component spelt as on disk (exact, else its one case-insensitive match; several: skipped),
// ordered by full name without letter case, each name once.
struct TFileNameLess {
    bool operator()(const FileUtils::TFileName& Left, const FileUtils::TFileName& Right) const;
};
using TFileNameSet = std::set<FileUtils::TFileName, TFileNameLess>;
TFileNameSet GetFileParameters(const std::vector<std::string>& Arguments, const std::string& CurrentFolder);
TFileNameSet GetFileParameters();

// The folder for temporary files: "TMPDIR", "TMP", "TEMP", else the system's, made absolute,
// as a file name with a folder part only; empty when that fails.
FileUtils::TFileName GetTempFolder();

// True from the start of the process until the main window's Initialize.
bool IsMainFormInitializing();
void SetMainFormInitializing(bool Value);

} // namespace Ombrix
