// Rules that tie a row's sub-tree to the row's own properties.
#pragma once

#include "pp/PP_Types.h"

class FM_ComposerTreeView;

// After the row's platform changed: below a row for every platform the rows may choose their own
// platform again and keep the one they have; below any other row they take the row's platform
// and may not change it.
void FM_InheritPlatform(FM_ComposerTreeView& tree, TableIndexT row);

// The top-level row that holds the outline's last row; 0 for an empty outline. Inserting a sibling
// after it makes the new row the last top-level row.
TableIndexT FM_LastTopLevelRow(const FM_ComposerTreeView& tree);
