// Paths between the plug-in's text form and the host's own path object, on a simulated host of
// the profile KST_HOST_PROFILE names (default 56-2). The first byte chooses the input: a path's
// text form, or the host path's three texts (scheme, folder, name) split at NULs. Whatever
// converts one way converts back to an equal path.
#include "../src/objects/mac/HostValues.h"
#include "fmx/AccessMgr.h"
#include "fmx/UniversalPath.h"
#include "host/HostCallbacks.h"
#include "host/SimulatedHost.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct CallBlockWithTable {
    fmx::ExternCallBlock block{};
    uint32_t callbacks[host::kHostCallbackCount]{};
};

void StartHost()
{
    static std::unique_ptr<host::SimulatedHost> sim;
    static CallBlockWithTable table;
    if (sim)
        return;
    const char* name = std::getenv("KST_HOST_PROFILE");
    const host::Profile* profile = host::FindProfile(std::string(name ? name : "56-2"));
    if (!profile)
        std::abort();
    sim = std::make_unique<host::SimulatedHost>(*profile, PROFILE_ROOT);
    host::GetHostCallbackWords(table.callbacks);
    table.block.extnVersion = profile->sentVersion;
    fmx::AccessMgr::CreateInstance(table.block, fmx::BoundHost{profile->version, profile->Digit(), nullptr});
}

void RoundTrip(const fmx::FilePath& path)
{
    fmx::mac::HostPath host;
    if (!fmx::ToUniversalPath(path, host.Raw()))
        return;
    fmx::FilePath back;
    if (!fmx::FromUniversalPath(back, host.Raw()) || !(back == path))
        std::abort();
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
        if (path.AssignURL(rest.data(), rest.size()))
            RoundTrip(path);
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
    if (fmx::FromUniversalPath(path, host.Raw()))
        RoundTrip(path);
    return 0;
}
