/*
 * Broadcasts keys and double clicks as commands, and inserts, moves and copies rows with their
 * sub-trees. Rows are addressed by position, counted from 1 as if everything were expanded, and a
 * sub-tree is the unbroken run of rows after its root. Target positions are therefore a row plus
 * its descendant count. Inserting or moving shifts the rows behind, so callers must go on with the
 * positions answered here and drop older ones.
 */
#include "FM_ComposerTreeView.h"

Boolean FM_ComposerTreeView::HandleKeyPress(const SKeyEvent& key)
{
    // These keys are taken before the shared navigation, which gets whatever is left.
    switch (key.charCode) {
    case char_Return:
    case char_Enter:
        BroadcastMessage(cmd_Properties);
        return true;
    case char_Backspace:
    case char_FwdDelete:
        BroadcastMessage(cmd_DeleteItem);
        return true;
    }
    return FM_ComposerTreeViewBase::HandleKeyPress(key);
}

void FM_ComposerTreeView::DoubleClickCell(TableIndexT)
{
    BroadcastMessage(cmd_Properties);
}

void FM_ComposerTreeView::UserChangedText()
{
    // Later changes stop here, and nothing in this class clears the flag again.
    if (mUserChangedText)
        return;
    mUserChangedText = true;
    LCommander::SetUpdateCommandStatus(true);
}

std::unique_ptr<FM_ComposerItemData> FM_ComposerTreeView::CloneRow(TableIndexT row) const
{
    // A row without data clones to null, and its copy is then added without data too.
    const FM_ComposerItemData* data = GetRowData(row);
    return data != nullptr ? data->Clone() : nullptr;
}

TableIndexT FM_ComposerTreeView::InsertSiblingData(TableIndexT afterRow, std::unique_ptr<FM_ComposerItemData> data,
                                                   bool collapsible)
{
    // The table takes over the raw pointer; its storage deletes it with the cell.
    return InsertSiblingRow(afterRow, data.release(), collapsible);
}

TableIndexT FM_ComposerTreeView::AddLastChildData(TableIndexT parentRow, std::unique_ptr<FM_ComposerItemData> data,
                                                  bool collapsible)
{
    return AddLastChildRow(parentRow, data.release(), collapsible);
}

TableIndexT FM_ComposerTreeView::InsertChildData(TableIndexT parentRow, std::unique_ptr<FM_ComposerItemData> data,
                                                 bool collapsible)
{
    return InsertChildRow(parentRow, data.release(), collapsible);
}

// Moves relocate the rows with their data instead of copying and deleting them, so a move costs
// the size of the sub-tree, not a fresh allocation per row. The answers are those a copy would
// give: the position of the row as inserted, less the rows removed for a sibling move.
TableIndexT FM_ComposerTreeView::MoveSiblingRow(TableIndexT row, TableIndexT afterRow)
{
    const TableIndexT count = GetWideOpenRowCount();
    // Past the whole sub-tree of afterRow: row 4 with 2 descendants gives 7. An afterRow of 0 or
    // beyond the end means the front of the top level.
    const TableIndexT insertBefore = afterRow == 0 || afterRow > count ? 1 : afterRow + CountAllDescendents(afterRow) + 1;
    const UInt32 level = afterRow == 0 || afterRow > count ? 0 : GetNestingLevel(afterRow);
    // Counted before the move, while the positions still hold. Moving row 2 with one child behind
    // that row 4 answers 7 - 2 = 5.
    const TableIndexT removed = CountAllDescendents(row) + 1;
    MoveSubTree(row, insertBefore, level);
    return insertBefore - removed;
}

TableIndexT FM_ComposerTreeView::MoveLastChildRow(TableIndexT row, TableIndexT newParent)
{
    const TableIndexT count = GetWideOpenRowCount();
    const bool topLevel = newParent == 0 || newParent > count;
    // Behind the parent's last descendant, one level deeper. The answer is not lessened by the
    // rows that leave: moving childless row 2 under row 3 with 2 descendants answers 6, although
    // the row ends up at 5.
    const TableIndexT insertBefore = topLevel ? count + 1 : newParent + CountAllDescendents(newParent) + 1;
    const UInt32 level = topLevel ? 0 : GetNestingLevel(newParent) + 1;
    MoveSubTree(row, insertBefore, level);
    return insertBefore;
}

TableIndexT FM_ComposerTreeView::CopyAllDescendentsToRow(TableIndexT source, TableIndexT destination)
{
    // Count and levels are read once, before the copies shift positions and add rows.
    const TableIndexT count = CountAllDescendents(source);
    const UInt32 sourceLevel = GetNestingLevel(source);
    const UInt32 destinationLevel = GetNestingLevel(destination);
    TableIndexT lastCopy = destination;
    UInt32 previousDepth = 0;  // depth below the source of the row copied last
    for (TableIndexT i = 1; i <= count; ++i) {
        const TableIndexT descendant = source + i;
        const UInt32 depth = GetNestingLevel(descendant) - sourceLevel;
        const bool collapsible = IsCollapsable(descendant);
        TableIndexT copy;
        // The first descendant has depth 1 against 0, so it becomes a child of the destination
        // itself.
        if (depth > previousDepth) {
            copy = InsertChildData(lastCopy, CloneRow(descendant), collapsible);
        } else if (depth == previousDepth) {
            copy = InsertSiblingData(lastCopy, CloneRow(descendant), collapsible);
        } else {
            // After the copy's ancestor that stands at the descendant's own depth.
            TableIndexT ancestor = lastCopy;
            // With depths 1, 2, 3, 1 the last row climbs two parents from the copy at depth 3 and
            // follows the copy at depth 1.
            while (GetNestingLevel(ancestor) - destinationLevel > depth)
                ancestor = GetParentIndex(ancestor);
            copy = InsertSiblingData(ancestor, CloneRow(descendant), collapsible);
        }
        // A copy put at or above the source pushes it down by one: a copy at 3 moves source 5 to
        // 6. Without this, source + i would read the wrong row next time.
        if (copy <= source)
            ++source;
        lastCopy = copy;
        previousDepth = depth;
    }
    return source;
}

void FM_TreeViewIterator::Iterate()
{
    if (mStart != 0 && !mTree->IsCollapsable(mStart))
        return;
    // The total is taken once, so the callback must not add or remove rows.
    const TableIndexT count = mTree->CountAllDescendents(mStart);
    for (TableIndexT i = 1; i <= count;) {
        const TableIndexT row = mStart + i;
        mCallback(mTree, row, mUserData);
        // Steps over the child's own sub-tree: from row 0, a row 1 with 2 descendants is followed
        // by row 4.
        i += mTree->CountAllDescendents(row) + 1;
    }
}
