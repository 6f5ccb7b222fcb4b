// The document outline: moves of rows with their sub-trees, ownership of row data, the
// iterator, the look of rows, clicks and keys.
#include "OutlineFixture.h"
#include "pp/LListener.h"

#include <memory>
#include <vector>

namespace {

// Row data that counts how many of its kind are alive.
struct CountedItem : FM_ComposerMenuItemData {
    // The count is shared by every tree in the process, so a test can expect zero only after all
    // its trees have gone out of scope.
    static inline int sAlive = 0;
    // Keeps the menu flag beside the data, so a test can compare it with the collapsible flag that
    // the tree holds for the same row.
    CountedItem(const std::string& name, bool menu)
        : FM_ComposerMenuItemData(203, name, mb_platform_all, 1, mb_item_kind_script, mb_modifier_none, 0, true,
                                  false, "", 0, ""),
          isMenu(menu)
    {
        ++sAlive;
    }
    // Copies have to count themselves too, because the destructor takes one off for every object,
    // however it was made.
    CountedItem(const CountedItem& other) : FM_ComposerMenuItemData(other), isMenu(other.isMenu) { ++sAlive; }
    ~CountedItem() override { --sAlive; }
    // Cloning as CountedItem keeps the flag and the full type, so a cast of row data back to
    // CountedItem also holds for clones.
    std::unique_ptr<FM_ComposerItemData> Clone() const override { return std::make_unique<CountedItem>(*this); }
    bool isMenu;
};

// Builds rows from (level, name); names in capitals are collapsible menus.
void Build(FM_ComposerTreeView& tree, const std::vector<std::pair<UInt32, std::string>>& rows)
{
    // Holds, for each level on the current path, the row number last added there. That row is the
    // parent of whatever comes next one level deeper.
    std::vector<TableIndexT> lastAtLevel;
    for (const auto& [level, name] : rows) {
        // The cast is needed because isupper is undefined for negative char values.
        const bool menu = std::isupper(static_cast<unsigned char>(name[0])) != 0;
        // A row may be at most one level deeper than the row before it, or the index runs past the
        // end. For f at level 1 the entry for level 0 is row 1, so f goes under A; parent 0 means
        // the top level.
        const TableIndexT parent = level == 0 ? 0 : lastAtLevel[level - 1];
        // Rows arrive in outline order, so each one is appended at the end and the row numbers
        // already noted stay right.
        const TableIndexT row = tree.AddLastChildData(parent, std::make_unique<CountedItem>(name, menu), menu);
        // Going back up drops the deeper entries. When e at level 2 follows d at level 3, the
        // entry for d is cut off and cannot become a parent by mistake.
        lastAtLevel.resize(level + 1);
        lastAtLevel[level] = row;
    }
}

// A menu A holding B (which holds C with d, then e) and f; then G with h.
const std::vector<std::pair<UInt32, std::string>> kSample = {
    {0, "A"}, {1, "B"}, {2, "C"}, {3, "d"}, {2, "e"}, {1, "f"}, {0, "G"}, {1, "h"},
};

// Row and target are numbers from before the move: 2 is B, 3 is C, 6 is f and 7 is G. A sibling
// move puts the row behind the target's whole sub-tree at the target's level, so B after G lands
// below h at level 0. Target 0 means first at the top level. As last child of C, G goes to level 3
// and h to level 4.
TEST(Outline, MovingARowTakesItsSubTreeAlongWithItsNesting)
{
    struct Case {
        const char* what;
        bool lastChild;  // MoveLastChildRow, else MoveSiblingRow
        TableIndexT row, target;
        const char* rows;
    };
    const Case cases[] = {
        {"a sub-tree two levels deep moves down after a later menu", false, 2, 7,
         "A\n  f\nG\n  h\nB\n  C\n    d\n  e\n"},
        {"a sub-tree moves up after an earlier row", false, 7, 0, "G\n  h\nA\n  B\n    C\n      d\n    e\n  f\n"},
        {"a menu's next child stays at its own level after a deeper descendant", false, 2, 6,
         "A\n  f\n  B\n    C\n      d\n    e\nG\n  h\n"},
        {"a sub-tree becomes the last child of another menu", true, 2, 7,
         "A\n  f\nG\n  h\n  B\n    C\n      d\n    e\n"},
        {"a later sub-tree becomes the last child of an earlier menu", true, 7, 3,
         "A\n  B\n    C\n      d\n      G\n        h\n    e\n  f\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own tree, so the expected rows always start from the sample and the
        // data is deleted at the end of the pass.
        FM_ComposerTreeView tree;
        Build(tree, kSample);
        if (c.lastChild)
            tree.MoveLastChildRow(c.row, c.target);
        else
            tree.MoveSiblingRow(c.row, c.target);
        EXPECT_EQ(DumpRows(tree), c.rows) << c.what;
        // The sample has eight rows, so any other number means that the move leaked, doubled or
        // deleted row data.
        EXPECT_EQ(CountedItem::sAlive, 8) << c.what;
        // The collapsible flag belongs to the tree's row and the menu flag to its data; this shows
        // that both travelled together.
        for (TableIndexT row = 1; row <= tree.GetWideOpenRowCount(); ++row)
            EXPECT_EQ(tree.IsCollapsable(row), static_cast<CountedItem*>(tree.GetRowData(row))->isMenu) << c.what;
    }
    EXPECT_EQ(CountedItem::sAlive, 0);
}

TEST(Outline, CopyingDescendantsKeepsTheirNesting)
{
    FM_ComposerTreeView tree;
    Build(tree, kSample);
    // B's sub-tree under h: d is two levels deeper than e, which still lands beside C.
    const TableIndexT source = tree.CopyAllDescendentsToRow(2, 8);
    // The copies of C, d and e go in below h as rows 9 to 11. B lies above them and keeps row 2.
    EXPECT_EQ(source, 2u);
    EXPECT_EQ(DumpRows(tree), "A\n  B\n    C\n      d\n    e\n  f\nG\n  h\n    C\n      d\n    e\n");
    // Copied before the source, the source's position moves on.
    FM_ComposerTreeView other;
    Build(other, kSample);
    // Z becomes row 1 and pushes the sample down by one, which makes G row 8 and h row 9.
    other.InsertSiblingData(0, std::make_unique<CountedItem>("Z", true), true);
    // One copied row goes in at row 2, above G, so the answer is 8 + 1.
    EXPECT_EQ(other.CopyAllDescendentsToRow(8, 1), 9u);  // G's h under Z
    // Eight characters cover just the first three lines: 2 for Z, 4 for the indented h and 2 for
    // A.
    EXPECT_EQ(DumpRows(other).substr(0, 8), "Z\n  h\nA\n");
}

TEST(Outline, MoveDownAnswersTheMovedRowsNewPosition)
{
    FM_ComposerTreeView tree;
    Build(tree, kSample);
    // B leaves with three descendants from above f, so f rises from row 6 to row 2 and B lands on
    // row 3. An answer reckoned from the old numbers would name another row.
    const TableIndexT moved = tree.MoveSiblingRow(2, 6);  // B after f
    EXPECT_EQ(tree.GetRowData(moved)->GetName(), "B");
}

TEST(Outline, RemovingARowDeletesTheDataOfItsWholeSubTree)
{
    {
        FM_ComposerTreeView tree;
        Build(tree, kSample);
        // The first argument is the number of rows and the second the row. One row is asked for,
        // but C, d and e go with B, which leaves four of the eight.
        tree.RemoveRows(1, 2);
        EXPECT_EQ(CountedItem::sAlive, 4);
        EXPECT_EQ(DumpRows(tree), "A\n  f\nG\n  h\n");
    }
    EXPECT_EQ(CountedItem::sAlive, 0);  // the outline's end deletes the rest
}

TEST(Outline, SelectionAfterDelete)
{
    FM_ComposerTreeView tree;
    Build(tree, kSample);
    tree.SelectCell(8);   // h
    tree.RemoveRows(1, 2);  // B's sub-tree, above the selection
    // Compared by name because the number changes: with four rows gone above it, h moves from row
    // 8 to row 4 and the selection has to follow.
    EXPECT_EQ(tree.GetRowData(tree.GetSelectedWideOpenRow())->GetName(), "h");
    tree.RemoveRows(1, 3);  // G with the selected h
    EXPECT_EQ(tree.GetFirstSelectedRow(), 0u);
}

TEST(Outline, IteratorVisitsEachDirectChildOnce)
{
    FM_ComposerTreeView tree;
    Build(tree, kSample);
    // Collects the visited names in order. The callback captures nothing, so the string reaches it
    // through the untyped pointer.
    auto visit = [&](TableIndexT start) {
        std::string names;
        FM_TreeViewIterator(&tree, start,
                            [](FM_ComposerTreeView* t, TableIndexT row, void* out) {
                                *static_cast<std::string*>(out) += t->GetRowData(row)->GetName();
                            },
                            &names)
            .Iterate();
        return names;
    };
    // Start 0 stands for the top level. B, f and h are missing because the iterator does not go
    // down into A or G.
    EXPECT_EQ(visit(0), "AG");
    EXPECT_EQ(visit(1), "Bf");
    EXPECT_EQ(visit(4), "");  // d is no menu
}

TEST(Outline, RowLook)
{
    FM_ComposerTreeView tree;
    Build(tree, kSample);
    tree.SetFrameSize(300, 200);
    const SOutlineCellLook menu = tree.GetCellLook(1);
    EXPECT_TRUE(menu.collapsible);
    EXPECT_TRUE(menu.expanded);
    EXPECT_EQ(menu.text, "A");
    EXPECT_EQ(tree.GetIndent(), 16);
    // The triangle moves right by one indent per level: 2 + 16 * level, so 2 for A at level 0 and
    // 34 for C at level 2.
    EXPECT_EQ(menu.triangle.left, 2);
    EXPECT_EQ(menu.triangle.right, 14);
    EXPECT_EQ(menu.triangle.top, 2);
    EXPECT_EQ(menu.triangle.bottom, 16);
    EXPECT_EQ(menu.iconID, 131);  // the counted rows are script items
    EXPECT_EQ(menu.icon.left, 16);
    // The text starts after the indent, the 16 pixels of the icon and a gap of 6, at 38.
    EXPECT_EQ(menu.textLeft, 16 + 16 + 6);

    const SOutlineCellLook deep = tree.GetCellLook(4);  // d at level 3
    EXPECT_FALSE(deep.collapsible);
    // Rows are 18 pixels high and counted from 1, so row 4 starts at 54.
    EXPECT_EQ(deep.cell.top, 3 * 18);
    EXPECT_EQ(deep.icon.left, 16 * 4);
    EXPECT_EQ(tree.GetCellLook(3).triangle.left, 2 + 2 * 16);
}

struct Heard : LListener {
    std::vector<MessageT> messages;
    void ListenToMessage(MessageT message, void*) override { messages.push_back(message); }
};

TEST(Outline, Clicks)
{
    FM_ComposerTreeView tree;
    Build(tree, kSample);
    tree.SetFrameSize(300, 400);
    Heard document;
    tree.AddListener(&document);
    // Row 2 covers the pixels from 18 on; five further down is also within the height of its
    // triangle.
    const SInt32 rowB = 18 + 5;

    // B is at level 1, so its triangle runs from 18 to 30 and 22 hits it. Such a click collapses
    // the row without selecting it.
    tree.ClickSelf({{2 + 16 + 4, rowB}});  // B's triangle
    EXPECT_FALSE(tree.IsExpanded(2));
    EXPECT_EQ(tree.GetFirstSelectedRow(), 0u);
    tree.ClickSelf({{2 + 16 + 4, rowB}, 1, true});  // with Option: deep
    EXPECT_TRUE(tree.IsExpanded(2));
    EXPECT_TRUE(tree.IsExpanded(3));

    // The tracker's answer decides whether the click counts. With false, B stays expanded and
    // nothing is selected.
    tree.SetDropFlagTracker([](const Rect&, SPoint32) { return false; });  // released outside
    tree.ClickSelf({{2 + 16 + 4, rowB}});
    EXPECT_TRUE(tree.IsExpanded(2));
    EXPECT_EQ(tree.GetFirstSelectedRow(), 0u);

    tree.ClickSelf({{2 + 3 * 16 + 4, 3 * 18 + 5}});  // where d would have a triangle: selects
    EXPECT_EQ(tree.GetFirstSelectedRow(), 4u);
    // The second value is the click count. A double click selects the row and also sends 'prop',
    // the only message of all these clicks.
    tree.ClickSelf({{100, rowB}, 2});
    EXPECT_EQ(tree.GetFirstSelectedRow(), 2u);
    EXPECT_EQ(document.messages, (std::vector<MessageT>{'prop'}));
    // The eight rows end at 144, so 399 is still inside the frame but on no row, which clears the
    // selection.
    tree.ClickSelf({{100, 399}});  // below the rows
    EXPECT_EQ(tree.GetFirstSelectedRow(), 0u);
    // The target is shared by all commanders and must not go on naming this local tree.
    LCommander::SwitchTarget(nullptr);
}

TEST(Outline, ArrowKeysMoveTheSelection)
{
    struct Case {
        const char* what;
        bool empty;
        TableIndexT selected;  // exposed row, 0 none
        UInt16 key;
        TableIndexT expected;
    };
    const Case cases[] = {
        {"down with nothing selected selects the first row", false, 0, char_DownArrow, 1},
        {"up with nothing selected selects the last row", false, 0, char_UpArrow, 8},
        {"down on the last row keeps it", false, 8, char_DownArrow, 8},
        {"up on the first row keeps it", false, 1, char_UpArrow, 1},
        {"down moves one row", false, 3, char_DownArrow, 4},
        {"up moves one row", false, 3, char_UpArrow, 2},
        {"down in an empty outline selects nothing", true, 0, char_DownArrow, 0},
        {"up in an empty outline selects nothing", true, 0, char_UpArrow, 0},
    };
    for (const Case& c : cases) {
        FM_ComposerTreeView tree;
        if (!c.empty)
            Build(tree, kSample);
        tree.SelectCell(c.selected);
        // The key counts as handled even where the selection cannot move, as at either end or in
        // an empty outline.
        EXPECT_TRUE(tree.HandleKeyPress(SKeyEvent{c.key})) << c.what;
        EXPECT_EQ(tree.GetFirstSelectedRow(), c.expected) << c.what;
    }
}

TEST(Outline, KeysCollapseExpandScrollAndTellTheDocument)
{
    FM_ComposerTreeView tree;
    Build(tree, kSample);
    for (int i = 0; i < 20; ++i)
        tree.AddLastChildData(0, std::make_unique<CountedItem>("x", false), false);
    tree.SetFrameSize(300, 100);  // five whole rows and a part
    Heard document;
    tree.AddListener(&document);

    tree.SelectCell(2);
    tree.HandleKeyPress(SKeyEvent{char_LeftArrow});
    EXPECT_FALSE(tree.IsExpanded(2));
    tree.HandleKeyPress(SKeyEvent{char_RightArrow});
    EXPECT_TRUE(tree.IsExpanded(2));
    tree.SelectCell(4);  // d is no menu: nothing happens
    tree.HandleKeyPress(SKeyEvent{char_LeftArrow});
    EXPECT_EQ(tree.CountExposedRows(), 28u);

    tree.HandleKeyPress(SKeyEvent{char_End});
    // 28 rows of 18 pixels make 504, and less the frame of 100 the furthest scroll position is
    // 404.
    EXPECT_EQ(tree.GetScrollPosition(), 28 * 18 - 100);
    tree.HandleKeyPress(SKeyEvent{char_PageUp});
    // 99 / 18 gives five whole rows, so a page is 90 pixels and the position goes from 404 to 314.
    EXPECT_EQ(tree.GetScrollPosition(), 28 * 18 - 100 - 90);  // a page: 99 pixels in whole rows
    tree.HandleKeyPress(SKeyEvent{char_Home});
    EXPECT_EQ(tree.GetScrollPosition(), 0);
    tree.HandleKeyPress(SKeyEvent{char_PageUp});
    EXPECT_EQ(tree.GetScrollPosition(), 0);
    tree.HandleKeyPress(SKeyEvent{char_PageDown});
    EXPECT_EQ(tree.GetScrollPosition(), 90);

    // Return and Enter each send 'prop', Backspace and forward delete each send 'dlit'. The exact
    // list also shows that the arrow and scroll keys before them sent nothing.
    for (UInt16 key : {char_Return, char_Enter, char_Backspace, char_FwdDelete})
        tree.HandleKeyPress(SKeyEvent{key});
    EXPECT_EQ(document.messages, (std::vector<MessageT>{'prop', 'prop', 'dlit', 'dlit'}));
    EXPECT_FALSE(tree.HandleKeyPress(SKeyEvent{'a'}));  // no super-commander takes it
}

TEST(Outline, TabFocusQueryAnswersWhetherThePaneIsEnabled)
{
    FM_ComposerTreeView tree;
    // The command works as a question here: the return value is the answer, and it follows the
    // enabled state of the pane.
    EXPECT_TRUE(tree.ObeyCommand(msg_TabSelect, nullptr));
    tree.Disable();
    EXPECT_FALSE(tree.ObeyCommand(msg_TabSelect, nullptr));
}

}  // namespace
