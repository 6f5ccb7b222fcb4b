// Events between two processes over the registry: replies, unknown events, errors, time-outs,
// the reply cap and processes that are gone.
#include "ProcessFixture.h"

#include <mac/processes/Registry.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Desc {
    AEDesc d;
    Desc() { AEInitializeDesc(&d); }
    ~Desc() { AEDisposeDesc(&d); }
    AEDesc* operator&() { return &d; }
};

OSErr AnswerDatabases(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    const char names[] = "Invoices\nContacts\n";
    return AEPutParamPtr(reply, keyDirectObject, typeWildCard, names, sizeof names - 1);
}

OSErr EchoWindow(const AppleEvent* event, AppleEvent* reply, SRefCon)
{
    Desc spec;
    if (OSErr err = AEGetParamDesc(event, keyDirectObject, typeWildCard, &spec))
        return err;
    return AEPutParamDesc(reply, keyDirectObject, &spec);
}

OSErr Fail(const AppleEvent*, AppleEvent*, SRefCon) { return -1728; }

OSErr Slow(const AppleEvent*, AppleEvent*, SRefCon)
{
    usleep(600 * 1000);
    return noErr;
}

OSErr Huge(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    std::vector<char> bytes(static_cast<size_t>(mac::testing::kAppleEventReplyCap) + 1, 'x');
    return AEPutParamPtr(reply, keyDirectObject, typeWildCard, bytes.data(), static_cast<Size>(bytes.size()));
}

int notes = 0;
OSErr Note(const AppleEvent*, AppleEvent*, SRefCon)
{
    ++notes;
    return noErr;
}
OSErr CountNotes(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    SInt32 count = notes;
    return AEPutParamPtr(reply, keyDirectObject, typeSInt32, &count, sizeof count);
}
OSErr CountWakeUps(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    SInt32 count = static_cast<SInt32>(mac::testing::AppleEventServerWakeUps());
    return AEPutParamPtr(reply, keyDirectObject, typeSInt32, &count, sizeof count);
}

void InstallHostHandlers()
{
    AEInstallEventHandler('FMSG', 'FMDB', AnswerDatabases, nullptr, false);
    AEInstallEventHandler('FMPR', 'GOTO', EchoWindow, nullptr, false);
    AEInstallEventHandler('test', 'fail', Fail, nullptr, false);
    AEInstallEventHandler('test', 'slow', Slow, nullptr, false);
    AEInstallEventHandler('test', 'huge', Huge, nullptr, false);
    AEInstallEventHandler('test', 'note', Note, nullptr, false);
    AEInstallEventHandler('test', 'cnt ', CountNotes, nullptr, false);
    AEInstallEventHandler('test', 'wake', CountWakeUps, nullptr, false);
}

// The address a process listens at.
sockaddr_un ListeningAddress(pid_t pid)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    macproc::ProcessEntry entry;
    if (macproc::FindProcess(pid, entry))
        entry.socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// Connections the test holds open without saying anything, closed at the end.
struct Connections {
    std::vector<int> fds;
    ~Connections()
    {
        for (int fd : fds)
            close(fd);
    }
};

struct SendTest : ::testing::Test {
    RegistryFolder registry;
    ChildProcess host{'APPL', 'FMP7', "FileMaker Pro", InstallHostHandlers};

    void SetUp() override
    {
        mac::testing::ResetAppleEvents();
        ASSERT_TRUE(host.Started());
    }
    void TearDown() override
    {
        Send('test', 'quit', kAENoReply, 60, nullptr);
        host.Reap();
    }
    OSErr Send(AEEventClass c, AEEventID id, AESendMode mode, long ticks, AppleEvent* reply,
               const char* text = nullptr, ProcessSerialNumber psn = {})
    {
        if (psn.lowLongOfPSN == 0)
            psn = host.Serial();
        Desc target, event, scratch;
        AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &target);
        AECreateAppleEvent(c, id, &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
        if (text)
            AEPutParamPtr(&event, keyDirectObject, typeChar, text, static_cast<Size>(std::strlen(text)));
        return AESend(&event, reply ? reply : &scratch, mode, kAENormalPriority, ticks, nullptr, nullptr);
    }
};

