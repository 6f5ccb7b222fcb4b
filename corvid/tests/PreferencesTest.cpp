// The preferences file: loading, falling back to the defaults, saving safely.
#include "corvid/Preferences.h"

#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace __Corvid__;

const char kFolder[] = "/Users/tester/Library/Preferences/com.kestro.trellium";
const char kFile[] = "/Users/tester/Library/Preferences/com.kestro.trellium/Trellium.xml";

// The empty document the plug-in passes as its default.
const char kEmptyDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n"
    "<kestro:preferences>\n</kestro:preferences>";

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n";

kstd::const_string Text(const char* s) { return kstd::const_string(s, kstd::const_string::npos); }

class PreferencesTest : public testing::Test {
protected:
    PreferencesTest() { EXPECT_TRUE(path.AssignSystemPath(kFile)); }

    std::string Aside(const char* suffix) const { return std::string(kFile) + suffix; }

    std::vector<std::string> FilesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(sandbox.HostPath(kFolder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    mac::testing::FilesSandbox sandbox;
    fmx::FilePath path;
};

TEST_F(PreferencesTest, MissingFileIsCreatedFromTheDefaults)
{
    {
        Preferences prefs(path, Text(kEmptyDocument));
        EXPECT_EQ(prefs.Root()->Count(), 0u);
        EXPECT_EQ(sandbox.ReadFile(kFile), kEmptyDocument);
        EXPECT_EQ(prefs.SetAsideName(), "");
    }
    // Destruction writes the writer's form: the empty root on one line, a line feed at the end.
    EXPECT_EQ(sandbox.ReadFile(kFile), std::string(kHead) + "<kestro:preferences></kestro:preferences>\n");
}

TEST_F(PreferencesTest, LoadsAndSavesEntries)
{
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences>\n\t<kestro:text key=\"a\">x</kestro:text>\n</kestro:preferences>\n");
    {
        Preferences prefs(path, Text(kEmptyDocument));
        kstd::const_string value;
        ASSERT_TRUE(prefs.Root()->GetText(Text("a"), value));
        EXPECT_EQ(std::string(value.data(), value.size()), "x");
        prefs.Root()->SetText(Text("b"), Text("<menu & more>"), false);
    }
    EXPECT_EQ(sandbox.ReadFile(kFile), std::string(kHead) +
                                           "<kestro:preferences>\n"
                                           "\t<kestro:text key=\"a\">x</kestro:text>\n"
                                           "\t<kestro:text key=\"b\"><![CDATA[<menu & more>]]></kestro:text>\n"
                                           "</kestro:preferences>\n");
    Preferences again(path, Text(kEmptyDocument));
    kstd::const_string value;
    ASSERT_TRUE(again.Root()->GetText(Text("b"), value));
    EXPECT_EQ(std::string(value.data(), value.size()), "<menu & more>");
}

TEST_F(PreferencesTest, UnchangedTreeIsNotWritten)
{
    Preferences prefs(path, Text(kEmptyDocument));
    prefs.Save();  // the writer's form differs from the default's bytes: written once
    sandbox.WriteFile(kFile, "changed by someone else");
    prefs.Save();
    EXPECT_EQ(sandbox.ReadFile(kFile), "changed by someone else");
    prefs.Root()->SetText(Text("k"), Text("v"), false);
    prefs.Save();
    EXPECT_NE(sandbox.ReadFile(kFile), "changed by someone else");
}

TEST_F(PreferencesTest, UnreadableFilesAreSetAsideNotOverwritten)
{
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"not XML", "garbage"},
        {"other root", std::string(kHead) + "<kestro:prefs></kestro:prefs>"},
        {"duplicate keys", std::string(kHead) + "<kestro:preferences><kestro:bool key=\"a\">true</kestro:bool>"
                                                "<kestro:bool key=\"a\">true</kestro:bool></kestro:preferences>"},
    };
    const char* suffixes[] = {".unreadable", ".unreadable-2", ".unreadable-3"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        sandbox.WriteFile(kFile, cases[i].content);
        Preferences prefs(path, Text(kEmptyDocument));
        EXPECT_EQ(prefs.Root()->Count(), 0u);
        EXPECT_EQ(prefs.SetAsideName(), std::string("Trellium.xml") + suffixes[i]);
        EXPECT_EQ(sandbox.ReadFile(Aside(suffixes[i])), cases[i].content);
        EXPECT_EQ(sandbox.ReadFile(kFile), kEmptyDocument);
    }
}

