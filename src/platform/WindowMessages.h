#pragma once
// Registered window messages, broadcast to every running copy of the program. Each copy owns one
// datagram socket in a folder of the user's runtime folder that only the user can enter; a
// broadcast runs the sender's own handlers before it returns and sends one datagram to every other
// socket there, which that copy's handlers receive on its main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace platform {

class WindowMessages {
public:
    using THandler = std::function<void(std::uint32_t Message, std::int64_t WParam, std::int64_t LParam)>;

    // The message number of a name, 0xC000 or above: the same number for the same name (compared
    // case-insensitively) for the whole run. Names travel between copies, numbers do not.
    // Names longer than MaxNameLength bytes, and the empty name, give 0.
    static std::uint32_t Register(const std::string& Name);
    static constexpr std::size_t MaxNameLength = 255;

    // The folder of the sockets: "palvoro-messages-<uid>" in $XDG_RUNTIME_DIR, else in the temp folder.
    static std::string SocketFolder();

    // Needs a QCoreApplication, on the main thread. Without a usable socket folder the object
    // still runs its own handlers; IsConnected tells.
    WindowMessages();
    ~WindowMessages();
    WindowMessages(const WindowMessages&) = delete;
    WindowMessages& operator=(const WindowMessages&) = delete;

    bool IsConnected() const { return MSocket >= 0; }
    const std::string& SocketName() const { return MSocketName; }

    // Returns an id for RemoveHandler.
    int AddHandler(THandler Handler);
    void RemoveHandler(int Id);

    // A number that Register did not give is ignored.
    void Broadcast(std::uint32_t Message, std::int64_t WParam, std::int64_t LParam);

private:
    void Dispatch(std::uint32_t Message, std::int64_t WParam, std::int64_t LParam);
    void ReadPending();

    int MSocket = -1;
    std::string MSocketName;
    std::unique_ptr<QSocketNotifier> MNotifier;
    struct THandlers;
    std::unique_ptr<THandlers> MHandlers;
};

} // namespace platform
