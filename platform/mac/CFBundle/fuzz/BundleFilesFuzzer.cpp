// The files a host reads from a plug-in bundle: Info.plist, strings files and the resource
// file. The first byte chooses the reader; none may crash or leak on any input.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Plist.h"
#include "mac/ResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        if (CFTypeRef v = cfbundle::ReadXmlPlist(text))
            CFRelease(v);
        break;
    case 1: {
        std::map<std::u16string, std::u16string> pairs;
        cfbundle::ReadStringsFile(text, pairs);
        break;
    }
    case 2: {
        std::vector<mac::resources::Resource> resources;
        if (mac::resources::ParseResourceFile(text, resources))
            mac::resources::WriteResourceFile(resources);
        break;
    }
    }
    return 0;
}
