// A path's text form, as tests compare it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <kstd/auto_buffer.h>

#include "fmx/FilePath.h"

namespace fmx::testing {

// The text, checking that the length answered is the length written.
inline std::string TextOf(const FilePath& path)
{
    kstd::auto_buffer<char, 64> out;
    const size_t length = path.ToText(out);
    EXPECT_EQ(length, out.size());
    return std::string(out.data(), out.size());
}

}  // namespace fmx::testing
