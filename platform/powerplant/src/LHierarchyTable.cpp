/*
 * Stores a tree as a flat list of rows in which each parent is followed directly by its
 * descendants, told apart by their nesting level alone. Wide-open numbers count all rows and
 * exposed numbers count those not hidden under a collapsed row; both start at 1, and 0 means no
 * row. Edits work on wide-open rows and call ChangeStructure, which marks the exposed maps stale
 * and asks for a redraw. UpdateExposed rebuilds the maps when next asked, while selection is
 * stored wide-open and scrolling and hit-testing use exposed rows.
 */
#include "pp/LHierarchyTable.h"

#include "RowSequence.h"

#include <algorithm>

// Completed only here, which is why the constructor and destructor that manage the owning pointer
// are defined in this file.
class LHierarchyTable::RowSequence : public GapSequence<LHierarchyTable::Row> {};

// mRows refers to the object mRowsStore owns, so mRowsStore must be declared before mRows.
LHierarchyTable::LHierarchyTable(PaneIDT paneID)
    : LPane(paneID), mRowsStore(std::make_unique<RowSequence>()), mRows(*mRowsStore) {}

LHierarchyTable::~LHierarchyTable()
{
    for (size_t i = 0; i < mRows.Size(); ++i)
        Dispose(mRows.At(i).data);
}

// Cell data is released through mStorage; without one it is left alone.
void LHierarchyTable::Dispose(void* data)
{
    if (data != nullptr && mStorage != nullptr)
        mStorage->DisposeCellData(data);
}

// --- wide-open rows

TableIndexT LHierarchyTable::GetWideOpenRowCount() const
{
    return TableIndexT(mRows.Size());
}

// Returns the last row of the subtree, or the row itself when it has no children. With levels 0,
// 1, 2, 1, 0, row 2 ends at row 3, because row 4 is back at level 1. Row 0 stands for the whole
// table.
TableIndexT LHierarchyTable::SubtreeEnd(TableIndexT row) const
{
    const TableIndexT count = mRows.Size();
    if (row == 0)
        return count;
    const UInt32 level = mRows.At(row - 1).level;
    TableIndexT last = row;
    while (last < count && mRows.At(last).level > level)
        ++last;
    return last;
}

TableIndexT LHierarchyTable::InsertRowAt(TableIndexT position, UInt32 level, void* data, bool collapsible)
{
    // Positions count from 1 and the sequence from 0. The new row starts expanded.
    mRows.Insert(position - 1, Row{data, level, collapsible, true});
    // A selection at or below the new row moves down with its row; no selection, 0, is below any
    // valid position and stays.
    if (mSelected >= position)
        ++mSelected;
    ChangeStructure();
    return position;
}

TableIndexT LHierarchyTable::InsertSiblingRow(TableIndexT afterRow, void* data, bool collapsible)
{
    // Without a valid row to follow, the new row goes to the top at level 0.
    if (afterRow == 0 || afterRow > mRows.Size())
        return InsertRowAt(1, 0, data, collapsible);
    return InsertRowAt(SubtreeEnd(afterRow) + 1, GetNestingLevel(afterRow), data, collapsible);
}

TableIndexT LHierarchyTable::InsertChildRow(TableIndexT parentRow, void* data, bool collapsible)
{
    if (parentRow == 0 || parentRow > mRows.Size())
        return InsertRowAt(1, 0, data, collapsible);
    // Directly below the parent, so it becomes the first child, ahead of existing ones.
    return InsertRowAt(parentRow + 1, GetNestingLevel(parentRow) + 1, data, collapsible);
}

TableIndexT LHierarchyTable::AddLastChildRow(TableIndexT parentRow, void* data, bool collapsible)
{
    // Unlike the other two inserts, an invalid parent here appends a top-level row at the end.
    if (parentRow == 0 || parentRow > mRows.Size())
        return InsertRowAt(mRows.Size() + 1, 0, data, collapsible);
    return InsertRowAt(SubtreeEnd(parentRow) + 1, GetNestingLevel(parentRow) + 1, data, collapsible);
}

