// A one-column outline table: rows in depth-first order (a row, then its whole sub-tree, then its
// next sibling), each with a nesting level, a collapsible flag, an expanded state and one data
// pointer that the table's storage owns. Rows inside a collapsed row stay in the full sequence
// ("wide-open" positions) but are not exposed; selection and scrolling count exposed rows.
// Positions are 1-based; 0 stands for no row and, as a parent, for the top level.
#pragma once

#include "pp/LPane.h"
#include "pp/PP_Types.h"

#include <functional>
#include <memory>
#include <vector>

// Disposes of the data a table cell holds when the cell is overwritten or removed.
class LTableStorage {
public:
    virtual ~LTableStorage() = default;
    virtual void DisposeCellData(void* data) = 0;
};

class LHierarchyTable : public LPane {
public:
    static constexpr ClassIDT class_ID = 'hitb';
    static constexpr SInt16 kRowHeight = 18;

    explicit LHierarchyTable(PaneIDT paneID = 0);
    ClassIDT GetClassID() const override { return class_ID; }
    LHierarchyTable(const LHierarchyTable&) = delete;
    LHierarchyTable& operator=(const LHierarchyTable&) = delete;
    virtual ~LHierarchyTable();  // disposes of every cell's data

    void SetTableStorage(std::unique_ptr<LTableStorage> storage) { mStorage = std::move(storage); }

    // --- wide-open rows
    TableIndexT GetWideOpenRowCount() const;
    // Inserts one row after `afterRow`'s whole sub-tree, at afterRow's level (after 0: first on
    // the top level). Answers the new row's position.
    TableIndexT InsertSiblingRow(TableIndexT afterRow, void* data, bool collapsible);
    // Inserts one row as the first child of `parentRow` (0: first on the top level).
    TableIndexT InsertChildRow(TableIndexT parentRow, void* data, bool collapsible);
    // Adds one row as the last child of `parentRow` (0: last on the top level).
    TableIndexT AddLastChildRow(TableIndexT parentRow, void* data, bool collapsible);
    // Removes `howMany` rows from `fromRow` on, each with its sub-tree, disposing of their data.
    void RemoveRows(TableIndexT howMany, TableIndexT fromRow);
    void RemoveAllRows();
    // Moves the row with its sub-tree to stand before `insertBefore` (a position counted with the
    // row still in place; one past the last row to end the outline) at nesting level `level`; the
    // sub-tree keeps its shape and every row its data and state. Answers the row's new position.
    // A destination inside the row's own sub-tree changes nothing.
    TableIndexT MoveSubTree(TableIndexT row, TableIndexT insertBefore, UInt32 level);
    // Exchanges every row, expanded state and selection with another table.
    void SwapRows(LHierarchyTable& other);

    TableIndexT CountAllDescendents(TableIndexT row) const;  // row 0: every row
    UInt32 GetNestingLevel(TableIndexT row) const;
    TableIndexT GetParentIndex(TableIndexT row) const;  // 0 for a top-level row
    bool IsCollapsable(TableIndexT row) const;
    bool IsExpanded(TableIndexT row) const;

    void* GetCellData(TableIndexT row) const;
    void SetCellData(TableIndexT row, void* data);  // disposes of the data the cell held

    // --- expanding and collapsing (no effect on rows that are not collapsible)
    void CollapseRow(TableIndexT row);
    void DeepCollapseRow(TableIndexT row);
    void ExpandRow(TableIndexT row);
    void DeepExpandRow(TableIndexT row);
    void RevealRow(TableIndexT row);  // expands every ancestor

    // --- exposed rows
    TableIndexT CountExposedRows() const;
    TableIndexT GetExposedIndex(TableIndexT wideOpenRow) const;  // 0 when hidden
    TableIndexT GetWideOpenIndex(TableIndexT exposedRow) const;

    // --- selection, in exposed rows; a single selection
    TableIndexT GetFirstSelectedRow() const;  // 0: none
    void SelectCell(TableIndexT exposedRow);   // 0 clears
    void UnselectAllCells() { mSelected = 0; Refresh(); }
    TableIndexT GetSelectedWideOpenRow() const { return mSelected; }

    // --- geometry: rows of kRowHeight pixels in a frame that scrolls vertically
    void SetFrameSize(SInt16 width, SInt16 height);
    SInt16 GetFrameWidth() const { return mFrameWidth; }
    SInt16 GetFrameHeight() const { return mFrameHeight; }
    SInt32 GetImageHeight() const { return SInt32(CountExposedRows()) * kRowHeight; }
    SInt32 GetScrollPosition() const { return mScrollTop; }
    void ScrollImageTo(SInt32 top);  // kept within the image
    void ScrollImageBy(SInt32 delta) { ScrollImageTo(mScrollTop + delta); }
    void ScrollCellIntoFrame(TableIndexT exposedRow);
    // The exposed row under a point of the frame; 0 when none.
    TableIndexT RowAtFramePoint(SInt32 v) const;
    // The cell rectangle of an exposed row in frame coordinates.
    Rect GetCellFrameRect(TableIndexT exposedRow) const;

    // --- redrawing and deferred layout
    // Called whenever the table's look changes, unless layout is deferred; the binding redraws.
    void SetRefreshHandler(std::function<void()> handler) { mOnRefresh = std::move(handler); }
    void Refresh();
    void RefreshCell(TableIndexT) { Refresh(); }
    // While deferred, changes neither recompute the exposed rows nor redraw; the last resume does.
    void SetDeferAdjustment(bool defer);
    bool IsAdjustmentDeferred() const { return mDeferDepth > 0; }

private:
    struct Row {
        void* data = nullptr;
        UInt32 level = 0;
        bool collapsible = false;
        bool expanded = true;
    };
    class RowSequence;

    TableIndexT InsertRowAt(TableIndexT position, UInt32 level, void* data, bool collapsible);
    TableIndexT SubtreeEnd(TableIndexT row) const;  // the last row of the row's sub-tree
    void ChangeStructure();
    void UpdateExposed() const;
    void Dispose(void* data);

    std::unique_ptr<RowSequence> mRowsStore;
    RowSequence& mRows;
    std::unique_ptr<LTableStorage> mStorage;
    TableIndexT mSelected = 0;  // wide-open row
    SInt16 mFrameWidth = 200;
    SInt16 mFrameHeight = 200;
    SInt32 mScrollTop = 0;
    int mDeferDepth = 0;
    std::function<void()> mOnRefresh;

    mutable bool mExposedDirty = true;
    mutable std::vector<TableIndexT> mExposedToWide;   // [exposed - 1] -> wide-open row
    mutable std::vector<TableIndexT> mWideToExposed;   // [wide - 1] -> exposed row or 0
};

// The hierarchy table whose cells draw a text.
class LTextHierTable : public LHierarchyTable {
public:
    static constexpr ClassIDT class_ID = 'txht';

    using LHierarchyTable::LHierarchyTable;
    ClassIDT GetClassID() const override { return class_ID; }
};
