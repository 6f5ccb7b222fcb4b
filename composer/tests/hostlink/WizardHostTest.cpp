// The Assistant's database panel against a running host: the host's open databases listed as
// it sends them, one brought forward, and a host that went away.
#include "../SettingsFixture.h"
#include "FM_ComposerApp.h"
#include "FM_Preferences.h"
#include "FM_Wizard.h"
#include "PeerHost.h"
#include "TR_GrabberClient.h"
#include "pp/UModalAlerts.h"

#include <memory>

namespace {

// Drives the Assistant by simulated clicks on its controls while a PeerHost process plays the
// running host. The fixture creates the application for each test, and the static helpers reach
// the wizard through its shared instance, so they can be used only once RunWizard has been called.
// The test goes to the database panel, picks a row and continues, then comes back and repeats this
// with the host gone.
class WizardWithHost : public SettingsFixture {
protected:
    static void SetUpTestSuite() { PrivateProcessRegistry::Begin(); }
    static void TearDownTestSuite() { PrivateProcessRegistry::End(); }
    void SetUp() override
    {
        SettingsFixture::SetUp();
        setenv("LOOMWRIGHT_HOME", mConfig.c_str(), 1);
        TR_GrabberClient::SetLog([](const std::string&) {});
        mApp = std::make_unique<FM_ComposerApp>();
    }
    void TearDown() override
    {
        mApp.reset();
        TR_GrabberClient::SetLog(nullptr);
        UModalAlerts::ClearAlertsShown();
        unsetenv("LOOMWRIGHT_HOME");
        SettingsFixture::TearDown();
    }
    static FM_Wizard& Wizard() { return *FM_Wizard::GetSharedWizard(); }
    static void Continue() { static_cast<LControl&>(*Wizard().GetDialogPane(3)).SimulateHotSpotClick(); }
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        const FM_Wizard::ListBox* list = Wizard().GetDialogListBox();
        // Rows count from 1. Without a list box the result is empty, the same as for a list with
        // no rows.
        for (TableIndexT row = 1; list != nullptr && row <= list->GetWideOpenRowCount(); ++row)
            rows.push_back(list->GetRowData(row)->GetName());
        return rows;
    }
    // From panel 1 to the database panel.
    static void ToDatabasePanel()
    {
        for (const auto& pane : Wizard().GetDialogRadioGroupView()->GetSubPanes())
            if (pane->GetPaneID() == 2)
                static_cast<LControl&>(*pane).SimulateHotSpotClick();
        Continue();
    }

    std::unique_ptr<FM_ComposerApp> mApp;
};

TEST_F(WizardWithHost, TheHostsDatabasesAreListedAndOneIsBroughtForward)
{
    // The list type is spelled out because make_unique cannot deduce a braced list.
    auto host = std::make_unique<PeerHost>(std::initializer_list<std::string>{"--db", "Invoices", "--db", "Kunder"});
    ASSERT_TRUE(host->Ready());
    // Setting 1 looks for the creator FMP7, which the peer has unless told otherwise.
    FMSetFileMakerVersion(1);
    mApp->RunWizard();
    UModalAlerts::ClearAlertsShown();  // this test has no host menu sets
    ToDatabasePanel();
    ASSERT_EQ(Wizard().GetCurrentPanel(), 3);
    // The database opened last is in front and so comes first, which makes Invoices row 2.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Kunder", "Invoices"}));

    Wizard().GetDialogListBox()->SelectCell(2);
    Continue();
    EXPECT_EQ(Wizard().GetCurrentPanel(), 6);
    EXPECT_TRUE(UModalAlerts::AlertsShown().empty());

    // Back on the panel, the host has gone in the meantime.
    static_cast<LControl&>(*Wizard().GetDialogPane(2)).SimulateHotSpotClick();
    ASSERT_EQ(Wizard().GetCurrentPanel(), 3);
    Wizard().GetDialogListBox()->SelectCell(1);
    // Destroying the peer closes its input and waits for the process to end, so the host is gone
    // before Continue is clicked. The row is selected earlier, while the list still has its names.
    host.reset();
    Continue();
    EXPECT_EQ(Wizard().GetCurrentPanel(), 3);
    ASSERT_FALSE(UModalAlerts::AlertsShown().empty());
    // Searching backwards from position 0 can match only at the start, so text after this sentence
    // is allowed.
    EXPECT_EQ(UModalAlerts::AlertsShown().back().text.rfind("FileMaker can not be found or is not responding.", 0), 0u);
    EXPECT_TRUE(Rows().empty()) << "the list was asked for again";
}

}  // namespace
