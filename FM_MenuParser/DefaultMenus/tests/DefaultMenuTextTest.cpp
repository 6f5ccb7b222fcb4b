// What every default bar holds, read back with the menu code reader.
#include "HostIdentityFixture.h"
#include "MenuTree.h"

#include <set>
#include <string>
#include <vector>

using writer_test::MenuNode;

namespace {

constexpr uint8_t kPro = 1, kAdvanced = 0, kRuntime = 2;

// Host menu and command ids the rules below name.
enum : uint32_t {
    kMenuFile = 1, kMenuEdit = 5, kMenuView = 10, kMenuInsert = 13, kMenuFormat = 14, kMenuRecords = 15,
    kMenuRequests = 17, kMenuGoToRequest = 18, kMenuScripts = 19, kMenuTools = 20, kMenuWindow = 23,
    kMenuHelp = 24, kMenuSharing = 27,
};
enum : uint32_t { kCommandQuit = 38, kCommandAbout = 140 };

struct Host {
    int16_t extnVersion;
    uint8_t hostVersion;
    uint8_t appType;
};

// One bar as the host would receive it: the raw text for checks on spelling and layout, and the
// tree read from it for checks on content.
struct Bar {
    Host host;
    bool find;
    std::string text;
    MenuNode tree;
};

// Every host that has bars: one per interface version (two for 17) and edition.
std::vector<Host> HostsWithBars()
{
    std::vector<Host> hosts;
    // The application type here is only a filler that the loop below replaces. Version 17 stands
    // twice because digit 1 selects other slots than the remaining digits.
    const Host versions[] = {{14, 0, 0}, {15, 0, 0}, {17, 1, 0}, {17, 0, 0}, {50, 0, 0}, {51, 0, 0},
                             {52, 0, 0}, {53, 0, 0}, {54, 0, 0}, {55, 0, 0}, {56, 0, 0}};
    // Version 14 adds only its Pro host, since its other two slots have no bar. The other ten
    // entries add three hosts each, which makes 1 + 10 * 3 = 31.
    for (const Host& version : versions)
        for (uint8_t appType : {kPro, kAdvanced, kRuntime})
            if (version.extnVersion != 14 || appType == kPro)
                hosts.push_back({version.extnVersion, version.hostVersion, appType});
    return hosts;
}

std::string Name(const Host& host, bool find)
{
    return "version " + std::to_string(host.extnVersion) + " digit " + std::to_string(host.hostVersion) +
           " type " + std::to_string(host.appType) + (find ? " find" : " browse");
}

class DefaultMenuText : public HostIdentityTest {
protected:
    // Every bar of every host, read with every platform kept.
    std::vector<Bar> AllBars()
    {
        std::vector<Bar> bars;
        for (const Host& host : HostsWithBars()) {
            RunAs(host.extnVersion, host.hostVersion, host.appType);
            // Browse comes before find for each host, so the two bars of a host are neighbours in
            // the result; FindBarDiffersOnlyByItsRequestsMenu walks the list in such pairs.
            for (bool find : {false, true}) {
                const char* text = find ? TRGetDefaultFindMenuCode() : TRGetDefaultMenuCode();
                EXPECT_NE(text, nullptr) << Name(host, find);
                // A missing bar is reported and skipped, so the remaining hosts are still checked.
                if (!text)
                    continue;
                auto tree = writer_test::ReadBar(text);
                EXPECT_TRUE(tree) << Name(host, find);
                if (tree)
                    bars.push_back({host, find, text, std::move(*tree)});
            }
        }
        return bars;
    }
};

// The menu ids that must follow the application menu, in bar order. Version 53 Advanced in browse
// gives 1, 5, 10, 13, 14, 15, 19, 20, 23, 24; version 17 Runtime has neither Tools (20) nor Help
// (24) and ends with Window (23).
std::vector<uint32_t> ExpectedHostMenus(const Host& host, bool find)
{
    std::vector<uint32_t> menus = {kMenuFile, kMenuEdit, kMenuView, kMenuInsert, kMenuFormat,
                                   find ? kMenuRequests : kMenuRecords, kMenuScripts};
    if (host.appType == kAdvanced && host.extnVersion >= 51)
        menus.push_back(kMenuTools);
    menus.push_back(kMenuWindow);
    if (host.appType != kRuntime || host.extnVersion >= 50)
        menus.push_back(kMenuHelp);
    return menus;
}

// Menus name only a host menu; items are host commands with their own caption, or separators.
void ExpectHostMenuOnly(const MenuNode& menu, const std::string& where)
{
    // A menu without a caption shows the host's default caption for its id, so the id must not be
    // 0, which would mean a custom menu.
    EXPECT_FALSE(menu.caption) << where;
    EXPECT_NE(menu.menuId, 0u) << where;
    for (const MenuNode& child : menu.children) {
        // Submenus follow the same rule at every depth; the first failing level does not stop the
        // walk.
        if (child.IsMenu()) {
            ExpectHostMenuOnly(child, where);
        } else if (child.kind != mb_item_kind_menuseparator) {
            EXPECT_EQ(child.kind, mb_item_kind_menuitem) << where;
            EXPECT_TRUE(child.caption && !child.caption->empty()) << where << " command " << child.commandId;
        }
    }
}

// Looks for a node whose platform mask equals the given value exactly. A node marked
// mb_platform_all (7) does not count as mb_platform_macclassic (2), although it contains that bit.
bool HoldsPlatform(const MenuNode& node, e_platform_value_t platform)
{
    if (node.platform == platform)
        return true;
    for (const MenuNode& child : node.children)
        if (HoldsPlatform(child, platform))
            return true;
    return false;
}

TEST_F(DefaultMenuText, EveryBarParsesForBothPluginBuildsWithScriptsBarred)
{
    for (const Host& host : HostsWithBars()) {
        RunAs(host.extnVersion, host.hostVersion, host.appType);
        for (bool find : {false, true}) {
            const char* text = find ? TRGetDefaultFindMenuCode() : TRGetDefaultMenuCode();
            // Must be an ASSERT: the reads below would otherwise be given a null text.
            ASSERT_NE(text, nullptr) << Name(host, find);
            EXPECT_TRUE(writer_test::ReadBar(text, mb_platform_win, true)) << Name(host, find);
            EXPECT_TRUE(writer_test::ReadBar(text, mb_platform_maccarbon, true)) << Name(host, find);
        }
    }
}

TEST_F(DefaultMenuText, ApplicationMenuHoldsAboutAndSharingUpToVersion52)
{
    for (const Bar& bar : AllBars()) {
        const std::string where = Name(bar.host, bar.find);
        // Guards the front() call below, which is undefined on an empty vector.
        ASSERT_FALSE(bar.tree.children.empty()) << where;
        const MenuNode& app = bar.tree.children.front();
        ASSERT_EQ(app.type, MenuNode::kAppMenu) << where;
        EXPECT_EQ(app.caption, "FM") << where;
        // Version 50 Pro, for example, expects three children: About, a separator and the Sharing
        // submenu. Version 53 Pro, or any Runtime host, expects About alone.
        const bool sharing = bar.host.appType != kRuntime && bar.host.extnVersion >= 50 && bar.host.extnVersion <= 52;
        ASSERT_EQ(app.children.size(), sharing ? 3u : 1u) << where;
        const MenuNode& about = app.children.front();
        EXPECT_EQ(about.commandId, kCommandAbout) << where;
        // Application type 0 goes by two names: Developer before interface version 50 and Advanced
        // from 50 on.
        const char* edition = bar.host.appType == kPro ? "Pro..." : bar.host.appType == kRuntime ? "Runtime..."
                              : bar.host.extnVersion < 50 ? "Developer..." : "Advanced...";
        EXPECT_NE(about.caption.value_or("").find(edition), std::string::npos) << where << " " << *about.caption;
        if (sharing) {
            EXPECT_EQ(app.children[1].kind, mb_item_kind_menuseparator) << where;
            EXPECT_EQ(app.children[2].menuId, kMenuSharing) << where;
        }
    }
}

TEST_F(DefaultMenuText, HostMenusInTheHostsOrder)
{
    for (const Bar& bar : AllBars()) {
        const std::string where = Name(bar.host, bar.find);
        std::vector<uint32_t> menus;
        // Child 0 is the application menu, which has a test of its own, so the host menus start at
        // 1.
        for (size_t i = 1; i < bar.tree.children.size(); ++i) {
            menus.push_back(bar.tree.children[i].menuId);
            ExpectHostMenuOnly(bar.tree.children[i], where);
        }
        // Comparing whole vectors checks order and completeness at once: an extra, missing or
        // swapped menu fails.
        EXPECT_EQ(menus, ExpectedHostMenus(bar.host, bar.find)) << where;
        const MenuNode& file = bar.tree.children[1];
        ASSERT_FALSE(file.children.empty()) << where;
        EXPECT_EQ(file.children.back().commandId, kCommandQuit) << where;
        EXPECT_EQ(file.children.back().platform, mb_platform_win) << where << ": Exit ends the Windows File menu";
    }
}

TEST_F(DefaultMenuText, TextsAsTheWriterWritesThemWithLineFeeds)
{
    for (const Bar& bar : AllBars()) {
        const std::string where = Name(bar.host, bar.find);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(bar.text.rfind("FM_MENUBAR ()\n{\n\tFM_APPMENU ( \"FM\" )\n\t{\n", 0), 0u) << where;
        EXPECT_EQ(bar.text.find('\r'), std::string::npos) << where;
        // The text ends with exactly one line feed after the closing brace.
        EXPECT_EQ(bar.text.substr(bar.text.size() - 2), "}\n") << where;
        // The line feeds on both sides require the directive to stand alone on its line, without
        // indentation.
        EXPECT_NE(bar.text.find("\n#IF_WIN\n"), std::string::npos) << where;
        // Classic Mac blocks only for the hosts that ran on the classic Mac OS.
        const bool classic = bar.host.extnVersion <= 17;
        // The same expectation is checked in the tree and in the text, so a classic block must be
        // written and also reach the nodes inside it.
        EXPECT_EQ(HoldsPlatform(bar.tree, mb_platform_macclassic), classic) << where;
        EXPECT_EQ(bar.text.find("\n#IF_MACCLASSIC\n") != std::string::npos, classic) << where;
        if (!classic) {
            EXPECT_NE(bar.text.find("\n#IF_MACCARBON\n"), std::string::npos) << where;
        }
    }
}

TEST_F(DefaultMenuText, FindBarDiffersOnlyByItsRequestsMenu)
{
    const std::vector<Bar> bars = AllBars();
    // Steps through the browse and find pairs that AllBars produces; the first assertion in the
    // loop stops the test if a skipped bar has shifted them.
    for (size_t i = 0; i + 1 < bars.size(); i += 2) {
        const Bar& browse = bars[i];
        const Bar& find = bars[i + 1];
        const std::string where = Name(browse.host, false);
        ASSERT_TRUE(!browse.find && find.find) << where;
        ASSERT_EQ(browse.tree.children.size(), find.tree.children.size()) << where;
        // Copies, because the differing menus are cut out before the rest is compared.
        MenuNode browseRest = browse.tree;
        MenuNode findRest = find.tree;
        for (size_t m = 0; m < browseRest.children.size(); ++m) {
            if (browseRest.children[m].menuId != kMenuRecords)
                continue;
            // The equal child counts asserted above keep this index in range, and the find bar
            // must hold Requests at the very position where browse holds Records.
            const MenuNode& requests = findRest.children[m];
            ASSERT_EQ(requests.menuId, kMenuRequests) << where;
            // Holds submenu ids and command ids together, so the Go To Request submenu can be
            // looked up beside the commands. Further entries in the menu are allowed.
            std::set<uint32_t> held;
            for (const MenuNode& child : requests.children)
                held.insert(child.IsMenu() ? child.menuId : child.commandId);
            for (uint32_t wanted : {153u, 154u, 155u, 159u, 160u, 161u, 162u, uint32_t{kMenuGoToRequest}})
                EXPECT_TRUE(held.count(wanted)) << where << " lacks " << wanted;
            browseRest.children.erase(browseRest.children.begin() + static_cast<long>(m));
            findRest.children.erase(findRest.children.begin() + static_cast<long>(m));
            // The erase has shifted the children and left the reference to the Requests menu
            // stale, so the loop must not go on.
            break;
        }
        // With Records and Requests removed, the descriptions of both trees must agree completely.
        EXPECT_EQ(writer_test::Describe(browseRest), writer_test::Describe(findRest)) << where;
    }
}

// Apart from the bars the hosts share, every host version and edition has bars of its own.
TEST_F(DefaultMenuText, OnlyTheSharedSlotsRepeatABar)
{
    std::set<std::string> texts;
    size_t bars = 0;
    for (const Bar& bar : AllBars()) {
        // Leaves out the hosts whose text repeats another's: three editions of 52 and two of 56.
        // Of 31 hosts 26 remain, with 52 bars.
        const bool shared = bar.host.extnVersion == 52 ||
                            (bar.host.extnVersion == 56 && bar.host.appType != kAdvanced);
        if (shared)
            continue;
        texts.insert(bar.text);
        ++bars;
    }
    // A set drops duplicates, so the sizes agree only if all counted texts differ, including the
    // browse and find bars of one host.
    EXPECT_EQ(texts.size(), bars);
}

}  // namespace
