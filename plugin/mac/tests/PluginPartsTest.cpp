// The plug-in object's helpers that need no host: the preference keys of alternative menus and
// the host's Help commands.
#include <gtest/gtest.h>

#include <string>

#include "MacCoreFixture.h"
#include "TRAltMenus.h"
#include "TRHelp.h"
#include "TRPlugin.h"
#include "mac/testing/AppleHelp.h"
#include "mac/testing/LaunchServices.h"

namespace {

// Calls TRFormHostPrefsPrefix directly, so no plug-in has to exist: version, kind and process name
// all come from the table. Versions 15 and 16 share one prefix, kind 2 needs a process name, and
// an unlisted version or kind turns persistence off.
TEST(AltMenuKeys, PrefixByHostVersionAndKind)
{
    const struct {
        int16_t version;
        int32_t kind;
        const char* process;
        const char* prefix;  // null: no persistence
    } rows[] = {
        {14, 1, "", "FM50Pro"},       {15, 0, "", "FM55Dev"},        {16, 1, "", "FM55Pro"},
        {17, 2, "Invoices", "FM60RunInvoices"}, {50, 1, "", "FM70Pro"}, {50, 2, "Shop", "FM70RunShop"},
        {50, 2, "", nullptr},         {50, 3, "", nullptr},          {51, 1, "", nullptr},
        {56, 1, "", nullptr},         {13, 1, "", nullptr},
    };
    for (const auto& r : rows) {
        // A value no row expects, so an accepted row whose prefix was left unwritten fails the
        // comparison below.
        std::string prefix = "unchanged";
        EXPECT_EQ(r.prefix != nullptr, TRFormHostPrefsPrefix(r.version, r.kind, r.process, prefix))
            << r.version << "/" << r.kind;
        // A refused row is judged by its answer alone; what is left in prefix is not compared.
        if (r.prefix) {
            EXPECT_EQ(r.prefix, prefix) << r.version << "/" << r.kind;
        }
    }
}

// Checks the whole key, prefix and mode word and kind, for bars and for contextual menus. Modes 3
// and 0 have no word and so must yield no keys of either sort.
TEST(AltMenuKeys, KeysPerModeAtFifty)
{
    // The key functions take no version; they ask the current plug-in for it, so one must exist
    // first. TRGetHostPrefsPrefix keeps its first successful prefix in a static, so a later test
    // in the same process would still get FM70Pro keys, whatever version it makes.
    PluginAtVersion::Make(50);
    const struct {
        int32_t mode;
        const char* bar;      // null: no keys
        const char* context;
    } rows[] = {
        {1, "FM70ProBrowseAltMenu", "FM70ProBrowseAltContextualMenu"},
        {2, "FM70ProFindAltMenu", "FM70ProFindAltContextualMenu"},
        {3, nullptr, nullptr},
        {4, "FM70ProPreviewAltMenu", "FM70ProPreviewAltContextualMenu"},
        {5, "FM70ProAnyAltMenu", "FM70ProAnyAltContextualMenu"},
        {0, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        std::string code, name;
        ASSERT_EQ(r.bar != nullptr, TRGetAltMenuKeys(r.mode, code, name)) << r.mode;
        if (r.bar) {
            EXPECT_EQ(r.bar, code);
            EXPECT_EQ(std::string(r.bar) + "Name", name);
        }
        // Reuses the strings the bar call filled, so the contextual call has to overwrite both to
        // pass.
        ASSERT_EQ(r.context != nullptr, TRGetAltContextMenuKeys(r.mode, code, name)) << r.mode;
        if (r.context) {
            EXPECT_EQ(r.context, code);
            EXPECT_EQ(std::string(r.context) + "Name", name);
        }
    }
    PluginAtVersion::Drop();
}

// What each Help command asks of the Help Viewer or Launch Services; web pages answer false.
TEST(Help, CommandsByHostVersion)
{
    // The host version selects the book, 7 for version 54 and 11 for 55 and 56, and can change a
    // command's page: 137 asks for help_resource at 55 but help_feedback at 56.
    const struct {
        int16_t version;
        int32_t command;
        bool answer;
        const char* help;  // "call book anchor", or empty
        const char* url;   // the end of the URL opened, or empty
    } rows[] = {
        {55, 134, true, "AHGotoPage FileMaker Pro 11 Help ", ""},
        {54, 135, true, "AHGotoPage FileMaker Pro 7 Help ", ""},
        {55, 152, true, "AHLookupAnchor FileMaker Pro 11 Help 49290", ""},
        {56, 152, true, "AHLookupAnchor FileMaker Pro 11 Help 49290", ""},
        {54, 152, true, "AHLookupAnchor FileMaker Pro 7 Help 49290", ""},
        {55, 137, false, "", "/redirects/fmp11_admin.html?page=help_resource&lang=en"},
        {56, 137, false, "", "/redirects/fmp11_admin.html?page=help_feedback&lang=en"},
        {55, 138, false, "", "/redirects/fmp11_admin.html?page=help_feedback&lang=en"},
        {54, 146, false, "", "/support/product/documentation.html"},
        {54, 147, false, "", "/redirects/fmp11_admin.html?page=help_consult&lang=en"},
        {54, 148, false, "", "/redirects/fmp11_admin.html?page=help_support&lang=en"},
        {54, 149, false, "", "/redirects/fmp11_admin.html?page=help_forum&lang=en"},
        {55, 140, false, "", ""},  // About is no Help command
        {55, 133, false, "", ""},
        {55, 153, false, "", ""},
        {55, 136, false, "", ""},
        {55, 150, false, "", ""},
        {55, 151, false, "", ""},
        {54, 141, false, "", ""},  // a document that is not there
    };
    for (const auto& r : rows) {
        PluginAtVersion::Make(r.version);
        // Both records are cleared for each row, since the loops below join everything recorded
        // and would otherwise pick up requests of earlier rows.
        mac::testing::ResetHelpViewer();
        mac::testing::ResetLaunchServices();
        EXPECT_EQ(r.answer, OpenFMHelp(r.command)) << r.version << " " << r.command;
        std::string help;
        // Joining all requests makes an unexpected second one fail the comparison. A request
        // without an anchor still gets the space before it, which is why the AHGotoPage rows end
        // in a blank.
        for (const auto& h : mac::testing::HelpRequests())
            help += h.call + " " + h.book + " " + h.anchor;
        EXPECT_EQ(r.help, help) << r.version << " " << r.command;
        std::string url;
        for (const auto& l : mac::testing::Launches())
            url += l.url;
        const std::string tail = r.url;
        // The size test comes first because url.size() - tail.size() would wrap around for a URL
        // shorter than its tail. Every text ends in an empty tail, so such rows also require that
        // nothing was opened; the others need a scheme in the URL.
        EXPECT_TRUE(url.size() >= tail.size() && url.compare(url.size() - tail.size(), tail.size(), tail) == 0 &&
                    (tail.empty() ? url.empty() : url.find("://") != std::string::npos))
            << r.version << " " << r.command << ": " << url;
    }
    // A Help Viewer that fails answers false.
    PluginAtVersion::Make(54);
    // Set after the loop, since each row resets the Help Viewer, and meant for the one request
    // that the next line makes.
    mac::testing::FailNextHelpRequest(-50);
    EXPECT_FALSE(OpenFMHelp(134));
    PluginAtVersion::Drop();
}

}  // namespace
