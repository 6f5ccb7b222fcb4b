// Commanders: the target chain that commands, status queries and keys travel up.
#include "pp/LCommander.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Handler : LCommander {
    using LCommander::LCommander;
    CommandT handles = 0;
    int obeyed = 0;
    Boolean ObeyCommand(CommandT command, void* ioParam) override
    {
        if (command == handles) {
            ++obeyed;
            return true;
        }
        return LCommander::ObeyCommand(command, ioParam);
    }
    void FindCommandStatus(CommandT command, SCommandStatus& status) override
    {
        if (command == handles)
            status.enabled = true;
        else
            LCommander::FindCommandStatus(command, status);
    }
    Boolean HandleKeyPress(const SKeyEvent& key) override
    {
        return key.charCode == 'k' ? (++obeyed, true) : LCommander::HandleKeyPress(key);
    }
};

class Commander : public ::testing::Test {
protected:
    void TearDown() override { LCommander::SwitchTarget(nullptr); }
};

TEST_F(Commander, CommandsAndStatusGoUpFromTheTargetToWhoHandlesThem)
{
    Handler application;
    Handler document(&application);
    Handler outline(&document);
    application.handles = 'NWMB';
    document.handles = 'prop';
    ASSERT_TRUE(LCommander::SwitchTarget(&outline));

    EXPECT_TRUE(LCommander::ProcessCommand('prop'));
    EXPECT_TRUE(LCommander::ProcessCommand('NWMB'));
    EXPECT_FALSE(LCommander::ProcessCommand('none'));
    EXPECT_EQ(document.obeyed, 1);
    EXPECT_EQ(application.obeyed, 1);
    EXPECT_TRUE(LCommander::ProcessCommandStatus('NWMB').enabled);
    EXPECT_FALSE(LCommander::ProcessCommandStatus('none').enabled);
    EXPECT_TRUE(LCommander::ProcessKeyPress(SKeyEvent{'k'}));
    EXPECT_EQ(outline.obeyed, 1);
}

// Buttons and menus answer for the target: a new target makes their status due, so that a window
// whose focus comes back after a dialog does not keep the status the dialog's chain gave.
TEST_F(Commander, ANewTargetAsksForACommandStatusUpdate)
{
    Handler document;
    Handler outline(&document);
    Handler dialog(&document);
    LCommander::SetUpdateCommandStatus(false);
    LCommander::SwitchTarget(&outline);
    EXPECT_TRUE(LCommander::GetUpdateCommandStatus());

    LCommander::SetUpdateCommandStatus(false);
    LCommander::SwitchTarget(&outline);  // no change
    EXPECT_FALSE(LCommander::GetUpdateCommandStatus());
    LCommander::SwitchTarget(&dialog);
    EXPECT_TRUE(LCommander::GetUpdateCommandStatus());
}

TEST_F(Commander, SwitchingToASuperCommanderFollowsTheLatentSubDown)
{
    Handler window;
    Handler outline(&window);
    Handler code(&window);
    window.SetLatentSub(&outline);
    LCommander::SwitchTarget(&window);
    EXPECT_TRUE(outline.IsTarget());
    EXPECT_TRUE(window.IsOnDuty());
    EXPECT_FALSE(code.IsOnDuty());

    LCommander::SwitchTarget(&code);
    LCommander::SwitchTarget(&window);  // the window remembers where the target was last
    EXPECT_TRUE(code.IsTarget());
}

TEST_F(Commander, EndedTargetHandsTheTargetToItsSuperCommander)
{
    Handler window;
    auto outline = std::make_unique<Handler>(&window);
    LCommander::SwitchTarget(outline.get());
    outline.reset();
    EXPECT_TRUE(window.IsTarget());
    EXPECT_EQ(window.GetLatentSub(), nullptr);
    EXPECT_TRUE(window.GetSubCommanders().empty());
}

// A window ending with its outline as the target (its sub-commanders end after it) hands the
// target to the window's own super-commander, not to nobody.
TEST_F(Commander, EndedCommanderWhoseSubIsTheTargetHandsItUp)
{
    Handler application;
    auto window = std::make_unique<Handler>(&application);
    Handler* outline = new Handler(window.get());
    LCommander::SwitchTarget(outline);
    window.reset();
    EXPECT_TRUE(application.IsTarget());
    delete outline;
    EXPECT_TRUE(application.IsTarget());
}

}  // namespace
