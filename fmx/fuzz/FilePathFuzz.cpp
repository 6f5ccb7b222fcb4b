// The text form parser on arbitrary bytes: a path that writes back to text which parses to an
// equal path, or a refusal that leaves the path alone.
#include "fmx/FilePath.h"

#include <kstd/auto_buffer.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    fmx::FilePath path;
    if (!path.AssignURL(text.data(), text.size())) {
        if (path.GetKind() != fmx::FilePath::kNone)
            std::abort();
        return 0;
    }
    kstd::auto_buffer<char, 256> out;
    size_t length = path.ToText(out);
    fmx::FilePath again;
    if (!again.AssignURL(out.data(), length) || !(again == path))
        std::abort();
    fmx::FilePath::ComponentIterator it(&path, true);
    std::string_view component;
    while (it.Next(component) != fmx::FilePath::ComponentIterator::kEnd) {
    }
    fmx::FilePath relative, resolved;
    if (fmx::FilePath::MakeRelative(again, path, relative) && !fmx::FilePath::Resolve(again, relative, resolved))
        std::abort();
    return 0;
}
