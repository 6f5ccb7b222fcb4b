// The running host for the host link's tests, in a process of its own: a simulated host with
// databases, windows and scripts as the arguments say and the plug-in's service for the
// composer installed, serving Apple events until its standard input closes.
//   composer_host_peer --registry <folder> [--creator FMP7|FMP5] [--stall]
//                      [--db <name> [--script <name>]...]...
// It writes "ready" once others can find it. With --stall it listens but never answers.
#include "TRGrabber.h"
#include "fmx/AccessMgr.h"
#include "fmx/FMX.h"
#include "fmx/IdleTaskMgr.h"
#include "host/HostCallbacks.h"
#include "host/SimulatedHost.h"

#include <mac/testing/AppleEvents.h>
#include <mac/testing/Files.h>
#include <mac/testing/Processes.h>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Answers 'FMPR'/'GOTO' as the host does: no error for a window it has, the object-not-found
// error for any other name.
OSErr HandleGoto(const AppleEvent* event, AppleEvent* reply, SRefCon refCon)
{
    auto* host = static_cast<::host::SimulatedHost*>(refCon);
    AEDesc specifier;
    AEInitializeDesc(&specifier);
    AEDesc name;
    AEInitializeDesc(&name);
    std::string title;
    if (AEGetParamDesc(event, keyDirectObject, 'obj ', &specifier) == noErr &&
        AEGetKeyDesc(&specifier, 'seld', typeChar, &name) == noErr) {
        title.resize(size_t(AEGetDescDataSize(&name)));
        AEGetDescData(&name, title.data(), Size(title.size()));
    }
    AEDisposeDesc(&name);
    AEDisposeDesc(&specifier);
    for (::host::HostWindow* window : host->Objects().Windows())
        if (window->title == title)
            return noErr;
    const SInt32 notFound = -1728;
    return AEPutParamPtr(reply, keyErrorNumber, typeSInt32, &notFound, sizeof notFound);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace fmx;
    std::string registry;
    OSType creator = 'FMP7';
    bool stall = false;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--registry") == 0)
            registry = argv[++i];
        else if (std::strcmp(argv[i], "--files") == 0)
            mac::testing::UseSharedFilesSandbox(argv[++i]);
    if (registry.empty())
        return 2;
    mac::testing::SetProcessRegistryFolder(registry);

    const ::host::Profile* profile = ::host::FindProfile("56-2");
    if (profile == nullptr)
        return 2;
    auto host = std::make_unique<::host::SimulatedHost>(*profile, PROFILE_ROOT);
    host->Host().Log().EchoTo(&std::cout);
    // The init call block with the host's callback table behind it, as the host hands it over.
    static struct {
        ExternCallBlock block{};
        uint32_t callbacks[kHostCallbackCount]{};
    } call;
    ::host::GetHostCallbackWords(call.callbacks);
    call.block.extnVersion = profile->sentVersion;
    AccessMgr::CreateInstance(call.block, BoundHost{profile->version, profile->Digit(), nullptr});
    IdleTaskMgr::CreateInstance();

    ::host::Database* last = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--creator" && value.size() == 4) {
            creator = OSType(value[0]) << 24 | OSType(value[1]) << 16 | OSType(value[2]) << 8 | OSType(value[3]);
            ++i;
        } else if (option == "--stall") {
            stall = true;
        } else if (option == "--db") {
            last = &host->Host().OpenDatabase(value);
            host->Objects().OpenWindow(*last, value);
            ++i;
        } else if (option == "--script" && last != nullptr) {
            host->Host().AddScript(*last, value);
            ++i;
        } else if (option == "--registry" || option == "--files") {
            ++i;
        }
    }
    mac::testing::SetCurrentProcessIdentity('APPL', creator, "FileMaker Pro", "");
    if (!InstallGrabberHandlers() ||
        AEInstallEventHandler('FMPR', 'GOTO', HandleGoto, host.get(), false) != noErr ||
        !mac::testing::StartAppleEventListening())
        return 1;
    std::cout << "ready" << std::endl;

    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        if (poll(&input, 1, 0) != 0)
            break;  // the test closed our input (or is gone)
        if (stall)
            usleep(20000);
        else
            mac::testing::ServeAppleEvents(20);
    }
    mac::testing::StopAppleEventListening();
    host->Host().Log().EchoTo(nullptr);
    RemoveGrabberHandlers();
    IdleTaskMgr::Instance()->DestroyInstance();
    AccessMgr::Instance()->DestroyInstance();
    return 0;
}