TEST_F(PreferencesTest, ConstructionFailures)
{
    sandbox.WriteFile("/Users/tester/Library/Preferences/blocker", "a file, not a folder");
    fmx::FilePath blocked;
    ASSERT_TRUE(blocked.AssignSystemPath("/Users/tester/Library/Preferences/blocker/Trellium.xml"));
    try {
        Preferences prefs(blocked, Text(kEmptyDocument));
        FAIL() << "constructed";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid preferences file path");
    }
    EXPECT_THROW(Preferences(fmx::FilePath(), Text(kEmptyDocument)), std::invalid_argument);

    try {
        Preferences prefs(path, Text("<not-preferences/>"));
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "load preferences failed");
    }
    EXPECT_FALSE(sandbox.Exists(kFile));
}

TEST_F(PreferencesTest, ReplacingTheRootAndReadingTheDefaults)
{
    Preferences prefs(path, Text(std::string(std::string(kHead) + "<kestro:preferences><kestro:bool key=\"d\">true"
                                                                  "</kestro:bool></kestro:preferences>").c_str()));
    EXPECT_EQ(prefs.Root()->Count(), 1u);
    auto* replacement = new PreferenceDict;
    replacement->SetText(Text("r"), Text("1"), false);
    PreferenceDict* handle = replacement;
    prefs.ReplaceRoot(handle, true);
    EXPECT_EQ(prefs.Root(), replacement);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->Count(), 0u);
    EXPECT_NE(sandbox.ReadFile(kFile).find("key=\"r\""), std::string::npos);

    handle->SetText(Text("copy"), Text("2"), false);
    prefs.ReplaceRootWithCopy(*handle, false);
    EXPECT_NE(prefs.Root(), handle);
    EXPECT_EQ(prefs.Root()->Count(), 1u);

    prefs.Defaults(handle);
    PreferenceBool* flag = nullptr;
    EXPECT_TRUE(handle->GetTyped(Text("d"), flag));
    delete handle;
}

TEST_F(PreferencesTest, Utf16SystemPath)
{
    std::u16string utf16 = u"/Users/tester/Library/Preferences/Caf\u00e9/Prefs.xml";
    Preferences prefs(reinterpret_cast<const unsigned short*>(utf16.data()), utf16.size(), Text(kEmptyDocument));
    EXPECT_TRUE(sandbox.Exists("/Users/tester/Library/Preferences/Caf\xC3\xA9/Prefs.xml"));
}

TEST_F(PreferencesTest, SaveCutShortByAFullDiskLeavesTheOldFile)
{
    const std::string original = std::string(kHead) + "<kestro:preferences>\n\t<kestro:text key=\"a\">old</kestro:text>\n</kestro:preferences>\n";
    sandbox.WriteFile(kFile, original);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child can write no file beyond 4 KB; the save needs more.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        int status = 1;
        try {
            Preferences prefs(path, Text(kEmptyDocument));
            prefs.Root()->SetText(Text("a"), Text(std::string(64 * 1024, 'x').c_str()), false);
            prefs.Save();
        } catch (const std::runtime_error&) {
            status = 0;  // the save reported its failure
        }
        _exit(status);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(sandbox.ReadFile(kFile), original);
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Trellium.xml", "Trellium.xml.lock"}));  // no temporary left
}

TEST_F(PreferencesTest, LinkPlantedAtTheOldTemporaryNameIsLeftAlone)
{
    sandbox.WriteFile("/Users/tester/victim", "not to be touched");
    sandbox.MakeFolder(kFolder);
    sandbox.MakeSymlink(std::string(kFile) + ".tmp", "/Users/tester/victim");
    {
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("k"), Text("v"), false);
        prefs.Save();
    }
    EXPECT_EQ(sandbox.ReadFile("/Users/tester/victim"), "not to be touched");
    EXPECT_FALSE(std::filesystem::is_symlink(sandbox.HostPath(kFile)));
    EXPECT_NE(sandbox.ReadFile(kFile).find("key=\"k\""), std::string::npos);
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Trellium.xml", "Trellium.xml.lock", "Trellium.xml.tmp"}));
}

TEST_F(PreferencesTest, FileThatIsALinkStaysOneAndItsTargetIsReplaced)
{
    const char kTarget[] = "/Users/tester/Shared/Trellium.xml";
    sandbox.WriteFile(kTarget, std::string(kHead) + "<kestro:preferences>\n\t<kestro:text key=\"a\">x</kestro:text>\n</kestro:preferences>\n");
    sandbox.MakeFolder(kFolder);
    sandbox.MakeSymlink(kFile, kTarget);
    {
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("b"), Text("y"), false);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.HostPath(kFile)));
    EXPECT_NE(sandbox.ReadFile(kTarget).find("key=\"b\">y<"), std::string::npos);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Trellium.xml"});
}

