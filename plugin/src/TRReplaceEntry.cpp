#include "TRReplaceEntry.h"

#include <cstdint>
#include <optional>

#include "TRDynamicItems.h"

namespace {

// The entry at a visible position, out of its menu until the change is kept or given up.
class TakenEntry {
public:
    TakenEntry(TRMenuHandle menu, uint16_t visible, TRDynamicItems* lists)
        : menu_(menu), visible_(visible), stored_(visible), lists_(lists)
    {
        if (lists_ && !lists_->ToStoredIndex(menu_, stored_)) {
            for (const TRDynamicItems::Record& r : lists_->GetMenuRecords(menu_))
                if (r.position == visible_)
                    list_ = r;
            lists_->RemoveRecordAt(menu_, visible_);
            return;
        }
        ok_ = trnative::DetachItem(menu_, stored_, item_);
        if (item_ && lists_)
            lists_->RemoveRecordAt(menu_, visible_);  // later lists move up
    }
    ~TakenEntry()
    {
        if (kept_) {
            if (item_)
                trnative::DiscardItem(item_);
        } else if (list_) {
            lists_->AddItem(list_->commandID, list_->userString, list_->enabled, menu_, visible_);
        } else if (item_) {
            if (lists_)
                lists_->ShiftItems(menu_, visible_);
            trnative::ReattachItem(item_, menu_, stored_);
        }
    }
    TakenEntry(const TakenEntry&) = delete;
    TakenEntry& operator=(const TakenEntry&) = delete;

    // False when the entry is there but could not be taken out.
    bool Ok() const { return ok_; }
    // The new entry is made: the old one goes for good.
    void Keep() { kept_ = true; }

private:
    TRMenuHandle menu_;
    uint16_t visible_;
    uint16_t stored_;
    TRDynamicItems* lists_;
    std::optional<TRDynamicItems::Record> list_;
    TRMenuHandle item_ = nullptr;  // the real item, in a menu of its own
    bool ok_ = true;
    bool kept_ = false;
};

}  // namespace

bool TRMakeEntry(TRMenuHandle menu, long position, bool replace, TRDynamicItems* lists,
                 const std::function<bool()>& make)
{
    if (!replace)
        return make();
    if (!menu || position < 1 || position > UINT16_MAX)
        return false;
    TakenEntry old(menu, uint16_t(position), lists);
    if (!old.Ok() || !make())
        return false;
    old.Keep();
    return true;
}
