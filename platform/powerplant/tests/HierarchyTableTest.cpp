// The outline table's services: where rows land, what removing frees, which rows are exposed,
// selection and scrolling.
#include "pp/LHierarchyTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Cell data is a name; the storage records which names it disposed of.
struct NameStorage : LTableStorage {
    // Points at a set that the owner of the table keeps. The storage writes to it on each
    // disposal, so the set has to outlive the storage.
    std::multiset<std::string>* disposed;
    explicit NameStorage(std::multiset<std::string>* out) : disposed(out) {}
    // The cast is unchecked, so cell data handed to a table with this storage must be a
    // std::string made with new. The name is copied into the set before the string is deleted.
    void DisposeCellData(void* data) override
    {
        auto* name = static_cast<std::string*>(data);
        disposed->insert(*name);
        delete name;
    }
};

// Each test gets a fresh table and an empty disposal record. Row numbers count from 1 in outline
// order, and 0 stands for the outline itself as a parent or for "no row" as an answer.
class HierarchyTable : public ::testing::Test {
protected:
    HierarchyTable() { table.SetTableStorage(std::make_unique<NameStorage>(&disposed)); }

    // Rows given as (level, name) in depth-first order; names starting with '+' are collapsible.
    void Build(const std::vector<std::pair<UInt32, std::string>>& rows)
    {
        // Holds, for each level, the row added last at that level, which is the parent for the
        // next row one level deeper. In the sample, x at level 2 finds S (row 3) in
        // lastAtLevel[1]. A row may be at most one level deeper than the row before it, or the
        // lookup runs past the end.
        std::vector<TableIndexT> lastAtLevel;
        for (const auto& [level, name] : rows) {
            const bool collapsible = name[0] == '+';
            auto* data = new std::string(collapsible ? name.substr(1) : name);
            TableIndexT row = level == 0 ? table.AddLastChildRow(0, data, collapsible)
                                         : table.AddLastChildRow(lastAtLevel[level - 1], data, collapsible);
            // This grows the list for a first child and cuts it when the outline steps back out.
            // After y at level 2, adding b at level 1 drops the entry for level 2. The stored row
            // numbers stay valid because depth-first input only ever appends at the end.
            lastAtLevel.resize(level + 1);
            lastAtLevel[level] = row;
        }
    }

    // The wide-open rows as "name/level", or the exposed rows' names.
    std::string Dump() const
    {
        // Walks rows by their wide-open number, which counts rows hidden inside collapsed parents
        // too, so the result does not depend on what is expanded.
        std::string out;
        for (TableIndexT row = 1; row <= table.GetWideOpenRowCount(); ++row)
            out += (out.empty() ? "" : " ") + Name(row) + "/" + std::to_string(table.GetNestingLevel(row));
        return out;
    }
    std::string Exposed() const
    {
        std::string out;
        // Exposed rows have a numbering of their own. Each one is translated to its wide-open
        // number first, because Name() reads cell data by wide-open row.
        for (TableIndexT row = 1; row <= table.CountExposedRows(); ++row)
            out += (out.empty() ? "" : " ") + Name(table.GetWideOpenIndex(row));
        return out;
    }
    // Dereferences the cell data directly, so the row must exist. Callers get a copy that stays
    // usable after the row is removed.
    std::string Name(TableIndexT row) const { return *static_cast<std::string*>(table.GetCellData(row)); }

    // A menu M with items a, b and submenu S holding x and y; then a menu N with z.
    void BuildSample()
    {
        // The tests rely on these row numbers: M 1, a 2, S 3, x 4, y 5, b 6, N 7, z 8.
        Build({{0, "+M"}, {1, "a"}, {1, "+S"}, {2, "x"}, {2, "y"}, {1, "b"}, {0, "+N"}, {1, "z"}});
    }

    // Declared before the table so that it is destroyed after it. Rows still in the table can then
    // be disposed of during teardown and find the set alive.
    std::multiset<std::string> disposed;
    LHierarchyTable table;
};

