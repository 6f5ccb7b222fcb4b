// A fresh AppKit model per test, and a target that records the actions it receives.
#pragma once

#include <appkit/AppKit.h>
#include <appkit/testing/AppKit.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RecordingTarget : appkit::NSObject {
    std::vector<std::string> received;
    std::vector<appkit::NSObject*> senders;
    bool answer = true;
    bool performSelector(const std::string& selector, appkit::NSObject* argument) override
    {
        received.push_back(selector);
        senders.push_back(argument);
        return answer;
    }
};

struct AppKitFixture : ::testing::Test {
    void SetUp() override { appkit::testing::ResetAppKit(); }
    void TearDown() override { appkit::testing::ResetAppKit(); }

    // A menu of plain items with these titles.
    static std::shared_ptr<appkit::NSMenu> MenuOf(std::vector<std::string> titles)
    {
        auto menu = appkit::NSMenu::Make("M");
        for (const auto& t : titles)
            menu->addItem(appkit::NSMenuItem::Make(t, "", ""));
        return menu;
    }
    static std::string Titles(const appkit::NSMenu& menu)
    {
        std::string all;
        for (long i = 0; i < menu.numberOfItems(); ++i)
            all += (i ? "," : "") + menu.itemAtIndex(i)->title();
        return all;
    }
};
