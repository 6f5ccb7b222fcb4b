// Property: what the writer writes, the reader reads back as the same tree, up to the language's
// normalisations.
#include "FMNameTables.h"
#include "FMSyntaxParserBase.h"
#include "MenuTree.h"
#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace writer_test;

namespace {

// Builds random trees that the writer must accept: platforms follow the parent, texts hold no
// quotes and ids are known ones. A seed fixes the whole tree, so a failure can be repeated from
// the seed in its message.
class RandomMenus {
public:
    explicit RandomMenus(uint32_t seed) : rng_(seed) {}

    // Bars (with or without application menu), context menus, pop-up menus and single menus.
    MenuNode Bar()
    {
        // The application menu has to be the first child, as the writer refuses it after another
        // menu. Zero to four ordinary menus follow, so an empty bar can occur too.
        MenuNode bar(MenuNode::kBar);
        if (Chance(2))
            bar.children.push_back(AppMenu());
        for (int n = Below(5); n > 0; --n)
            bar.children.push_back(Menu(bar, 1));
        return bar;
    }

    MenuNode Root()
    {
        MenuNode root(MenuNode::kRoot);
        AddChildren(root, 1);
        return root;
    }

    MenuNode SingleMenu()
    {
        // The first call supplies the id and caption. Its children were chosen to suit its old
        // platform, so once a new platform is picked they are dropped and made again to suit that
        // one.
        MenuNode root = Menu(MenuNode(MenuNode::kRoot), 1);
        root.platform = Pick({mb_platform_all, mb_platform_all, mb_platform_win, mb_platform_maccarbon,
                              mb_platform_mac});
        root.children.clear();
        AddChildren(root, 1);
        return root;
    }

private:
    uint32_t Next() { return static_cast<uint32_t>(rng_()); }
    // Gives 0 to n - 1; n must be above zero, because it is the divisor. The plain remainder is
    // used instead of a standard distribution, whose results may differ between libraries.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool Chance(int oneIn) { return Below(oneIn) == 0; }
    // A value listed twice is picked about twice as often, which is how the callers weight their
    // choices.
    template <typename T>
    T Pick(std::initializer_list<T> values) { return values.begin()[Below(static_cast<int>(values.size()))]; }

    // Texts hold anything but a quote: keywords, directives, punctuation, line feeds, UTF-8.
    std::string Text()
    {
        // A quote must not be added here: the writer would refuse the tree. The lone byte 0xA6 is
        // not valid UTF-8 by itself, and is also the byte that the calculation form puts before a
        // CR.
        static const char* const kPieces[] = {"a", "Z", "9", " ", ",", "(", ")", "{", "}", "+", "\t", "\n",
                                              "FM_MENU", "#IF_WIN", "#END_IF", "CTRL", "String:", "\xC3\xA9",
                                              "\xA6", "'", "\\"};
        std::string text;
        // Zero to five pieces, so empty text occurs as well as missing text.
        for (int n = Below(6); n > 0; --n)
            text += kPieces[Below(static_cast<int>(std::size(kPieces)))];
        return text;
    }

    e_platform_value_t ChildPlatform(const MenuNode& parent)
    {
        // This test must come first: the application menu has the Mac platform itself, so the next
        // test would return that and its Carbon and Classic children would never occur.
        if (parent.type == MenuNode::kAppMenu)
            return Pick({mb_platform_mac, mb_platform_mac, mb_platform_maccarbon, mb_platform_macclassic});
        // Inside a menu for one platform the writer accepts only that same platform, not even
        // items for all platforms.
        if (parent.platform != mb_platform_all)
            return parent.platform;
        return Pick({mb_platform_all, mb_platform_all, mb_platform_all, mb_platform_win, mb_platform_macclassic,
                     mb_platform_maccarbon, mb_platform_mac});
    }

    MenuNode AppMenu()
    {
        MenuNode app(MenuNode::kAppMenu);
        app.platform = mb_platform_mac;
        app.caption = Text();
        for (int n = Below(6); n > 0; --n) {
            if (Chance(4)) {
                MenuNode item = Item(ChildPlatform(app));
                // Quit and Preferences are made only here, since the writer refuses them outside
                // the application menu.
                item.kind = Pick({mb_item_kind_macquit, mb_item_kind_macpreferences});
                item.scriptName = Text();
                app.children.push_back(item);
            } else {
                AddChild(app, 2);
            }
        }
        return app;
    }

    MenuNode Menu(const MenuNode& parent, int depth)
    {
        MenuNode menu;
        menu.platform = ChildPlatform(parent);
        // Ids run from 1 to 33; the writer refuses 34. An id of 0 means a custom menu, which
        // always gets a caption below, while a menu with an id gets one only half the time.
        if (Chance(2))
            menu.menuId = static_cast<uint32_t>(1 + Below(33));
        if (menu.menuId == 0 || Chance(2))
            menu.caption = Text();
        AddChildren(menu, depth + 1);
        return menu;
    }

    void AddChildren(MenuNode& menu, int depth)
    {
        for (int n = Below(6); n > 0; --n)
            AddChild(menu, depth);
    }

