// Status codes of the external functions and the texts scripts see: "%.3d (%s)", for example
// "000 (OK)" or "-007 (Bad mode)", and the menu code's syntax-error line.
#pragma once

#include <cstdint>
#include <string>

enum TRStatus : int32_t {
    kTROK = 0,
    kTRInvalidMenuItem = -1,
    kTRIncorrectParameter = -2,
    kTRBadMenuName = -3,
    kTRMenuNotInstalled = -4,
    kTRGenericError = -5,
    kTRBadMode = -7,
    kTRHotZoneWithoutLayout = -8,
    kTRInvalidSecureString = -9,
};

// The text of a status code, or null for a code without one (such as -6 or -10).
const char* TRStatusText(int32_t code);
// The result text of a status code; false (and nothing written) for a code without a text.
bool TRFormatStatus(int32_t code, std::string& out);
// "ERROR (Syntax error, line %d)".
std::string TRFormatSyntaxError(int32_t line);
