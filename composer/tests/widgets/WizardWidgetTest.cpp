// The Assistant on screen, offscreen: its buttons take their state from the panel shown, and a
// path typed into the field is what enables Continue.
#include "../SettingsFixture.h"
#include "FM_ComposerApp.h"
#include "FM_SmallPanes.h"
#include "FM_Wizard.h"
#include "pp/UCommandStatus.h"
#include "pp/qt/UQtWindowView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Each test runs against a live application with the shared wizard open and a Qt view built over
// the wizard's window. Tests act on real Qt widgets found by text or type, then call StatusPass by
// hand, since no idle loop runs here to refresh the button states. The application owns what the
// view shows, so it is built first and destroyed last.
class WizardOnScreen : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Set before the application is built and unset after it is destroyed, so it holds for the
        // application's whole life.
        setenv("LOOMWRIGHT_HOME", mConfig.c_str(), 1);
        mApp = std::make_unique<FM_ComposerApp>();
        mApp->RunWizard();
        ASSERT_NE(FM_Wizard::GetSharedWizard(), nullptr);
        mView = std::make_unique<UQtWindowView>(*FM_Wizard::GetSharedWizard()->GetWindow());
        mView->show();
    }
    void TearDown() override
    {
        // The view was built on a reference to the wizard's window, so it goes before the
        // application.
        mView.reset();
        mApp.reset();
        unsetenv("LOOMWRIGHT_HOME");
        SettingsFixture::TearDown();
    }
    // What the program does when it is idle after a change.
    void StatusPass()
    {
        // Cleared first, so that a flag found set later was raised after this pass began.
        LCommander::SetUpdateCommandStatus(false);
        UCommandStatus::UpdateButtons(*FM_Wizard::GetSharedWizard()->GetWindow());
        mView->SyncFromPanes();
    }
    QPushButton* Button(const char* title) const
    {
        for (QPushButton* button : mView->findChildren<QPushButton*>())
            if (button->text() == title)
                return button;
        return nullptr;
    }
    // The visible widget of that kind on the panel shown.
    template <class Widget>
    Widget* OnPanel() const
    {
        // Visibility is judged relative to the view, so widgets on the stack's hidden pages are
        // passed over.
        for (Widget* widget : mView->findChildren<Widget*>())
            if (widget->isVisibleTo(mView.get()))
                return widget;
        return nullptr;
    }

    std::unique_ptr<FM_ComposerApp> mApp;
    std::unique_ptr<UQtWindowView> mView;
};

TEST_F(WizardOnScreen, ATypedPathEnablesContinue)
{
    StatusPass();
    ASSERT_NE(Button("Continue"), nullptr);
    EXPECT_FALSE(Button("Go Back")->isEnabled());
    EXPECT_TRUE(Button("Continue")->isEnabled());

    for (QRadioButton* radio : mView->findChildren<QRadioButton*>())
        if (radio->text() == "Open an existing document")
            radio->click();
    QTest::mouseClick(Button("Continue"), Qt::LeftButton);
    StatusPass();
    EXPECT_EQ(FM_Wizard::GetSharedWizard()->GetCurrentPanel(), 5);
    // Qt counts stack pages from 0, so panel 5 is page 4.
    EXPECT_EQ(OnPanel<QStackedWidget>()->currentIndex(), 4);
    EXPECT_TRUE(Button("Go Back")->isEnabled());
    EXPECT_FALSE(Button("Continue")->isEnabled()) << "no path yet";

    QLineEdit* field = OnPanel<QLineEdit>();
    ASSERT_NE(field, nullptr);
    // Sends key events one character at a time, so the field reacts as it does to a person typing.
    QTest::keyClicks(field, "/tmp/menus.trmb");
    EXPECT_TRUE(LCommander::GetUpdateCommandStatus()) << "typing asks for a status pass";
    StatusPass();
    EXPECT_TRUE(Button("Continue")->isEnabled());
}

}  // namespace
