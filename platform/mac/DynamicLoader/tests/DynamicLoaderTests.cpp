/*
 * Loads a small fixture image through the Mac loader calls and checks what they answer about it.
 * The tests share one process-wide list of images that nothing unloads, so their order matters:
 * the first expects the fixture not to be loaded yet. The later ones add it again and get the same
 * image, so they also work when run alone. Symbols are then looked up by image and by hint, bound,
 * and used through their addresses.
 */
#include <gtest/gtest.h>

#include "mac/DynamicLoader.h"
#include "mac/testing/DynamicLoader.h"

#ifndef FIXTURE_PATH
#error FIXTURE_PATH must name the fixture image
#endif

namespace {

TEST(NSAddImage, LoadsOnceAndHonoursItsOptions)
{
    // Must come before the first load, while this option still finds nothing.
    EXPECT_EQ(NSAddImage(FIXTURE_PATH, NSADDIMAGE_OPTION_RETURN_ONLY_IF_LOADED), nullptr);
    const mach_header* image = NSAddImage(FIXTURE_PATH, NSADDIMAGE_OPTION_RETURN_ON_ERROR);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(NSAddImage(FIXTURE_PATH, NSADDIMAGE_OPTION_RETURN_ONLY_IF_LOADED), image);
    EXPECT_EQ(NSAddImage(FIXTURE_PATH, NSADDIMAGE_OPTION_RETURN_ON_ERROR), image);
    EXPECT_EQ(NSAddImage("/no/such/image.dylib", NSADDIMAGE_OPTION_RETURN_ON_ERROR), nullptr);
    EXPECT_EQ(NSAddImage(nullptr, NSADDIMAGE_OPTION_RETURN_ON_ERROR), nullptr);
    // The failed calls above leave no entry behind.
    EXPECT_EQ(mac::testing::LoadedImagePaths(), std::vector<std::string>{FIXTURE_PATH});
}

TEST(NSAddImage, FailureWithoutReturnOnErrorEndsTheProcess)
{
    // The death test runs the call in a child process, so the abort does not end the test run; the
    // text is matched against the child's stderr.
    EXPECT_DEATH(NSAddImage("/no/such/image.dylib", NSADDIMAGE_OPTION_NONE), "Library not loaded");
}

TEST(Symbols, MacNamesCarryOneMoreUnderscore)
{
    const mach_header* image = NSAddImage(FIXTURE_PATH, NSADDIMAGE_OPTION_RETURN_ON_ERROR);
    ASSERT_NE(image, nullptr);
    struct Case {
        const char* name;
        bool defined;
    } cases[] = {
        {"_FixtureAnswer", true},
        {"FixtureAnswer", false},  // the plain C name is not a Mac symbol name
        {"__ZNK7Fixture7Counter4NextEv", true},
        {"_ZNK7Fixture7Counter4NextEv", false},
        {"_gFixtureDatum", true},
        {"_NoSuchSymbol", false},
        {"", false},
    };
    // The three lookups must agree on each name. Without its first underscore "_ZNK7…" is no
    // longer a mangled name, so it is not found.
    for (const auto& c : cases) {
        EXPECT_EQ(NSIsSymbolNameDefinedInImage(image, c.name), c.defined) << c.name;
        EXPECT_EQ(NSIsSymbolNameDefinedWithHint(c.name, FIXTURE_PATH), c.defined) << c.name;
        EXPECT_EQ(NSLookupSymbolInImage(image, c.name, 0) != nullptr, c.defined) << c.name;
    }
    EXPECT_FALSE(NSIsSymbolNameDefinedInImage(nullptr, "_FixtureAnswer"));
    EXPECT_FALSE(NSIsSymbolNameDefinedWithHint(nullptr, FIXTURE_PATH));
}

TEST(Symbols, BoundAddressesAreCallable)
{
    ASSERT_NE(NSAddImage(FIXTURE_PATH, NSADDIMAGE_OPTION_RETURN_ON_ERROR), nullptr);
    NSSymbol sym = NSLookupAndBindSymbolWithHint("_FixtureAnswer", FIXTURE_PATH);
    ASSERT_NE(sym, nullptr);
    // No image has this path, so the search falls back to the loaded images and reaches the same
    // address, which has one binding.
    EXPECT_EQ(NSLookupAndBindSymbolWithHint("_FixtureAnswer", "/other/hint"), sym);  // the hint is only a hint
    auto fn = reinterpret_cast<int (*)()>(NSAddressOfSymbol(sym));
    EXPECT_EQ(fn(), 42);
    auto datum = static_cast<int*>(NSAddressOfSymbol(NSLookupAndBindSymbol("_gFixtureDatum")));
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(*datum, 5);
    EXPECT_EQ(NSAddressOfSymbol(nullptr), nullptr);
    EXPECT_EQ(NSLookupAndBindSymbol("_NoSuchSymbol"), nullptr);
}

}  // namespace
