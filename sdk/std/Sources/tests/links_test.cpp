// Following a path's chain of symbolic links to the file a save must replace.
#include "kstd/links.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdlib.h>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh directory holding one real file, sub/doc, beside which the tests make
// their links. TearDown removes the whole tree, so links left by one test are not seen by the
// next.
class Links : public testing::Test {
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kstd-links-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer of pattern, and
        // pattern holds the real name only after the call.
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        folder = pattern;
        fs::create_directory(folder / "sub");
        std::ofstream(folder / "sub" / "doc") << "the document";
    }
    void TearDown() override { fs::remove_all(folder); }

    // A chain of `count` links, link0 -> link1 -> ... -> the document.
    void Chain(int count)
    {
        // Chain(3) makes link0 -> link1, link1 -> link2 and link2 -> sub/doc. The targets are
        // relative, so the system resolves each from the folder its link is in.
        for (int i = 0; i < count; ++i)
            fs::create_symlink(i + 1 == count ? "sub/doc" : "link" + std::to_string(i + 1),
                               folder / ("link" + std::to_string(i)));
    }
    fs::path folder;
};

TEST_F(Links, ChainsEndInTheFileTheyStandFor)
{
    const struct {
        const char* name;
        std::function<void(Links&)> make;
        const char* start;
        const char* end;  // relative to the folder
    } rows[] = {
        {"no link", [](Links&) {}, "sub/doc", "sub/doc"},
        {"nothing yet", [](Links&) {}, "new", "new"},
        {"a link relative to its own folder",
         [](Links& t) { fs::create_symlink("doc", t.folder / "sub" / "beside"); }, "sub/beside", "sub/doc"},
        {"a chain through folders",
         [](Links& t) {
             fs::create_symlink("doc", t.folder / "sub" / "near");
             fs::create_symlink("sub/near", t.folder / "top");
         },
         "top", "sub/doc"},
        {"a link to what is not there yet", [](Links& t) { fs::create_symlink("later", t.folder / "dangling"); },
         "dangling", "later"},
        {"40 links, the system's limit", [](Links& t) { t.Chain(40); }, "link0", "sub/doc"},
    };
    // The rows share one folder and nothing is removed between them, so each row has to use link
    // names of its own.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.make(*this);
        std::string target;
        EXPECT_TRUE(kstd::follow_links((folder / row.start).string(), target));
        // Normalizing both sides keeps a different spelling of the same path, such as an extra
        // "./", from failing the row.
        EXPECT_EQ(fs::path(target).lexically_normal(), (folder / row.end).lexically_normal());
    }
}

TEST_F(Links, LoopsAndChainsPastTheLimitAreRefused)
{
    fs::create_symlink("b", folder / "a");
    fs::create_symlink("a", folder / "b");
    std::string target;
    errno = 0;
    EXPECT_FALSE(kstd::follow_links((folder / "a").string(), target));
    EXPECT_EQ(errno, ELOOP);

    // One link more than the longest chain accepted above. link40 does lead to the document, so
    // only the length can be the reason for the refusal, and errno is cleared so that the loop's
    // ELOOP cannot pass for this one.
    Chain(41);
    errno = 0;
    EXPECT_FALSE(kstd::follow_links((folder / "link0").string(), target));
    EXPECT_EQ(errno, ELOOP);
}

} // namespace
