/*
 * Reads and stores the program's settings, holds its arguments and start-up flag for the life of
 * the process, and turns arguments into names of existing files. The savers here all write through
 * StoreSettings, which turns a registry error into a warning, while the loaders open a registry
 * object of their own and fall back to a default. SetArguments has to run before the overloads
 * without parameters, which otherwise work on an empty list.
 */
#include "ombrix/Settings.h"

#include <QtGlobal>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "fileutils/FileUtils.h"
#include "platform/AsciiCase.h"
#include "platform/Registry.h"

namespace Ombrix {

namespace {

std::string Upper(const std::string& Text) { return platform::AsciiUppered(Text); }

// ProgramKey already ends in a backslash, so Sub is appended without one.
void OpenProgramKey(platform::Registry& Registry, const std::string& Sub)
{
    Registry.OpenKey(std::string("\\") + ProgramKey + Sub, true);
}

std::vector<std::string>& Arguments()
{
    // Being local to the function, the list is built on first use, whatever the order in which
    // other static objects are initialized.
    static std::vector<std::string> arguments;
    return arguments;
}

// Starts as true, so code that asks before the first SetMainFormInitializing call already sees the
// start-up state.
bool GInitializing = true;

// The one entry of Folder named Name, by exact name, else by its only ASCII case-insensitive
// match; empty for none or several.
std::string LookUp(const std::filesystem::path& Folder, const std::string& Name)
{
    std::error_code error;
    if (std::filesystem::exists(Folder / Name, error))
        return Name;
    // With "Data" and "data" both present, "data" was settled above, but "DATA" matches twice and
    // gives an empty result. A folder that cannot be read ends the loop through error instead of
    // throwing.
    std::string found;
    int matches = 0;
    for (std::filesystem::directory_iterator it(Folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (Upper(entry) == Upper(Name)) {
            found = entry;
            ++matches;
        }
    }
    return matches == 1 ? found : std::string();
}

} // namespace

bool StoreSettings(const char* What, const std::function<void(platform::Registry&)>& Change)
{
    platform::Registry registry;
    // Only registry errors become a warning and false; any other exception thrown by Change is not
    // caught here.
    try {
        registry.Update([&] { Change(registry); });
        return true;
    } catch (const platform::ERegistryError& error) {
        qWarning("%s was not saved: %s", What, error.what());
        return false;
    }
}

std::string LoadActiveLang(const std::vector<std::string>& Languages)
{
    PALVORO_TRACE("LoadActiveLang");
    platform::Registry registry;
    OpenProgramKey(registry, "");
    if (const std::optional<std::string> stored = registry.ReadString("Language"))
        for (const std::string& code : Languages)
            if (Upper(code) == Upper(*stored))
                return *stored;
    // Databases without EN would make "EN" a language no database can show.
    for (const std::string& code : Languages)
        if (Upper(code) == "EN")
            return "EN";
    // Reached only when "EN" is not offered: a stored "FR" with "DE" and "NL" offered gives "DE".
    // The empty test must come first, as front() on an empty vector is undefined.
    return Languages.empty() ? std::string("EN") : Languages.front();
}

void SaveActiveLang(const std::string& Lang)
{
    PALVORO_TRACE("SaveActiveLang");
    StoreSettings("The language", [&](platform::Registry& Registry) {
        OpenProgramKey(Registry, "");
        Registry.WriteString("Language", Lang);
    });
}

std::string LoadInitialDir(const std::string& Purpose)
{
    PALVORO_TRACE("LoadInitialDirDialog");
    platform::Registry registry;
    OpenProgramKey(registry, LastDirKey);
    if (const std::optional<std::string> folder = registry.ReadString(Purpose)) {
        std::error_code error;
        // With the error argument, a folder that cannot be reached counts as missing instead of
        // throwing. The stored value is left alone, so it serves again once the folder is back.
        if (!folder->empty() && std::filesystem::is_directory(*folder, error))
            return *folder;
    }
    return FileUtils::GetProgramFolder().GetFullName();
}

void SaveInitialDir(const std::string& Purpose, const std::string& Folder)
{
    PALVORO_TRACE("SaveInitialDirDialog");
    StoreSettings("The last folder", [&](platform::Registry& Registry) {
        OpenProgramKey(Registry, LastDirKey);
        Registry.WriteString(Purpose, Folder);
    });
}

void SaveInitialDir(const std::string& FileType, const std::string& Purpose, const std::string& Folder)
{
    PALVORO_TRACE("SaveInitialDirDialog");
    // Both values go into one store, so the folder and its file type cannot part: purpose "Export"
    // writes "Last FileType Export" and "Export".
    StoreSettings("The last folder and file type", [&](platform::Registry& Registry) {
        OpenProgramKey(Registry, LastDirKey);
        Registry.WriteString("Last FileType " + Purpose, FileType);
        Registry.WriteString(Purpose, Folder);
    });
}

void SetArguments(std::vector<std::string> Values) { Arguments() = std::move(Values); }
// The reference is to the live list, so a later SetArguments changes what its holder sees.
const std::vector<std::string>& GetArguments() { return Arguments(); }

bool ShowSplashScreen(const std::vector<std::string>& Values)
{
    // The whole argument must match: "/ns" hides the splash screen, "/nsx" does not, and an empty
    // list shows it.
    return std::none_of(Values.begin(), Values.end(), [](const std::string& a) { return Upper(a) == "/NS"; });
}

bool ShowSplashScreen() { return ShowSplashScreen(Arguments()); }

bool TFileNameLess::operator()(const FileUtils::TFileName& Left, const FileUtils::TFileName& Right) const
{
    // Names that differ only in ASCII case are equivalent here, so a set keeps the one inserted
    // first.
    return Upper(Left.GetFullName()) < Upper(Right.GetFullName());
}

TFileNameSet GetFileParameters(const std::vector<std::string>& Values, const std::string& CurrentFolder)
{
    TFileNameSet result;
    for (const std::string& argument : Values) {
        // An empty argument would otherwise resolve to CurrentFolder itself.
        if (argument.empty() || argument.find('\0') != std::string::npos)
            continue;
        std::filesystem::path full = std::filesystem::path(argument);
        if (full.is_relative())
            full = std::filesystem::path(CurrentFolder) / full;
        // Resolves ".." in the text, before any lookup on disk: "../x/a.dat" from "/home/u"
        // becomes "/home/x/a.dat".
        full = full.lexically_normal();
        std::filesystem::path found = "/";
        bool ok = true;
        // Each component is looked up in the folder found so far, whose spelling is already the
        // disk's. A trailing slash yields an empty last part; unless skipped, it would make LookUp
        // return empty and drop the argument.
        for (const std::filesystem::path& part : full.relative_path()) {
            if (part.empty())
                continue;
            const std::string name = LookUp(found, part.string());
            if (name.empty()) {
                ok = false;
                break;
            }
            found /= name;
        }
        // Options end here too: "/NS" is taken as a path from the root and dropped unless such an
        // entry exists.
        if (!ok)
            continue;
        try {
            result.insert(FileUtils::TFileName(found.string()));
        } catch (const std::exception&) {
            // A name the file-name rules refuse names nothing the program could open.
        }
    }
    return result;
}

TFileNameSet GetFileParameters()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // Without a current folder, relative arguments are resolved from the root; absolute ones are
    // unaffected.
    return GetFileParameters(Arguments(), error ? std::string("/") : current.string());
}

FileUtils::TFileName GetTempFolder()
{
    try {
        std::string folder;
        // The first variable with a non-empty value wins, so an empty "TMPDIR" lets "TMP" decide.
        for (const char* name : {"TMPDIR", "TMP", "TEMP"})
            if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') {
                folder = value;
                break;
            }
        if (folder.empty())
            folder = FileUtils::GetOSTempDir().GetFullName();
        // A relative value is fixed against the current folder now, so a later change of folder
        // cannot move it. This call can throw, which ends in the empty name below.
        std::filesystem::path absolute = std::filesystem::absolute(folder).lexically_normal();
        FileUtils::TFileName result;
        result.SetPath(absolute.string());
        return result;
    } catch (const std::exception&) {
        return FileUtils::TFileName();
    }
}

bool IsMainFormInitializing() { return GInitializing; }
void SetMainFormInitializing(bool Value) { GInitializing = Value; }

} // namespace Ombrix
