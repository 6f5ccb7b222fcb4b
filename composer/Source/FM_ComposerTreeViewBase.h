// The outline behaviour the composer's three list panes share: row data owned by the table,
// cell geometry for drawing, the disclosure triangles, clicks and keyboard navigation.
#pragma once

#include "FM_DropFlag.h"
#include "pp/LCommander.h"
#include "pp/LHierarchyTable.h"
#include "pp/LOutlineClient.h"
#include "pp/UAppearance.h"

#include <algorithm>
#include <memory>
#include <string>

// RowData has to offer GetName() and GetIconId(). Two row numberings meet here: exposed rows count
// what is visible and serve drawing, clicks and selection, while wide-open rows also count
// collapsed ones and serve data, nesting and expansion. GetWideOpenIndex() leads from the first to
// the second; mixing them goes unnoticed until something is collapsed.
template <class RowData, class TableBase, ClassIDT ClassID>
class FM_ComposerTreeViewBase : public TableBase, public LCommander, public LOutlineClient {
public:
    static constexpr ClassIDT class_ID = ClassID;

    // Owns the row data of every cell.
    class FM_TreeViewBaseStorage : public LTableStorage {
    public:
        // The table keeps untyped pointers, so cell data must have been made with new as a
        // RowData; the cast brings back the right destructor.
        void DisposeCellData(void* data) override { delete static_cast<RowData*>(data); }
    };

    explicit FM_ComposerTreeViewBase(PaneIDT paneID = 0, LCommander* super = nullptr)
        : TableBase(paneID), LCommander(super)
    {
        Initialize();
    }

    // Built from a layout; the window it joins becomes its super-commander.
    explicit FM_ComposerTreeViewBase(const SPaneInfo& info) : FM_ComposerTreeViewBase(info.paneID)
    {
        this->SetFrame(info.frame);
        this->SetFrameBinding(info.binding);
    }

    ClassIDT GetClassID() const override { return class_ID; }

    void FinishCreateSelf() override
    {
        // The nearest enclosing view that is also a commander wins. This waits until the pane has
        // its super views, which the constructor cannot count on; if none is a commander, the
        // super-commander stays as it was.
        for (LView* view = this->GetSuperView(); view != nullptr; view = view->GetSuperView())
            if (auto* commander = dynamic_cast<LCommander*>(view)) {
                SetSuperCommander(commander);
                break;
            }
    }

private:
    void Initialize()
    {
        // The width is at least 12, whatever the theme says.
        mIndent = std::max<SInt16>(SInt16(GetThemeMetric(kThemeMetricDisclosureTriangleWidth)), 12);
        // Relative to a cell at level 0, in the order top, left, bottom, right. It has to be set
        // before the 4 pixels of spacing are added: a width of 12 gives a triangle from 2 to 14
        // and an indent of 16.
        mDropFlagRect = Rect{2, 2, 16, SInt16(mIndent + 2)};
        mIndent += 4;
        this->SetTableStorage(std::make_unique<FM_TreeViewBaseStorage>());
    }

public:

    RowData* GetRowData(TableIndexT wideOpenRow) const
    {
        return static_cast<RowData*>(this->GetCellData(wideOpenRow));
    }
    SInt16 GetIndent() const { return mIndent; }

    Boolean ObeyCommand(CommandT command, void* ioParam) override
    {
        // Tabbing may stop at the outline while it is enabled.
        if (command == msg_TabSelect)
            return this->IsEnabled();
        return LCommander::ObeyCommand(command, ioParam);
    }

    // The disclosure triangle of a row whose cell has that rectangle.
    Rect DropFlagRect(const Rect& cell, TableIndexT wideOpenRow) const
    {
        // Each level shifts by one indent: with 16 pixels, level 2 in a cell at 0 shifts by 32.
        const SInt16 shift = SInt16(cell.left + mIndent * SInt16(this->GetNestingLevel(wideOpenRow)));
        return Rect{SInt16(cell.top + mDropFlagRect.top), SInt16(shift + mDropFlagRect.left),
                    SInt16(cell.top + mDropFlagRect.bottom), SInt16(shift + mDropFlagRect.right)};
    }

    // Geometry and content of an exposed row.
    SOutlineCellLook GetCellLook(TableIndexT exposedRow) const override
    {
        SOutlineCellLook look;
        const TableIndexT row = this->GetWideOpenIndex(exposedRow);
        look.cell = this->GetCellFrameRect(exposedRow);
        look.collapsible = this->IsCollapsable(row);
        look.expanded = this->IsExpanded(row);
        look.triangle = DropFlagRect(look.cell, row);
        look.selected = this->GetSelectedWideOpenRow() == row;
        // One indent more than the triangle's, kept free on rows without a triangle too, so
        // siblings line up. At level 1 with an indent of 16 the icon spans 32 to 48 and the text
        // starts at 54, or at 38 without an icon.
        SInt32 left = look.cell.left + mIndent * SInt32(this->GetNestingLevel(row) + 1);
        if (const RowData* data = GetRowData(row)) {
            look.text = data->GetName();
            if (data->GetIconId() > 0) {
                look.iconID = data->GetIconId();
                look.icon = Rect{SInt16(look.cell.top + 2), SInt16(left), SInt16(look.cell.top + 18),
                                 SInt16(left + 16)};
                left += 16;
            }
        }
        look.textLeft = left + 6;
        return look;
    }

