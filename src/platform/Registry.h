#pragma once
// The user's part of the registry: keys and values kept in one INI file that every running copy
// shares. Key and value names compare case-insensitively; a value keeps its type, and a value of
// another type than the one asked for reads as absent. Every write is on disk (temp file and
// rename, under a lock on the file) before it returns, or, inside Update, before the update
// returns; every read sees other copies' writes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A write that could not reach the disk, or a write with no key open.
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TRegDataType { None, String, Integer };

class Registry {
public:
    // The user's registry: $XDG_CONFIG_HOME/Palvoro/Registry.ini (default ~/.config); with neither
    // that nor a home, in "Palvoro" of the temp folder, which is used only while it is the user's
    // own and closed to others (reads find nothing, writes fail otherwise).
    Registry();
    explicit Registry(std::string FileName);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    static std::string DefaultFileName();
    const std::string& GetFileName() const { return MFileName; }

    // Key paths use "\" between names; one starting with "\" is absolute, any other is relative to
    // the open key. Empty names (doubled or trailing "\") are dropped. False when the key does not
    // exist and CanCreate is false, or when creating it failed; the open key is then unchanged.
    bool OpenKey(const std::string& Key, bool CanCreate);
    void CloseKey();
    // The open key's path as first created, without leading or trailing "\"; "" at the root.
    const std::string& CurrentPath() const { return MCurrentPath; }
    bool HasCurrentKey() const { return !MCurrentPath.empty(); }

    bool KeyExists(const std::string& Key);
    bool CreateKey(const std::string& Key);
    // Deletes the key with its values and subkeys; false when it did not exist.
    bool DeleteKey(const std::string& Key);
    // Names of the open key's direct subkeys and of its values.
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();

    // Values of the open key.
    bool ValueExists(const std::string& Name);
    TRegDataType GetDataType(const std::string& Name);
    std::optional<std::int32_t> ReadInteger(const std::string& Name);
    std::optional<std::string> ReadString(const std::string& Name);
    // A Boolean is an integer: true when it is not 0.
    std::optional<bool> ReadBool(const std::string& Name);
    void WriteInteger(const std::string& Name, std::int32_t Value);
    void WriteString(const std::string& Name, const std::string& Value);
    void WriteBool(const std::string& Name, bool Value);
    bool DeleteValue(const std::string& Name);

    // Runs Changes, the writes, deletions and key creations it makes through this object, as one
    // change of the file: one lock, one atomic replace at the end (none when nothing changed), so
    // that other copies see all of it or none. When Changes or the replace throws, the file stays
    // as it was and so do later reads. Nested calls belong to the outer one. The lock is held
    // throughout: Changes must not write through another registry object of the same file.
    void Update(const std::function<void()>& Changes);

    // Removes the temporaries ("Registry.ini.XXXXXX") that writers which died before their replace
    // left beside the file: under the lock, which every writer holds while its temporary exists,
    // any such file of the user's is a dead writer's. Not while another copy holds the lock.
    void RemoveLeftovers();

private:
    struct TStore;
    class TChange;
    template <typename TSet>
    void WriteValue(const std::string& Name, TSet Set);

    std::string MFileName;
    std::string MCurrentPath;
    std::unique_ptr<TStore> MStore;
    bool MInUpdate = false;
    bool MChanged = false;
};

} // namespace platform
