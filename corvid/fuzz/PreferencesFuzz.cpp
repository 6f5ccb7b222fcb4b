// The XML reader with the preferences builder on arbitrary bytes: a tree or an XmlException,
// nothing else; what loads saves and loads again to the same bytes.
#include "corvid/PreferencesBuilder.h"
#include "corvid/PreferencesWriter.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace __Corvid__;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<PreferenceDict> root;
    try {
        root = ParsePreferences(in);
    } catch (const XmlException&) {
        return 0;
    }
    if (!root)
        std::abort();
    std::ostringstream first;
    PreferencesWriter(first).Write(*root);
    std::istringstream again(first.str());
    std::unique_ptr<PreferenceDict> reloaded = ParsePreferences(again);
    std::ostringstream second;
    PreferencesWriter(second).Write(*reloaded);
    if (first.str() != second.str())
        std::abort();
    return 0;
}