    void AddChild(MenuNode& menu, int depth)
    {
        // The depth limit ends the recursion. A bar's menu has depth 1 and fills its children at
        // depth 2; a menu at depth 3 fills them at depth 4, where only items are made.
        if (depth < 4 && Chance(5))
            menu.children.push_back(Menu(menu, depth));
        else
            menu.children.push_back(Item(ChildPlatform(menu)));
    }

    MenuNode Item(e_platform_value_t platform)
    {
        MenuNode item(MenuNode::kItem);
        item.platform = platform;
        item.kind = Pick({mb_item_kind_menuitem, mb_item_kind_menuitem, mb_item_kind_script,
                          mb_item_kind_menuseparator});
        // The id comes from the name table, so it is always one the writer knows. Each item gets
        // an id and a script name whatever its kind; ItemInfo passes on the one that fits.
        item.commandId = kFMItemNames[Below(static_cast<int>(kFMItemNamesCount))].id;
        item.scriptName = Text();
        if (!Chance(3))
            item.caption = Text();
        if (Chance(2))
            item.userString = Text();
        item.enabled = !Chance(3);
        item.checked = Chance(3);
        item.modifiers = Below(4);
        // Zero means no key, and a negative value ~n means the key name with index n. The list
        // ends with ~24 because the writer refuses ~25. The explicit int32_t is needed as the list
        // mixes char and int.
        item.key = Chance(3) ? 0
                             : Pick<int32_t>({'A', 'c', '7', ',', '[', '`', ' ', '!', '~', 0xE9, ~0, ~6, ~12,
                                              ~13, ~17, ~24});
        return item;
    }

    std::mt19937 rng_;
};

// The tree as the reader gives it back.
class Normaliser {
public:
    // With popup set, every shortcut is expected to be gone.
    explicit Normaliser(bool popup) : popup_(popup) {}

    // Takes the tree by value, so the caller's tree stays as it was written.
    MenuNode Root(MenuNode root) const
    {
        NormaliseChildren(root, false);
        return root;
    }

    // A single menu comes back with the platform of the place it is read into.
    MenuNode SingleMenu(MenuNode menu) const
    {
        menu.platform = mb_platform_all;
        NormaliseMenu(menu, false);
        return menu;
    }

private:
    // The platform in force starts again at "all" in each menu. In the application menu, a Carbon
    // separator, Quit and a Mac item come back as Carbon, Carbon and all: Quit takes over the
    // separator's platform, and the Mac item then resets it.
    void NormaliseChildren(MenuNode& parent, bool inAppMenu) const
    {
        // Quit and Preferences stand in whatever block their neighbours left open.
        e_platform_value_t inForce = mb_platform_all;
        for (MenuNode& child : parent.children) {
            const bool appMenu = child.type == MenuNode::kAppMenu;
            // Inside the application menu no block means Mac, which the reader reads as every platform.
            if (appMenu || (inAppMenu && child.platform == mb_platform_mac))
                child.platform = mb_platform_all;
            if (child.type == MenuNode::kItem)
                NormaliseItem(child, inForce);
            else
                NormaliseMenu(child, inAppMenu || appMenu);
            // Quit and Preferences take the platform in force and leave it unchanged; every other
            // child sets it for those that follow.
            if (child.type == MenuNode::kItem && IsMacOnly(child))
                child.platform = inForce;
            else
                inForce = child.platform;
        }
    }

    void NormaliseMenu(MenuNode& menu, bool inAppMenu) const
    {
        if (menu.type == MenuNode::kMenu) {
            // With a host id, an empty caption reads back as none, the host's default. Without an
            // id there is no default, so a missing caption reads back as empty text. Application
            // menus keep their caption as it is.
            if (menu.menuId != 0 && menu.caption && menu.caption->empty())
                menu.caption.reset();
            if (menu.menuId == 0 && !menu.caption)
                menu.caption = "";
        }
        NormaliseChildren(menu, inAppMenu);
    }

    static bool IsMacOnly(const MenuNode& item)
    {
        return item.kind == mb_item_kind_macquit || item.kind == mb_item_kind_macpreferences;
    }

    void NormaliseItem(MenuNode& item, e_platform_value_t) const
    {
        if (item.kind == mb_item_kind_menuseparator) {
            // Starting from a new node drops everything but the platform, because a separator
            // writes no other field.
            item = MenuNode(MenuNode::kItem, item.platform);
            item.kind = mb_item_kind_menuseparator;
            return;
        }
        if (item.kind == mb_item_kind_menuitem) {
            // For a command, an empty caption means the host's default and comes back as none; for
            // the other kinds a missing caption comes back as empty text.
            if (item.caption && item.caption->empty())
                item.caption.reset();
            item.scriptName.clear();
            item.checked = false;
        } else {
            item.caption = item.caption.value_or("");
            item.commandId = 0;
        }
        // Caption, script name and enabled state survive for these two kinds; the rest is not
        // written.
        if (IsMacOnly(item)) {
            item.modifiers = 0;
            item.key = 0;
            item.userString.reset();
            item.checked = false;
            return;
        }
        item.userString = item.userString.value_or("");
        NormaliseShortcut(item);
    }

