#include "platform/impl/BesideInternal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <unistd.h>

namespace platform {
namespace BesideImpl {

const char* const Tag = "plvx-";
const char* const TempSuffix = ".tmp";
const char* const RecordSuffix = ".commit";

std::string RandomSuffix()
{
    static const char Digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator, seeded once a process: a child of a fork seeds its own, so that it does not
    // repeat its parent's names (a run of another PID namespace may bear the same number).
    thread_local std::mt19937 Random;
    thread_local pid_t SeededFor = 0;
    if (const pid_t Pid = ::getpid(); Pid != SeededFor) {
        std::random_device Seed;
        Random.seed(Seed());
        SeededFor = Pid;
    }
    std::string Suffix;
    for (int i = 0; i < 8; ++i)
        Suffix += Digits[Random() % (sizeof Digits - 1)];
    return Suffix;
}

std::string FolderOf(const std::string& Name)
{
    const std::size_t Slash = Name.rfind('/');
    return Slash == std::string::npos ? std::string() : Name.substr(0, Slash + 1);
}

std::string BaseOf(const std::string& Name)
{
    const std::size_t Slash = Name.rfind('/');
    return Slash == std::string::npos ? Name : Name.substr(Slash + 1);
}

std::string HiddenName(const std::string& Base, const char* Suffix)
{
    // Cut to fit where the target's name is long, the same for a temporary and a record (the
    // longer suffix), so that the hidden name still names its target and process and stays a
    // legal name; the cut never parts a character.
    const std::string Process = std::string(".") + Tag + std::to_string(::getpid()) + "-" + RandomSuffix();
    const std::size_t Room = NAME_MAX - 1 - Process.size() - std::strlen(RecordSuffix);
    std::size_t Kept = std::min(Base.size(), Room);
    while (Kept > 0 && Kept < Base.size() && (static_cast<unsigned char>(Base[Kept]) & 0xC0) == 0x80)
        --Kept;
    return "." + Base.substr(0, Kept) + Process + Suffix;
}

bool NamesTarget(const std::string& Hidden, const char* Suffix, const std::string& Target)
{
    std::string Base;
    pid_t Pid = 0;
    if (!ParseBesideName(Hidden, Suffix, Base, Pid))
        return false;
    if (Base == Target)
        return true;
    // A cut name is as long as a record's may be, less a parted character.
    const std::size_t AsRecord = Hidden.size() - std::strlen(Suffix) + std::strlen(RecordSuffix);
    return AsRecord + 3 >= NAME_MAX && Target.size() > Base.size() && Target.compare(0, Base.size(), Base) == 0;
}

bool IsRandomCharacter(char C) { return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); }

// ".<base>.plvx-<pid>-<eight of a-z and 0-9><suffix>": the base and the process.
bool ParseBesideName(const std::string& Name, const char* Suffix, std::string& Base, pid_t& Pid)
{
    const std::size_t SuffixSize = std::strlen(Suffix);
    const std::size_t TagSize = std::strlen(Tag);
    if (Name.size() < 2 + TagSize + 1 + 9 + SuffixSize + 1 || Name[0] != '.' ||
        Name.compare(Name.size() - SuffixSize, SuffixSize, Suffix) != 0 || Name.find('/') != std::string::npos)
        return false;
    const std::size_t Dash = Name.size() - SuffixSize - 9;
    if (Name[Dash] != '-' || !std::all_of(Name.begin() + Dash + 1, Name.end() - SuffixSize, IsRandomCharacter))
        return false;
    std::size_t Start = Dash;
    while (Start > 0 && Name[Start - 1] >= '0' && Name[Start - 1] <= '9')
        --Start;
    if (Start == Dash || Dash - Start > 9 || Start < TagSize + 3 ||
        Name.compare(Start - TagSize, TagSize, Tag) != 0 || Name[Start - TagSize - 1] != '.')
        return false;
    long Number = 0;
    for (std::size_t i = Start; i < Dash; ++i)
        Number = Number * 10 + (Name[i] - '0');
    Base = Name.substr(1, Start - TagSize - 2);
    Pid = static_cast<pid_t>(Number);
    return !Base.empty();
}

bool IsPlainName(const std::string& Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos;
}

} // namespace BesideImpl

using namespace BesideImpl;

bool IsBesideName(const std::string& Name, const std::string& Base, pid_t& Pid)
{
    std::string Named;
    return ParseBesideName(Name, TempSuffix, Named, Pid) && NamesTarget(Name, TempSuffix, Base);
}

} // namespace platform
