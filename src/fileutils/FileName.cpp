/*
 * Splits a file name into folder, name and extension and keeps the joined full name beside them. A
 * full name is cut at its last "/" and then at the last dot behind it; the pieces go through the
 * same setters that change a single part, and each setter ends by joining the parts again. The
 * public class forwards to an implementation object it owns, which a copy duplicates, so two file
 * names never share state. Names with a NUL, or too long for the system, raise EInvalidFileName.
 */
#include "fileutils/FileName.h"

#include <climits>
#include <cstring>

namespace FileUtils {

namespace {

// PATH_MAX counts the terminating NUL.
constexpr std::size_t MaxFullNameLength = PATH_MAX - 1;

// Only a "/" in a name or extension, or a NUL in any part, leads to this message; the other
// characters it lists are accepted.
const char* const InvalidCharactersMessage =
    "A filename cannot contain any of the following characters: \\/:*?\"<>|";
const char* const TooLongMessage = "File name exceeds maximum length.";

// A NUL would end the name early for whoever reads it through GetCStr.
bool HasNul(const std::string& Text)
{
    return Text.find('\0') != std::string::npos;
}

} // namespace

class TFileNameImpl {
public:
    // True while Set replaces the three parts; Rebuild then does nothing, so no mix of new and old
    // parts is joined or measured.
    bool MUpdating = false;
    // Empty or ending in "/", so that Compose can append the name directly.
    std::string MPath;
    std::string MName;
    // Held without its leading dot; Compose puts the dot back.
    std::string MExtension;
    std::string MFullName;

    void Set(const std::string& FullName);
    void SetPath(const std::string& Path);
    void SetName(const std::string& Name);
    void SetExtension(const std::string& Extension);
    std::string Compose(const std::string& Extension) const;
    void Rebuild();

    [[noreturn]] static void InvalidOp(const std::string& Message);
};

void TFileNameImpl::InvalidOp(const std::string& Message)
{
    throw EInvalidFileName(PALVORO_EXCEPTION_INFO(Message, "TFileNameImpl::InvalidOp"));
}

void TFileNameImpl::Set(const std::string& FullName)
{
    if (FullName.empty()) {
        MPath.clear();
        MName.clear();
        MExtension.clear();
        MFullName.clear();
        return;
    }
    if (FullName.size() > MaxFullNameLength)
        InvalidOp(TooLongMessage);

    // A trailing dot belongs to the name: doubling it makes the split below take the extra dot
    // as an empty extension.
    std::string input = FullName;
    // "a." becomes "a..", which splits into the name "a." and the extension "."; SetExtension
    // reduces that to nothing, and the full name is "a." again.
    if (input.back() == '.')
        input += '.';

    // "/tmp/a.tar.gz" gives "/tmp/", "a.tar" and ".gz". The dot is sought behind the last slash
    // only, so one in a folder's name never starts an extension.
    const auto slash = input.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : input.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? input : input.substr(slash + 1);
    const auto dot = last.rfind('.');
    const std::string name = dot == std::string::npos ? last : last.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : last.substr(dot);

    MUpdating = true;
    try {
        SetPath(folder);
        SetName(name);
        SetExtension(extension);
    } catch (...) {
        MUpdating = false;
        throw;
    }
    MUpdating = false;
    // The setters skipped their own joining, so the full name is made here, once.
    Rebuild();
}

void TFileNameImpl::SetPath(const std::string& Path)
{
    if (HasNul(Path))
        InvalidOp(InvalidCharactersMessage);
    MPath = Path;
    if (!MPath.empty() && MPath.back() != '/')
        MPath += '/';
    Rebuild();
}

void TFileNameImpl::SetName(const std::string& Name)
{
    if (HasNul(Name) || Name.find('/') != std::string::npos)
        InvalidOp(InvalidCharactersMessage);
    MName = Name;
    Rebuild();
}

void TFileNameImpl::SetExtension(const std::string& Extension)
{
    if (HasNul(Extension) || Extension.find('/') != std::string::npos)
        InvalidOp(InvalidCharactersMessage);
    // One leading dot is dropped: ".gz" and "gz" both store "gz", while "..gz" keeps ".gz".
    MExtension = !Extension.empty() && Extension.front() == '.' ? Extension.substr(1) : Extension;
    Rebuild();
}

std::string TFileNameImpl::Compose(const std::string& Extension) const
{
    std::string result = MPath + MName;
    if (!Extension.empty())
        result += "." + Extension;
    return result;
}

void TFileNameImpl::Rebuild()
{
    if (MUpdating)
        return;
    std::string composed = Compose(MExtension);
    if (composed != MFullName) {
        MFullName = std::move(composed);
        if (MFullName.size() > MaxFullNameLength)
            InvalidOp(TooLongMessage);
    }
}

TFileName::TFileName() : MImpl(std::make_unique<TFileNameImpl>()) {}

// Declaring this copy leaves the class without a move constructor, so a moved-from name is copied
// and keeps its implementation object.
TFileName::TFileName(const TFileName& Other) : MImpl(std::make_unique<TFileNameImpl>(*Other.MImpl)) {}

TFileName::TFileName(const char* FullName) : TFileName()
{
    Set(FullName);
}

TFileName::TFileName(const std::string& FullName) : TFileName()
{
    Set(FullName);
}

// Defined here because unique_ptr needs the complete TFileNameImpl to delete it.
TFileName::~TFileName() = default;

TFileName& TFileName::operator=(const TFileName& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

void TFileName::Set(const char* FullName)
{
    // A null pointer gives the empty name, as std::string must not be built from one.
    MImpl->Set(FullName ? std::string(FullName) : std::string());
}

void TFileName::Set(const std::string& FullName)
{
    MImpl->Set(FullName);
}

void TFileName::SetPath(const std::string& Path)
{
    MImpl->SetPath(Path);
}

void TFileName::SetName(const std::string& Name)
{
    MImpl->SetName(Name);
}

void TFileName::SetExtension(const std::string& Extension)
{
    MImpl->SetExtension(Extension);
}

std::string TFileName::GetPath() const
{
    return MImpl->MPath;
}

std::string TFileName::GetName() const
{
    return MImpl->MName;
}

std::string TFileName::GetExtension() const
{
    return MImpl->MExtension;
}

std::string TFileName::GetFullName() const
{
    return MImpl->MFullName;
}

const char* TFileName::GetCStr() const
{
    return MImpl->MFullName.c_str();
}

std::string TFileName::GetNameAndExtension() const
{
    return MImpl->MExtension.empty() ? MImpl->MName : MImpl->MName + "." + MImpl->MExtension;
}

std::string TFileName::GetFullNameWithExtension(const std::string& Extension) const
{
    // Works on a copy, so an extension that is refused raises without touching this name.
    TFileNameImpl copy(*MImpl);
    copy.SetExtension(Extension);
    return copy.MFullName;
}

bool TFileName::IsEmpty() const
{
    return MImpl->MFullName.empty();
}

bool operator==(const TFileName& Left, const TFileName& Right)
{
    // Compares the joined names, not the parts: the name "a.b" without extension equals "a" with
    // extension "b".
    return Left.GetFullName() == Right.GetFullName();
}

bool operator!=(const TFileName& Left, const TFileName& Right)
{
    return !(Left == Right);
}

bool operator<(const TFileName& Left, const TFileName& Right)
{
    // std::string compares chars through char_traits, which orders them as unsigned values.
    return Left.GetFullName() < Right.GetFullName();
}

} // namespace FileUtils