TEST_F(SendTest, ReplyCarriesTheOtherProcesssAnswer)
{
    Desc reply;
    ASSERT_EQ(noErr, Send('FMSG', 'FMDB', kAEWaitReply, 300, &reply));
    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(noErr, AESizeOfParam(&reply, keyDirectObject, &type, &size));
    EXPECT_EQ(typeWildCard, type);
    std::string names(static_cast<size_t>(size), '\0');
    AEGetParamPtr(&reply, keyDirectObject, typeWildCard, nullptr, names.data(), size, nullptr);
    EXPECT_EQ("Invoices\nContacts\n", names);
}

TEST_F(SendTest, ObjectSpecifiersCrossIntact)
{
    Desc reply;
    ASSERT_EQ(noErr, Send('FMPR', 'GOTO', kAEWaitReply, 180, &reply, "Main window"));
    char name[16] = {};
    Size size = 0;
    ASSERT_EQ(noErr, AEGetParamPtr(&reply, keyDirectObject, typeChar, nullptr, name, sizeof name, &size));
    EXPECT_EQ("Main window", std::string(name, static_cast<size_t>(size)));
}

TEST_F(SendTest, UnknownEventAndHandlerErrors)
{
    Desc unknown, failed;
    EXPECT_EQ(errAEEventNotHandled, Send('FMSG', 'nope', kAEWaitReply, 300, &unknown));
    EXPECT_EQ(noErr, Send('test', 'fail', kAEWaitReply, 300, &failed));
    SInt32 errn = 0;
    EXPECT_EQ(noErr, AEGetParamPtr(&unknown, keyErrorNumber, typeSInt32, nullptr, &errn, 4, nullptr));
    EXPECT_EQ(errAEEventNotHandled, errn);
    EXPECT_EQ(noErr, AEGetParamPtr(&failed, keyErrorNumber, typeSInt32, nullptr, &errn, 4, nullptr));
    EXPECT_EQ(-1728, errn);
}

TEST_F(SendTest, SlowAnswerTimesOutWithinTheCallersTicks)
{
    // The handler answers after 600 ms; six ticks are 100 ms.
    Desc reply;
    EXPECT_EQ(errAETimeout, Send('test', 'slow', kAEWaitReply, 6, &reply));
    EXPECT_EQ(typeNull, reply.d.descriptorType);
}

TEST_F(SendTest, OversizedReplyIsRefused)
{
    Desc reply;
    EXPECT_EQ(errAECorruptData, Send('test', 'huge', kAEWaitReply, 600, &reply));
    EXPECT_EQ(typeNull, reply.d.descriptorType);
    Desc after;
    EXPECT_EQ(noErr, Send('FMSG', 'FMDB', kAEWaitReply, 300, &after));  // the other side is still serving
}

TEST_F(SendTest, EventsWithoutReplyArrive)
{
    EXPECT_EQ(noErr, Send('test', 'note', kAENoReply, 60, nullptr));
    EXPECT_EQ(noErr, Send('test', 'note', kAENoReply, 60, nullptr));
    Desc reply;
    ASSERT_EQ(noErr, Send('test', 'cnt ', kAEWaitReply, 300, &reply));
    SInt32 count = 0;
    AEGetParamPtr(&reply, keyDirectObject, typeSInt32, nullptr, &count, 4, nullptr);
    EXPECT_EQ(2, count);
}

