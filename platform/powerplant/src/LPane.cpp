#include "pp/LPane.h"

LPane* LView::AddSubPane(std::unique_ptr<LPane> pane)
{
    pane->mSuperView = this;
    mSubPanes.push_back(std::move(pane));
    return mSubPanes.back().get();
}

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