    void NormaliseShortcut(MenuNode& item) const
    {
        // Masking comes first, so a modifier other than Ctrl and Alt cannot make a shortcut count
        // as modified below.
        item.modifiers &= mb_modifier_ctrl | mb_modifier_alt;
        if (popup_ || item.key == 0) {
            item.modifiers = 0;
            item.key = 0;
            return;
        }
        // Must be worked out before the key is changed below. Function keys are the only ones that
        // may stand without a modifier.
        const bool functionKey = item.key < 0 && ~item.key >= kFirstFunctionKeyIndex;
        // Characters pass through char_map; those from 128 up, such as 0xE9, become 0 and lose the
        // shortcut. Negative key names are left alone.
        if (item.key > 0)
            item.key = item.key < 128 ? char_map[item.key] : 0;
        // For example, 'A' without a modifier is dropped, while ~24 without one stays, being a
        // function key.
        if (item.key == 0 || (item.modifiers == 0 && !functionKey)) {
            item.modifiers = 0;  // the writer leaves out what would read back as another shortcut
            item.key = 0;
        }
    }

    bool popup_;
};

// Takes ownership of the builder and frees it on return. A failure is returned as text in
// parentheses, so it shows up in the caller's message.
std::string Write(const MenuNode& tree, tag_opaque_mbuilder* builder)
{
    Builder owned(builder);
    if (!Feed(tree, owned.get()))
        return "(writer refused the tree)";
    return SyntaxOf(owned.get()).value_or("(writer wrote no text)");
}

// The calculation form is the plain form with the writer's quotes doubled and 0xA6 before each CR.
std::string AsCalculation(const std::string& plain)
{
    std::string calc;
    // The extra byte goes in front and the character itself follows, so one quote becomes two and
    // a CR becomes 0xA6 and CR.
    for (char c : plain) {
        if (c == '"')
            calc += '"';
        if (c == '\r')
            calc += '\xA6';
        calc += c;
    }
    return calc;
}

constexpr uint32_t kTrees = 300;

}  // namespace

TEST(WriterRoundTrip, Bars)
{
    for (uint32_t seed = 1; seed <= kTrees; ++seed) {
        const MenuNode tree = RandomMenus(seed).Bar();
        const std::string text = Write(tree, mbuilder_create_mbar_builder(false));
        const auto read = ReadBar(text);
        // Has to be an ASSERT: it leaves the test before an empty result is dereferenced below.
        ASSERT_TRUE(read) << "seed " << seed << "\n" << text;
        ASSERT_EQ(Describe(*read), Describe(Normaliser(false).Root(tree))) << "seed " << seed << "\n" << text;
        // The form is fixed when a builder is created, so the same tree is fed to a second one.
        ASSERT_EQ(Write(tree, mbuilder_create_mbar_builder(true)), AsCalculation(text)) << "seed " << seed;
    }
}

TEST(WriterRoundTrip, ContextMenus)
{
    for (uint32_t seed = 1; seed <= kTrees; ++seed) {
        const MenuNode tree = RandomMenus(seed).Root();
        const std::string text = Write(tree, mbuilder_create_context_menu_builder(false));
        const auto read = ReadContextMenu(text);
        ASSERT_TRUE(read) << "seed " << seed << "\n" << text;
        ASSERT_EQ(Describe(*read), Describe(Normaliser(false).Root(tree))) << "seed " << seed << "\n" << text;
    }
}

TEST(WriterRoundTrip, PopupMenusDropShortcuts)
{
    for (uint32_t seed = 1; seed <= kTrees; ++seed) {
        // The same generator as for context menus, shortcuts included; only the expected tree,
        // made with Normaliser(true), leaves them out.
        const MenuNode tree = RandomMenus(seed).Root();
        const std::string text = Write(tree, mbuilder_create_popup_menu_builder(false));
        const auto read = ReadPopupMenu(text);
        ASSERT_TRUE(read) << "seed " << seed << "\n" << text;
        ASSERT_EQ(Describe(*read), Describe(Normaliser(true).Root(tree))) << "seed " << seed << "\n" << text;
    }
}

TEST(WriterRoundTrip, SingleMenusInsertedIntoAMenu)
{
    for (uint32_t seed = 1; seed <= kTrees; ++seed) {
        const MenuNode tree = RandomMenus(seed).SingleMenu();
        // Feed sends only the children, so the root's own platform, caption and id must be given
        // when the builder is created.
        const tag_menu_info root{tree.platform, tree.caption ? tree.caption->c_str() : nullptr, tree.menuId};
        const std::string text = Write(tree, mbuilder_create_hier_menu_builder(&root, false));
        const auto read = ReadSingleMenu(text);
        ASSERT_TRUE(read) << "seed " << seed << "\n" << text;
        ASSERT_EQ(Describe(*read), Describe(Normaliser(false).SingleMenu(tree))) << "seed " << seed << "\n" << text;
    }
}
