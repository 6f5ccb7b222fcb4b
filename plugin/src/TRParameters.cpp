/*
 * Turns the host's calculation values into plain strings, numbers and switches. The text reader
 * underlies the others: numbers and switch words given as text go through it as UTF-8. Every
 * reader returns false instead of letting a standard exception out.
 */
#include "TRParameters.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "TRParsing.h"
#include "fmx/FMX.h"

bool GetTextParameter(const fmx::Text& text, int32_t encoding, std::string& out)
{
    try {
        // Room for the longest encoding of every unit and the terminator. The host ends what it
        // copies with a NUL; the first and last bytes are cleared so that the text read ends
        // within the buffer whatever it wrote, without clearing the whole buffer.
        const uint64_t size = uint64_t(text.GetSize()) * 6 + 2;
        // The size is worked out in 64 bits so that this check sees it before it is narrowed to
        // the 32 bits GetBytes takes.
        if (size > UINT32_MAX || size > SIZE_MAX)
            return false;
        std::unique_ptr<char[]> buffer(new char[size_t(size)]);
        buffer[0] = buffer[size_t(size) - 1] = '\0';
        // Ten units give 62 bytes, of which the host is offered 61, so the last one stays NUL.
        text.GetBytes(buffer.get(), uint32_t(size - 1), 0, fmx::kTextEnd, encoding);
        out.assign(buffer.get(), std::strlen(buffer.get()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GetFileNameParameter(const fmx::Text& text, int32_t encoding, std::string& out)
{
    if (!GetTextParameter(text, encoding, out))
        return false;
    TRCutFileExtension(out);
    return true;
}

// Text is read up to its first non-digit: "12abc" gives 12, and text without a number gives 0 and
// still succeeds. Types other than text and number are refused.
bool GetNumberParameter(const fmx::Data& data, long& out)
{
    try {
        switch (data.GetNativeType()) {
        case fmx::kDTText: {
            std::string text;
            if (!GetTextParameter(data.GetAsText(), fmx::kEncoding_UTF8, text))
                return false;
            out = std::strtol(text.c_str(), nullptr, 10);
            return true;
        }
        case fmx::kDTNumber:
            out = data.GetAsNumber().AsLong();
            return true;
        default:
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

// Text is lowered in a copy before an exact comparison, so trueWord and falseWord must be in small
// letters.
bool GetBoolParameter(const fmx::Data& data, const char* trueWord, const char* falseWord, bool& out)
{
    try {
        switch (data.GetNativeType()) {
        case fmx::kDTNumber:
            out = data.GetAsNumber().AsBool();
            return true;
        case fmx::kDTBoolean:
            out = data.GetAsBoolean();
            return true;
        case fmx::kDTText: {
            fmx::TextAutoPtr lowered;
            lowered->SetText(data.GetAsText());
            lowered->Lowercase();
            std::string text;
            return GetTextParameter(*lowered, fmx::kEncoding_UTF8, text) &&
                   TRMatchSwitchWord(text, trueWord, falseWord, out);
        }
        default:
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}