TEST_F(HierarchyTable, InsertionsLandAfterSubTreesAtTheRightLevel)
{
    struct Case {
        const char* what;
        // The three insertion methods share this signature, so one loop can drive them through a
        // member pointer.
        TableIndexT (LHierarchyTable::*insert)(TableIndexT, void*, bool);
        TableIndexT relativeTo;
        TableIndexT expectedRow;
        UInt32 expectedLevel;
    };
    // Expected rows follow from the sample's numbering. S covers rows 3 to 5, so its next sibling
    // lands on 6. M's descendants end at row 6, so a new last child lands on 7. With eight rows in
    // the outline, appending at the top level gives 9.
    const Case cases[] = {
        {"sibling after a submenu goes after its whole sub-tree", &LHierarchyTable::InsertSiblingRow, 3, 6, 1},
        {"sibling after 0 is first on the top level", &LHierarchyTable::InsertSiblingRow, 0, 1, 0},
        {"first child", &LHierarchyTable::InsertChildRow, 1, 2, 1},
        {"last child goes after the deepest descendant", &LHierarchyTable::AddLastChildRow, 1, 7, 1},
        {"last child of 0 ends the outline", &LHierarchyTable::AddLastChildRow, 0, 9, 0},
    };
    for (const Case& c : cases) {
        // Each insertion shifts the rows after it, so every case starts again from the untouched
        // sample.
        table.RemoveAllRows();
        BuildSample();
        const TableIndexT row = (table.*c.insert)(c.relativeTo, new std::string("new"), false);
        EXPECT_EQ(row, c.expectedRow) << c.what;
        EXPECT_EQ(Name(row), "new") << c.what;
        EXPECT_EQ(table.GetNestingLevel(row), c.expectedLevel) << c.what;
        EXPECT_EQ(table.GetWideOpenRowCount(), 9u) << c.what;
    }
}

TEST_F(HierarchyTable, FamilyQueries)
{
    BuildSample();
    EXPECT_EQ(Dump(), "M/0 a/1 S/1 x/2 y/2 b/1 N/0 z/1");
    // Row 0 has the whole outline as its descendants. M counts a, S, x, y and b, so grandchildren
    // are included.
    EXPECT_EQ(table.CountAllDescendents(0), 8u);
    EXPECT_EQ(table.CountAllDescendents(1), 5u);
    EXPECT_EQ(table.CountAllDescendents(3), 2u);
    EXPECT_EQ(table.CountAllDescendents(8), 0u);
    EXPECT_EQ(table.GetParentIndex(5), 3u);
    EXPECT_EQ(table.GetParentIndex(6), 1u);
    // A top-level row answers 0 as its parent, the same number that stands for the outline in the
    // insertion calls.
    EXPECT_EQ(table.GetParentIndex(7), 0u);
    EXPECT_TRUE(table.IsCollapsable(3));
    EXPECT_FALSE(table.IsCollapsable(2));
    // A row past the end is answered with false, so callers need not check the range first.
    EXPECT_FALSE(table.IsCollapsable(99));
}

TEST_F(HierarchyTable, RemovingARowFreesItsWholeSubTreeAndNothingElse)
{
    BuildSample();
    // The first argument is a count and the second the starting row. Although the count is 1, rows
    // 4 and 5 go along with S because they are its children.
    table.RemoveRows(1, 3);
    EXPECT_EQ(disposed, (std::multiset<std::string>{"S", "x", "y"}));
    EXPECT_EQ(Dump(), "M/0 a/1 b/1 N/0 z/1");
    // Replacing a cell's data disposes of the old string, so "M" joins the record although its row
    // stays.
    table.SetCellData(1, new std::string("M2"));
    EXPECT_EQ(disposed.count("M"), 1u);
    table.RemoveRows(1, 0);   // no row: nothing
    table.RemoveRows(1, 99);
    EXPECT_EQ(table.GetWideOpenRowCount(), 5u);
}

