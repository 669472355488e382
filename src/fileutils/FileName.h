#pragma once
// The name of a file or folder, kept split into folder, name and extension.
#include <memory>
#include <string>

#include "core/Exceptions.h"

namespace FileUtils {

PALVORO_DECLARE_EXCEPTION(EInvalidFileName);

// File names on this system are compared byte for byte.
constexpr bool IsCaseSensitive = true;

class TFileNameImpl;

class TFileName {
public:
    TFileName();
    TFileName(const TFileName& Other);
    TFileName(const char* FullName);
    TFileName(const std::string& FullName);
    ~TFileName();
    TFileName& operator=(const TFileName& Other);

    void Set(const char* FullName);
    void Set(const std::string& FullName);
    void SetPath(const std::string& Path);
    void SetName(const std::string& Name);
    void SetExtension(const std::string& Extension);

    std::string GetPath() const;
    std::string GetName() const;
    std::string GetExtension() const;
    std::string GetFullName() const;
    // Valid until this file name changes or is destroyed.
    const char* GetCStr() const;
    std::string GetNameAndExtension() const;
    // The full name this file name would have after SetExtension(Extension); this one is unchanged.
    std::string GetFullNameWithExtension(const std::string& Extension) const;
    bool IsEmpty() const;

private:
    std::unique_ptr<TFileNameImpl> MImpl;
};

bool operator==(const TFileName& Left, const TFileName& Right);
bool operator!=(const TFileName& Left, const TFileName& Right);
bool operator<(const TFileName& Left, const TFileName& Right);

} // namespace FileUtils
