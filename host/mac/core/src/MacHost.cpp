// Plug-in loading and the calls the host sends through the call block.
#include "host/MacHost.h"

#include <cstdio>
#include <cstring>

#include "host/HostWords.h"
#include "mac/DynamicLoader.h"
#include "mac/Memory.h"
#include "mac/testing/AppleEvents.h"

namespace host {
namespace {

MacHost* gCurrent = nullptr;

// Uppercase digits without padding, so 255 gives 0xFF and 0 gives 0x0. The longest text, 0x and
// eight digits, fits the buffer with its terminator.
std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Takes the bytes from high to low, so the text reads the same on either byte order. Bytes outside
// printable ASCII become a dot: 0x41420043 gives "AB.C".
std::string FourCC(uint32_t v)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = char(v >> shift);
        s += (c >= 32 && c < 127) ? c : '.';
    }
    return s;
}

// A low copy of bytes in a new handle.
Handle HandleOf(const std::string& bytes)
{
    Handle h = NewHandle(Size(bytes.size()));
    // A failed allocation returns null to the caller, which has to check for it. Empty input still
    // yields a real handle of size zero.
    if (h && !bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// Copies by handle size, not up to a terminator, so embedded zero bytes survive and the string
// outlives the handle.
std::string BytesOf(Handle h)
{
    Size n = GetHandleSize(h);
    return n > 0 ? std::string(*h, size_t(n)) : std::string();
}

}  // namespace

// Throws if a callback word is zero or the version text cannot be allocated. Both checks come
// before the host is published through gCurrent and SetExprEnvHost, so a failed construction
// leaves neither pointing at it.
MacHost::MacHost(const HostIdentity& identity, const uint32_t (&callbacks)[kHostCallbackCount])
    : identity_(identity)
{
    for (int i = 0; i < kHostCallbackCount; ++i) {
        if (!callbacks[i])
            throw std::invalid_argument("host callback missing");
        callbacks_[i] = callbacks[i];
    }
    std::u16string text = FromUtf8(identity.versionText);
    // The cleared extra unit is the terminator, since the copy below brings only the text. "Pro
    // 12.0v2" has 10 units and takes 22 bytes.
    versionText_ = reinterpret_cast<uint16_t*>(NewPtrClear(Size((text.size() + 1) * 2)));
    if (!versionText_)
        throw std::bad_alloc();
    std::memcpy(versionText_, text.data(), text.size() * 2);
    gCurrent = this;
    fmx::host::SetExprEnvHost(this);
    runner_.onStateChange = [this] {
        if (onRunnerChanged)
            onRunnerChanged();
    };
}

MacHost::~MacHost()
{
    // CloseDatabase has to take the named entry out of databases_, or this loop would not end. It
    // runs while the host is still current, so code reached from closing can still find it.
    while (!databases_.empty())
        CloseDatabase(databases_.front().name);
    fmx::host::SetExprEnvHost(nullptr);
    // A host constructed later may have replaced this one as current; then its pointer must stay.
    if (gCurrent == this)
        gCurrent = nullptr;
    DisposePtr(reinterpret_cast<Ptr>(versionText_));
}

MacHost* MacHost::Current() { return gCurrent; }

// Derives the executable from the bundle name: "/a/Foo.fmplugin/" loads
// "/a/Foo.fmplugin/Contents/MacOS/Foo". On failure it fills error and leaves entry_ as it was, so
// an earlier plug-in stays callable.
bool MacHost::LoadPlugin(const std::string& bundlePath, std::string& error)
{
    std::string path = bundlePath;
    // Trailing slashes would leave an empty file name after the last slash. A lone "/" is kept and
    // then fails the extension test.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string ext = ".fmplugin";
    // The <= also refuses a bundle called just ".fmplugin", which would give an empty executable
    // name.
    if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) {
        error = "not a plug-in bundle: " + bundlePath;
        return false;
    }
    std::string name = file.substr(0, file.size() - ext.size());
    std::string executable = path + "/Contents/MacOS/" + name;
    // With this option a load failure comes back as null instead of ending the process.
    const mach_header* image = NSAddImage(executable.c_str(), NSADDIMAGE_OPTION_RETURN_ON_ERROR);
    if (!image) {
        error = "cannot load " + executable;
        return false;
    }
    // Mach-O puts an underscore before C symbol names, hence the difference from the name in the
    // error text.
    NSSymbol entry = NSLookupSymbolInImage(image, "_FMExternCallProc", NSLOOKUPSYMBOLINIMAGE_OPTION_RETURN_ON_ERROR);
    if (!entry) {
        error = "no FMExternCallProc in " + executable;
        return false;
    }
    entry_ = reinterpret_cast<ExternCallProc>(NSAddressOfSymbol(entry));
    log_.Add("load", name);
    return true;
}

// Events the plug-in posted during the call are dispatched before onAfterCall runs, so that hook
// sees their effects. The block is the caller's own, and the answer is read from it after this
// returns.
void MacHost::Send(ExternCallBlock& block)
{
    CallEntry(block);
    PumpEvents();
    if (onAfterCall)
        onAfterCall();
}

void MacHost::CallEntry(ExternCallBlock& block)
{
    if (!entry_)
        throw std::logic_error("no plug-in loaded");
    // Every block gets the callback table here, just before the jump, so the code that builds
    // blocks need not fill it in.
    std::memcpy(block.hostCallbacks, callbacks_, sizeof callbacks_);
    entry_(&block);
}

