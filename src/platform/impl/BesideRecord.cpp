#include "platform/impl/BesideInternal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace BesideImpl {

namespace {

// The record this program writes, and the one before it, which took every older file's road
// to be a swap and told no older file's identity.
const char* const RecordMark = "palvoro-commit 2";
const char* const FirstRecordMark = "palvoro-commit 1";

void AddField(std::string& Text, const std::string& Field)
{
    Text += Field;
    Text += '\0';
}

void AddIdentity(std::string& Text, const TFound& File)
{
    for (const unsigned long long Number :
         {static_cast<unsigned long long>(File.Device), static_cast<unsigned long long>(File.Inode),
          static_cast<unsigned long long>(File.Size), static_cast<unsigned long long>(File.Modified.tv_sec),
          static_cast<unsigned long long>(File.Modified.tv_nsec), static_cast<unsigned long long>(File.Changed.tv_sec),
          static_cast<unsigned long long>(File.Changed.tv_nsec)})
        AddField(Text, std::to_string(Number));
}

const char* RoadName(TRoad Road)
{
    switch (Road) {
    case TRoad::Swap: return "S";
    case TRoad::SecondName: return "L";
    case TRoad::CheckedRename: return "R";
    }
    return "S";
}

std::string RecordText(const std::vector<TRecordEntry>& Entries)
{
    std::string Text;
    AddField(Text, RecordMark);
    for (const TRecordEntry& Entry : Entries) {
        AddField(Text, Entry.Dropped ? "D" : "P");
        AddField(Text, Entry.Target);
        AddField(Text, Entry.Temp);
        AddField(Text, Entry.Older ? "1" : "0");
        AddField(Text, RoadName(Entry.Road));
        AddField(Text, Entry.Aside.empty() ? "-" : Entry.Aside);
        AddIdentity(Text, Entry.File);
        AddIdentity(Text, Entry.OlderFile);
    }
    return Text;
}

// The fields of an entry: its kind, target, temporary and whether an older file was there, in
// the second record its road and aside name too; then the identities.
constexpr std::size_t FirstFields = 11;
constexpr std::size_t SecondFields = 20;

// Whether field N of an entry (0 its kind) is as this program writes it, Fields holding the
// entry's fields before it; Second: a record of the second kind.
bool IsRecordField(const std::vector<std::string>& Fields, std::size_t First, std::size_t N, const std::string& Field,
                   bool Second)
{
    if (Second && N >= 4)
        N = N == 4 ? 100 : N == 5 ? 101 : N - 2;
    switch (N) {
    case 0: return Field == "D" || Field == "P";
    // Every name is a plain name of the record's folder; a hidden name is a temporary of its
    // target's, so that no text of a record can reach another folder or another file.
    case 1: return IsPlainName(Field);
    case 2: {
        if (Fields[First] == "D")
            return Field == "-";
        return NamesTarget(Field, TempSuffix, Fields[First + 1]);
    }
    case 3: return Field == "0" || Field == "1";
    case 100: return Field == "S" || Field == "L" || Field == "R";
    case 101: return Field == "-" || (Fields[First] == "P" && NamesTarget(Field, TempSuffix, Fields[First + 1]));
    default:
        return !Field.empty() && Field.size() <= 20 && Field.find_first_not_of("0123456789") == std::string::npos;
    }
}

TFound IdentityOf(const std::vector<std::string>& Fields, std::size_t First)
{
    unsigned long long Numbers[7];
    for (int n = 0; n < 7; ++n)
        Numbers[n] = std::strtoull(Fields[First + n].c_str(), nullptr, 10);
    return {true,
            static_cast<dev_t>(Numbers[0]),
            static_cast<ino_t>(Numbers[1]),
            static_cast<off_t>(Numbers[2]),
            {static_cast<time_t>(Numbers[3]), static_cast<long>(Numbers[4])},
            {static_cast<time_t>(Numbers[5]), static_cast<long>(Numbers[6])},
            S_IFREG,
            ::geteuid()};
}

} // namespace


