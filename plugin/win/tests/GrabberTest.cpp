// The grabber window as another process sees it: the client program plays the composer while the
// test host pumps its messages, with the real DLL loaded.
#include "ProcessSupport.h"
#include "winhost/Host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using wintest::BesideThisProgram;
using wintest::ChildProcess;
using wintest::kGrabberClass;
using wintest::OurGrabber;
using winhost::DatabaseSpec;
using winhost::Host;
using winhost::WindowSpec;

struct ClientRun {
    DWORD exitCode = 0;
    std::string output;
};

// Runs the client with the arguments and pumps this thread's messages, which is where the grabber
// answers, until it ends.
ClientRun RunClient(const std::string& arguments)
{
    ChildProcess client("\"" + BesideThisProgram("trellium_grabber_client.exe") + "\" process " +
                            std::to_string(GetCurrentProcessId()) + " " + arguments,
                        1 << 16, "the client");
    const HANDLE process = client.Process();
    const DWORD deadline = GetTickCount() + 30000;
    while (MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount() < deadline) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    ClientRun run;
    client.Stop();
    GetExitCodeProcess(process, &run.exitCode);
    run.output = client.Output();
    return run;
}

class Grabber : public testing::Test {
protected:
    void SetUp() override
    {
        host_ = std::make_unique<Host>("Trellium.fmx");
        ASSERT_EQ(host_->Init(), 17);
    }
    void TearDown() override
    {
        if (host_)
            host_->Shutdown();
    }

    void* Open(const std::string& name, const std::vector<std::string>& scripts, int windows = 1)
    {
        DatabaseSpec spec;
        spec.name = name;
        spec.location = "C:\\Data\\" + name;
        spec.layouts = {{"Main", true}};
        spec.scripts = scripts;
        void* db = host_->OpenDatabase(spec);
        for (int i = 0; i < windows; ++i)
            host_->OpenWindow(db, WindowSpec{name, 1, true, 1});
        return db;
    }

    // The client's lines for one run; a client that fails shows its exit code.
    std::string Ask(const std::string& arguments)
    {
        const ClientRun run = RunClient(arguments);
        return run.exitCode == 0 ? run.output : "exit " + std::to_string(run.exitCode) + ": " + run.output;
    }

    std::unique_ptr<Host> host_;
};

TEST_F(Grabber, AnswersByModeAndCapacity)
{
    // Opened back to front: Sales ends up the front window.
    Open("Staff.fp5", {"Hire"});
    Open("Stock.fp5", {});
    Open("Sales.fp5", {"Start", "Report"});
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        // The scripts of the front database until a client asks for another mode.
        {"get 100", "get 100 -> 13 \"Start\\nReport\\n\\0\" guard kept\n"},
        {"mode 1 get 100", "mode 1 -> 0\nget 100 -> 30 \"Sales.fp5\\nStock.fp5\\nStaff.fp5\\n\\0\" guard kept\n"},
        {"mode 1 get 5", "mode 1 -> 0\nget 5 -> 4 \"Sale\\0\" guard kept\n"},
        {"mode 1 get 1", "mode 1 -> 0\nget 1 -> 0 \"\\0\" guard kept\n"},
        {"mode 1 get 0", "mode 1 -> 0\nget 0 -> 0 \"x\" guard kept\n"},
        {"mode 7 get 31", "mode 7 -> 0\nget 31 -> 30 \"Sales.fp5\\nStock.fp5\\nStaff.fp5\\n\\0\" guard kept\n"},
        {"mode 0 get 100", "mode 0 -> 0\nget 100 -> 13 \"Start\\nReport\\n\\0\" guard kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(Ask(c.request), c.answer);
    }
}

TEST_F(Grabber, TheLengthLetsAClientSizeItsBufferAndSeeTheCut)
{
    Open("Sales.fp5", {"Start", "Report"});
    EXPECT_EQ(Ask("mode 1 length get 5"), "mode 1 -> 0\nlength -> 10\nget 5 -> 4 \"Sale\\0\" guard kept\n");
    EXPECT_EQ(Ask("list 0 list 1"), "list 0 -> \"Start\\nReport\\n\"\nlist 1 -> \"Sales.fp5\\n\"\n");
}

