// Host texts and host paths in the form of the running host's version.
#include <cstring>
#include <string>

#include "../../src/objects/mac/MacImps.h"
#include "mac/Files.h"
#include "mac/testing/Files.h"
#include "HostFixture.h"
#include "PathText.h"
#include "fmx/UniversalPath.h"

namespace fmx::testing {
namespace {

using fmx::mac::HostPath;

// Checks the conversions between the layer's UTF-8 texts and paths and the form the host keeps
// them in. The helpers read a result back as a plain string for comparison.
class HostPathTest : public HostTest {
protected:
    static std::string Part(const HostPath& path, HostPath::Part part)
    {
        kstd::auto_buffer<char, 64> text;
        HostPath::Get(path.Raw(), part, text);
        return std::string(text.data(), text.size());
    }
    static std::string Text(const FilePath& path) { return fmx::testing::TextOf(path); }
};

TEST_F(HostPathTest, TextsTakeAndGiveUTF8)
{
    mac::HostText text;
    // Six bytes become five units, since C3 A9 is the single unit 0xE9.
    ASSERT_TRUE(mac::hosttext::SetUTF8(text.Raw(), "h\xC3\xA9llo", 6));
    EXPECT_EQ(mac::hosttext::Length(text.Raw()), 5u);
    EXPECT_EQ(mac::hosttext::Characters(text.Raw())[1], 0xE9);
    kstd::auto_buffer<char, 8> out;
    ASSERT_TRUE(mac::hosttext::GetUTF8(text.Raw(), out));
    EXPECT_EQ(std::string(out.data(), out.size()), "h\xC3\xA9llo");
    // A copy is the layer's own up to version 50, the host's from 51.
    mac::HostText copy;
    // Copy builds a text in raw storage, so the one that copy was created with must be destroyed
    // first. The destructor then takes care of the copied one.
    mac::hosttext::Destroy(copy.Raw());
    mac::hosttext::Copy(copy.Raw(), text.Raw());
    ASSERT_TRUE(mac::hosttext::GetUTF8(copy.Raw(), out));
    EXPECT_EQ(std::string(out.data(), out.size()), "h\xC3\xA9llo");
    // The two must not share characters, as each text is destroyed on its own.
    EXPECT_NE(mac::hosttext::Characters(copy.Raw()), mac::hosttext::Characters(text.Raw()));
}

TEST_F(HostPathTest, AnEmptyTextHasNoCharacters)
{
    mac::HostText text;
    EXPECT_EQ(mac::hosttext::Length(text.Raw()), 0u);
    // The pointer can be read even at length 0 and leads to a terminating zero.
    EXPECT_EQ(mac::hosttext::Characters(text.Raw())[0], 0);
}

// One URL, the parts the host must receive and the text expected on the way back.
struct RoundTrip {
    const char* url;
    const char* folder;  // the host's folder text, U+E000 written as '|'
    const char* name;
    const char* back = nullptr;  // the path's text after the round trip, when not url
};

std::string Separators(const char* text)
{
    std::string out;
    // U+E000 is the three bytes EE 80 80 in UTF-8, so "|HD|" becomes "HD" with those bytes on each
    // side. No test text may use '|' for itself.
    for (const char* p = text; *p; ++p)
        out += *p == '|' ? std::string("\xEE\x80\x80") : std::string(1, *p);
    return out;
}

TEST_F(HostPathTest, PathsConvertBothWays)
{
    // Escapes are decoded for the host: a%2Fb is one folder named "a/b", which works because the
    // host separates folders by U+E000 and not by a slash. The lone % in "100%" begins no escape,
    // is taken as it is and returns as %25.
    const RoundTrip cases[] = {
        {"filemac:/Macintosh HD/Solutions/Invoices.fmp12", "|Macintosh HD|Solutions|", "Invoices.fmp12"},
        {"fmnet:/192.168.1.5/Orders", "|192.168.1.5|", "Orders"},
        {"filemac:/HD/a%2Fb/c%25d.fp7", "|HD|a/b|", "c%d.fp7"},
        // Texts written otherwise name the same file and come back in the path's one form.
        {"filemac:/HD/100%", "|HD|", "100%", "filemac:/HD/100%25"},
        {"filemac:/HD/%41\x01", "|HD|", "A\x01", "filemac:/HD/A%01"},
        {"fmnet:/1.2.3/%41%41%41", "|1.2.3|", "AAA", "fmnet:/1.2.3/AAA"},
    };
    for (const RoundTrip& c : cases) {
        FilePath path;
        ASSERT_TRUE(path.AssignURL(c.url)) << c.url;
        HostPath host;
        ASSERT_TRUE(ToUniversalPath(path, host.Raw())) << c.url;
        EXPECT_EQ(Part(host, HostPath::kFolder), Separators(c.folder)) << c.url;
        EXPECT_EQ(Part(host, HostPath::kName), c.name) << c.url;
        FilePath back;
        ASSERT_TRUE(FromUniversalPath(back, host.Raw())) << c.url;
        // A case without its own back text must return exactly as its URL was written.
        EXPECT_EQ(Text(back), c.back ? c.back : c.url);
    }
}

TEST_F(HostPathTest, NamesTheHostCannotHoldAreRefused)
{
    // Nor can a folder name hold the host's separator U+E000.
    for (const char* url : {"filemac:/HD/a%00b", "filemac:/HD/%C3x", "fmnet:/1.2.3.4/%FF", "filemac:/HD/a\xEE\x80\x80" "b/c",
                            "filemac:/HD/overlong\xE0\x99\x99"}) {
        FilePath path;
        // The URL itself is accepted. The refusal comes only in the conversion, where a zero byte,
        // broken UTF-8 or the separator turns up after decoding. E0 99 99, for one, spells 0x659
        // in three bytes where two are enough.
        ASSERT_TRUE(path.AssignURL(url)) << url;
        HostPath host;
        EXPECT_FALSE(ToUniversalPath(path, host.Raw())) << url;
    }
}

TEST_F(HostPathTest, OnlyMacAndNetworkPathsWithANameConvert)
{
    // In order: a Windows path, a relative path, a bare database name and a volume with nothing
    // below it.
    const char* const refused[] = {"filewin:/C:/Data/x.fp7", "file:../x.fp7", "fmname:Orders", "filemac:/Disk"};
    for (const char* url : refused) {
        FilePath path;
        ASSERT_TRUE(path.AssignURL(url)) << url;
        HostPath host;
        EXPECT_FALSE(ToUniversalPath(path, host.Raw())) << url;
    }
}

TEST_F(HostPathTest, TheFileSchemeIsAMacPathFromVersion51)
{
    HostPath host;
    // The host path is put together part by part, because ToUniversalPath does not take a "file"
    // URL.
    ASSERT_TRUE(HostPath::Set(host.Raw(), HostPath::kScheme, "file", 4));
    std::string folder = Separators("|HD|Data|");
    ASSERT_TRUE(HostPath::Set(host.Raw(), HostPath::kFolder, folder.data(), folder.size()));
    ASSERT_TRUE(HostPath::Set(host.Raw(), HostPath::kName, "x.fp7", 5));
    FilePath path;
    // Before version 51 this scheme is refused. From 51 on it gives the same path as filemac.
    EXPECT_EQ(FromUniversalPath(path, host.Raw()), V() >= 51);
    if (V() >= 51) {
        EXPECT_EQ(Text(path), "filemac:/HD/Data/x.fp7");
    }
    // Only the scheme is exchanged. Folder and name stay as they were, so the refusal is due to
    // the scheme.
    ASSERT_TRUE(HostPath::Set(host.Raw(), HostPath::kScheme, "filewin", 7));
    EXPECT_FALSE(FromUniversalPath(path, host.Raw()));
}

TEST_F(HostPathTest, FileReferencesBecomeHostPathsThroughTheHostsFileSpec)
{
    ::mac::testing::FilesSandbox sandbox;
    const char kFile[] = "/Users/tester/Solutions/Invoices.fmp12";
    // Written first, because FSPathMakeRef makes references only to items that exist.
    sandbox.WriteFile(kFile, "a database");
    FSRef file, folder;
    ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(kFile), &file, nullptr));
    ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>("/Users/tester/Solutions"), &folder, nullptr));

    mac::FSRefHolder holder;
    EXPECT_FALSE(mac::SetFSRefHolder(holder, &folder, true)) << "a folder is refused when asked";
    // A refused reference leaves the holder invalid.
    EXPECT_FALSE(holder.valid);
    // The same folder is accepted when the last argument does not ask for a file.
    EXPECT_TRUE(mac::SetFSRefHolder(holder, &folder, false));
    ASSERT_TRUE(mac::SetFSRefHolder(holder, &file, true));
    EXPECT_TRUE(mac::FSRefHolderEquals(holder, &file));
    EXPECT_FALSE(mac::FSRefHolderEquals(holder, &folder));

    kstd::auto_buffer<char, 16> text;
    // The path has 38 characters and the buffer is declared with 16: it grows as needed.
    ASSERT_EQ(mac::FSRefHolderPosixPath(holder, text), std::strlen(kFile));
    EXPECT_EQ(std::string(text.data(), text.size()), kFile);
    // The same buffer is used again, and the name replaces the path instead of following it.
    ASSERT_EQ(mac::FSRefHolderName(holder, text), 14u);
    EXPECT_EQ(std::string(text.data(), text.size()), "Invoices.fmp12");

    HostPath host;
    ASSERT_TRUE(mac::HostPathFromFSRefHolder(holder, host.Raw()));
    FilePath path;
    ASSERT_TRUE(FromUniversalPath(path, host.Raw()));
    // A POSIX path does not name its volume, so the name of the boot volume is put before it.
    EXPECT_EQ(Text(path), "filemac:/" + sandbox.BootVolume() + kFile);

    mac::FSRefHolder invalid;
    // An invalid holder is answered with false or length 0 and gives no path.
    EXPECT_FALSE(mac::HostPathFromFSRefHolder(invalid, host.Raw()));
    EXPECT_FALSE(mac::FSRefHolderEquals(invalid, &file));
    EXPECT_EQ(mac::FSRefHolderPosixPath(invalid, text), 0u);
}

}  // namespace
}  // namespace fmx::testing
