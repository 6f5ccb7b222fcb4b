// Builds the plug-in on an old Windows host's init call: the host's name from host function 176
// tells its type and revision; strings and version come from the module's resources.
#include "fmx/Plugin.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "HostIdentity.h"
#include "WinHostName.h"
#include "fmx/HostCallbacks.h"
#include "fmx/PlatSymFinder.h"

namespace fmx {

namespace {

constexpr size_t kHostAppNameFunction = 176;
constexpr size_t kAppNameRecordSize = 512;
constexpr size_t kAppNameOffset = 68;

// The old host's layout: the function table from byte 32, 203 words, entry 176 at byte 736.
static_assert(kHostCallbackTableOffset == 32 && kHostCallbackCount == 203);
static_assert(kHostCallbackTableOffset + kHostAppNameFunction * 4 == 736);
#if !defined(_WIN64)
// In the 32-bit build the host's words are the pointers themselves.
static_assert(sizeof(void*) == 4 && sizeof(HostHandle) == 4 && sizeof(InstanceHandle) == 4);
#endif

// The widened name; the init call hands its address on in a 4-byte word, so it lives in the
// module's own (low) image.
char16_t gHostName[kHostNameUnits];

typedef uint8_t (*HostAppNameProc)(void* record);

}  // namespace

const char16_t* WidenedHostName() { return gHostName; }

void Plugin::UseOldWindowsHost(uint8_t revision)
{
    hostVersionDigit_ = revision;
    registerThroughEnv_ = false;
    hostEncoding_ = kEncodingMacRoman;
    pluginEncoding_ = kEncodingWindowsLatin1;
}

bool Plugin::Create(const ExternCallBlock& block)
{
    try {
        const uint32_t word = HostCallbackWords(block)[kHostAppNameFunction];
        if (!word)
            throw std::runtime_error("static function loading failed");
        alignas(4) uint8_t record[kAppNameRecordSize] = {};
        const int16_t one = 1;
        std::memcpy(record, &one, sizeof one);
        if (!FromHostWord<std::remove_pointer_t<HostAppNameProc>>(word)(record))
            return false;
        const std::string_view name = CountedHostName(record + kAppNameOffset);
        const int type = ClassifyHostName(name);
        if (type < 0)
            return false;
        std::memset(gHostName, 0, sizeof gHostName);
        for (size_t i = 0; i < name.size(); ++i)
            gHostName[i] = char16_t(uint8_t(name[i]));
        InstanceHandle module = FromHostWord<void>(block.bundle);
        PluginResources resources = LoadResources(module, block.resourceRef);
        Plugin& plugin =
            Construct(block.extnVersion, uint8_t(type), std::u16string(gHostName), block.resourceRef, module, resources);
        // Before the managers: the host-object registry reads the revision set here.
        plugin.UseOldWindowsHost(GetHostRevisionFromName(name));
        plugin.AddBindingManagers(block);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace fmx
