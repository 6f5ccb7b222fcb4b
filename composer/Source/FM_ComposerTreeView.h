// The document outline: menus and items of one menu structure, with the moves of a row together
// with its sub-tree. Tells its document about double clicks and keys through its broadcaster.
#pragma once

#include "FM_ComposerItemData.h"
#include "FM_ComposerTreeViewBase.h"
#include "pp/LBroadcaster.h"

// Commands the outline broadcasts to its document.
enum : MessageT {
    cmd_Properties = 'prop',
    cmd_DeleteItem = 'dlit',
};

class FM_ComposerTreeView : public FM_ComposerTreeViewBase<FM_ComposerItemData, LTextHierTable, 'FMVW'>,
                            public LBroadcaster {
public:
    using FM_ComposerTreeViewBase::FM_ComposerTreeViewBase;

    Boolean HandleKeyPress(const SKeyEvent& key) override;
    void DoubleClickCell(TableIndexT exposedRow) override;
    // The first change of text by the user asks for a new command status.
    virtual void UserChangedText();
    bool HasUserChangedText() const { return mUserChangedText; }

    // Moves the row with its sub-tree to follow `afterRow`'s sub-tree as its sibling. Answers the
    // moved row's new position when it moved downwards.
    virtual TableIndexT MoveSiblingRow(TableIndexT row, TableIndexT afterRow);
    // Moves the row with its sub-tree to be the last child of `newParent`; answers where the row
    // was inserted.
    virtual TableIndexT MoveLastChildRow(TableIndexT row, TableIndexT newParent);
    // Copies the source's sub-tree under the destination row, keeping its nesting; answers the
    // source's position afterwards.
    virtual TableIndexT CopyAllDescendentsToRow(TableIndexT source, TableIndexT destination);

    // Adds a row with its data, which the outline then owns.
    TableIndexT InsertSiblingData(TableIndexT afterRow, std::unique_ptr<FM_ComposerItemData> data, bool collapsible);
    TableIndexT AddLastChildData(TableIndexT parentRow, std::unique_ptr<FM_ComposerItemData> data, bool collapsible);
    TableIndexT InsertChildData(TableIndexT parentRow, std::unique_ptr<FM_ComposerItemData> data, bool collapsible);

private:
    std::unique_ptr<FM_ComposerItemData> CloneRow(TableIndexT row) const;

    bool mUserChangedText = false;
};

// Calls a function for every direct child of a row (row 0: every top-level row), in order.
class FM_TreeViewIterator {
public:
    using Callback = void (*)(FM_ComposerTreeView* tree, TableIndexT row, void* userData);

    FM_TreeViewIterator(FM_ComposerTreeView* tree, TableIndexT startRow, Callback callback, void* userData)
        : mTree(tree), mStart(startRow), mCallback(callback), mUserData(userData)
    {
    }

    void Iterate();

private:
    FM_ComposerTreeView* mTree;
    TableIndexT mStart;
    Callback mCallback;
    void* mUserData;
};
