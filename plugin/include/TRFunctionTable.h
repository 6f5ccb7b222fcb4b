// The external functions the plug-in registers: id, name, registered prototype (with its help
// text), parameter bounds and flags. The plug-in object pairs each row with its handler by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TRFunctionRow {
    int16_t id;             // registration id, the row's place in the table
    const char* name;       // the name scripts call
    const char* prototype;  // the first line of the registered prototype
    const char* help;       // one paragraph per parameter (or one sentence), each ending in CR
    uint16_t minArgs;
    uint16_t maxArgs;
    uint32_t flags;         // host flags; 0x1000000 / 0x2000000 add the old host's text conversions
};

constexpr size_t kTRFunctionCount = 23;

// The 23 rows in registration order (row i has id i).
const TRFunctionRow* TRFunctionTable();
// The row of an id, or null.
const TRFunctionRow* TRFindFunction(int16_t id);

// The text registered as the prototype: the first line, a blank line and the help text as a
// comment. Every line ends in `lineEnd` (CR on the Mac, CR LF on Windows).
std::string TRRegisteredPrototype(const TRFunctionRow& row, const char* lineEnd = "\r");
