/*
 * Lets line reading fill a byte buffer or a host text through the same Clear and Append calls.
 */
#include "corvid/LogStream.h"

#include <string>

#include "fmx/FMX.h"

namespace __Corvid__::logstrm {

void StdOutBuff::Clear() { buffer_.resize(0); }

void StdOutBuff::Append(const char* bytes, size_t count)
{
    // A refused append must throw: ReadLines then restores its read position.
    if (!buffer_.append(bytes, count, false))
        throw std::bad_alloc();
}

void FmxOutBuff::Clear() { text_.DeleteText(0, text_.GetSize()); }

void FmxOutBuff::Append(const char* bytes, size_t count)
{
    std::string lines(bytes, count);
    for (char& c : lines) {
        // LF from the log becomes CR in the host text.
        if (c == '\n')
            c = '\r';
    }
    fmx::TextAutoPtr piece;
    piece->AssignWithLength(lines.data(), uint32_t(lines.size()), fmx::kEncoding_UTF8);
    text_.AppendText(*piece);
}

}  // namespace __Corvid__::logstrm
