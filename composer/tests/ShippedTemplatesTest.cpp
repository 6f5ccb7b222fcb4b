// The templates shipped beside the composer: every one is listed and opens as a document.
#include "FM_OutlineCode.h"
#include "FM_TemplateReader.h"
#include "FM_ComposerTreeView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class ShippedTemplates : public ::testing::Test {
protected:
    void SetUp() override { setenv("LOOMWRIGHT_HOME", COMPOSER_PROGRAM_DIR, 1); }
    void TearDown() override { unsetenv("LOOMWRIGHT_HOME"); }
};

// The code reads as one of the kinds; the first kind that reads it wins.
bool OpensAsSomeKind(const std::string& code)
{
    for (FM_DocumentKind kind : {FM_DocumentKind::kMenuBar, FM_DocumentKind::kContextMenu, FM_DocumentKind::kPopupMenu}) {
        FM_ComposerTreeView outline;
        if (FM_ReadOutline(outline, kind, code.data(), code.size()).code == 0 && outline.GetWideOpenRowCount() > 0)
            return true;
    }
    return false;
}

TEST_F(ShippedTemplates, TheUsersTemplatesOpen)
{
    FM_MenuTemplateReader reader;
    ASSERT_GE(reader.GetCount(), 3u);
    for (unsigned long i = 0; i < reader.GetCount(); ++i)
        EXPECT_TRUE(OpensAsSomeKind(reader.ReadTemplate(reader.GetFileNameAtIndex(i), false)))
            << reader.GetFileNameAtIndex(i);
}

// One menu bar per host version and mode, named "<version>,<mode>.kstf", read back as a bar.
TEST_F(ShippedTemplates, TheHostsMenuSetsAreBarsForBrowseAndFind)
{
    FM_FMMenuTemplateReader reader;
    ASSERT_GE(reader.GetCount(), 2u);
    std::set<std::string> versions;
    for (unsigned long i = 0; i < reader.GetCount(); ++i) {
        const std::string version = reader.GetFMNameAtIndex(i);
        const std::string mode = reader.GetFMModeAtIndex(i);
        EXPECT_EQ(reader.GetFileNameAtIndex(i), version + "," + mode + ".kstf");
        EXPECT_TRUE(mode == "Browse" || mode == "Find") << mode;
        versions.insert(version);
        const std::string code = reader.ReadTemplate(version + "," + mode, true);
        FM_ComposerTreeView outline;
        EXPECT_EQ(FM_ReadOutline(outline, FM_DocumentKind::kMenuBar, code.data(), code.size()).code, 0)
            << reader.GetFileNameAtIndex(i);
    }
    EXPECT_EQ(reader.GetCount(), 2 * versions.size()) << "each version has both modes";
    EXPECT_EQ(versions.count("FileMaker Pro 6"), 1u) << "the default version setting names a shipped set";
}

}  // namespace
