// Template folders beside the composer: which files are templates, the host menu sets' names,
// and reading one.
#include "FM_TemplateReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a throwaway folder tree, points LOOMWRIGHT_HOME at it and checks what the two template
// readers list, how they split and order host menu set names, and what they return for a name. The
// variable must be set before a reader looks for its folder, so SetUp does that and each test
// makes its readers only after writing its files. The host menu sets live in a folder inside the
// users' templates folder, which the nesting and "../" cases rely on.
class TemplateReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = fs::temp_directory_path() / ("loomwright-home-" + std::to_string(getpid()));
        // The process id can come round again, so leftovers of an earlier run under the same name
        // are cleared first.
        fs::remove_all(home);
        // This makes the parent folders too. Write opens a plain ofstream, which creates no folder
        // and would silently write nothing if one were missing.
        fs::create_directories(home / kFMMenuTemplatesFolder / "Nested");
        setenv("LOOMWRIGHT_HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("LOOMWRIGHT_HOME");
        fs::remove_all(home);
    }
    void Write(const fs::path& relative, const std::string& text) { std::ofstream(home / relative) << text; }

    fs::path home;
};

TEST_F(TemplateReader, ListsFilesEndingInTheExtensionWithTwoCharactersBeforeIt)
{
    // Two of the five count: "ab.kstf" has two characters before the extension and "Big.KSTF"
    // shows that case does not matter. "a.kstf" is one character short, and "x.kstf.bak" has the
    // extension in the middle.
    const char* const files[] = {"ab.kstf", "a.kstf", "Big.KSTF", "notes.txt", "x.kstf.bak"};
    for (const char* name : files)
        Write(fs::path(kTemplatesFolder) / name, "code");
    // A folder with a fitting name and a file in a deeper folder must both stay out of the list.
    fs::create_directories(home / kTemplatesFolder / "folder.kstf");
    Write(fs::path(kTemplatesFolder) / "FileMaker Menus" / "Nested" / "deep.kstf", "code");

    FM_MenuTemplateReader reader;
    ASSERT_EQ(reader.GetCount(), 2u);
    // Capitals sort before small letters, so "Big" comes before "ab". Index 2 is one past the end
    // and gives an empty name.
    EXPECT_EQ(reader.GetFileNameAtIndex(0), "Big.KSTF");
    EXPECT_EQ(reader.GetFileNameAtIndex(1), "ab.kstf");
    EXPECT_EQ(reader.GetFileNameAtIndex(2), "");
}

TEST_F(TemplateReader, HostMenuSetsSplitIntoVersionAndMode)
{
    struct Case {
        const char* file;
        const char* version;
        const char* mode;
    };
    const Case cases[] = {
        {"FileMaker Pro 6,Browse.kstf", "FileMaker Pro 6", "Browse"},
        {"FileMaker Pro 7,Find, all.kstf", "FileMaker Pro 7", "Find, all"},  // only the first comma splits
        {"NoComma.kstf", "", ""},
    };
    // Each file holds its own name as text, so the reads at the end prove which file was opened.
    for (const Case& c : cases)
        Write(fs::path(kFMMenuTemplatesFolder) / c.file, c.file);
    FM_FMMenuTemplateReader reader;
    ASSERT_EQ(reader.GetCount(), 3u);
    for (unsigned long i = 0; i < reader.GetCount(); ++i) {
        const std::string file = reader.GetFileNameAtIndex(i);
        // The case is found by file name, so the test does not depend on the order of the list.
        const Case* c = nullptr;
        for (const Case& candidate : cases)
            if (file == candidate.file)
                c = &candidate;
        ASSERT_NE(c, nullptr) << file;
        EXPECT_EQ(reader.GetFMNameAtIndex(i), c->version) << file;
        EXPECT_EQ(reader.GetFMModeAtIndex(i), c->mode) << file;
    }
    // With 1 the extension is added to the name; with 0 the name is taken as it stands.
    EXPECT_EQ(reader.ReadTemplate("FileMaker Pro 6,Browse", 1), "FileMaker Pro 6,Browse.kstf");
    EXPECT_EQ(reader.ReadTemplate("NoComma.kstf", 0), "NoComma.kstf");
}

// The version pop-ups list each host version once, numbers by value, whatever the folder's order.
TEST_F(TemplateReader, VersionsInVersionOrder)
{
    struct Case {
        std::vector<std::string> files;  // without the extension
        std::vector<std::string> versions;
    };
    // Digit runs compare as whole numbers, part by part: 5.10 follows 5.9 because 10 is more than
    // 9. The 20 and 21 digit numbers do not fit in 64 bits and must still sort by value. "V 07"
    // and "V 7" are equal in value, yet both are kept, with the text settling their order.
    const Case cases[] = {
        {{"FileMaker Pro 10,Browse", "FileMaker Pro 11,Browse", "FileMaker Pro 12,Browse", "FileMaker Pro 5,Browse",
          "FileMaker Pro 5.5,Browse", "FileMaker Pro 6,Browse", "FileMaker Pro 8,Browse", "FileMaker Pro 8.5,Browse",
          "FileMaker Pro 9,Browse"},
         {"FileMaker Pro 5", "FileMaker Pro 5.5", "FileMaker Pro 6", "FileMaker Pro 8", "FileMaker Pro 8.5",
          "FileMaker Pro 9", "FileMaker Pro 10", "FileMaker Pro 11", "FileMaker Pro 12"}},
        {{"V 6,Find", "V 10,Browse", "V 6,Browse", "V 10,Find"}, {"V 6", "V 10"}},
        {{"V 5.10,Browse", "V 5.9,Browse", "V 5,Browse"}, {"V 5", "V 5.9", "V 5.10"}},
        {{"V 12 Advanced,Browse", "V 12,Browse", "V 9 Advanced,Browse"}, {"V 9 Advanced", "V 12", "V 12 Advanced"}},
        {{"V 100000000000000000000,Browse", "V 99999999999999999999,Browse"},
         {"V 99999999999999999999", "V 100000000000000000000"}},
        {{"V 7,Browse", "V 07,Browse", "V 6,Browse"}, {"V 6", "V 07", "V 7"}},
        {{"Beta,Browse", "alpha,Browse", "Alpha,Browse"}, {"Alpha", "Beta", "alpha"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, or the versions of the case before would show up
        // in its list.
        fs::remove_all(home / kFMMenuTemplatesFolder);
        fs::create_directories(home / kFMMenuTemplatesFolder);
        for (const std::string& file : c.files)
            Write(fs::path(kFMMenuTemplatesFolder) / (file + kTemplateExtention), "code");
        EXPECT_EQ(FM_FMMenuTemplateReader().GetVersionNames(), c.versions) << c.files.front();
    }
}

TEST_F(TemplateReader, MissingTemplatesAndNamesOutsideTheFolderReadEmpty)
{
    // This file really exists one folder above the host menu sets, so a name that was simply
    // joined to the folder would return "outside" instead of nothing.
    Write(fs::path(kTemplatesFolder) / "secret.kstf", "outside");
    FM_FMMenuTemplateReader reader;
    const char* const names[] = {"missing", "../secret", "Nested", "..", ""};
    for (const char* name : names)
        EXPECT_EQ(reader.ReadTemplate(name, 1), "") << name;
    EXPECT_EQ(reader.ReadTemplate("../secret.kstf", 0), "");

    // With the whole folder gone, a reader can still be made; it just has no templates.
    fs::remove_all(home / kTemplatesFolder);
    FM_MenuTemplateReader none;
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(none.ReadTemplate("secret", 1), "");
}

}  // namespace
