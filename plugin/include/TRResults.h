// Writing an external function's result: status texts and plain UTF-8 answers.
#pragma once

#include <cstdint>
#include <string>

namespace fmx {
class Data;
}

// The status text of a code (see TRStatus.h); a code without a text leaves the result as it is.
void SetResultText(fmx::Data& result, int32_t code);
// "ERROR (Syntax error, line %d)" with the line of the menu-code error.
void SetSyntaxErrorResult(fmx::Data& result, int32_t line);
// A UTF-8 text as the result (locale 1).
void SetResultUtf8(fmx::Data& result, const std::string& text);