    LHierarchyTable& GetOutlineTable() override { return *this; }
    void SetDropFlagTracker(DropFlagTracker tracker) override { mTracker = std::move(tracker); }

    bool IsOnDropFlag(SPoint32 where) const override
    {
        // 0 means that the point is on no row; the test for it below comes before the row is used.
        const TableIndexT exposed = this->RowAtFramePoint(where.v);
        const TableIndexT row = this->GetWideOpenIndex(exposed);
        return exposed != 0 && this->IsCollapsable(row) &&
               PointInRect(where, DropFlagRect(this->GetCellFrameRect(exposed), row));
    }

    // A press in the frame: triangles toggle their row, other presses select; a second click
    // calls DoubleClickCell.
    void ClickSelf(const SMouseDown& click) override
    {
        // The outline must become the target first. If the switch is refused, the click is dropped
        // and the selection stays.
        if (!this->IsTarget() && !LCommander::SwitchTarget(this))
            return;
        const TableIndexT exposed = this->RowAtFramePoint(click.where.v);
        // A press beside the rows clears the selection.
        if (exposed == 0) {
            this->UnselectAllCells();
            return;
        }
        const TableIndexT row = this->GetWideOpenIndex(exposed);
        const Rect triangle = DropFlagRect(this->GetCellFrameRect(exposed), row);
        // A press on a triangle never selects, even when tracking ends without a toggle. The
        // option key makes the toggle deep.
        if (this->IsCollapsable(row) && PointInRect(click.where, triangle)) {
            if (FM_DropFlag::TrackClick(triangle, click.where, mTracker))
                ToggleRow(row, click.option);
            return;
        }
        this->SelectCell(exposed);
        // Exactly 2, so a third quick click does not repeat the action.
        if (click.clickCount == 2)
            DoubleClickCell(exposed);
    }

    virtual void DoubleClickCell(TableIndexT exposedRow) {}

    Boolean HandleKeyPress(const SKeyEvent& key) override
    {
        // Printable characters go up the command chain; the navigation keys below are control
        // codes under 32.
        if (key.charCode >= 32)
            return LCommander::HandleKeyPress(key);
        switch (key.charCode) {
        // Home, End and the page keys scroll without changing the selection.
        case char_Home: this->ScrollCellIntoFrame(1); return true;
        case char_End: this->ScrollCellIntoFrame(this->CountExposedRows()); return true;
        // The step is cut to what is left above, so the image cannot scroll past its top.
        case char_PageUp: this->ScrollImageBy(-std::min(this->GetScrollPosition(), PageHeight())); return true;
        case char_PageDown: this->ScrollImageBy(std::min(HiddenBelow(), PageHeight())); return true;
        case char_LeftArrow: ToggleSelected(false); return true;
        case char_RightArrow: ToggleSelected(true); return true;
        case char_UpArrow: SelectNeighbour(-1); return true;
        case char_DownArrow: SelectNeighbour(+1); return true;
        }
        return LCommander::HandleKeyPress(key);
    }

private:
    void ToggleRow(TableIndexT row, bool deep)
    {
        // Deep variants apply to the rows below as well as to this one.
        if (this->IsExpanded(row))
            deep ? this->DeepCollapseRow(row) : this->CollapseRow(row);
        else
            deep ? this->DeepExpandRow(row) : this->ExpandRow(row);
    }

    void ToggleSelected(bool expand)
    {
        // A row that cannot collapse is left alone.
        const TableIndexT row = this->GetSelectedWideOpenRow();
        if (!this->IsCollapsable(row))
            return;
        expand ? this->ExpandRow(row) : this->CollapseRow(row);
        this->RefreshCell(row);
    }

    // Up from nothing selects the last row, down from nothing the first; an empty outline keeps
    // nothing selected.
    void SelectNeighbour(int step)
    {
        const TableIndexT count = this->CountExposedRows();
        if (count == 0)
            return;
        // At either end the selection stays put: with 5 rows, down from row 5 gives min(6, 5) = 5.
        const TableIndexT selected = this->GetFirstSelectedRow();
        TableIndexT next;
        if (selected == 0)
            next = step < 0 ? count : 1;
        else if (step < 0)
            next = selected > 1 ? selected - 1 : 1;
        else
            next = std::min(selected + 1, count);
        this->SelectCell(next);
        this->ScrollCellIntoFrame(next);
    }

    // One page: the frame less one pixel in whole rows, at least one row.
    SInt32 PageHeight() const
    {
        const SInt32 unit = LHierarchyTable::kRowHeight;
        // With 20-pixel rows a frame of 101 pixels pages by 100 and one of 100 by 80. A frame
        // lower than a row still moves by one row, so paging cannot stall.
        return std::max<SInt32>(unit, (this->GetFrameHeight() - 1) / unit * unit);
    }

    SInt32 HiddenBelow() const
    {
        // An image shorter than the frame would give a negative rest, which becomes 0.
        return std::max<SInt32>(0, this->GetImageHeight() - this->GetScrollPosition() - this->GetFrameHeight());
    }

    // The step per nesting level, spacing included; the triangle itself is 4 pixels narrower.
    SInt16 mIndent = 0;
    Rect mDropFlagRect{};
    DropFlagTracker mTracker;
};
