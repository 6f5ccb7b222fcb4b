// The properties dialog on screen, offscreen: the shortcut pop-up shows the dialog's items with
// their enabled states, and clicks on the boxes reach the dialog, whose repairs the boxes show.
#include "FM_SmallPanes.h"
#include "UFM_PropertiesDialog.h"
#include "pp/URegistrar.h"
#include "pp/qt/UQtWindowView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool Checked(UQtWindowView& view, PaneIDT pane)
{
    return qobject_cast<QCheckBox*>(view.WidgetOf(pane))->isChecked();
}

// The dialog of a script item "Run" for every platform, shown.
struct PropertiesOfAScriptItem {
    PropertiesOfAScriptItem() { view.show(); }
    static bool Registered()
    {
        RegisterComposerResources();
        RegisterComposerClasses();
        return true;
    }
    bool registered = Registered();
    FM_ComposerMenuItemData row{203, "Run", mb_platform_all, 1, mb_item_kind_script, mb_modifier_none, 0, true,
                                false, "Script", 0, ""};
    UFM_PropertiesDialog dialog{row, nullptr, false};
    bool valuesSet = (dialog.SetControlValues(&row), true);  // before the view reads the panes
    UQtWindowView view{*dialog.GetDialog()};
};

TEST(PropertiesOnScreen, PopupAndBoxesFollowTheDialog)
{
    PropertiesOfAScriptItem shown;
    UQtWindowView& view = shown.view;

    auto* popup = qobject_cast<QComboBox*>(view.WidgetOf(16));
    ASSERT_NE(popup, nullptr);
    const int count = int(UFM_PropertiesDialog::ShortcutKeyItems().size());
    ASSERT_EQ(popup->count(), count);
    auto* model = qobject_cast<QStandardItemModel*>(popup->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(popup->currentText(), "None");
    EXPECT_FALSE(model->item(1)->isEnabled()) << "a character key needs a modifier";
    EXPECT_TRUE(model->item(count - 1)->isEnabled()) << "F12 stands alone";

    QTest::mouseClick(view.WidgetOf(14), Qt::LeftButton);  // CTRL
    EXPECT_EQ(popup->currentIndex(), 1);
    EXPECT_TRUE(model->item(1)->isEnabled());

    QTest::mouseClick(view.WidgetOf(13), Qt::LeftButton);  // Mac Carbon off: Windows alone
    EXPECT_TRUE(Checked(view, 11));
    EXPECT_FALSE(Checked(view, 12));
    EXPECT_FALSE(Checked(view, 13));
}

TEST(PropertiesOnScreen, TypingACaptionOrAScriptNameAsksForAStatusPass)
{
    PropertiesOfAScriptItem shown;
    UQtWindowView& view = shown.view;

    const struct {
        PaneIDT field;
        bool asks;
    } cases[] = {{10, true}, {17, true}, {22, false}};  // caption, script name, user string
    for (const auto& c : cases) {
        auto* edit = qobject_cast<QLineEdit*>(view.WidgetOf(c.field));
        ASSERT_NE(edit, nullptr) << c.field;
        LCommander::SetUpdateCommandStatus(false);
        QTest::keyClicks(edit, "x");
        EXPECT_EQ(LCommander::GetUpdateCommandStatus(), c.asks) << c.field;
    }
}

}  // namespace