// Removes up to howMany siblings, each with its subtree. fromRow stays put because the next
// sibling slides up into it. With levels 0, 1, 2, 1, 0, removing 5 from row 2 takes rows 2 and 3,
// then the old row 4, and stops at the level 0 row.
void LHierarchyTable::RemoveRows(TableIndexT howMany, TableIndexT fromRow)
{
    if (fromRow == 0 || fromRow > mRows.Size())
        return;
    const UInt32 level = GetNestingLevel(fromRow);
    for (TableIndexT n = 0; n < howMany && fromRow <= mRows.Size() && GetNestingLevel(fromRow) == level; ++n) {
        const TableIndexT last = SubtreeEnd(fromRow);
        const TableIndexT count = last - fromRow + 1;
        for (TableIndexT row = fromRow; row <= last; ++row)
            Dispose(mRows.At(row - 1).data);
        mRows.Erase(fromRow - 1, count);
        if (mSelected >= fromRow && mSelected <= last)
            mSelected = 0;
        else if (mSelected > last)
            mSelected -= count;
    }
    ChangeStructure();
}

void LHierarchyTable::RemoveAllRows()
{
    for (size_t i = 0; i < mRows.Size(); ++i)
        Dispose(mRows.At(i).data);
    mRows.Clear();
    mSelected = 0;
    mScrollTop = 0;
    ChangeStructure();
}

// Moves a row with its descendants so that it stands before insertBefore, a number from before the
// move; one past the last row means the end. Returns the new row number, or the old one when the
// move is refused. The level is not checked against the new neighbours, so the caller must pass
// one that fits.
TableIndexT LHierarchyTable::MoveSubTree(TableIndexT row, TableIndexT insertBefore, UInt32 level)
{
    const TableIndexT count = mRows.Size();
    if (row == 0 || row > count || insertBefore == 0 || insertBefore > count + 1)
        return row;
    const TableIndexT last = SubtreeEnd(row);
    // A subtree cannot go inside itself.
    if (insertBefore > row && insertBefore <= last)
        return row;
    const TableIndexT size = last - row + 1;
    // Each moved row shifts by the same amount, which may be negative: from level 3 to 1, a child
    // at 4 becomes 2.
    const int64_t shift = int64_t(level) - int64_t(mRows.At(row - 1).level);
    std::vector<Row> moved;
    moved.reserve(size);
    for (TableIndexT r = row; r <= last; ++r) {
        Row cell = mRows.At(r - 1);
        cell.level = UInt32(int64_t(cell.level) + shift);
        moved.push_back(cell);
    }
    mRows.Erase(row - 1, size);
    // Erasing rows above the target pulls it up. Moving rows 2 and 3 of five before 6 gives
    // destination 4, and a selection on old row 4 becomes 2.
    const TableIndexT destination = insertBefore > last ? insertBefore - size : insertBefore;
    mRows.InsertRange(destination - 1, moved);
    // The selection goes with its row.
    if (mSelected >= row && mSelected <= last)
        mSelected = destination + (mSelected - row);
    else if (mSelected > last && mSelected < insertBefore)
        mSelected -= size;
    else if (mSelected >= insertBefore && mSelected < row)
        mSelected += size;
    ChangeStructure();
    return destination;
}

// mStorage is not exchanged, so each table later disposes of the rows it received through its own
// storage.
void LHierarchyTable::SwapRows(LHierarchyTable& other)
{
    mRows.Swap(other.mRows);
    std::swap(mSelected, other.mSelected);
    std::swap(mScrollTop, other.mScrollTop);
    ChangeStructure();
    other.ChangeStructure();
}

// Row 0 gives the number of rows in the table.
TableIndexT LHierarchyTable::CountAllDescendents(TableIndexT row) const
{
    if (row > mRows.Size())
        return 0;
    return SubtreeEnd(row) - row;
}

