// The platform boxes and the application-menu box of the real properties dialog, on menus and
// submenus of each platform: whatever the user ticks, the outline stays one the writer writes,
// a row added below takes a platform the code can say, and the saved file opens again.
#include "DocumentFixture.h"
#include "FM_ComposerItemData.h"
#include "FM_ComposerTreeView.h"

#include <vector>

namespace {

using UModalDialogs::ClickPane;
using UModalDialogs::QueueAction;

const std::string kPlatforms = CR(
    "FM_MENUBAR ()\n{\n"
    "#IF_WIN\n\tFM_MENU ( \"W\" )\n\t{\n\t\tFM_MENU ( \"WS\" )\n\t\t{\n\t\t\tFM_MENUITEM ( FM_COPY )\n\t\t}\n\t}\n#END_IF\n"
    "\tFM_MENU ( \"All\" )\n\t{\n\t\tFM_MENU ( \"AS\" )\n\t\t{\n\t\t\tFM_MENUITEM ( FM_PASTE )\n\t\t}\n\t}\n"
    "#IF_MAC\n\tFM_MENU ( \"M\" )\n\t{\n\t\tFM_MENU ( \"MS\" )\n\t\t{\n\t\t\tFM_MENUITEM ( FM_CUT )\n\t\t}\n\t}\n#END_IF\n"
    "}\n");

class DocumentPlatforms : public Documents {
protected:
    // The wide-open row of that name, shown and selected; 0 when there is none.
    static TableIndexT SelectRowNamed(FM_ComposerTreeView& outline, const std::string& name)
    {
        for (TableIndexT row = 1; row <= outline.GetWideOpenRowCount(); ++row)
            if (outline.GetNestingLevel(row) == 0)
                outline.DeepExpandRow(row);
        for (TableIndexT row = 1; row <= outline.GetWideOpenRowCount(); ++row)
            if (outline.GetRowData(row)->GetName() == name) {
                outline.SelectCell(outline.GetExposedIndex(row));
                return row;
            }
        return 0;
    }
};

TEST_F(DocumentPlatforms, EveryBoxSequenceLeavesAnOutlineThatSavesAndOpensAgain)
{
    struct Case {
        const char* row;
        std::vector<PaneIDT> clicks;
        e_platform_value_t platform;  // of the row afterwards
        bool appleMenu;
    };
    const Case cases[] = {
        // The application-menu box on menus and submenus of each platform: the Mac platforms.
        {"W", {18}, mb_platform_mac, true},
        {"WS", {18}, mb_platform_mac, true},
        {"All", {18}, mb_platform_mac, true},
        {"AS", {18}, mb_platform_mac, true},
        {"M", {18}, mb_platform_mac, true},
        {"MS", {18}, mb_platform_mac, true},
        // Ticked and unticked again: the boxes as the tick left them.
        {"W", {18, 18}, mb_platform_mac, false},
        {"All", {18, 18}, mb_platform_mac, false},
        // The platform boxes alone, repaired to a platform the code can say.
        {"All", {13}, mb_platform_win, false},
        {"All", {12}, mb_platform_win, false},
        {"All", {11}, mb_platform_mac, false},
        {"AS", {11, 12}, mb_platform_maccarbon, false},
        {"W", {12}, mb_platform_all, false},
        {"W", {11}, mb_platform_win, false},
        {"M", {11}, mb_platform_all, false},
        {"M", {13, 12}, mb_platform_macclassic, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = std::string(c.row) + " case " + std::to_string(n);
        FM_ComposerDocument& document = *FromCode(kPlatforms);
        FM_ComposerTreeView& outline = *document.GetOutline();
        ASSERT_NE(SelectRowNamed(outline, c.row), 0u) << what;

        for (PaneIDT box : c.clicks)
            QueueAction(ClickPane(box));
        QueueAction(ClickPane(1));
        UModalAlerts::QueueAnswer(1);  // "Delete", should the Windows-items warning come
        document.ObeyCommand(cmd_Properties, nullptr);
        UModalAlerts::ClearAlertsShown();
        UModalDialogs::ClearQueuedActions();

        const TableIndexT row = SelectRowNamed(outline, c.row);
        ASSERT_NE(row, 0u) << what;
        const FM_ComposerItemData& data = *outline.GetRowData(row);
        EXPECT_EQ(data.GetPlatform(), c.platform) << what;
        EXPECT_EQ(data.IsAppleMenu(), c.appleMenu) << what;

        // A script item added below the row.
        QueueAction([](LWindow& dialog) {
            dialog.FindPaneByID(10)->SetDescriptor("Added");
            dialog.FindPaneByID(17)->SetDescriptor("Script");
        });
        QueueAction(ClickPane(1));
        document.ObeyCommand(cmd_AddScript, nullptr);
        const TableIndexT added = SelectRowNamed(outline, "Added");
        ASSERT_NE(added, 0u) << what;
        EXPECT_EQ(outline.GetParentIndex(added), row) << what;
        const e_platform_value_t addedPlatform = outline.GetRowData(added)->GetPlatform();
        EXPECT_NE(addedPlatform, mb_platform_none) << what;
        if (c.platform != mb_platform_all) {
            EXPECT_EQ(addedPlatform, c.platform) << what;
        }

        ASSERT_TRUE(document.GetSyntaxFromTreeView(false).has_value()) << what;
        const fs::path file = mFolder / ("case" + std::to_string(n++) + ".trmb");
        ASSERT_TRUE(SaveAs(document, file)) << what << ": " << (UModalAlerts::AlertsShown().empty() ? "" : UModalAlerts::AlertsShown().back().explanation);
        const std::string saved = ReadFile(file);
        document.Close();

        mApp->OpenDocument(file);
        ASSERT_NE(FM_ComposerApp::FindDocumentOfFile(file), nullptr) << what << " does not open again";
        FM_ComposerTreeView& reopened = *Front()->GetOutline();
        const TableIndexT again = SelectRowNamed(reopened, c.row);
        ASSERT_NE(again, 0u) << what;
        EXPECT_EQ(reopened.GetRowData(again)->GetPlatform(), c.platform) << what;
        EXPECT_EQ(Write(reopened, FM_DocumentKind::kMenuBar), saved) << what;
        Front()->Close();
    }
}

}  // namespace
