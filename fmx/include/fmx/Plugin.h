// The plug-in's host-side singleton: who the host is, who the plug-in is, where its resources
// are, the managers the binding layer needs from the first call on, and the external functions
// registered with the host.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "corvid/HostCallRecord.h"
#include "fmx/ExternCallBlock.h"
#include "fmx/FMXBase.h"
#include "fmx/Singleton.h"

struct FSCatalogInfo;

namespace fmx {

// The plug-in's bundle on the Mac, its module on Windows.
typedef void* InstanceHandle;

// Text encodings of the host and the plug-in.
enum TextEncoding : int32_t {
    kEncodingUTF16 = -1,
    kEncodingUTF8 = 1,
    kEncodingWindowsLatin1 = 3,
    kEncodingMacRoman = 4,
};

struct VersionRecord {
    enum Stage : uint8_t { kDevelopment = 0, kAlpha = 1, kBeta = 2, kFinal = 3 };
    int16_t major = 0;
    int16_t minor = 0;
    int16_t bugfix = 0;
    int16_t build = 0;
    uint8_t stage = kDevelopment;
};

// One function registered for an old host, which knows it by its place in the name list.
struct ExternFunctionRecord {
    std::u16string name;
    std::u16string prototype;
    int16_t index = -1;
    int16_t minArgs = 0;
    int16_t maxArgs = 0;  // -1: no maximum
    uint32_t flags = 0;
    ExtPluginType callback = nullptr;
};

// Flags of a registered function above the host's own 24 bits.
enum : uint32_t {
    kHostFunctionFlagsMask = 0xFFFFFF,
    kConvertParameterText = 0x1000000,  // old host: parameter text from the host's encoding to ours
    kConvertResultText = 0x2000000,     // old host: result text from ours back to the host's
};

// What the bundle (or module) tells about the plug-in.
struct PluginResources {
    std::u16string name;          // string 128
    std::u16string longName;      // string 129
    std::u16string idAndOptions;  // string 131
    std::u16string copyright;     // string 23000
    std::u16string platform;      // "Mac OS X"
    VersionRecord version;
};

class Plugin : public Singleton<Plugin>, public SingletonBase {
public:
    enum InfoString {
        kInfoName = 0,
        kInfoLongName = 1,
        kInfoIdAndOptions = 2,
        kInfoProduct = 3,
        kInfoVersion = 4,
        kInfoPlatform = 5,
        kInfoCopyright = 6,
        kInfoAll = 7,
        kInfoHostVersion = 8,
        kInfoCount = 9,
    };
    // Localized string ids of the bundle.
    enum : int32_t { kStrName = 128, kStrLongName = 129, kStrIdAndOptions = 131, kStrCopyright = 23000 };

    // Builds the plug-in and its managers from the init call's block; false refuses the host.
    static bool Create(const ExternCallBlock& block);
    void DestroyInstance() override;

    // Routes one host call other than a string request (the local copy of the block).
    static void DispatchCall(Plugin& plugin, ExternCallBlock& block);
    // Copies the bundle's localized string of a string request into the host's buffer when it
    // fits with its terminator; answers the length copied, 0 when nothing was.
    static uint32_t ReplyGetString(uint8_t id, uint16_t* buffer, uint32_t capacity, InstanceHandle bundle,
                                   int16_t resourceRef);

    // Host identity.
    static int16_t GetHostExtnVersion() { return GetInstance().hostExtnVersion_; }
    static uint8_t GetHostAppType() { return GetInstance().hostAppType_; }
    static uint8_t GetHostVersion() { return GetInstance().hostVersionDigit_; }
    static VersionRecord GetHostGeneration();
    // Plug-in identity and resources.
    static int16_t GetResourceRef() { return GetInstance().resourceRef_; }
    static InstanceHandle GetInstanceHandle() { return GetInstance().bundle_; }
    static uint32_t GetPluginID() { return GetInstance().pluginId_; }
    static VersionRecord GetVersionInfo() { return GetInstance().version_; }
    static int32_t GetHostTextEncoding() { return GetInstance().hostEncoding_; }
    static int32_t GetPluginTextEncoding() { return GetInstance().pluginEncoding_; }
    static bool RegistersThroughExprEnv() { return GetInstance().registerThroughEnv_; }
    // The Windows build's host speaks Mac Roman while the plug-in works in Windows-1252.
    static void SetTextEncodings(int32_t host, int32_t plugin)
    {
        GetInstance().hostEncoding_ = host;
        GetInstance().pluginEncoding_ = plugin;
    }
    static const std::u16string& InfoStringOf(uint32_t index);
    // Info string 0 to 8 into a host text; false for another index or when the text cannot take it.
    static bool GetInfoString(uint32_t index, Text& text);
    // Copies length + 1 units (terminator included) only when the length is below the capacity;
    // answers the length, -1 for an unknown index.
    static int32_t GetInfoStringUnicode(uint32_t index, uint16_t* buffer, uint32_t capacity);
    // Copies the low bytes likewise; answers the length written (0 when nothing was), -1 for an
    // unknown index.
    static int32_t GetInfoStringBytes(uint32_t index, char* buffer, uint32_t capacity);
    // The file-system catalog information of the plug-in's bundle (Mac only); false when the
    // bundle or its folder cannot be reached.
    static bool GetBundleCatalogInfo(FSCatalogInfo& info);

