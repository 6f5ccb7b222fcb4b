// A fresh sandbox per test and shorthands for references and names.
#pragma once

#include <mac/Files.h>
#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class FilesTest : public ::testing::Test {
protected:
    mac::testing::FilesSandbox sandbox;

    FSRef Ref(const std::string& path) {
        FSRef ref;
        // The fill keeps an unwritten reference from looking like a cleared one.
        std::memset(&ref, 0xAB, sizeof ref);
        // A failure is recorded with its path but does not stop the test.
        EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr)) << path;
        return ref;
    }
    static std::string PathOf(const FSRef& ref) {
        UInt8 buffer[1024];
        // Without a terminating zero from the call, the x's would show up in the result.
        std::memset(buffer, 'x', sizeof buffer);
        OSStatus err = FSRefMakePath(&ref, buffer, sizeof buffer);
        // Errors become text, such as "error -1401", so one string comparison covers both
        // outcomes.
        return err == noErr ? reinterpret_cast<char*>(buffer) : "error " + std::to_string(err);
    }
    static const UniChar* U(const std::u16string& text) { return reinterpret_cast<const UniChar*>(text.data()); }
};
