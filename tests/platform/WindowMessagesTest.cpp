/*
 * Exercises WindowMessages inside one process, between two processes and against hand-made
 * datagrams on its Unix socket. The fixture points XDG_RUNTIME_DIR at a fresh folder before the
 * test body builds its QCoreApplication and then its WindowMessages. Handlers record what arrives
 * in local variables; a broadcast reaches the sender's own handlers at once, while messages from
 * other sockets need the event loop, which ProcessEventsUntil runs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/WindowMessages.h"
#include "tests/platform/TempFolder.h"

using platform::WindowMessages;

namespace {

// Each test gets its own runtime folder, so that tests running side by side never meet.
class WindowMessagesTest : public ::testing::Test {
protected:
    // MFolder is constructed before SetUp runs, so the path exists by now. A process forked in the
    // test inherits the variable and so shares the folder.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", MFolder.Path().c_str(), 1); }
    Testing::TTempFolder MFolder;
};

// Count separates a single delivery from a repeated one, which the other fields alone would not
// show.
struct TReceived {
    std::uint32_t Message = 0;
    std::int64_t WParam = 0;
    std::int64_t LParam = 0;
    int Count = 0;
};

// Runs the event loop until Done or about ten seconds have passed.
template <typename TDone>
bool ProcessEventsUntil(TDone Done)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so a condition met in the last round counts even if the time has run out.
    return Done();
}

// Goes round Broadcast so that the receiver sees exactly these bytes, including an empty datagram.
// The sending socket is unbound and the result of sendto is not checked.
void SendRaw(const std::string& Socket, const std::string& Bytes)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Socket.c_str());
    sendto(fd, Bytes.data(), Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
}

} // namespace

TEST(WindowMessagesRegister, OneNumberPerNameIgnoringCase)
{
    // Pins the number range from 0xC000 up and the accepted name lengths: 0 and 256 bytes give 0,
    // 255 still gets a number.
    const std::uint32_t id = WindowMessages::Register("PALVORO_FENNOR_REOPEN_LIST_CHANGED");
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(WindowMessages::Register("palvoro_fennor_reopen_list_changed"), id);
    EXPECT_NE(WindowMessages::Register("RM_CAN_COPY"), id);
    EXPECT_EQ(WindowMessages::Register(""), 0u);
    EXPECT_EQ(WindowMessages::Register(std::string(256, 'x')), 0u);
    EXPECT_NE(WindowMessages::Register(std::string(255, 'x')), 0u);
}

TEST_F(WindowMessagesTest, OwnHandlersRunBeforeBroadcastReturns)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    WindowMessages messages;
    EXPECT_TRUE(messages.IsConnected());
    TReceived received;
    const int id = messages.AddHandler([&](std::uint32_t Message, std::int64_t WParam, std::int64_t LParam) {
        received = {Message, WParam, LParam, received.Count + 1};
    });
    const std::uint32_t message = WindowMessages::Register("OWN_TEST_MESSAGE");
    // The negative value and 2 to the 40th show that sign and more than 32 bits survive. No event
    // loop runs before the checks, so the handler must have been called inside Broadcast.
    messages.Broadcast(message, -5, std::int64_t(1) << 40);
    EXPECT_EQ(received.Count, 1);
    EXPECT_EQ(received.Message, message);
    EXPECT_EQ(received.WParam, -5);
    EXPECT_EQ(received.LParam, std::int64_t(1) << 40);

    // A number that no name has is ignored; a removed handler hears nothing.
    messages.Broadcast(0xBFFF, 1, 1);
    // Lies inside the registered range, unlike 0xBFFF just below it, but no name has been given
    // this number.
    messages.Broadcast(0xFFFF, 1, 1);
    messages.RemoveHandler(id);
    messages.Broadcast(message, 1, 1);
    EXPECT_EQ(received.Count, 1);
}

TEST_F(WindowMessagesTest, BroadcastReachesAnotherProcessAndItsAnswerComesBack)
{
    // The pipe tells the parent when the child is listening; a ping sent earlier would find no
    // socket to reach.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Forks before any Qt object exists, so that each process builds its own application and
    // socket instead of sharing inherited ones.
    const pid_t child = fork();
    if (child == 0) {
        // The other copy: answers PING with PONG carrying WParam + 1.
        close(ready[0]);
        int argc = 1;
        char name[] = "child";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        WindowMessages messages;
        const std::uint32_t ping = WindowMessages::Register("TEST_PING");
        const std::uint32_t pong = WindowMessages::Register("TEST_PONG");
        bool answered = false;
        messages.AddHandler([&](std::uint32_t Message, std::int64_t WParam, std::int64_t) {
            // The child's own pong also comes to this handler, inside the Broadcast below; the
            // test for ping drops it. The flag is set first so that only one answer is sent.
            if (Message == ping && !answered) {
                answered = true;
                messages.Broadcast(pong, WParam + 1, getpid());
            }
        });
        // F makes the parent's assertion fail right away instead of after the full wait.
        const char byte = messages.IsConnected() ? 'R' : 'F';
        (void)!write(ready[1], &byte, 1);
        ProcessEventsUntil([&] { return answered; });
        // Leaves without running destructors, since the fixture's folder object would otherwise
        // delete the folder the parent is still using.
        _exit(answered ? 0 : 1);
    }
    // With the parent's write end closed, read returns 0 if the child dies before reporting,
    // rather than blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 'R');

    int argc = 1;
    char name[] = "parent";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    WindowMessages messages;
    // Registered in another order than in the child: numbers differ, names meet.
    const std::uint32_t pong = WindowMessages::Register("TEST_PONG");
    const std::uint32_t ping = WindowMessages::Register("TEST_PING");
    TReceived received;
    messages.AddHandler([&](std::uint32_t Message, std::int64_t WParam, std::int64_t LParam) {
        // The parent's own ping arrives here too and must not count as the answer.
        if (Message == pong)
            received = {Message, WParam, LParam, received.Count + 1};
    });
    // The child adds one to 41 and puts its process id in LParam, so the checks below prove the
    // reply came from the child.
    messages.Broadcast(ping, 41, 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return received.Count > 0; }));
    EXPECT_EQ(received.WParam, 42);
    EXPECT_EQ(received.LParam, child);
    int status = 0;
    // Reaps the child, whose exit code is 0 only if it saw the ping.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(WindowMessagesTest, DeadSocketsAreRemovedAndMalformedDatagramsIgnored)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    WindowMessages messages;
    ASSERT_TRUE(messages.IsConnected());
    int count = 0;
    messages.AddHandler([&](std::uint32_t, std::int64_t, std::int64_t) { ++count; });

    // A socket whose process has gone: bound once, closed without removing its file.
    const std::string dead = WindowMessages::SocketFolder() + "/999999-0";
    {
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", dead.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    struct stat info {};
    // Proves that the file outlived close, so its absence after the broadcast is the broadcast's
    // doing.
    ASSERT_EQ(stat(dead.c_str(), &info), 0);
    messages.Broadcast(WindowMessages::Register("ANY"), 0, 0);
    EXPECT_NE(stat(dead.c_str(), &info), 0);
    EXPECT_EQ(count, 1);

    // A well-formed datagram: the four-byte mark, one byte for the name's length, the name, then
    // sixteen zero bytes, as many as two 64-bit parameters take. That makes 4 + 1 + 3 + 16 = 24
    // bytes.
    std::string good("PWM1");
    good += '\x03';
    good += "ANY";
    good += std::string(16, '\0');
    // Each entry breaks one thing: nothing at all, mark only, wrong mark, 23 bytes, 25 bytes, a
    // zero name length, and far too long. The explicit 5 keeps the NUL that a plain literal would
    // lose.
    const std::string bad[] = {
        "", "PWM1", "XWM1" + good.substr(4), good.substr(0, good.size() - 1), good + "x",
        std::string("PWM1\0", 5) + std::string(16, '\0'), std::string(600, 'P'),
    };
    for (const std::string& bytes : bad)
        SendRaw(messages.SocketName(), bytes);
    // Sent last, because the socket delivers in order: once this one is counted, the bad ones have
    // already been read.
    SendRaw(messages.SocketName(), good);
    EXPECT_TRUE(ProcessEventsUntil([&] { return count > 1; }));
    // One more round gives a wrongly accepted extra message the chance to show up. The expected 2
    // is the earlier broadcast plus the good datagram.
    QCoreApplication::processEvents();
    EXPECT_EQ(count, 2);
}

TEST_F(WindowMessagesTest, FolderOpenToOthersIsNotUsed)
{
    ASSERT_EQ(mkdir(WindowMessages::SocketFolder().c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, for example to 0755 under 022, so chmod sets the open
    // mode for certain. Both must come before WindowMessages is built.
    chmod(WindowMessages::SocketFolder().c_str(), 0777);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    WindowMessages messages;
    EXPECT_FALSE(messages.IsConnected());
    int count = 0;
    messages.AddHandler([&](std::uint32_t, std::int64_t, std::int64_t) { ++count; });
    messages.Broadcast(WindowMessages::Register("ANY"), 0, 0);
    // Without a connection, the process's own handlers are still called.
    EXPECT_EQ(count, 1);
}
