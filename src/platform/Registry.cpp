#include "platform/Registry.h"

#include "platform/AsciiCase.h"
#include "platform/impl/Folders.h"
#include "platform/PrivateFolder.h"
#include "platform/impl/PercentDecoding.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// The file layout: one section per key, named by its path; one line per value,
// "Name=dword:<decimal>" or "Name=sz:<text>". Bytes that an INI reader would take for syntax are
// written as %XX, so any plain INI parser reads the file back.
constexpr const char* IntegerTag = "dword:";
constexpr const char* StringTag = "sz:";
// The value without a name (the key's default value).
constexpr const char* DefaultValueName = "@";
// The longest line read or written. What the program keeps (form state, folders, file names, a
// line edit's text of at most 32767 characters) takes a small part of it; a longer line is
// damage and is skipped, so that a damaged file cannot hold the start up.
constexpr std::size_t MaxLineBytes = 1 << 20;

std::string Fold(const std::string& Name)
{
    return QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size())).toCaseFolded().toStdString();
}

std::string Escape(const std::string& Text, const char* Special)
{
    static const char* Hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        const bool edgeBlank = (c == ' ') && (i == 0 || i + 1 == Text.size());
        if (c < 0x20 || c == 0x7F || c == '%' || edgeBlank || std::strchr(Special, c) != nullptr) {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<std::string> Segments(const std::string& Path)
{
    std::vector<std::string> segments;
    std::string segment;
    for (char c : Path) {
        if (c == '\\') {
            if (!segment.empty())
                segments.push_back(std::move(segment));
            segment.clear();
        } else {
            segment += c;
        }
    }
    if (!segment.empty())
        segments.push_back(std::move(segment));
    return segments;
}

std::string Join(const std::vector<std::string>& Segments, std::size_t Count)
{
    std::string path;
    for (std::size_t i = 0; i < Count; ++i) {
        if (i > 0)
            path += '\\';
        path += Segments[i];
    }
    return path;
}

bool ParseInt32(const std::string& Text, std::int32_t& Value)
{
    if (Text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(Text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    Value = static_cast<std::int32_t>(v);
    return true;
}

std::string ErrorText(const std::string& What, const std::string& File)
{
    return What + " \"" + File + "\": " + std::strerror(errno);
}

// The first Count segments of a stored path (whose segments are never empty).
std::string FirstSegments(const std::string& Path, std::size_t Count)
{
    std::size_t end = 0;
    for (std::size_t n = 0; n < Count && end != std::string::npos; ++n)
        end = Path.find('\\', n == 0 ? 0 : end + 1);
    return end == std::string::npos ? Path : Path.substr(0, end);
}

bool StartsWith(const std::string& Text, const std::string& Prefix)
{
    return Text.compare(0, Prefix.size(), Prefix) == 0;
}

} // namespace

struct Registry::TStore {
    struct TValue {
        std::string Name;
        TRegDataType Type = TRegDataType::None;
        std::int32_t Integer = 0;
        std::string Text;
    };
    struct TKey {
        std::string Path;
        std::map<std::string, TValue> Values; // by folded name
    };
    // By folded path: the keys the file names in its sections, or that a write made. A parent
    // exists through its subkeys and is stored only when it is named itself, so that the store
    // and the file it writes hold what was read and no more. The keys under one path are next
    // to each other.
    std::map<std::string, TKey> Keys;

    // What the cached keys were read from: the file is replaced by rename, so a new inode (or
    // size or time) means another write.
    bool Known = false;
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    // The file's folder lies in the shared temp folder (the fallback without a home): only a
    // folder of the user's that nobody else may enter is read or written.
    bool PrivateFolder = false;

    void Parse(const std::string& Text);
    std::string Serialize() const;
    void Refresh(const std::string& FileName, bool Strict);
    void Save(const std::string& FileName);
    void NoteIdentity(const struct stat& Info);
    bool FolderIsUsable(const std::string& FileName) const;

    // The key stored under that path, not one that exists only as a parent.
    TKey* Find(const std::string& Path)
    {
        auto it = Keys.find(Fold(Path));
        return it == Keys.end() ? nullptr : &it->second;
    }
    // The path of the key, stored or a parent of one, as first spelled; none when it does not exist.
    std::optional<std::string> Spelling(const std::string& Folded) const
    {
        if (auto it = Keys.find(Folded); it != Keys.end())
            return it->second.Path;
        const std::string prefix = Folded + '\\';
        auto it = Keys.lower_bound(prefix);
        if (it == Keys.end() || !StartsWith(it->first, prefix))
            return std::nullopt;
        return FirstSegments(it->second.Path, static_cast<std::size_t>(std::count(Folded.begin(), Folded.end(), '\\')) + 1);
    }
    // The stored key of that path, added when missing.
    TKey& Put(const std::string& Path)
    {
        auto [it, added] = Keys.try_emplace(Fold(Path));
        if (added)
            it->second.Path = Path;
        return it->second;
    }
    // The key, made with the spelling of the longest part of its path that exists already.
    TKey& Create(const std::vector<std::string>& Segments)
    {
        std::size_t known = Segments.size();
        std::string path;
        for (; known > 0; --known)
            if (std::optional<std::string> spelled = Spelling(Fold(Join(Segments, known)))) {
                path = std::move(*spelled);
                break;
            }
        for (std::size_t n = known; n < Segments.size(); ++n) {
            if (!path.empty())
                path += '\\';
            path += Segments[n];
        }
        // A section the next read would skip is refused now.
        if (Escape(path, "[]").size() + 2 > MaxLineBytes)
            throw ERegistryError("The registry key \"" + path.substr(0, 64) + "...\" is too long");
        return Put(path);
    }
};

void Registry::TStore::Parse(const std::string& Text)
{
    Keys.clear();
    TKey* key = nullptr;
    std::size_t pos = 0;
    while (pos < Text.size()) {
        std::size_t end = Text.find('\n', pos);
        if (end == std::string::npos)
            end = Text.size();
        const std::size_t start = pos;
        pos = end + 1;
        if (end - start > MaxLineBytes) {
            // A section too long to be one leaves the values after it without a key.
            if (Text[start] == '[')
                key = nullptr;
            continue;
        }
        std::string line = Text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            key = nullptr;
            if (line.back() != ']')
                continue;
            // The key as the section names it; a section met again adds to the first.
            const std::vector<std::string> segments = Segments(impl::PercentDecoded(line.substr(1, line.size() - 2)));
            if (!segments.empty())
                key = &Put(Join(segments, segments.size()));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (key == nullptr || eq == std::string::npos || eq == 0)
            continue;
        const std::string rawName = line.substr(0, eq);
        const std::string rawValue = line.substr(eq + 1);
        TValue value;
        value.Name = rawName == DefaultValueName ? std::string() : impl::PercentDecoded(rawName);
        if (rawValue.rfind(IntegerTag, 0) == 0) {
            if (!ParseInt32(rawValue.substr(std::strlen(IntegerTag)), value.Integer))
                continue;
            value.Type = TRegDataType::Integer;
        } else if (rawValue.rfind(StringTag, 0) == 0) {
            value.Type = TRegDataType::String;
            value.Text = impl::PercentDecoded(rawValue.substr(std::strlen(StringTag)));
        } else {
            continue; // a line this program did not write
        }
        key->Values[Fold(value.Name)] = std::move(value);
    }
}

std::string Registry::TStore::Serialize() const
{
    std::string out = "; Palvoro registry: one section per key, values as dword:<decimal> or sz:<text>\n";
    for (const auto& [folded, key] : Keys) {
        out += '[' + Escape(key.Path, "[]") + "]\n";
        for (const auto& [foldedName, value] : key.Values) {
            out += value.Name.empty() ? std::string(DefaultValueName) : Escape(value.Name, "=:[;#@");
            out += '=';
            if (value.Type == TRegDataType::Integer)
                out += IntegerTag + std::to_string(value.Integer);
            else
                out += StringTag + Escape(value.Text, "");
            out += '\n';
        }
    }
    return out;
}

void Registry::TStore::NoteIdentity(const struct stat& Info)
{
    Known = true;
    Exists = true;
    Device = Info.st_dev;
    Inode = Info.st_ino;
    Size = Info.st_size;
    Modified = Info.st_mtim;
}

// Strict (before a write): a file that exists but cannot be read is an error, so that a write never
// replaces settings it could not see. Otherwise such a file reads as empty.
void Registry::TStore::Refresh(const std::string& FileName, bool Strict)
{
    if (!FolderIsUsable(FileName)) {
        if (Strict)
            throw ERegistryError("The registry folder of \"" + FileName + "\" is not the user's own");
        Keys.clear();
        Known = false;
        return;
    }
    struct stat info {};
    if (stat(FileName.c_str(), &info) != 0) {
        if (errno != ENOENT && Strict)
            throw ERegistryError(ErrorText("Cannot read the registry file", FileName));
        if (!Known || Exists)
            Keys.clear();
        Known = true;
        Exists = false;
        return;
    }
    if (Known && Exists && info.st_dev == Device && info.st_ino == Inode && info.st_size == Size &&
        info.st_mtim.tv_sec == Modified.tv_sec && info.st_mtim.tv_nsec == Modified.tv_nsec)
        return;

    // O_NONBLOCK: a FIFO in the file's place must not hold the program up; it is no registry.
    const int fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const int saved = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            close(fd);
        errno = saved;
        if (Strict)
            throw ERegistryError(ErrorText("Cannot read the registry file", FileName));
        Keys.clear();
        Known = false;
        return;
    }
    std::string text;
    char buffer[65536];
    bool failed = false;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (failed && Strict)
        throw ERegistryError(ErrorText("Cannot read the registry file", FileName));
    Parse(text);
    NoteIdentity(opened);
}

// One atomic replace. On any failure the temporary goes, the file stays as it was, and the cached
// keys, which hold the change that failed, are read anew before the next use.
void Registry::TStore::Save(const std::string& FileName)
{
    const std::string text = Serialize();
    std::string temp = FileName + ".XXXXXX";
    const auto fail = [&](int Error, bool Created) {
        if (Created)
            unlink(temp.c_str());
        Known = false;
        errno = Error;
        throw ERegistryError(ErrorText("Cannot write the registry file", FileName));
    };
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        fail(errno, false);
    fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int saved = n == 0 ? ENOSPC : errno;
            close(fd);
            fail(saved, true);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fdatasync(fd) != 0) {
        const int saved = errno;
        close(fd);
        fail(saved, true);
    }
    if (close(fd) != 0)
        fail(errno, true);
    if (rename(temp.c_str(), FileName.c_str()) != 0)
        fail(errno, true);
    struct stat info {};
    if (stat(FileName.c_str(), &info) == 0)
        NoteIdentity(info);
    else
        Known = false;
}

namespace {

std::string FolderOf(const std::string& FileName)
{
    const std::size_t slash = FileName.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : FileName.substr(0, slash);
}

void MakeFolders(const std::string& FileName)
{
    const std::string folder = FolderOf(FileName);
    if (folder.empty())
        return;
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0)
        return;
    MakeFolders(folder);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw ERegistryError(ErrorText("Cannot create the registry folder", folder));
}

// The fallback folder when there is no home: "Palvoro" in the shared temp folder.
std::string FallbackFolder() { return impl::TempFolder() + "/Palvoro"; }

// Serialises the read-modify-write of every copy that shares the file; released at close, even
// when a copy dies holding it. Without Wait, a lock another copy holds is not taken (Held false).
class TFileLock {
public:
    TFileLock(const std::string& FileName, bool PrivateFolder, bool Wait = true)
    {
        if (PrivateFolder) {
            if (!PreparePrivateFolder(FolderOf(FileName)))
                throw ERegistryError("The registry folder of \"" + FileName + "\" is not the user's own");
        } else {
            MakeFolders(FileName);
        }
        const std::string lockName = FileName + ".lock";
        // Only a regular file of the user's: a FIFO planted under the name would block the open, a
        // link would make the open create or lock a file elsewhere.
        MFd = open(lockName.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (MFd < 0)
            throw ERegistryError(ErrorText("Cannot lock the registry file", lockName));
        struct stat info {};
        if (fstat(MFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
            close(MFd);
            errno = EPERM;
            throw ERegistryError(ErrorText("Cannot lock the registry file", lockName));
        }
        while (flock(MFd, Wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            if (!Wait && errno == EWOULDBLOCK) {
                MHeld = false;
                return;
            }
            if (errno != EINTR) {
                const int saved = errno;
                close(MFd);
                errno = saved;
                throw ERegistryError(ErrorText("Cannot lock the registry file", lockName));
            }
        }
    }
    ~TFileLock() { close(MFd); }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    bool Held() const { return MHeld; }

private:
    int MFd = -1;
    bool MHeld = true;
};

} // namespace

// Reading needs no folder made: a missing one holds no file.
bool Registry::TStore::FolderIsUsable(const std::string& FileName) const
{
    if (!PrivateFolder)
        return true;
    struct stat info {};
    if (lstat(FolderOf(FileName).c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// One change of the file: under the lock, made to what the file holds now, saved by Commit. Inside
// Update it is a part of the update's one change, which the update locks and saves.
class Registry::TChange {
public:
    explicit TChange(Registry& Owner) : MOwner(Owner)
    {
        if (MOwner.MInUpdate)
            return;
        MLock = std::make_unique<TFileLock>(MOwner.MFileName, MOwner.MStore->PrivateFolder);
        MOwner.MStore->Refresh(MOwner.MFileName, true);
    }
    void Commit()
    {
        if (MOwner.MInUpdate)
            MOwner.MChanged = true;
        else
            MOwner.MStore->Save(MOwner.MFileName);
    }

private:
    Registry& MOwner;
    std::unique_ptr<TFileLock> MLock;
};

std::string Registry::DefaultFileName()
{
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        folder = std::string(config) + "/Palvoro";
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        folder = std::string(home) + "/.config/Palvoro";
    else
        folder = FallbackFolder();
    return folder + "/Registry.ini";
}

Registry::Registry() : Registry(DefaultFileName()) {}

void Registry::RemoveLeftovers()
{
    const std::size_t slash = MFileName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : MFileName.substr(0, slash + 1);
    const std::string prefix = MFileName.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !MStore->FolderIsUsable(MFileName))
        return;
    try {
        // Every writer holds the lock while its temporary exists: under it, any is a dead one's.
        const TFileLock lock(MFileName, MStore->PrivateFolder, false);
        if (!lock.Held())
            return;
        DIR* listing = opendir(folder.c_str());
        if (listing == nullptr)
            return;
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
                !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                             IsAsciiAlnum))
                continue;
            const std::string path = folder + name;
            if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
                unlink(path.c_str());
        }
        closedir(listing);
    } catch (const ERegistryError&) {
        // A lock that cannot be had leaves them for another start.
    }
}

Registry::Registry(std::string FileName) : MFileName(std::move(FileName)), MStore(std::make_unique<TStore>())
{
    MStore->PrivateFolder = FolderOf(MFileName) == FallbackFolder();
}

Registry::~Registry() = default;

namespace {

std::vector<std::string> Resolve(const std::string& Current, const std::string& Key)
{
    std::vector<std::string> segments;
    if (Key.empty() || Key[0] != '\\')
        segments = Segments(Current);
    for (std::string& segment : Segments(Key))
        segments.push_back(std::move(segment));
    return segments;
}

} // namespace

bool Registry::OpenKey(const std::string& Key, bool CanCreate)
{
    const std::vector<std::string> segments = Resolve(MCurrentPath, Key);
    if (segments.empty()) {
        MCurrentPath.clear();
        return true;
    }
    MStore->Refresh(MFileName, false);
    if (std::optional<std::string> path = MStore->Spelling(Fold(Join(segments, segments.size())))) {
        MCurrentPath = std::move(*path);
        return true;
    }
    if (!CanCreate)
        return false;
    // A key that cannot be created is a key that cannot be opened: readers then find nothing in
    // it, and a write without a key fails.
    try {
        TChange change(*this);
        const std::string path = MStore->Create(segments).Path;
        change.Commit();
        MCurrentPath = path;
    } catch (const ERegistryError&) {
        return false;
    }
    return true;
}

void Registry::CloseKey()
{
    MCurrentPath.clear();
}

bool Registry::KeyExists(const std::string& Key)
{
    const std::vector<std::string> segments = Resolve(MCurrentPath, Key);
    if (segments.empty())
        return true;
    MStore->Refresh(MFileName, false);
    return MStore->Spelling(Fold(Join(segments, segments.size()))).has_value();
}

bool Registry::CreateKey(const std::string& Key)
{
    const std::vector<std::string> segments = Resolve(MCurrentPath, Key);
    if (segments.empty())
        return true;
    TChange change(*this);
    if (MStore->Spelling(Fold(Join(segments, segments.size()))))
        return true;
    MStore->Create(segments);
    change.Commit();
    return true;
}

bool Registry::DeleteKey(const std::string& Key)
{
    const std::vector<std::string> segments = Resolve(MCurrentPath, Key);
    if (segments.empty())
        return false;
    TChange change(*this);
    const std::string folded = Fold(Join(segments, segments.size()));
    auto& keys = MStore->Keys;
    // The key itself, when stored, and every key under it (a sibling such as "K 2" may sort
    // between them).
    bool found = keys.erase(folded) != 0;
    auto it = keys.lower_bound(folded + "\\");
    while (it != keys.end() && StartsWith(it->first, folded + "\\")) {
        it = keys.erase(it);
        found = true;
    }
    if (!found)
        return false;
    change.Commit();
    return true;
}

std::vector<std::string> Registry::GetKeyNames()
{
    MStore->Refresh(MFileName, false);
    const std::string prefix = MCurrentPath.empty() ? std::string() : Fold(MCurrentPath) + "\\";
    const std::size_t depth = MCurrentPath.empty() ? 0 : static_cast<std::size_t>(std::count(prefix.begin(), prefix.end(), '\\'));
    // A subkey is stored or the parent of stored keys; in the order of the folded names.
    std::map<std::string, std::string> children;
    for (auto it = MStore->Keys.lower_bound(prefix); it != MStore->Keys.end() && StartsWith(it->first, prefix); ++it) {
        const std::size_t end = it->first.find('\\', prefix.size());
        std::string folded = it->first.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
        if (children.count(folded) != 0)
            continue;
        const std::string& path = it->second.Path;
        const std::size_t start = depth == 0 ? 0 : FirstSegments(path, depth).size() + 1;
        const std::size_t stop = path.find('\\', start);
        children.emplace(std::move(folded), path.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
    }
    std::vector<std::string> names;
    for (auto& [folded, name] : children)
        names.push_back(std::move(name));
    return names;
}

std::vector<std::string> Registry::GetValueNames()
{
    std::vector<std::string> names;
    if (MCurrentPath.empty())
        return names;
    MStore->Refresh(MFileName, false);
    if (const TStore::TKey* key = MStore->Find(MCurrentPath))
        for (const auto& [folded, value] : key->Values)
            names.push_back(value.Name);
    return names;
}

TRegDataType Registry::GetDataType(const std::string& Name)
{
    if (MCurrentPath.empty())
        return TRegDataType::None;
    MStore->Refresh(MFileName, false);
    const TStore::TKey* key = MStore->Find(MCurrentPath);
    if (key == nullptr)
        return TRegDataType::None;
    auto it = key->Values.find(Fold(Name));
    return it == key->Values.end() ? TRegDataType::None : it->second.Type;
}

bool Registry::ValueExists(const std::string& Name)
{
    return GetDataType(Name) != TRegDataType::None;
}

std::optional<std::int32_t> Registry::ReadInteger(const std::string& Name)
{
    if (GetDataType(Name) != TRegDataType::Integer)
        return std::nullopt;
    return MStore->Find(MCurrentPath)->Values.at(Fold(Name)).Integer;
}

std::optional<std::string> Registry::ReadString(const std::string& Name)
{
    if (GetDataType(Name) != TRegDataType::String)
        return std::nullopt;
    return MStore->Find(MCurrentPath)->Values.at(Fold(Name)).Text;
}

std::optional<bool> Registry::ReadBool(const std::string& Name)
{
    const std::optional<std::int32_t> value = ReadInteger(Name);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

template <typename TSet>
void Registry::WriteValue(const std::string& Name, TSet Set)
{
    if (MCurrentPath.empty())
        throw ERegistryError("No registry key is open for the value \"" + Name + "\"");
    TChange change(*this);
    TStore::TValue value;
    value.Name = Name;
    Set(value);
    // A line the next read would skip is refused now.
    if (Escape(Name, "=:[;#@").size() + Escape(value.Text, "").size() + 16 > MaxLineBytes)
        throw ERegistryError("The registry value \"" + Name.substr(0, 64) + "\" is too long");
    // A key that another copy deleted meanwhile is created again rather than losing the write.
    MStore->Put(MCurrentPath).Values[Fold(Name)] = std::move(value);
    change.Commit();
}

void Registry::WriteInteger(const std::string& Name, std::int32_t Value)
{
    WriteValue(Name, [Value](TStore::TValue& value) {
        value.Type = TRegDataType::Integer;
        value.Integer = Value;
        value.Text.clear();
    });
}

void Registry::WriteString(const std::string& Name, const std::string& Value)
{
    WriteValue(Name, [&Value](TStore::TValue& value) {
        value.Type = TRegDataType::String;
        value.Integer = 0;
        value.Text = Value;
    });
}

void Registry::Update(const std::function<void()>& Changes)
{
    if (MInUpdate) {
        Changes();
        return;
    }
    TChange change(*this);
    MInUpdate = true;
    MChanged = false;
    try {
        Changes();
    } catch (...) {
        MInUpdate = false;
        // The changes made so far are only in the cache; the file is read anew.
        MStore->Known = false;
        throw;
    }
    MInUpdate = false;
    if (MChanged)
        change.Commit();
}

void Registry::WriteBool(const std::string& Name, bool Value)
{
    WriteInteger(Name, Value ? 1 : 0);
}

bool Registry::DeleteValue(const std::string& Name)
{
    if (MCurrentPath.empty())
        return false;
    TChange change(*this);
    TStore::TKey* key = MStore->Find(MCurrentPath);
    if (key == nullptr || key->Values.erase(Fold(Name)) == 0)
        return false;
    change.Commit();
    return true;
}

} // namespace platform
