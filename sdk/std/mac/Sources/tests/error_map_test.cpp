#include "kstd/mac/file_utils.h"

#include <gtest/gtest.h>

namespace {

// The plug-in's build also takes a permission error on opening as access denied.
TEST(PluginErrorMapTest, PermissionErrorIsAccessDenied) {
    EXPECT_EQ(-58, GetErrorFromSystemErrorCode(-54));
    EXPECT_EQ(-58, GetErrorFromSystemErrorCode(-5000));
    EXPECT_EQ(-99, GetErrorFromSystemErrorCode(-36));
}

}  // namespace
