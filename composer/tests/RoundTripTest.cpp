// Menu code read into an outline and written out again gives the same text: for the host's
// default bars and for random bars the writer makes.
#include "FMNameTables.h"
#include "FM_MenuBuilder.h"
#include "OutlineFixture.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Binary mode keeps the bytes as they are in the file, so line ends are changed in one place, by
// the caller. A file that can not be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RoundTrip, DefaultBarsOfEveryVersion)
{
    int compared = 0;
    // The iterator throws if the folder does not exist. Its order is not specified, which is why
    // each message names the file.
    for (const auto& entry : std::filesystem::directory_iterator(COMPOSER_DEFAULT_BARS_DIR)) {
        if (entry.path().extension() != ".txt")
            continue;
        // The bars are kept with LF line ends; the composer writes CR.
        std::string text = ReadFile(entry.path());
        std::replace(text.begin(), text.end(), '\n', '\r');
        // A new tree for each bar, so that nothing read from one file can show up in the next.
        FM_ComposerTreeView tree;
        const FM_ReadResult result = Read(tree, FM_DocumentKind::kMenuBar, text);
        ASSERT_EQ(result.code, 0) << entry.path() << " line " << result.line;
        EXPECT_EQ(Write(tree, FM_DocumentKind::kMenuBar), text) << entry.path();
        ++compared;
    }
    // A folder that is empty or lacks some bars would otherwise pass without comparing them. The
    // number has to follow when a bar is added or removed.
    EXPECT_EQ(compared, 62);
}

// Random menu structures handed to the writer, within what the outline keeps: rows below a menu
// that is not for every platform have that menu's platform.
class RandomBar {
public:
    // One seed gives one bar for as long as the standard library and the order of the draws stay
    // the same. A new call to Pick or Chance shifts the draws after it and so changes the bars.
    explicit RandomBar(unsigned seed) : mRandom(seed) {}

    // Drives the writer through its C interface. A menu bar is begun and ended around an optional
    // Apple menu and one to five menus, while the two other kinds take their items directly.
    std::string Text(FM_DocumentKind kind)
    {
        tag_opaque_mbuilder* builder = kind == FM_DocumentKind::kMenuBar       ? mbuilder_create_mbar_builder(false)
                                       : kind == FM_DocumentKind::kContextMenu ? mbuilder_create_context_menu_builder(false)
                                                                               : mbuilder_create_popup_menu_builder(false);
        if (kind == FM_DocumentKind::kMenuBar) {
            mbuilder_begin_mbar(builder);
            if (Chance(2))
                AppleMenu(builder);
            for (int menus = Pick(1, 5); menus > 0; --menus)
                Menu(builder, 1, mb_platform_all);
            mbuilder_end_mbar(builder);
        } else {
            Items(builder, 1, mb_platform_all);
        }
        // The caller owns the buffer, so the length is asked for first. The text is in its own
        // string by the time the builder is disposed of.
        long length = 0;
        EXPECT_TRUE(mbuilder_get_syntax_length(builder, &length));
        std::string text(size_t(length), '\0');
        EXPECT_TRUE(mbuilder_get_syntax(builder, text.data()));
        mbuilder_dispose_builder(builder);
        return text;
    }

private:
    // Both ends are included, so an index into a table of seven goes from 0 to 6.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
    // True about once in oneIn calls: Chance(4) is true for a quarter of them.
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    std::string Caption()
    {
        // Accented letters, a check mark and a space are mixed in, so that the text is compared
        // beyond plain ASCII.
        static const char* const captions[] = {"File", "Édition", "Tools", "Ünïcödé ✓", "Reports", "æ", "x y"};
        return captions[Pick(0, 6)];
    }

    e_platform_value_t Platform(e_platform_value_t parent)
    {
        // The value for all platforms is listed twice and comes up in two draws of six. A parent
        // with a platform of its own leaves no choice: below a Windows menu each row is for
        // Windows.
        static const e_platform_value_t platforms[] = {mb_platform_all, mb_platform_all, mb_platform_win,
                                                       mb_platform_macclassic, mb_platform_maccarbon, mb_platform_mac};
        return parent == mb_platform_all ? platforms[Pick(0, 5)] : parent;
    }