    // External functions. Answers 0, -1 bad arguments, -2 a name the old host does not know,
    // -3 a failure while recording, or the host's error code.
    static int16_t RegisterFunction(int16_t id, const char16_t* name, const char16_t* prototype, int16_t minArgs,
                                    int16_t maxArgs, uint32_t flags, ExtPluginType callback);
    static int16_t UnregisterFunction(int16_t id);
    // The place of a function name in the old host's name list, -1 when absent.
    static int16_t FindOldFunctionIndex(const char16_t* name);
    // An old host's external call: false when handled here, true when the index is not ours.
    static bool HandleOldExternCall(Plugin& plugin, ExternCallBlock& block);
    const std::map<int16_t, ExternFunctionRecord>& OldHostFunctions() const { return functions_; }

    // Host interface version as the entry reads it, told apart by the host's version text.
    static int16_t NormalizeHostVersion(int16_t version, const std::u16string& versionText);
    // The host's revision digit: the last character of its version text; 0 when that is no digit.
    static uint8_t HostVersionDigit(const std::u16string& versionText);
    // "%i.%i.%i.b%i" and the stage suffix.
    static std::u16string VersionText(const VersionRecord& version);

    // Platform bodies: the plug-in's strings and version; throws when something is missing.
    static PluginResources LoadResources(InstanceHandle bundle, int16_t resourceRef);

    Plugin(int16_t extnVersion, uint8_t appType, const std::u16string& hostVersionText, int16_t resourceRef,
           InstanceHandle bundle, const PluginResources& resources);
    ~Plugin() override;

    // An old Windows host: the revision read from its application name, host text in Mac Roman
    // while the plug-in works in Windows-1252, every function registered the old way.
    void UseOldWindowsHost(uint8_t revision);

    // Adds a manager that the plug-in destroys with itself (in reverse order of adding).
    void AddManager(SingletonBase& manager) { managers_.push_back(&manager); }
    // Adds the binding layer's managers of the init call: host objects, text converters, idle
    // tasks. When one cannot be made, the plug-in is destroyed and the error passed on.
    void AddBindingManagers(const ExternCallBlock& block);

private:
    int16_t RegisterOldFunction(int16_t id, const char16_t* name, const char16_t* prototype, int16_t minArgs,
                                int16_t maxArgs, uint32_t flags, ExtPluginType callback);
    void DestroyManagers() noexcept;

    __Corvid__::HostCallRecord baseRecord_;
    uint32_t pluginId_ = 0;
    VersionRecord version_;
    int16_t hostExtnVersion_ = 0;
    uint8_t hostAppType_ = 0;
    uint8_t hostVersionDigit_ = 0;
    int16_t resourceRef_ = 0;
    InstanceHandle bundle_ = nullptr;
    int32_t hostEncoding_ = kEncodingMacRoman;
    int32_t pluginEncoding_ = kEncodingMacRoman;
    bool registerThroughEnv_ = false;
    std::u16string info_[kInfoCount];
    std::vector<SingletonBase*> managers_;
    std::map<int16_t, ExternFunctionRecord> functions_;  // function id -> record (old host)
    std::map<int16_t, int16_t> oldIndex_;                 // name-list index -> function id
};

// Maps the application type byte of the init call (7 reads as 3, 8 as 4).
uint8_t MapHostAppType(uint8_t type);

// Copies a host data value by its native type; 0 on success, non-zero (and the destination
// cleared) on failure: 9 for an unknown type, 1 or 2 for a failure of the host.
int32_t CopyDataByType(const Data& source, Data& destination);

}  // namespace fmx
