/*
 * Carries named messages between one user's processes over Unix datagram sockets. The constructor
 * binds a socket file in a common folder and has a Qt notifier call ReadPending; Broadcast runs
 * the local handlers, then sends a datagram to the other sockets in that folder. Register numbers
 * names per process, so a datagram carries the name and the receiver registers it to get its own
 * number. The name table serves the whole process under a lock, while handlers belong to one
 * object and have no lock.
 */
#include "platform/WindowMessages.h"

#include "platform/impl/Folders.h"
#include "platform/PrivateFolder.h"

#include <QSocketNotifier>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Datagram: "PWM1", the name's length (one byte), the name, WParam and LParam as little-endian
// 64-bit integers. Anything else is ignored.
constexpr char Magic[4] = {'P', 'W', 'M', '1'};
constexpr std::uint32_t FirstMessage = 0xC000;

// Both containers change together under Lock. Names only grows, so a number once given keeps its
// meaning: the first name gets 0xC000, the third 0xC002.
struct TNameTable {
    std::mutex Lock;
    std::map<std::string, std::uint32_t> Numbers; // by folded name
    std::vector<std::string> Names;               // index = number - FirstMessage
};

TNameTable& Names()
{
    static TNameTable table;
    return table;
}

std::string Fold(const std::string& Name)
{
    return QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size())).toCaseFolded().toStdString();
}

std::string NameOf(std::uint32_t Message)
{
    TNameTable& table = Names();
    std::lock_guard<std::mutex> guard(table.Lock);
    // The lower bound is tested first, because the unsigned subtraction would wrap round for a
    // smaller number.
    if (Message < FirstMessage || Message - FirstMessage >= table.Names.size())
        return {};
    return table.Names[Message - FirstMessage];
}

// Shifting an unsigned copy gives the same bytes on any host: 258 becomes 2, 1 and six zeros, and
// -1 becomes eight 0xFF.
void PutInt64(std::string& Out, std::int64_t Value)
{
    auto v = static_cast<std::uint64_t>(Value);
    for (int i = 0; i < 8; ++i)
        Out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::int64_t GetInt64(const unsigned char* In)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | In[i];
    return static_cast<std::int64_t>(v);
}

// Refuses a path that would leave no room for its terminating zero: with Linux's 108-byte
// sun_path, 107 bytes is the longest that fits.
bool FillAddress(const std::string& Path, sockaddr_un& Address)
{
    std::memset(&Address, 0, sizeof Address);
    Address.sun_family = AF_UNIX;
    if (Path.size() >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
    return true;
}

// Tells apart several objects of one process, whose socket names share the process id: 4711-0,
// then 4711-1.
std::atomic<int> InstanceCounter{0};

} // namespace

// Ids rise and are not reused, so the map's order is the order in which handlers were added.
struct WindowMessages::THandlers {
    int NextId = 1;
    std::map<int, THandler> ById;
};

std::uint32_t WindowMessages::Register(const std::string& Name)
{
    if (Name.empty() || Name.size() > MaxNameLength)
        return 0;
    TNameTable& table = Names();
    std::lock_guard<std::mutex> guard(table.Lock);
    auto [it, added] = table.Numbers.try_emplace(Fold(Name), 0);
    if (added) {
        // The size is read before the name is appended, so it is the new name's index. The first
        // spelling is the one kept and sent.
        it->second = FirstMessage + static_cast<std::uint32_t>(table.Names.size());
        table.Names.push_back(Name);
    }
    return it->second;
}

// Copies meet only if they arrive at the same folder, so sender and receiver need the same
// environment here. Relative values are passed over, as they would depend on the working
// directory.
std::string WindowMessages::SocketFolder()
{
    std::string base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        base = runtime;
    else if (const char* temp = std::getenv("TMPDIR"); temp != nullptr && temp[0] == '/')
        base = temp;
    else
        base = "/tmp";
    return base + "/palvoro-messages-" + std::to_string(geteuid());
}

// Each early return leaves MSocket at -1, and the object then serves its own handlers only.
WindowMessages::WindowMessages() : MHandlers(std::make_unique<THandlers>())
{
    const std::string folder = SocketFolder();
    if (!PreparePrivateFolder(folder))
        return;
    const std::string name =
        folder + "/" + std::to_string(getpid()) + "-" + std::to_string(InstanceCounter.fetch_add(1));
    sockaddr_un address{};
    if (!FillAddress(name, address))
        return;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // A socket file of a dead copy whose process id came round again.
    unlink(name.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    MSocket = fd;
    MSocketName = name;
    MNotifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), QSocketNotifier::Read);
    QObject::connect(MNotifier.get(), &QSocketNotifier::activated, [this] { ReadPending(); });
}

