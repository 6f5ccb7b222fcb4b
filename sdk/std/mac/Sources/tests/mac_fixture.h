// A fresh file sandbox per test and conversions between test texts and UTF-16 paths.
#pragma once

#include "kstd/mac/file_utils.h"
#include "kstd/auto_buffer.h"
#include "kstd/utf_convert.h"

#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <string>

inline MacPath P(const std::string& utf8) {
    kstd::auto_buffer<unsigned short, 64> units;
    kstd::utf8_to_utf16(units, utf8.data(), utf8.size(), false);
    return MacPath(units.data(), units.size());
}

// Converts the other way, so that expected values can be written as ordinary UTF-8 literals.
inline std::string S(const MacPath& path) {
    kstd::auto_buffer<char, 64> bytes;
    kstd::utf16_to_utf8(bytes, path.data(), path.size(), false);
    return std::string(bytes.data(), bytes.size());
}

// Counts UTF-16 units, the measure of the name limits. The cast widens a single char, so this
// suits ASCII letters only.
inline MacPath Repeat(size_t count, char c) {
    MacPath text;
    text.append(count, static_cast<unsigned short>(c));
    return text;
}

// The sandbox is a member, so it already exists when a derived SetUp starts writing files.
class MacFilesTest : public ::testing::Test {
protected:
    mac::testing::FilesSandbox sandbox;
    const std::string home = "/Users/tester";
};
