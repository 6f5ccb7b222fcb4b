// Layouts checked against the panes the code names: each row's layout, built as a window, holds a
// pane of that id and class.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "pp/LPane.h"
#include "pp/LWindow.h"

struct LayoutPane {
    ResIDT layout;
    PaneIDT id;
    ClassIDT classID;
};

inline void ExpectLayoutPanes(std::initializer_list<LayoutPane> panes)
{
    for (const LayoutPane& p : panes) {
        auto window = LWindow::CreateWindow(p.layout, nullptr);
        ASSERT_NE(window, nullptr) << p.layout;
        LPane* pane = window->FindPaneByID(p.id);
        ASSERT_NE(pane, nullptr) << p.layout << " pane " << p.id;
        EXPECT_EQ(pane->GetClassID(), p.classID) << p.layout << " pane " << p.id;
    }
}
