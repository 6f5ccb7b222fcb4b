/*
 * Keeps the tree of panes and carries size changes down through it. A view owns its sub-panes, and
 * each of them points back to the view. When a view's frame grows or shrinks, it hands the same
 * deltas to each sub-pane, which moves, stretches or stays according to its binding.
 */
#include "pp/LPane.h"

void LPane::ExecuteAttachments(MessageT message, void* ioParam)
{
    for (const auto& attachment : mAttachments)
        attachment->Execute(message, ioParam);
}

LPane* LView::AddSubPane(std::unique_ptr<LPane> pane)
{
    pane->mSuperView = this;
    mSubPanes.push_back(std::move(pane));
    return mSubPanes.back().get();
}

// Searches depth first, starting with the view itself, so with duplicate IDs the first one met in
// sub-pane order wins.
LPane* LView::FindPaneByID(PaneIDT paneID)
{
    if (GetPaneID() == paneID)
        return this;
    for (const auto& pane : mSubPanes) {
        if (pane->GetPaneID() == paneID)
            return pane.get();
        if (auto* view = dynamic_cast<LView*>(pane.get()))
            if (LPane* found = view->FindPaneByID(paneID))
                return found;
    }
    return nullptr;
}

void LPane::ResizeFrameBy(SInt16 widthDelta, SInt16 heightDelta)
{
    mFrame.right = SInt16(mFrame.right + widthDelta);
    mFrame.bottom = SInt16(mFrame.bottom + heightDelta);
}

void LPane::AdaptToSuperFrameSize(SInt16 widthDelta, SInt16 heightDelta)
{
    // One axis: bound to the far edge the pane moves with it; bound to both edges it stretches.
    auto follow = [](SInt16& nearEdge, SInt16& farEdge, bool nearBound, bool farBound, SInt16 delta, SInt16& grown) {
        grown = 0;
        if (!farBound || delta == 0)
            return;
        // With delta 20, an edge pair 10 and 50 bound only at the far side becomes 30 and 70.
        // Bound at both sides, nothing moves here and the 20 is reported as growth.
        if (nearBound) {
            grown = delta;
            return;
        }
        nearEdge = SInt16(nearEdge + delta);
        farEdge = SInt16(farEdge + delta);
    };
    SInt16 grownWidth = 0, grownHeight = 0;
    follow(mFrame.left, mFrame.right, mBinding.left, mBinding.right, widthDelta, grownWidth);
    follow(mFrame.top, mFrame.bottom, mBinding.top, mBinding.bottom, heightDelta, grownHeight);
    // A pane that only moved keeps its size, so its own sub-panes have nothing to adapt to.
    if (grownWidth != 0 || grownHeight != 0)
        ResizeFrameBy(grownWidth, grownHeight);
}

void LView::ResizeFrameBy(SInt16 widthDelta, SInt16 heightDelta)
{
    LPane::ResizeFrameBy(widthDelta, heightDelta);
    for (const auto& pane : mSubPanes)
        pane->AdaptToSuperFrameSize(widthDelta, heightDelta);
}
