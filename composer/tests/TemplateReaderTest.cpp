// Template folders beside the composer: which files are templates, the host menu sets' names,
// and reading one.
#include "FM_TemplateReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TemplateReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = fs::temp_directory_path() / ("loomwright-home-" + std::to_string(getpid()));
        fs::remove_all(home);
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
    const char* const files[] = {"ab.kstf", "a.kstf", "Big.KSTF", "notes.txt", "x.kstf.bak"};
    for (const char* name : files)
        Write(fs::path(kTemplatesFolder) / name, "code");
    fs::create_directories(home / kTemplatesFolder / "folder.kstf");
    Write(fs::path(kTemplatesFolder) / "FileMaker Menus" / "Nested" / "deep.kstf", "code");

    FM_MenuTemplateReader reader;
    ASSERT_EQ(reader.GetCount(), 2u);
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
    for (const Case& c : cases)
        Write(fs::path(kFMMenuTemplatesFolder) / c.file, c.file);
    FM_FMMenuTemplateReader reader;
    ASSERT_EQ(reader.GetCount(), 3u);
    for (unsigned long i = 0; i < reader.GetCount(); ++i) {
        const std::string file = reader.GetFileNameAtIndex(i);
        const Case* c = nullptr;
        for (const Case& candidate : cases)
            if (file == candidate.file)
                c = &candidate;
        ASSERT_NE(c, nullptr) << file;
        EXPECT_EQ(reader.GetFMNameAtIndex(i), c->version) << file;
        EXPECT_EQ(reader.GetFMModeAtIndex(i), c->mode) << file;
    }
    EXPECT_EQ(reader.ReadTemplate("FileMaker Pro 6,Browse", 1), "FileMaker Pro 6,Browse.kstf");
    EXPECT_EQ(reader.ReadTemplate("NoComma.kstf", 0), "NoComma.kstf");
}

TEST_F(TemplateReader, MissingTemplatesAndNamesOutsideTheFolderReadEmpty)
{
    Write(fs::path(kTemplatesFolder) / "secret.kstf", "outside");
    FM_FMMenuTemplateReader reader;
    const char* const names[] = {"missing", "../secret", "Nested", "..", ""};
    for (const char* name : names)
        EXPECT_EQ(reader.ReadTemplate(name, 1), "") << name;
    EXPECT_EQ(reader.ReadTemplate("../secret.kstf", 0), "");

    fs::remove_all(home / kTemplatesFolder);
    FM_MenuTemplateReader none;
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(none.ReadTemplate("secret", 1), "");
}

}  // namespace