TEST_F(SendTest, AddressBySignatureFindsTheProcess)
{
    Desc target, event, reply;
    OSType creator = 'FMP7';
    AECreateDesc(typeApplSignature, &creator, sizeof creator, &target);
    AECreateAppleEvent('FMSG', 'FMDB', &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
    EXPECT_EQ(noErr, AESend(&event, &reply, kAEWaitReply, kAENormalPriority, 300, nullptr, nullptr));
}

TEST(SendToBusyProcessTest, FullBacklogIsWaitedForWithinTheTimeOut)
{
    const struct {
        int serveAfterMs;
        long ticks;
        OSErr result;
    } rows[] = {
        {400, 300, noErr},          // room comes within the 5 s time-out
        {1500, 12, errAETimeout},   // not within 200 ms
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ticks);
        RegistryFolder registry;
        ChildProcess busy{'APPL', 'FMP7', "FileMaker Pro", InstallHostHandlers, row.serveAfterMs};
        ASSERT_TRUE(busy.Started());
        macproc::ProcessEntry entry;
        ASSERT_TRUE(macproc::FindProcess(busy.Pid(), entry));
        // Fill the listener's backlog with connections that say nothing and go away.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        entry.socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        bool full = false;
        for (int i = 0; i < 64 && !full; ++i) {
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            full = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EAGAIN;
            close(fd);
        }
        ASSERT_TRUE(full);
        Desc target, event, reply;
        ProcessSerialNumber psn = busy.Serial();
        AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &target);
        AECreateAppleEvent('FMSG', 'FMDB', &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
        EXPECT_EQ(row.result, AESend(&event, &reply, kAEWaitReply, kAENormalPriority, row.ticks, nullptr, nullptr));
        Desc quit, none;
        AECreateAppleEvent('test', 'quit', &target, kAutoGenerateReturnID, kAnyTransactionID, &quit);
        AESend(&quit, &none, kAENoReply, kAENormalPriority, 180, nullptr, nullptr);
        busy.Reap();
    }
}

TEST_F(SendTest, ProcessThatIsGoneAnswersProcNotFound)
{
    ProcessSerialNumber gone = host.Serial();
    host.Kill();  // its socket and info file stay behind
    Desc reply;
    EXPECT_EQ(procNotFound, Send('FMSG', 'FMDB', kAEWaitReply, 300, &reply, nullptr, gone));
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    EXPECT_EQ(procNotFound, GetProcessInformation(&gone, &info));
    for (const auto& entry : std::filesystem::directory_iterator(registry.path))
        ADD_FAILURE() << "left in the registry: " << entry.path();
}

