// An outline read from menu code, and a compact text of its rows for comparing.
#pragma once

#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"

#include <gtest/gtest.h>

#include <string>

// Menu code with LF line ends written as CR, the writer's line end.
inline std::string CR(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = '\r';
    return text;
}

// One row as "<indent>name" with the level in spaces, followed by " [platform]" when not 7.
inline std::string DumpRows(const FM_ComposerTreeView& tree)
{
    std::string out;
    for (TableIndexT row = 1; row <= tree.GetWideOpenRowCount(); ++row) {
        const FM_ComposerItemData* data = tree.GetRowData(row);
        out += std::string(2 * tree.GetNestingLevel(row), ' ') + data->GetName();
        if (data->GetPlatform() != mb_platform_all)
            out += " [" + std::to_string(data->GetPlatform()) + "]";
        out += "\n";
    }
    return out;
}

inline FM_ReadResult Read(FM_ComposerTreeView& tree, FM_DocumentKind kind, const std::string& code)
{
    return FM_ReadOutline(tree, kind, code.data(), code.size());
}

inline std::string Write(FM_ComposerTreeView& tree, FM_DocumentKind kind, bool calcForm = false)
{
    auto text = FM_WriteOutline(tree, kind, calcForm);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}
