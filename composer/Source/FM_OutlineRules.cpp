/*
 * Both functions rely on the outline being a flat list of rows numbered from 1, in which a row's
 * descendants follow it directly.
 */
#include "FM_OutlineRules.h"

#include "FM_ComposerTreeView.h"

void FM_InheritPlatform(FM_ComposerTreeView& tree, TableIndexT row)
{
    const FM_ComposerItemData* data = tree.GetRowData(row);
    if (data == nullptr)
        return;
    const e_platform_value_t platform = data->GetPlatform();
    const bool free = platform == mb_platform_all;
    // For row 3 with four descendants the loop covers rows 4 to 7; without descendants it does not
    // run.
    const TableIndexT last = row + tree.CountAllDescendents(row);
    for (TableIndexT r = row + 1; r <= last; ++r) {
        FM_ComposerItemData* below = tree.GetRowData(r);
        if (below == nullptr)
            continue;
        below->SetCanChangePlatform(free);
        if (!free)
            below->SetPlatform(platform);
    }
}

TableIndexT FM_LastTopLevelRow(const FM_ComposerTreeView& tree)
{
    TableIndexT row = tree.GetWideOpenRowCount();
    while (row != 0 && tree.GetNestingLevel(row) > 0)
        row = tree.GetParentIndex(row);
    return row;
}