// The entries of a record. Cut: a record of this program's that ends early, as one cut while it
// was written does; Foreign: no record of this program's, or one with a name it never writes.
TRecordText ParseRecord(const std::string& Text, std::vector<TRecordEntry>& Entries)
{
    std::vector<std::string> Fields;
    std::size_t From = 0;
    for (std::size_t Nul; (Nul = Text.find('\0', From)) != std::string::npos; From = Nul + 1)
        Fields.push_back(Text.substr(From, Nul - From));
    if (Fields.empty() || (Fields[0] != RecordMark && Fields[0] != FirstRecordMark))
        return TRecordText::Foreign;
    const bool Second = Fields[0] == RecordMark;
    const std::size_t PerEntry = Second ? SecondFields : FirstFields;
    for (std::size_t i = 1; i < Fields.size(); ++i)
        if (!IsRecordField(Fields, i - (i - 1) % PerEntry, (i - 1) % PerEntry, Fields[i], Second))
            return TRecordText::Foreign;
    if (From != Text.size() || (Fields.size() - 1) % PerEntry != 0 || Fields.size() == 1)
        return TRecordText::Cut;
    for (std::size_t i = 1; i < Fields.size(); i += PerEntry) {
        TRecordEntry Entry;
        Entry.Dropped = Fields[i] == "D";
        Entry.Target = Fields[i + 1];
        Entry.Temp = Fields[i + 2];
        Entry.Older = Fields[i + 3] == "1";
        if (Second) {
            Entry.Road = Fields[i + 4] == "L" ? TRoad::SecondName : Fields[i + 4] == "R" ? TRoad::CheckedRename : TRoad::Swap;
            Entry.Aside = Fields[i + 5] == "-" ? std::string() : Fields[i + 5];
            Entry.File = IdentityOf(Fields, i + 6);
            if (Entry.Older)
                Entry.OlderFile = IdentityOf(Fields, i + 13);
        } else {
            Entry.File = IdentityOf(Fields, i + 4);
        }
        Entries.push_back(std::move(Entry));
    }
    return TRecordText::Whole;
}

// Writes the record of a commit into Folder (ending in "/", or empty) before its first swap, as a
// whole and on the disk: a hidden temporary, synced, renamed to its name, the folder synced.
// Empty, errno set, when it could not be written.
TRecord WriteRecord(int FolderFd, const std::vector<TRecordEntry>& Entries)
{
    const std::string Text = RecordText(Entries);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = HiddenName(Entries.front().Target, TempSuffix);
        const std::string Record = Temp.substr(0, Temp.size() - std::strlen(TempSuffix)) + RecordSuffix;
        const int Fd = ::openat(FolderFd, Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        auto Fail = [&](int Error) {
            if (IsMadeFile(FolderFd, Temp, Fd))
                ::unlinkat(FolderFd, Temp.c_str(), 0);
            ::close(Fd);
            errno = Error;
        };
        if (!TryLockFile(Fd, true) && !LockUnsupported(errno)) {
            Fail(errno);
            return {};
        }
        std::size_t Done = 0;
        while (Done < Text.size()) {
            const ssize_t Count = ::write(Fd, Text.data() + Done, Text.size() - Done);
            if (Count < 0 && errno == EINTR)
                continue;
            if (Count <= 0) {
                Fail(Count == 0 ? ENOSPC : errno);
                return {};
            }
            Done += static_cast<std::size_t>(Count);
        }
        if (!SyncToDisk(TSyncOf::Record, Fd)) {
            Fail(errno);
            return {};
        }
        if (!RenameNoReplace(FolderFd, Temp, Record)) {
            const int Error = errno;
            Fail(Error);
            if (Error == EEXIST)
                continue;
            return {};
        }
        SyncToDisk(TSyncOf::Folder, FolderFd);
        return {Record, Fd};
    }
    errno = EEXIST;
    return {};
}

} // namespace BesideImpl

} // namespace platform
