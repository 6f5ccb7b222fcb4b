// Collation through Carbon's Unicode Utilities.
#include <mac/UnicodeUtilities.h>

#include "kstd/assert.h"
#include "platform_text.h"

namespace kstd::platform {

// Writes through equivalent unconditionally, so it must not be null. The lengths count UTF-16
// units, and no terminating NUL is needed.
int collate(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length,
            bool case_sensitive, bool* equivalent)
{
    UCCollateOptions options = kUCCollatePunctuationSignificantMask | kUCCollateComposedInsensitiveMask |
                               kUCCollateWidthInsensitiveMask;
    if (!case_sensitive)
        options |= kUCCollateCaseInsensitiveMask;
    // The call reports equivalence and order separately, into the system's own types, which are
    // converted below.
    Boolean same = false;
    SInt32 order = 0;
    const OSStatus osErr = UCCompareTextDefault(options, a, a_length, b, b_length, &same, &order);
    KSTD_ASSERT(noErr == osErr);
    *equivalent = same != 0;
    // Only the sign of the order is passed on: -7 becomes -1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace kstd::platform