WindowMessages::~WindowMessages()
{
    // The notifier goes before the descriptor is closed, so that Qt does not watch a closed or
    // reused number.
    MNotifier.reset();
    if (MSocket >= 0) {
        close(MSocket);
        unlink(MSocketName.c_str());
    }
}

int WindowMessages::AddHandler(THandler Handler)
{
    const int id = MHandlers->NextId++;
    MHandlers->ById.emplace(id, std::move(Handler));
    return id;
}

void WindowMessages::RemoveHandler(int Id)
{
    MHandlers->ById.erase(Id);
}

void WindowMessages::Dispatch(std::uint32_t Message, std::int64_t WParam, std::int64_t LParam)
{
    // A handler may add or remove handlers.
    std::vector<int> ids;
    for (const auto& [id, handler] : MHandlers->ById)
        ids.push_back(id);
    // Each id is looked up again: a handler removed meanwhile is skipped, and one added meanwhile
    // waits for the next message.
    for (int id : ids) {
        auto it = MHandlers->ById.find(id);
        if (it != MHandlers->ById.end() && it->second) {
            // The copy keeps the function alive while it runs, even if it removes itself.
            THandler handler = it->second;
            handler(Message, WParam, LParam);
        }
    }
}

void WindowMessages::Broadcast(std::uint32_t Message, std::int64_t WParam, std::int64_t LParam)
{
    const std::string name = NameOf(Message);
    if (name.empty())
        return;
    Dispatch(Message, WParam, LParam);

    std::string datagram(Magic, sizeof Magic);
    // Register admits at most 255 bytes, so the length fits one byte and the largest datagram is 4
    // + 1 + 255 + 16 = 276 bytes.
    datagram += static_cast<char>(name.size());
    datagram += name;
    PutInt64(datagram, WParam);
    PutInt64(datagram, LParam);

    const std::string folder = SocketFolder();
    if (!PreparePrivateFolder(folder))
        return;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    // Without a socket of its own the object sends through an unbound one, closed after the loop.
    const int fd = MSocket >= 0 ? MSocket : socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    while (fd >= 0) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr)
            break;
        if (entry->d_name[0] == '.')
            continue;
        const std::string target = folder + "/" + entry->d_name;
        // This object's handlers have already run in Dispatch above.
        if (target == MSocketName)
            continue;
        sockaddr_un address{};
        if (!FillAddress(target, address))
            continue;
        // Does not wait: a receiver whose queue is full misses this message, and the sender is not
        // held up.
        const ssize_t sent = sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&address), sizeof address);
        // Nobody bound to it: the copy that made it has ended.
        if (sent < 0 && errno == ECONNREFUSED)
            unlink(target.c_str());
    }
    if (fd >= 0 && fd != MSocket)
        close(fd);
    closedir(dir);
}

void WindowMessages::ReadPending()
{
    unsigned char buffer[512];
    for (;;) {
        // MSG_TRUNC returns the datagram's full length even when it exceeds the buffer, which lets
        // the size test below reject a cut one.
        const ssize_t n = recv(MSocket, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Usually the queue is simply empty; the notifier calls again when more arrives.
            return;
        }
        const auto size = static_cast<std::size_t>(n);
        if (size < sizeof Magic + 1 || size > sizeof buffer || std::memcmp(buffer, Magic, sizeof Magic) != 0)
            continue;
        const std::size_t nameLength = buffer[sizeof Magic];
        // The length must match exactly: a three-byte name needs 4 + 1 + 3 + 16 = 24 bytes. This
        // also keeps both GetInt64 reads inside the received data.
        if (nameLength == 0 || size != sizeof Magic + 1 + nameLength + 16)
            continue;
        const std::string name(reinterpret_cast<const char*>(buffer) + sizeof Magic + 1, nameLength);
        const unsigned char* params = buffer + sizeof Magic + 1 + nameLength;
        const std::uint32_t message = Register(name);
        if (message != 0)
            Dispatch(message, GetInt64(params), GetInt64(params + 8));
    }
}

} // namespace platform