    void AppleMenu(tag_opaque_mbuilder* builder)
    {
        mbuilder_begin_apple_menu(builder, "Loom");
        // The order is fixed and each item is left out about half of the time, so the menu can
        // also come out empty.
        for (e_item_kind_t kind : {mb_item_kind_macpreferences, mb_item_kind_menuseparator, mb_item_kind_macquit}) {
            if (Chance(2))
                continue;
            tag_item_info item{};
            item.platform = mb_platform_mac;
            item.kind = kind;
            item.caption = kind == mb_item_kind_macquit ? "Quit" : "Settings";
            item.enabled = Chance(3) ? 0 : 1;
            item.item_data.script_name = "Script";
            mbuilder_menu_append_item(builder, &item);
        }
        mbuilder_end_apple_menu(builder);
    }

    void Menu(tag_opaque_mbuilder* builder, int depth, e_platform_value_t parent)
    {
        // The info struct keeps a bare pointer to these characters, so the string has to live
        // until the writer has been called.
        const std::string caption = Caption();
        tag_menu_info info{Platform(parent), caption.c_str(), 0};
        if (Chance(3)) {
            // Host menu IDs count from 1. The caption may be dropped only in this branch, because
            // a menu without an ID has nothing else to name it.
            info.menu_name_id = uint32_t(Pick(1, int(kFMMenuNamesCount)));
            if (Chance(2))
                info.caption = nullptr;
        }
        mbuilder_begin_menu(builder, &info);
        // Passes the platform drawn for this menu, not the parent's, as its rows have to follow
        // it.
        Items(builder, depth, info.platform);
        mbuilder_end_menu(builder);
    }

    void Items(tag_opaque_mbuilder* builder, int depth, e_platform_value_t parent)
    {
        // Zero is a possible count and gives an empty menu. A submenu uses up one of the items.
        for (int items = Pick(0, 6); items > 0; --items) {
            // The top level is depth 1, so submenus can open down to depth 4, where this test
            // stops further nesting and with it the recursion.
            if (depth < 4 && Chance(4)) {
                Menu(builder, depth + 1, parent);
                continue;
            }
            // These strings stay alive to the end of the loop body, past the append call that
            // reads their pointers.
            const std::string caption = Caption();
            const std::string script = Caption();
            const std::string user = Chance(3) ? "user " + Caption() : "";
            tag_item_info item{};
            item.platform = Platform(parent);
            item.kind = std::array{mb_item_kind_menuitem, mb_item_kind_script, mb_item_kind_menuseparator}[Pick(0, 2)];
            item.caption = caption.c_str();
            item.enabled = Chance(4) ? 0 : 1;
            item.user_string = user.c_str();
            if (Chance(3)) {
                item.modifiers = e_modifier_t(Pick(1, 3));  // a letter alone reads as CTRL + letter
                item.key = 'A' + Pick(0, 25);  // the reader keeps letters in capitals
            }
            // A host command is named by its ID and can do without a caption. The other kinds get
            // a script name instead and are the ones that may be checked.
            if (item.kind == mb_item_kind_menuitem) {
                item.item_data.fmaker.item_name_id = kFMItemNames[Pick(0, int(kFMItemNamesCount) - 1)].id;
                if (Chance(2))
                    item.caption = nullptr;
            } else {
                item.item_data.script_name = script.c_str();
                item.checked = Chance(3) ? 1 : 0;
            }
            mbuilder_menu_append_item(builder, &item);
        }
    }

    std::mt19937 mRandom;
};

TEST(RoundTrip, RandomMenusFromTheWriter)
{
    for (FM_DocumentKind kind : {FM_DocumentKind::kMenuBar, FM_DocumentKind::kContextMenu, FM_DocumentKind::kPopupMenu})
        for (unsigned seed = 1; seed <= 150; ++seed) {
            // The generator is made anew for each text, so the kind and the seed in a failure
            // message are enough to build the same text again. The three kinds with 150 seeds each
            // give 450 texts.
            const std::string text = RandomBar(seed).Text(kind);
            FM_ComposerTreeView tree;
            const FM_ReadResult result = Read(tree, kind, text);
            ASSERT_EQ(result.code, 0) << "seed " << seed << " line " << result.line << "\n" << text;
            ASSERT_EQ(Write(tree, kind), text) << "seed " << seed;
        }
}

}  // namespace
