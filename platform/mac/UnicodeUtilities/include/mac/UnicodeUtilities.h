// Unicode Utilities: the system's default collation.
#pragma once

#include <mac/MacTypes.h>

typedef UInt32 UCCollateOptions;

enum : UCCollateOptions {
    kUCCollateComposedInsensitiveMask = 0x0002,    // canonical equivalents compare equal
    kUCCollateWidthInsensitiveMask = 0x0004,       // full- and half-width forms compare equal
    kUCCollateCaseInsensitiveMask = 0x0008,        // upper and lower case compare equal
    kUCCollatePunctuationSignificantMask = 0x8000, // punctuation and spaces take part in the order
};

// Compares two UTF-16 texts by the default collation with the given options. Stores whether they
// are equivalent and their order (negative, 0, positive). Answers paramErr for a null text with a
// non-zero length.
OSStatus UCCompareTextDefault(UCCollateOptions options, const UniChar* text1Ptr, UniCharCount text1Length,
                              const UniChar* text2Ptr, UniCharCount text2Length, Boolean* equivalent,
                              SInt32* order);
