#include "platform/OpenableLink.h"

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/AsciiCase.h"
#include "platform/impl/PercentDecoding.h"

namespace platform {

namespace {

// Types the desktop runs, installs or follows rather than shows, each with every type derived
// from it: programs and scripts (application/x-executable is the parent of the script types),
// launchers, Windows programs and shortcuts, packages and bundles.
constexpr std::array LauncherTypes = {
    "application/x-executable",      "application/x-sharedlib",
    "application/x-desktop",         "application/x-ms-dos-executable",
    "application/x-msi",             "application/x-ms-shortcut",
    "application/x-mswinurl",        "application/x-java-archive",
    "application/x-java",            "application/x-java-jnlp-file",
    "application/x-python-bytecode", "text/x-ms-regedit",
    "text/vbscript",                 "application/vnd.flatpak",
    "application/vnd.flatpak.ref",   "application/vnd.flatpak.repo",
    "application/vnd.snap",          "application/vnd.debian.binary-package",
    "application/x-rpm",             "application/vnd.appimage",
    "application/x-iso9660-appimage",
};

// The same files by their last extension (any letter case), for a type database that lacks one.
constexpr std::array LauncherExtensions = {
    "desktop", "kdelnk", "directory", "sh",   "bash",     "csh",     "ksh",        "zsh",         "fish",
    "command", "run",    "bin",       "exe",  "com",      "bat",     "cmd",        "msi",         "lnk",
    "scr",     "pif",    "url",       "jar",  "jnlp",     "class",   "py",         "pyc",         "pyo",
    "pl",      "rb",     "lua",       "awk",  "vbs",      "vbe",     "wsf",        "ps1",         "reg",
    "so",      "snap",   "deb",       "rpm",  "appimage", "flatpak", "flatpakref", "flatpakrepo",
};

// How much of a file the content check reads (the type database looks no further).
constexpr std::size_t SniffSize = 16384;

// Mail programs attach, without asking, the file that an "attach" or "attachment" header names.
// Every header is looked at as any reader might split it ("&", ";" or a further "?"), after
// decoding as often as an opener might; a name with "attach" in it refuses the address.
bool NamesNoFile(const std::string& Address)
{
    const std::size_t query = Address.find('?');
    if (query == std::string::npos)
        return true;
    std::string headers = Address.substr(query + 1);
    for (int round = 0; round < 4; ++round) {
        std::string decoded = impl::PercentDecoded(headers);
        if (decoded == headers)
            break;
        headers = std::move(decoded);
    }
    headers = AsciiLowered(headers);
    std::size_t start = 0;
    while (start <= headers.size()) {
        const std::size_t end = std::min(headers.find_first_of("&;?", start), headers.size());
        const std::string field = headers.substr(start, end - start);
        if (field.substr(0, field.find('=')).find("attach") != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

bool IsWebOrMailAddress(const std::string& Target)
{
    const std::size_t colon = Target.find(':');
    if (colon == std::string::npos || colon + 1 >= Target.size())
        return false;
    const std::string scheme = AsciiLowered(Target.substr(0, colon));
    if (scheme == "mailto")
        return NamesNoFile(Target.substr(colon + 1));
    return scheme == "http" || scheme == "https";
}

bool HasLauncherExtension(const std::string& Name)
{
    const std::size_t slash = Name.rfind('/');
    const std::size_t dot = Name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string extension = AsciiLowered(Name.substr(dot + 1));
    return std::find(LauncherExtensions.begin(), LauncherExtensions.end(), std::string_view(extension)) !=
           LauncherExtensions.end();
}

const QMimeDatabase& Types()
{
    static const QMimeDatabase types;
    return types;
}

bool IsLauncherType(const QMimeType& Type)
{
    return std::any_of(LauncherTypes.begin(), LauncherTypes.end(),
                       [&](const char* Launcher) { return Type.inherits(QString::fromLatin1(Launcher)); });
}

// Scripts, programs and launchers by their first bytes, whatever the type database says: a file
// that starts "#!" (which a desktop may run), an ELF or DOS program, a desktop entry.
bool LooksLikeLauncher(const QByteArray& Head)
{
    return Head.startsWith("#!") || Head.startsWith("\x7F" "ELF") || Head.startsWith("MZ") ||
           Head.left(64).contains("[Desktop Entry]") || Head.startsWith("[Desktop Action") ||
           Head.startsWith("[KDE Desktop Entry]");
}

bool IsLauncherName(const std::string& Name)
{
    if (HasLauncherExtension(Name))
        return true;
    const QString name = QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
    return IsLauncherType(Types().mimeTypeForFile(name, QMimeDatabase::MatchExtension));
}

// An absolute name of a regular file, after links, with no execute bit, that the desktop would
// show rather than run: neither its name, nor the name a link leads to, nor its first bytes are
// those of a program, script or launcher.
bool IsPlainDocument(const std::string& Target)
{
    if (Target.empty() || Target.front() != '/' || Target.find('\0') != std::string::npos)
        return false;
    // O_NONBLOCK: a FIFO put in the file's place after a check must not hold the program up.
    const int fd = ::open(Target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    QByteArray head;
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                   (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
    if (regular) {
        head.resize(static_cast<qsizetype>(SniffSize));
        ssize_t n = 0;
        do
            n = ::read(fd, head.data(), SniffSize);
        while (n < 0 && errno == EINTR);
        head.resize(n > 0 ? static_cast<qsizetype>(n) : 0);
    }
    ::close(fd);
    if (!regular || IsLauncherName(Target) || LooksLikeLauncher(head))
        return false;
    if (IsLauncherType(Types().mimeTypeForData(head)))
        return false;
    char resolved[PATH_MAX];
    return ::realpath(Target.c_str(), resolved) != nullptr && !IsLauncherName(resolved);
}

} // namespace

bool IsOpenableLink(const std::string& Target)
{
    return IsWebOrMailAddress(Target) || IsPlainDocument(Target);
}

} // namespace platform