void MacHost::PumpEvents() { mac::testing::DispatchPendingAppleEvents(); }

namespace {
ExternCallBlock NewBlock(const HostIdentity& id, uint8_t kind, uint32_t bundle, int16_t resourceRef)
{
    // Value initialization zeroes the block, so parameters a call kind does not set reach the
    // plug-in as 0.
    ExternCallBlock block{};
    block.extnVersion = id.extnVersion;
    block.resourceRef = resourceRef;
    block.whichCall = kind;
    block.bundle = bundle;
    return block;
}
}  // namespace

int32_t MacHost::Init()
{
    ExternCallBlock block = NewBlock(identity_, kCallInit, bundleWord_, resourceRef_);
    block.param1 = identity_.appType;
    block.param2 = ToWord(versionText_);
    // A plug-in that leaves the result untouched therefore counts as refusing.
    block.result = 0;
    Send(block);
    // An answer of 50 accepts and 49 refuses. The raw number still goes back to the caller.
    accepted_ = block.result >= 50;
    log_.Add("init", "answer " + std::to_string(block.result) + (accepted_ ? "" : " (refused)"));
    return block.result;
}

void MacHost::Idle()
{
    ExternCallBlock block = NewBlock(identity_, kCallIdle, bundleWord_, resourceRef_);
    Send(block);
}

// Capacity counts UTF-16 units without the terminator. The buffer has one more, zeroed unit, and
// reading stops at the first zero or at capacity, so an answer that fills the buffer completely is
// still bounded.
std::u16string MacHost::RequestString(uint8_t id, uint32_t capacity)
{
    auto* buffer = reinterpret_cast<uint16_t*>(NewPtrClear(Size((uint64_t(capacity) + 1) * 2)));
    if (!buffer)
        throw std::bad_alloc();
    ExternCallBlock block = NewBlock(identity_, kCallGetString, bundleWord_, resourceRef_);
    block.param1 = id;
    block.param3 = capacity;
    // The result field works as an input here: it carries the address of the buffer the plug-in
    // writes to. Its value after the call is not looked at.
    block.result = int32_t(ToWord(buffer));
    Send(block);
    std::u16string answer;
    for (uint32_t i = 0; i < capacity && buffer[i]; ++i)
        answer += char16_t(buffer[i]);
    DisposePtr(reinterpret_cast<Ptr>(buffer));
    log_.Add("string", std::to_string(id) + " \"" + ToUtf8(answer) + "\"");
    return answer;
}

// The plug-in receives two handles owned by this method: the parameter bytes and an empty result,
// which it has to grow to answer. An untouched result handle reads back as an empty string.
std::string MacHost::CallOld(int16_t index, const std::string& parameter)
{
    Handle param = HandleOf(parameter);
    Handle result = NewHandle(0);
    if (!param || !result) {
        DisposeHandle(param);
        DisposeHandle(result);
        throw std::bad_alloc();
    }
    ExternCallBlock block = NewBlock(identity_, kCallOldExternal, bundleWord_, resourceRef_);
    // Going through uint16_t keeps a negative index in the low 16 bits: -1 is sent as 0xFFFF, not
    // sign-extended to 0xFFFFFFFF.
    block.param2 = uint16_t(index);
    block.param3 = ToWord(param);
    block.result = int32_t(ToWord(result));
    Send(block);
    // The bytes must be copied out before the handle is disposed of.
    std::string answer = BytesOf(result);
    DisposeHandle(param);
    DisposeHandle(result);
    log_.Add("old-call", std::to_string(index) + " \"" + parameter + "\" -> \"" + answer + "\"");
    return answer;
}

void MacHost::Shutdown()
{
    ExternCallBlock block = NewBlock(identity_, kCallShutdown, bundleWord_, resourceRef_);
    Send(block);
    accepted_ = false;
    // Counted after the call, so the number covers what the plug-in did not unregister while
    // shutting down. The entries themselves are not removed here.
    log_.Add("shutdown", std::to_string(functions_.Size()) + " functions left registered");
}

// The function table decides; a nonzero code means refusal and goes back unchanged. Both outcomes
// are logged, so the log also shows failed attempts.
fmx::errcode MacHost::RegisterFunction(uint32_t pluginId, int16_t functionId, const std::u16string& name,
                                       const std::u16string& prototype, int16_t minArgs, int16_t maxArgs,
                                       uint32_t flags, fmx::ExtPluginType callback)
{
    Registration r{pluginId, functionId, name, prototype, minArgs, maxArgs, flags, callback};
    fmx::errcode e = functions_.Add(r);
    log_.Add("register", FourCC(pluginId) + " #" + std::to_string(functionId) + " " + ToUtf8(name) + " (" +
                             std::to_string(minArgs) + ".." + std::to_string(maxArgs) + ") flags " + Hex(flags) +
                             (e ? " refused " + std::to_string(e) : ""));
    return e;
}

fmx::errcode MacHost::UnregisterFunction(uint32_t pluginId, int16_t functionId)
{
    fmx::errcode e = functions_.Remove(pluginId, functionId);
    // The log line carries only the ids, as the entry with the name is already gone after a
    // successful removal.
    log_.Add("unregister", FourCC(pluginId) + " #" + std::to_string(functionId) +
                               (e ? " refused " + std::to_string(e) : ""));
    return e;
}

}  // namespace host