UInt32 LHierarchyTable::GetNestingLevel(TableIndexT row) const
{
    return row == 0 || row > mRows.Size() ? 0 : mRows.At(row - 1).level;
}

TableIndexT LHierarchyTable::GetParentIndex(TableIndexT row) const
{
    if (row == 0 || row > mRows.Size())
        return 0;
    const UInt32 level = mRows.At(row - 1).level;
    if (level == 0)
        return 0;
    // The nearest row above with a smaller level is the parent; siblings and their descendants are
    // passed over.
    for (TableIndexT above = row - 1; above >= 1; --above)
        if (mRows.At(above - 1).level < level)
            return above;
    return 0;
}

bool LHierarchyTable::IsCollapsable(TableIndexT row) const
{
    return row >= 1 && row <= mRows.Size() && mRows.At(row - 1).collapsible;
}

bool LHierarchyTable::IsExpanded(TableIndexT row) const
{
    return IsCollapsable(row) && mRows.At(row - 1).expanded;
}

void* LHierarchyTable::GetCellData(TableIndexT row) const
{
    return row >= 1 && row <= mRows.Size() ? mRows.At(row - 1).data : nullptr;
}

void LHierarchyTable::SetCellData(TableIndexT row, void* data)
{
    if (row == 0 || row > mRows.Size())
        return;
    Row& cell = mRows.At(row - 1);
    // Setting the same pointer again must not dispose of data the row goes on using.
    if (cell.data != data)
        Dispose(cell.data);
    cell.data = data;
    Refresh();
}

// --- expanding and collapsing

void LHierarchyTable::CollapseRow(TableIndexT row)
{
    if (!IsCollapsable(row))
        return;
    // Rows below keep their own flags, so expanding this one again shows them as they were.
    mRows.At(row - 1).expanded = false;
    // A selection that the row now hides is dropped.
    if (mSelected > row && mSelected <= SubtreeEnd(row))
        mSelected = 0;
    ChangeStructure();
}

void LHierarchyTable::DeepCollapseRow(TableIndexT row)
{
    if (!IsCollapsable(row))
        return;
    const TableIndexT last = SubtreeEnd(row);
    // Rows that cannot collapse get the flag too, but it is only heeded together with collapsible.
    for (TableIndexT r = row; r <= last; ++r)
        mRows.At(r - 1).expanded = false;
    CollapseRow(row);
}

void LHierarchyTable::ExpandRow(TableIndexT row)
{
    if (!IsCollapsable(row))
        return;
    mRows.At(row - 1).expanded = true;
    ChangeStructure();
}

void LHierarchyTable::DeepExpandRow(TableIndexT row)
{
    if (!IsCollapsable(row))
        return;
    const TableIndexT last = SubtreeEnd(row);
    for (TableIndexT r = row; r <= last; ++r)
        mRows.At(r - 1).expanded = true;
    ChangeStructure();
}

// Opens the ancestors and leaves the row's own state alone.
void LHierarchyTable::RevealRow(TableIndexT row)
{
    for (TableIndexT parent = GetParentIndex(row); parent != 0; parent = GetParentIndex(parent))
        mRows.At(parent - 1).expanded = true;
    ChangeStructure();
}

// --- exposed rows

void LHierarchyTable::UpdateExposed() const
{
    if (!mExposedDirty)
        return;
    const TableIndexT count = mRows.Size();
    mExposedToWide.clear();
    mWideToExposed.assign(count, 0);
    // A collapsed row is listed but its subtree is jumped over. With levels 0, 1, 2, 0 and row 2
    // collapsed, the exposed rows are 1, 2, 4 and the reverse map is 1, 2, 0, 3, where 0 marks the
    // hidden row.
    for (TableIndexT row = 1; row <= count;) {
        mExposedToWide.push_back(row);
        mWideToExposed[row - 1] = TableIndexT(mExposedToWide.size());
        const Row& cell = mRows.At(row - 1);
        row = cell.collapsible && !cell.expanded ? SubtreeEnd(row) + 1 : row + 1;
    }
    mExposedDirty = false;
}

