// Readers of external-function parameters. They never throw: a value that cannot be read answers
// false (the handlers turn that into a status).
#pragma once

#include <cstdint>
#include <string>

namespace fmx {
class Data;
class Text;
}

// The text's bytes in a host encoding (the handlers ask for UTF-8, 1); false only when it
// cannot be read (no memory, or the host failed).
bool GetTextParameter(const fmx::Text& text, int32_t encoding, std::string& out);
// A file name: the text with its extension cut (Invoices.fp7 -> Invoices).
bool GetFileNameParameter(const fmx::Text& text, int32_t encoding, std::string& out);
// A text is read as a whole number ("12abc" 12, no digits 0), a number by its whole value; any
// other type answers false.
bool GetNumberParameter(const fmx::Data& data, long& out);
// A number by its truth, a boolean by its value, a text lower-cased: "on" or the true word true,
// "off" or the false word false. Only lower-case words can match. Anything else answers false.
bool GetBoolParameter(const fmx::Data& data, const char* trueWord, const char* falseWord, bool& out);