// An entry left by a dead process whose pid another process now has is gone all the same: the start
// time recorded beside it is not the new process's.
TEST_F(SendTest, ReusedProcessIdAnswersProcNotFound)
{
    pid_t other = fork();
    if (other == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(other, 0);
    char socketName[64];
    std::snprintf(socketName, sizeof socketName, "%08X-%08X-%d.sock", unsigned('APPL'), unsigned('FMP7'), int(other));
    const std::string socketPath = registry.path + "/" + socketName;
    const std::string infoPath = registry.path + "/" + std::to_string(other) + ".info";
    std::ofstream(socketPath).put('x');
    std::ofstream(infoPath) << "FileMaker Pro\n\n1\n";  // started one tick after boot

    ProcessSerialNumber reused{0, static_cast<UInt32>(other)};
    Desc reply;
    EXPECT_EQ(procNotFound, Send('FMSG', 'FMDB', kAEWaitReply, 60, &reply, nullptr, reused));
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    EXPECT_EQ(procNotFound, GetProcessInformation(&reused, &info));
    EXPECT_FALSE(std::filesystem::exists(socketPath));
    EXPECT_FALSE(std::filesystem::exists(infoPath));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

TEST_F(SendTest, ProcessWalkFindsTheHostByTypeAndCreator)
{
    ProcessSerialNumber psn{0, kNoProcess};
    std::vector<pid_t> seen;
    bool found = false;
    while (GetNextProcess(&psn) == noErr) {
        ProcessInfoRec info;
        std::memset(&info, 0xCC, sizeof info);
        info.processInfoLength = sizeof info;
        info.processName = nullptr;
        info.processAppSpec = nullptr;
        ASSERT_EQ(noErr, GetProcessInformation(&psn, &info));
        seen.push_back(static_cast<pid_t>(psn.lowLongOfPSN));
        if (info.processType == 'APPL' && info.processSignature == 'FMP7') {
            found = true;
            EXPECT_EQ(host.Pid(), static_cast<pid_t>(info.processNumber.lowLongOfPSN));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(kNoProcess, psn.lowLongOfPSN);
    ASSERT_EQ(2u, seen.size());  // this process and the host, by process id
    EXPECT_LT(seen[0], seen[1]);
    CFStringRef name = nullptr;
    ProcessSerialNumber hostPsn = host.Serial();
    ASSERT_EQ(noErr, CopyProcessName(&hostPsn, &name));
    char text[32] = {};
    CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
    EXPECT_STREQ("FileMaker Pro", text);
    CFRelease(name);
}

// Connections of the same user that send nothing, or half a frame header and then nothing, hold
// up no request that comes after them; the server drops them in time.
TEST_F(SendTest, SilentAndSlowConnectionsHoldUpNoRequest)
{
    const sockaddr_un address = ListeningAddress(host.Pid());
    Connections idle;
    for (int i = 0; i < 15; ++i) {  // all fit the listener's backlog
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(0, connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) << i;
        idle.fds.push_back(fd);
        if (i % 2) {
            ASSERT_EQ(5, send(fd, "\0\0\0\0\0", 5, MSG_NOSIGNAL));
        }
    }
    // Two seconds: less than the server's time for one silent connection.
    Desc reply;
    ASSERT_EQ(noErr, Send('FMSG', 'FMDB', kAEWaitReply, 120, &reply));
    char names[32] = {};
    Size size = 0;
    AEGetParamPtr(&reply, keyDirectObject, typeWildCard, nullptr, names, sizeof names, &size);
    EXPECT_EQ("Invoices\nContacts\n", std::string(names, static_cast<size_t>(size)));

    // The host ends by itself after about ten seconds, which closes every connection too; it must
    // still answer after the connections were closed, so it was the server that dropped them.
    for (int fd : idle.fds) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(1, poll(&p, 1, 6000)) << "the connection is still open";
        char byte;
        EXPECT_EQ(0, recv(fd, &byte, 1, 0)) << "dropped without an answer";
    }
    Desc after;
    EXPECT_EQ(noErr, Send('FMSG', 'FMDB', kAEWaitReply, 60, &after)) << "the host is gone";
}

// A listener that holds as many connections as it takes, all silent, with more waiting in its
// backlog, sleeps until the first of them is dropped; the request waiting behind them is answered.
TEST_F(SendTest, FullListenerSleepsUntilItHasRoom)
{
    Desc before;
    ASSERT_EQ(noErr, Send('test', 'wake', kAEWaitReply, 300, &before));
    const sockaddr_un address = ListeningAddress(host.Pid());
    // The 64 connections the listener takes and ten more in its backlog, which has room for those.
    const size_t count = 64 + 10;
    Connections silent;
    for (int tries = 0; silent.fds.size() < count && tries < 1000; ++tries) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            silent.fds.push_back(fd);
        } else {
            close(fd);
            poll(nullptr, 0, 10);  // the backlog is full until the host takes from it
        }
    }
    ASSERT_EQ(count, silent.fds.size());

    Desc after;
    ASSERT_EQ(noErr, Send('test', 'wake', kAEWaitReply, 600, &after));
    SInt32 first = 0, second = 0;
    AEGetParamPtr(&before, keyDirectObject, typeSInt32, nullptr, &first, 4, nullptr);
    AEGetParamPtr(&after, keyDirectObject, typeSInt32, nullptr, &second, 4, nullptr);
    // Sleeping, the host wakes for each connection and about twenty times a second to look for
    // its end; spinning, it wakes thousands of times in the two seconds.
    EXPECT_LT(second - first, 1000);
}

} // namespace