TableIndexT LHierarchyTable::CountExposedRows() const
{
    UpdateExposed();
    return TableIndexT(mExposedToWide.size());
}

TableIndexT LHierarchyTable::GetExposedIndex(TableIndexT wideOpenRow) const
{
    UpdateExposed();
    return wideOpenRow >= 1 && wideOpenRow <= mWideToExposed.size() ? mWideToExposed[wideOpenRow - 1] : 0;
}

TableIndexT LHierarchyTable::GetWideOpenIndex(TableIndexT exposedRow) const
{
    UpdateExposed();
    return exposedRow >= 1 && exposedRow <= mExposedToWide.size() ? mExposedToWide[exposedRow - 1] : 0;
}

// --- selection

TableIndexT LHierarchyTable::GetFirstSelectedRow() const
{
    return mSelected == 0 ? 0 : GetExposedIndex(mSelected);
}

void LHierarchyTable::SelectCell(TableIndexT exposedRow)
{
    // An exposed number out of range gives 0 and so clears the selection.
    mSelected = GetWideOpenIndex(exposedRow);
    Refresh();
}

// --- geometry

void LHierarchyTable::SetFrameSize(SInt16 width, SInt16 height)
{
    mFrameWidth = width;
    mFrameHeight = std::max<SInt16>(height, 1);
    // Scrolling to the present offset limits it to the new frame size and redraws.
    ScrollImageTo(mScrollTop);
}

void LHierarchyTable::ScrollImageTo(SInt32 top)
{
    // An image shorter than the frame gives 0, so it cannot scroll.
    const SInt32 maxTop = std::max<SInt32>(0, GetImageHeight() - mFrameHeight);
    mScrollTop = std::clamp<SInt32>(top, 0, maxTop);
    Refresh();
}

void LHierarchyTable::ScrollCellIntoFrame(TableIndexT exposedRow)
{
    if (exposedRow == 0 || exposedRow > CountExposedRows())
        return;
    // Scrolls no further than needed: a row above the frame lands at its top edge, one below at
    // its bottom edge.
    const SInt32 top = SInt32(exposedRow - 1) * kRowHeight;
    if (top < mScrollTop)
        ScrollImageTo(top);
    else if (top + kRowHeight > mScrollTop + mFrameHeight)
        ScrollImageTo(top + kRowHeight - mFrameHeight);
}

TableIndexT LHierarchyTable::RowAtFramePoint(SInt32 v) const
{
    if (v < 0)
        return 0;
    const TableIndexT row = TableIndexT((v + mScrollTop) / kRowHeight) + 1;
    return row <= CountExposedRows() ? row : 0;
}

Rect LHierarchyTable::GetCellFrameRect(TableIndexT exposedRow) const
{
    const SInt32 top = SInt32(exposedRow - 1) * kRowHeight - mScrollTop;
    // Rect holds 16-bit coordinates, so a row far outside the frame is pinned near the limit
    // instead of wrapping round into view.
    const SInt32 clamped = std::clamp<SInt32>(top, -32000, 32000 - kRowHeight);
    return Rect{SInt16(clamped), 0, SInt16(clamped + kRowHeight), mFrameWidth};
}

// --- redrawing

void LHierarchyTable::ChangeStructure()
{
    mExposedDirty = true;
    Refresh();
}

void LHierarchyTable::Refresh()
{
    if (mDeferDepth == 0 && mOnRefresh)
        mOnRefresh();
}

// Calls nest: two with true need two with false, and a surplus false is ignored. Only redraws wait
// meanwhile; the maps still go stale and are rebuilt on demand. The last false also brings the
// scroll offset back into range after rows were removed.
void LHierarchyTable::SetDeferAdjustment(bool defer)
{
    if (defer) {
        ++mDeferDepth;
        return;
    }
    if (mDeferDepth > 0 && --mDeferDepth == 0)
        ScrollImageTo(mScrollTop);
}