TEST_F(PreferencesTest, FolderInTheFilesPlaceIsTheLoadFailure)
{
    sandbox.MakeFolder(kFile);
    sandbox.WriteFile(std::string(kFile) + "/inside", "kept");
    try {
        Preferences prefs(path, Text(kEmptyDocument));
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "load preferences failed");
    }
    EXPECT_EQ(sandbox.ReadFile(std::string(kFile) + "/inside"), "kept");
}

TEST_F(PreferencesTest, CloseWithoutChangesLeavesTheFileAlone)
{
    // A loaded file is not rewritten by a close that changed nothing, even when someone else
    // changed it meanwhile.
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences><kestro:text key=\"a\">x</kestro:text></kestro:preferences>");
    {
        Preferences prefs(path, Text(kEmptyDocument));
        sandbox.WriteFile(kFile, "changed by someone else");
    }
    EXPECT_EQ(sandbox.ReadFile(kFile), "changed by someone else");
}

std::string TextOf(const Preferences& prefs, const char* key)
{
    kstd::const_string value;
    return prefs.Root()->GetText(Text(key), value) ? std::string(value.data(), value.size()) : "(none)";
}

TEST_F(PreferencesTest, SavesOfOthersMeanwhileAreKept)
{
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences><kestro:text key=\"shared\">0</kestro:text>"
                                                  "<kestro:text key=\"gone\">0</kestro:text></kestro:preferences>");
    Preferences first(path, Text(kEmptyDocument));
    Preferences second(path, Text(kEmptyDocument));
    second.Root()->SetText(Text("b"), Text("from second"), false);
    second.Root()->SetText(Text("shared"), Text("2"), false);
    second.Root()->RemoveItem(Text("gone"));
    second.Save();
    // The first still holds what it loaded; it changes only its own entry.
    first.Root()->SetText(Text("a"), Text("from first"), false);
    first.Save();

    Preferences after(path, Text(kEmptyDocument));
    EXPECT_EQ(TextOf(after, "a"), "from first");
    EXPECT_EQ(TextOf(after, "b"), "from second");
    EXPECT_EQ(TextOf(after, "shared"), "2");
    EXPECT_EQ(TextOf(after, "gone"), "(none)");
    EXPECT_EQ(TextOf(first, "b"), "from second") << "a save brings in what others saved";
}

TEST_F(PreferencesTest, ReadingAloneLeavesTheFileUntouched)
{
    // Not in the writer's own form, so any rewrite would show in the bytes.
    const std::string original = std::string(kHead) + "<kestro:preferences>  <kestro:text key=\"a\">x</kestro:text></kestro:preferences>";
    sandbox.WriteFile(kFile, original);
    const std::string host = sandbox.HostPath(kFile).string();
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), old, 0), 0);
    {
        const Preferences prefs(path, Text(kEmptyDocument));
        EXPECT_EQ(TextOf(prefs, "a"), "x");
    }
    struct stat info;
    ASSERT_EQ(stat(host.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(sandbox.ReadFile(kFile), original);
}

TEST_F(PreferencesTest, SaveRemovesTemporariesOfKilledSavesOnly)
{
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences></kestro:preferences>\n");
    const std::string folder = sandbox.HostPath(kFolder).string();
    // A save killed while it wrote its temporary: the temporary stays behind, held by nobody.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Preferences prefs(path, Text(kEmptyDocument));
        std::string big(8 << 20, 'x');
        prefs.Root()->SetText(Text("big"), Text(big.c_str()), false);
        std::signal(SIGXFSZ, SIG_DFL);  // killed by the system at the first byte past 1 MB
        struct rlimit limit = {1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        prefs.Save();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was to be killed";
    // Another writer's temporary that is still being written: held open and locked.
    const std::string live = folder + "/Trellium.xml.tmp-LIVE01";
    int held = open(live.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Names of other patterns and of other files are no temporaries of this file.
    sandbox.WriteFile(std::string(kFile) + ".tmp-other-pattern", "kept");
    sandbox.WriteFile(std::string(kFolder) + "/Other.xml.tmp-ABCDEF", "kept");
    std::vector<std::string> before = FilesInFolder();
    ASSERT_EQ(before.size(), 6u) << "a temporary of the killed save is there";

    {
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("k"), Text("v"), false);
        prefs.Save();
    }
    close(held);
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Other.xml.tmp-ABCDEF", "Trellium.xml", "Trellium.xml.lock",
                                                          "Trellium.xml.tmp-LIVE01", "Trellium.xml.tmp-other-pattern"}));
}

} // namespace
