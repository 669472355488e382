/*
 * Forwards eight C calls to a shared object loaded at run time. Each wrapper asks Bound, which
 * runs Bind; the first success fills one static table with the library's handle and its function
 * pointers, and later calls only test that handle. A failed attempt leaves the table empty, so the
 * next call reads the setting and tries again. Bound keeps the reason for GetBindError, while
 * IsAvailable hands its reason to the caller and leaves the kept one alone.
 */
#include "platform/StaDev.h"

#include <dlfcn.h>

#include "platform/Registry.h"

namespace platform::stadev {

namespace {

using T11 = std::int32_t (*)(std::int32_t, std::int32_t, const char*);
using T12 = std::int16_t (*)(std::int32_t);
using TText = std::int16_t (*)(std::int32_t, std::int32_t, const char*);
using T25 = std::int16_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using T27 = std::int16_t (*)(std::int32_t, std::int32_t, double);
using T34 = std::int16_t (*)(std::int32_t, std::int32_t, std::int32_t, double);
using T41 = std::int16_t (*)(std::int32_t, std::int32_t, double, const char*, const char*);

// In the shared table a non-null Handle means that all eight pointers were found too, so the
// wrappers call through them without testing each one.
struct TLibrary {
    void* Handle = nullptr;
    T11 F11 = nullptr;
    T12 F12 = nullptr;
    TText F21 = nullptr;
    TText F23 = nullptr;
    T25 F25 = nullptr;
    T27 F27 = nullptr;
    T34 F34 = nullptr;
    T41 F41 = nullptr;
};

TLibrary& Library()
{
    static TLibrary library;
    return library;
}

// dlerror gives a failure's text once and then null, so this must run straight after the failing
// call, and once only.
std::string DlError()
{
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown error";
}

bool Bind(std::string& Reason)
{
    TLibrary& library = Library();
    if (library.Handle != nullptr)
        return true;
    std::string path;
    // Started before the registry is opened, so that a failure there can still name the setting;
    // the registry's file name joins it once it is known.
    std::string where = std::string(LibrarySetting) + " under " + SettingsKey;
    try {
        Registry registry;
        where += " in " + registry.GetFileName();
        // A key that does not open, an absent value and an empty value all leave path empty and
        // are reported alike below.
        if (registry.OpenKey(SettingsKey, false))
            path = registry.ReadString(LibrarySetting).value_or(std::string());
    } catch (const std::exception& error) {
        Reason = "Statistica library: the setting " + where + " cannot be read: " + error.what();
        return false;
    }
    if (path.empty()) {
        Reason = "Statistica library: no setting " + where;
        return false;
    }
    // RTLD_NOW makes unresolved symbols fail here, where a reason can be given, and not in the
    // middle of an export.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        Reason = "Statistica library: the library the setting " + where + " names does not load: " + DlError();
        return false;
    }
    // Filled apart from the shared table, which is assigned only when complete, so a library
    // lacking a function leaves no half-set pointers behind.
    TLibrary bound;
    bound.Handle = handle;
    bool complete = true;
    // After the first missing name the rest are not looked up, so Reason keeps telling of that
    // first one.
    auto symbol = [&](const char* Name) -> void* {
        if (!complete)
            return nullptr;
        ::dlerror();
        void* address = ::dlsym(handle, Name);
        if (address == nullptr) {
            Reason = "Statistica library: the library the setting " + where + " names lacks a function: " + DlError();
            complete = false;
        }
        return address;
    };
    bound.F11 = reinterpret_cast<T11>(symbol("stadev_11"));
    bound.F12 = reinterpret_cast<T12>(symbol("stadev_12"));
    bound.F21 = reinterpret_cast<TText>(symbol("stadev_21"));
    bound.F23 = reinterpret_cast<TText>(symbol("stadev_23"));
    bound.F25 = reinterpret_cast<T25>(symbol("stadev_25"));
    bound.F27 = reinterpret_cast<T27>(symbol("stadev_27"));
    bound.F34 = reinterpret_cast<T34>(symbol("stadev_34"));
    bound.F41 = reinterpret_cast<T41>(symbol("stadev_41"));
    if (!complete) {
        ::dlclose(handle);
        return false;
    }
    library = bound;
    return true;
}

std::string& LastReason()
{
    static std::string reason;
    return reason;
}

// The bound library, or null with the reason kept for GetBindError.
const TLibrary* Bound()
{
    std::string reason;
    if (Bind(reason)) {
        LastReason().clear();
        return &Library();
    }
    LastReason() = reason;
    return nullptr;
}

} // namespace

// A success sets *Reason to the empty string, so no text of an earlier attempt lingers there.
bool IsAvailable(std::string* Reason)
{
    std::string reason;
    const bool bound = Bind(reason);
    if (Reason != nullptr)
        *Reason = reason;
    return bound;
}

std::string GetBindError() { return LastReason(); }

// Clearing the whole table drops the pointers into the unloaded code together with the handle. The
// reason kept for GetBindError stays.
void Unbind()
{
    TLibrary& library = Library();
    if (library.Handle != nullptr)
        ::dlclose(library.Handle);
    library = TLibrary();
}

std::int32_t stadev_11(std::int32_t Variables, std::int32_t Cases, const char* FileName)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F11(Variables, Cases, FileName) : 0;
}

std::int16_t stadev_12(std::int32_t Handle)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F12(Handle) : 0;
}

std::int16_t stadev_21(std::int32_t Handle, std::int32_t Column, const char* Name)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F21(Handle, Column, Name) : 0;
}

std::int16_t stadev_23(std::int32_t Handle, std::int32_t Column, const char* Label)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F23(Handle, Column, Label) : 0;
}

std::int16_t stadev_25(std::int32_t Handle, std::int32_t Column, std::int32_t Width, std::int32_t Decimals, std::int32_t Kind,
                       std::int32_t Format)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F25(Handle, Column, Width, Decimals, Kind, Format) : 0;
}

std::int16_t stadev_27(std::int32_t Handle, std::int32_t Column, double MissingValue)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F27(Handle, Column, MissingValue) : 0;
}

// Called per cell: once bound, a call costs a handle test and the clearing of the kept reason,
// with no registry access.
std::int16_t stadev_34(std::int32_t Handle, std::int32_t Column, std::int32_t Case, double Value)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F34(Handle, Column, Case, Value) : 0;
}

std::int16_t stadev_41(std::int32_t Handle, std::int32_t Column, double Value, const char* ShortName, const char* Label)
{
    const TLibrary* library = Bound();
    return library != nullptr ? library->F41(Handle, Column, Value, ShortName, Label) : 0;
}

} // namespace platform::stadev