TEST_F(HierarchyTable, ExposedRowsFollowCollapsingAndExpanding)
{
    BuildSample();
    // The steps build on each other: each starts from the expansion state the previous one left,
    // so their order matters.
    struct Step {
        void (LHierarchyTable::*change)(TableIndexT);
        TableIndexT row;
        const char* exposed;
    };
    // A plain collapse keeps the state of the rows inside, which is why S comes back closed in the
    // third step. The deep variants change the nested rows as well. Revealing x (row 4) after a
    // deep collapse has to open both S and M.
    const Step steps[] = {
        {&LHierarchyTable::CollapseRow, 3, "M a S b N z"},
        {&LHierarchyTable::CollapseRow, 1, "M N z"},
        {&LHierarchyTable::ExpandRow, 1, "M a S b N z"},  // S stays collapsed inside
        {&LHierarchyTable::DeepCollapseRow, 1, "M N z"},
        {&LHierarchyTable::DeepExpandRow, 1, "M a S x y b N z"},
        {&LHierarchyTable::CollapseRow, 2, "M a S x y b N z"},  // an item does not collapse
        {&LHierarchyTable::DeepCollapseRow, 1, "M N z"},
        {&LHierarchyTable::RevealRow, 4, "M a S x y b N z"},
    };
    for (const Step& step : steps) {
        (table.*step.change)(step.row);
        EXPECT_EQ(Exposed(), step.exposed) << "after changing row " << step.row;
    }
    table.CollapseRow(3);
    // With S closed the exposed rows are M, a, S, b, N, z. So b is wide-open row 6 but exposed row
    // 4, and the two index calls are inverses for a visible row.
    EXPECT_EQ(table.GetExposedIndex(4), 0u);  // hidden
    EXPECT_EQ(table.GetExposedIndex(6), 4u);
    EXPECT_EQ(table.GetWideOpenIndex(4), 6u);
}

TEST_F(HierarchyTable, SelectionStaysOnItsRowWhileRowsComeAndGo)
{
    BuildSample();
    table.SelectCell(6);  // b
    // The new row takes number 2 and pushes b from 6 to 7 and S from 3 to 4. Removing S with its
    // two children then brings b to row 4, and the selection has to follow both shifts.
    table.InsertChildRow(1, new std::string("first"), false);
    EXPECT_EQ(Name(table.GetSelectedWideOpenRow()), "b");
    table.RemoveRows(1, 4);  // S with x and y
    EXPECT_EQ(Name(table.GetSelectedWideOpenRow()), "b");
    table.CollapseRow(1);    // hides b
    // Hiding the selected row drops it from the exposed selection, and 0 reports that no row is
    // selected.
    EXPECT_EQ(table.GetFirstSelectedRow(), 0u);
    table.ExpandRow(1);
    table.SelectCell(2);
    table.RemoveRows(1, 2);  // the selected row itself
    EXPECT_EQ(table.GetFirstSelectedRow(), 0u);
}

TEST_F(HierarchyTable, MovingASubTreeKeepsItsDataStateAndSelection)
{
    BuildSample();
    table.CollapseRow(3);
    table.SelectCell(3);  // S
    // The destination is given in the numbering before the move: 9 is one past the last of eight
    // rows. Taking out three rows leaves five, so S ends up on row 6. Its children keep their
    // depth relative to it and go from level 2 to 1.
    EXPECT_EQ(table.MoveSubTree(3, 9, 0), 6u);  // S with x and y to the end, on the top level
    EXPECT_EQ(Dump(), "M/0 a/1 b/1 N/0 z/1 S/0 x/1 y/1");
    EXPECT_FALSE(table.IsExpanded(6));
    EXPECT_EQ(Name(table.GetSelectedWideOpenRow()), "S");
    EXPECT_EQ(table.MoveSubTree(6, 1, 0), 1u);  // and back to the start
    EXPECT_EQ(Dump(), "S/0 x/1 y/1 M/0 a/1 b/1 N/0 z/1");
    // M now covers rows 4 to 6, so row 5 lies inside the sub-tree being moved. The call changes
    // nothing and returns the row's present number.
    EXPECT_EQ(table.MoveSubTree(4, 5, 1), 4u);  // into its own sub-tree: nothing
    EXPECT_EQ(Dump(), "S/0 x/1 y/1 M/0 a/1 b/1 N/0 z/1");
    EXPECT_TRUE(disposed.empty());
}

