// The composer's questions, asked from another process over Apple events, answered by the
// service inside the simulated host.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "HostFixture.h"
#include "ProcessFixture.h"
#include "TRGrabber.h"
#include "mac/MacWindows.h"

namespace {

using fmx::testing::HostTest;

// The error starts at 1, which is neither noErr nor errAEEventNotHandled, so a child that dies
// before writing cannot pass for either answer. The names are the reply's bytes as they came, with
// a newline after each name.
struct Answer {
    OSErr error = 1;
    std::string names;
};

// In a forked process: finds the host by type and creator, as the composer does, asks it and
// writes the error and the reply's bytes to the pipe.
[[noreturn]] void AskAsComposer(AEEventID id, int out)
{
    // GetNextProcess starts from kNoProcess and moves psn on with each call until it fails at the
    // end of the list. The walk does not stop at a match, so the last matching process is the one
    // asked.
    ProcessSerialNumber psn{0, kNoProcess}, host{0, kNoProcess};
    while (GetNextProcess(&psn) == noErr) {
        ProcessInfoRec info{};
        info.processInfoLength = sizeof info;
        if (GetProcessInformation(&psn, &info) == noErr && info.processSignature == 'FMP7')
            host = psn;
    }
    AEDesc target{}, event{}, reply{};
    AECreateDesc(typeProcessSerialNumber, &host, sizeof host, &target);
    AECreateAppleEvent(kTRGrabberClass, id, &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
    // Blocks until the host replies or 300 ticks, about five seconds, have passed. The host has to
    // serve events meanwhile, which is why the question comes from a process of its own.
    int32_t error = AESend(&event, &reply, kAEWaitReply, kAENormalPriority, 300, nullptr, nullptr);
    std::string names;
    if (error == noErr) {
        // AESend can succeed although the handler failed; the handler's error then stands in the
        // reply. Merging the two gives the test one error to look at.
        SInt32 handlerError = 0;
        if (AEGetParamPtr(&reply, keyErrorNumber, typeSInt32, nullptr, &handlerError, 4, nullptr) == noErr)
            error = handlerError;
        DescType type = 0;
        Size size = 0;
        // The size is asked first so the buffer fits the reply exactly. A reply of another type
        // leaves the names empty.
        if (AESizeOfParam(&reply, keyDirectObject, &type, &size) == noErr && type == typeWildCard) {
            names.resize(size_t(size));
            AEGetParamPtr(&reply, keyDirectObject, typeWildCard, nullptr, names.data(), size, nullptr);
        }
    }
    // Four bytes of error come first, in the machine's own byte order as both ends are the same
    // program, then the names: "Invoices\n" makes 4 + 9 = 13 bytes.
    std::string message(reinterpret_cast<const char*>(&error), sizeof error);
    message += names;
    ssize_t written = write(out, message.data(), message.size());
    // Leaves without running the exit handlers and static destructors that the child inherited
    // from the test process.
    _exit(written == ssize_t(message.size()) ? 0 : 1);
}

class GrabberTest : public HostTest {
protected:
    static void SetUpTestSuite()
    {
        HostTest::SetUpTestSuite();
        registry_ = new RegistryFolder;
        ASSERT_TRUE(mac::testing::StartAppleEventListening());
    }
    static void TearDownTestSuite()
    {
        // Undoes SetUpTestSuite in reverse: listening stops before the folder is deleted, and the
        // base suite goes last.
        mac::testing::StopAppleEventListening();
        delete registry_;
        HostTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_TRUE(InstallGrabberHandlers());
    }
    void TearDown() override
    {
        RemoveGrabberHandlers();
        for (::host::HostWindow* w : Objects().Windows())
            Objects().CloseWindow(*w);
        HostTest::TearDown();
    }
    ::host::Database& OpenWithWindow(const std::string& name)
    {
        ::host::Database& db = Host().OpenDatabase(name);
        // The window opened last is in front, so the order of these calls decides which database
        // counts as the front one.
        Objects().OpenWindow(db, name);
        return db;
    }

    // Serves the host's events while another process asks.
    static Answer Ask(AEEventID id)
    {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            AskAsComposer(id, pipeEnds[1]);
        }
        // While the parent holds a write end too, the read loop below would never see the end of
        // the data.
        close(pipeEnds[1]);
        pollfd done{pipeEnds[0], POLLIN, 0};
        // Serves events in short rounds until poll finds data or a closed pipe, so it ends whether
        // the child answers or dies. The limit of 200 rounds stops the serving if neither happens.
        for (int i = 0; i < 200 && poll(&done, 1, 0) == 0; ++i)
            mac::testing::ServeAppleEvents(50);
        std::string message;
        char chunk[4096];
        // Goes on until the child's end of the pipe closes, so a reply longer than one chunk is
        // still put together whole.
        for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
            message.append(chunk, size_t(n));
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        Answer answer;
        if (message.size() >= sizeof(int32_t)) {
            int32_t error = 0;
            std::memcpy(&error, message.data(), sizeof error);
            answer.error = OSErr(error);
            answer.names = message.substr(sizeof error);
        }
        return answer;
    }

    static inline RegistryFolder* registry_ = nullptr;
};

TEST_F(GrabberTest, OpenDatabasesInTheHostsOrder)
{
    OpenWithWindow("Invoices");
    OpenWithWindow("Contacts");
    Answer answer = Ask(kTRGetDatabases);
    ASSERT_EQ(answer.error, noErr);
    // Two names of 8 bytes and a newline after each: 2 * 9 = 18, with no terminating zero counted.
    EXPECT_EQ(answer.names.size(), 18u);
    EXPECT_EQ(answer.names, "Contacts\nInvoices\n") << "the front window's database first";

    OpenWithWindow("Fakturor Åäö ☃.fp7");
    answer = Ask(kTRGetDatabases);
    ASSERT_EQ(answer.error, noErr);
    EXPECT_NE(answer.names.find("Fakturor Åäö ☃.fp7\n"), std::string::npos) << answer.names;
}

TEST_F(GrabberTest, ScriptsOfTheFrontDatabase)
{
    ::host::Database& back = OpenWithWindow("Back.fp7");
    // Gives the database behind a script of its own, so a reply that mixes in other databases
    // would show.
    Host().AddScript(back, "Not this one");
    ::host::Database& front = OpenWithWindow("Front.fp7");
    Host().AddScript(front, "Start");
    Host().AddScript(front, "Rapport – år");
    Answer answer = Ask(kTRGetScripts);
    ASSERT_EQ(answer.error, noErr);
    EXPECT_EQ(answer.names, "Start\nRapport – år\n");
}

TEST_F(GrabberTest, NothingToNameAnswersNotHandled)
{
    EXPECT_EQ(Ask(kTRGetDatabases).error, errAEEventNotHandled) << "no database open";

    // Only a window of no database in front.
    Rect bounds{50, 50, 150, 150};
    WindowRef plain = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &plain), noErr);
    ShowWindow(plain);
    Answer answer = Ask(kTRGetScripts);
    EXPECT_EQ(answer.error, errAEEventNotHandled);
    EXPECT_EQ(answer.names, "");
    DisposeWindow(plain);

    OpenWithWindow("Empty.fp7");
    EXPECT_EQ(Ask(kTRGetScripts).error, errAEEventNotHandled) << "a database without scripts";
}

TEST_F(GrabberTest, RemovedHandlersAnswerNothing)
{
    OpenWithWindow("Invoices");
    RemoveGrabberHandlers();
    AEEventHandlerUPP handler = nullptr;
    // The false asks for the application's own handler table; an error from it means that no
    // handler is registered there.
    EXPECT_NE(AEGetEventHandler(kTRGrabberClass, kTRGetDatabases, &handler, nullptr, false), noErr);
    EXPECT_NE(AEGetEventHandler(kTRGrabberClass, kTRGetScripts, &handler, nullptr, false), noErr);
    // The host still serves events here, so the question arrives and is answered as not handled,
    // the same error as when there is nothing to name.
    EXPECT_EQ(Ask(kTRGetDatabases).error, errAEEventNotHandled);
    // Shows that handlers can be installed again after removal, and leaves them in place for
    // TearDown to remove.
    ASSERT_TRUE(InstallGrabberHandlers());
    EXPECT_EQ(Ask(kTRGetDatabases).names, "Invoices\n");
}

}  // namespace