TEST_F(Grabber, TheModeOutlivesItsClient)
{
    Open("Sales.fp5", {"Start"});
    EXPECT_EQ(Ask("mode 1"), "mode 1 -> 0\n");
    EXPECT_EQ(Ask("get 100"), "get 100 -> 10 \"Sales.fp5\\n\\0\" guard kept\n");
    EXPECT_EQ(Ask("mode 0"), "mode 0 -> 0\n");
    EXPECT_EQ(Ask("get 100"), "get 100 -> 6 \"Start\\n\\0\" guard kept\n");
}

TEST_F(Grabber, NothingToTellAnswersZeroAndWritesNothing)
{
    // Across processes the system hands an answer of 0 back as an empty string.
    const std::string nothing = "length -> 0\nget 100 -> 0 \"\\0\" guard kept\n";
    // No document window: neither scripts nor databases.
    host_->OpenPalette();
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(SendMessageA(OurGrabber(), WM_GETTEXT, sizeof buffer, LPARAM(buffer)), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "xxxxxxxx") << "the window itself writes nothing";
    EXPECT_EQ(Ask("mode 0 length get 100"), "mode 0 -> 0\n" + nothing);
    EXPECT_EQ(Ask("mode 1 length get 100"), "mode 1 -> 0\n" + nothing);
    // A front database without scripts.
    Open("Empty.fp5", {});
    EXPECT_EQ(Ask("mode 0 length get 100"), "mode 0 -> 0\n" + nothing);
}

TEST_F(Grabber, NamesAsTheHostListsThem)
{
    // Empty script names are left out; a database is named once per window; bytes pass unchanged.
    Open("Caf\xE9.fp5", {"One", "", "Two"}, 2);
    EXPECT_EQ(Ask("list 0"), "list 0 -> \"One\\nTwo\\n\"\n");
    EXPECT_EQ(Ask("list 1"), "list 1 -> \"Caf\xE9.fp5\\nCaf\xE9.fp5\\n\"\n");
}

TEST_F(Grabber, TheWindowAndItsClass)
{
    HWND window = OurGrabber();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetClassLongPtrA(window, GCL_STYLE), LONG_PTR(CS_GLOBALCLASS));
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP), LONG_PTR(WS_CHILD));
    EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
    RECT rect = {};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, -20);
    EXPECT_EQ(rect.top, -20);
    EXPECT_EQ(rect.right - rect.left, 10);
    EXPECT_EQ(rect.bottom - rect.top, 10);
    EXPECT_EQ(GetWindowTextLengthA(window), 0) << "no database is open";
}

TEST_F(Grabber, GoneAfterTerminateAndBackAfterInit)
{
    host_->Shutdown();
    EXPECT_EQ(OurGrabber(), nullptr);
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA("Trellium.fmx"), kGrabberClass, &info))
        << "the class is unregistered";
    EXPECT_EQ(Ask("get 100"), "exit 2: no grabber\n");

    ASSERT_EQ(host_->Init(), 17);
    EXPECT_NE(OurGrabber(), nullptr);
    host_->Shutdown();
    host_.reset();  // the DLL is freed and this process goes on
    EXPECT_EQ(OurGrabber(), nullptr);
}

TEST_F(Grabber, AHostTheEntryRefusesLeavesNoWindow)
{
    host_->Shutdown();
    host_.reset();
    // The framework accepts these versions; the entry refuses them after the window was made.
    for (int16_t version : {13, 50}) {
        SCOPED_TRACE(version);
        winhost::Options options;
        options.extnVersion = version;
        {
            Host refused("Trellium.fmx", options);
            EXPECT_NE(refused.Init(), version);
            EXPECT_EQ(OurGrabber(), nullptr);
        }
        // The DLL comes back at the same address and can register its class again.
        Host next("Trellium.fmx");
        EXPECT_EQ(next.Init(), 17);
        EXPECT_NE(OurGrabber(), nullptr);
        next.Shutdown();
    }
}

TEST_F(Grabber, AClassTakenByAnotherModuleRefusesInitAndLeavesNothing)
{
    host_->Shutdown();
    ASSERT_TRUE(wintest::TakeGrabberClass());

    EXPECT_LE(host_->Init(), 0) << "refused";
    EXPECT_EQ(OurGrabber(), nullptr);
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), kGrabberClass, &info))
        << "the other module's class stays";
    EXPECT_EQ(host_->Call(18, ""), "") << "no plug-in after a refused init";

    ASSERT_TRUE(UnregisterClassA(kGrabberClass, GetModuleHandleA(nullptr)));
    EXPECT_EQ(host_->Init(), 17);
}

}  // namespace
