// Paths between the plug-in's text form and the host's own path object, on a simulated host of
// the profile KST_HOST_PROFILE names (default 56-2). The first byte chooses the input: a path's
// text form, or the host path's three texts (scheme, folder, name) split at NULs. A path that
// converts to the host's form converts back to an equal path, and host texts that convert to a
// path come back unchanged: no file's name is lost either way.
#include "../src/objects/mac/HostValues.h"
#include "fmx/AccessMgr.h"
#include "fmx/UniversalPath.h"
#include "host/HostCallbacks.h"
#include "host/LeakSuppressions.h"
#include "host/SimulatedHost.h"

#include <cstdlib>
#include <kstd/auto_buffer.h>
#include <memory>
#include <string>

namespace {

struct CallBlockWithTable {
    fmx::ExternCallBlock block{};
    uint32_t callbacks[host::kHostCallbackCount]{};
};

void StartHost()
{
    // Made in the initialiser, so that the host goes at exit before the stand-ins' statics it
    // filled while it started.
    static const host::Profile& profile = host::ProfileOfEnvironment();
    static const std::unique_ptr<host::SimulatedHost> sim = std::make_unique<host::SimulatedHost>(profile, PROFILE_ROOT);
    static CallBlockWithTable table;
    static bool started = false;
    if (started)
        return;
    started = true;
    host::GetHostCallbackWords(table.callbacks);
    table.block.extnVersion = profile.sentVersion;
    fmx::AccessMgr::CreateInstance(table.block, fmx::BoundHost{profile.version, profile.Digit(), nullptr});
}

std::string Text(const fmx::FilePath& path)
{
    kstd::auto_buffer<char, 256> text;
    path.ToText(text);
    return std::string(text.data(), text.size());
}

std::string Part(const fmx::mac::HostPath& host, int part)
{
    kstd::auto_buffer<char, 256> text;
    if (!fmx::mac::hosttext::GetUTF8(fmx::mac::HostPath::PartOf(host.Raw(), fmx::mac::HostPath::Part(part)), text))
        std::abort();
    return std::string(text.data(), text.size());
}

// Answers whether the path converted; a path that did converts back to the same text.
bool RoundTrip(const fmx::FilePath& path, fmx::mac::HostPath& host)
{
    if (!fmx::ToUniversalPath(path, host.Raw()))
        return false;
    fmx::FilePath back;
    if (!fmx::FromUniversalPath(back, host.Raw()) || Text(back) != Text(path))
        std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    StartHost();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        fmx::FilePath path;
        fmx::mac::HostPath host;
        if (path.AssignURL(rest.data(), rest.size()))
            RoundTrip(path, host);
        return 0;
    }
    std::string parts[3];
    size_t start = 0;
    for (std::string& part : parts) {
        size_t end = rest.find('\0', start);
        part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? rest.size() : end + 1;
    }
    fmx::mac::HostPath host;
    for (int i = 0; i < 3; ++i)
        if (!fmx::mac::HostPath::Set(host.Raw(), fmx::mac::HostPath::Part(i), parts[i].data(), parts[i].size()))
            return 0;
    fmx::FilePath path;
    if (!fmx::FromUniversalPath(path, host.Raw()) || path.Name().size() == 0)
        return 0;  // only paths with a name go to the host
    fmx::mac::HostPath back;
    if (!RoundTrip(path, back))
        std::abort();
    // The scheme is the kind's own ("file" reads as "filemac"); the folder loses only what
    // followed its last separator.
    std::string folder = Part(host, 1);
    size_t last = folder.rfind("\xEE\x80\x80");
    folder.resize(last == std::string::npos ? 0 : last + 3);
    if (Part(back, 1) != folder || Part(back, 2) != Part(host, 2))
        std::abort();
    return 0;
}