TEST_F(HierarchyTable, ScrollingKeepsTheCellInTheFrameAndTheImageInBounds)
{
    for (int i = 0; i < 20; ++i)
        table.AddLastChildRow(0, new std::string("r" + std::to_string(i)), false);
    table.SetFrameSize(100, 90);  // five rows of 18 pixels
    table.ScrollCellIntoFrame(10);
    // Scrolling goes only as far as needed. Row 10 spans pixels 162 to 180, so its bottom edge
    // meets the frame's at 90. Row 2 starts at pixel 18 and lies above the frame, so its top edge
    // is aligned instead.
    EXPECT_EQ(table.GetScrollPosition(), 10 * 18 - 90);
    table.ScrollCellIntoFrame(2);
    EXPECT_EQ(table.GetScrollPosition(), 18);
    table.ScrollImageTo(100000);
    // Positions are clamped to the range from 0 to the image height less the frame height, here
    // 360 - 90 = 270.
    EXPECT_EQ(table.GetScrollPosition(), 20 * 18 - 90);
    table.ScrollImageBy(-100000);
    EXPECT_EQ(table.GetScrollPosition(), 0);
    // A row owns its top pixel but not the one below its last: 0 to 17 belong to row 1, and 18
    // starts row 2. A point above the image gives 0.
    EXPECT_EQ(table.RowAtFramePoint(17), 1u);
    EXPECT_EQ(table.RowAtFramePoint(18), 2u);
    EXPECT_EQ(table.RowAtFramePoint(-1), 0u);
}

TEST_F(HierarchyTable, DeferredLayoutRedrawsOnceWhenResumed)
{
    int redraws = 0;
    table.SetRefreshHandler([&] { ++redraws; });
    table.SetDeferAdjustment(true);
    BuildSample();
    // Deferral nests, so each call with true needs a matching call with false. Only the last one
    // redraws, once for the nine changes made meanwhile.
    table.SetDeferAdjustment(true);  // nested
    table.RemoveRows(1, 7);
    table.SetDeferAdjustment(false);
    EXPECT_EQ(redraws, 0);
    table.SetDeferAdjustment(false);
    EXPECT_EQ(redraws, 1);
    // Removing row 7 took N and its child z, which leaves six of the eight rows.
    EXPECT_EQ(table.CountExposedRows(), 6u);
}

TEST_F(HierarchyTable, SwappingExchangesRowsAndDisposesOfNothing)
{
    BuildSample();
    LHierarchyTable other;
    // Both tables report to the same set, so a disposal on either side of the swap would show up
    // in it.
    other.SetTableStorage(std::make_unique<NameStorage>(&disposed));
    other.AddLastChildRow(0, new std::string("only"), false);
    table.SelectCell(2);
    table.SwapRows(other);
    EXPECT_EQ(Dump(), "only/0");
    EXPECT_EQ(other.GetWideOpenRowCount(), 8u);
    // The selection does not travel with the rows: row 2 was selected, and the table is left with
    // nothing selected after the swap.
    EXPECT_EQ(table.GetFirstSelectedRow(), 0u);
    EXPECT_TRUE(disposed.empty());
}

TEST_F(HierarchyTable, LongRunsOfInsertionsAndRemovalsKeepOrder)
{
    // Inserting at alternating ends and removing from the middle exercises the storage's gap.
    for (int i = 0; i < 300; ++i) {
        auto* name = new std::string(std::to_string(i));
        i % 2 == 0 ? table.AddLastChildRow(0, name, false) : table.InsertSiblingRow(0, name, false);
    }
    // Before this, rows 1 to 150 hold 299 down to 1 and rows 151 to 300 hold 0 up to 298. Removing
    // rows 101 to 200 takes out 99 down to 1 and 0 up to 98, so 101 and 100 become neighbours at
    // rows 100 and 101.
    table.RemoveRows(100, 101);
    // A fatal check, because Name() below dereferences cell data of rows up to 200.
    ASSERT_EQ(table.GetWideOpenRowCount(), 200u);
    EXPECT_EQ(Name(1), "299");
    EXPECT_EQ(Name(100), "101");  // odd numbers first, descending
    EXPECT_EQ(Name(101), "100");  // then even numbers, ascending
    EXPECT_EQ(Name(200), "298");
}

}  // namespace
