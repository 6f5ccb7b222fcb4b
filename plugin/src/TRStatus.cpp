/*
 * Turns numeric status codes into the text given back as a function's result. TRFormatStatus
 * builds on the lookup in TRStatusText, where null marks a code without text, while syntax errors
 * have their own form that carries a line number.
 */
#include "TRStatus.h"

#include <cstdio>

const char* TRStatusText(int32_t code)
{
    switch (code) {
    case kTROK: return "OK";
    case kTRInvalidMenuItem: return "Invalid menu item";
    case kTRIncorrectParameter: return "Incorrect parameter";
    case kTRBadMenuName: return "Bad menu name";
    case kTRMenuNotInstalled: return "Menu is not installed";
    case kTRGenericError: return "Generic error";
    case kTRBadMode: return "Bad mode";
    case kTRHotZoneWithoutLayout: return "Hot zone is specified, but layout name is empty";
    case kTRInvalidSecureString: return "Invalid secure string";
    default: return nullptr;
    }
}

bool TRFormatStatus(int32_t code, std::string& out)
{
    const char* text = TRStatusText(code);
    if (!text)
        return false;
    char buffer[96];
    // At least three digits, padded with zeros, so 5 would print as 005. The longest text has 47
    // characters and fits easily.
    std::snprintf(buffer, sizeof buffer, "%.3d (%s)", int(code), text);
    out = buffer;
    return true;
}

std::string TRFormatSyntaxError(int32_t line)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "ERROR (Syntax error, line %d)", int(line));
    return buffer;
}
