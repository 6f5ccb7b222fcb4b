// The framework's exception: a code, often four characters.
#pragma once

#include "pp/PP_Types.h"

#include <stdexcept>
#include <string>

enum : SInt32 {
    err_NilPointer = 'nilP',   // something needed was not there (a layout, a window)
    err_AssertFailed = 'asrt', // a check failed (code that does not read)
    err_TextTooLong = '32k ',  // a text longer than a pane takes
};

class LException : public std::runtime_error {
public:
    explicit LException(SInt32 code, const std::string& what = "framework exception")
        : std::runtime_error(what), mCode(code)
    {
    }
    SInt32 GetErrorCode() const { return mCode; }

private:
    SInt32 mCode;
};
