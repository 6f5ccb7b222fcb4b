// A bundle's name list ('STR#') and version keys from arbitrary bytes. The first byte chooses the
// reader. A found name is where the list holds it; a version record carries a known stage.
#include "../src/ResourceTexts.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        // The wanted name's length, the name, then the list.
        const size_t length = std::min<size_t>(uint8_t(rest[0]), rest.size() - 1);
        const std::string wanted = rest.substr(1, length);
        const std::string list = rest.substr(1 + length);
        const int16_t found =
            fmx::FindInStringList(reinterpret_cast<const uint8_t*>(list.data()), list.size(), wanted);
        if (found < -1 || (found >= 0 && list.find(wanted) == std::string::npos))
            std::abort();
        return 0;
    }
    // Three texts split at NULs; an empty piece stands for a missing key.
    std::string keys[3];
    size_t start = 0;
    for (std::string& key : keys) {
        size_t end = rest.find('\0', start);
        key = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? rest.size() : end + 1;
    }
    auto text = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    fmx::VersionRecord v = fmx::VersionFromKeys(text(keys[0]), text(keys[1]), text(keys[2]));
    if (v.stage > fmx::VersionRecord::kFinal || (!keys[0].size() && (v.major || v.build)))
        std::abort();
    return 0;
}
