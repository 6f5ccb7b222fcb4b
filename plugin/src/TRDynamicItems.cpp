/*
 * Keeps, for several menus at once, one flat list of the items that stand for lists such as recent
 * files or open windows. Insertions and removals of plain items have to be reported too, because
 * AddItem and RemoveRecordAt also move the positions of the records behind the change. The queries
 * compare visible positions with these records, so a missed call would make them answer for the
 * wrong item.
 */
#include "TRDynamicItems.h"

#include <algorithm>

bool TRDynamicItems::IsDynamicCommand(int32_t commandID)
{
    switch (commandID) {
    case 37:   // recent files
    case 73:   // layouts
    case 123:  // scripts
    case 128:  // open windows
    case 131:  // hidden windows
    case 167:  // custom menus
    case 172:  // saved finds
    case 174:  // recent finds
    case 193:  // favorites
        return true;
    default:
        return false;
    }
}

void TRDynamicItems::AddItem(int32_t commandID, const std::string& userString, int32_t enabled, TRMenuHandle menu,
                             uint16_t position)
{
    // Runs before the new record is added, so that record is not moved itself. A plain item stores
    // nothing but still pushes the later records down.
    ShiftItems(menu, position);
    if (IsDynamicCommand(commandID))
        records_.push_back(Record{commandID, userString, enabled, menu, position});
}

void TRDynamicItems::ShiftItems(TRMenuHandle menu, uint16_t position)
{
    for (Record& r : records_)
        if (r.menu == menu && r.position >= position && r.position < UINT16_MAX)
            ++r.position;
}

void TRDynamicItems::RemoveMenu(TRMenuHandle menu)
{
    std::erase_if(records_, [menu](const Record& r) { return r.menu == menu; });
    std::erase(filled_, menu);
}

std::vector<TRDynamicItems::Record> TRDynamicItems::GetMenuRecords(TRMenuHandle menu) const
{
    std::vector<Record> out;
    for (const Record& r : records_)
        if (r.menu == menu)
            out.push_back(r);
    std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) { return a.position < b.position; });
    return out;
}

size_t TRDynamicItems::CountRecords(TRMenuHandle menu) const
{
    return size_t(std::count_if(records_.begin(), records_.end(), [menu](const Record& r) { return r.menu == menu; }));
}

uint16_t TRDynamicItems::StoredIndexOf(TRMenuHandle menu, uint16_t visible) const
{
    uint16_t below = 0;
    for (const Record& r : records_)
        if (r.menu == menu && r.position < visible)
            ++below;
    // With records at 2 and 4, visible 5 has two below it and gives 3.
    return uint16_t(visible - below);
}

bool TRDynamicItems::NamesList(TRMenuHandle menu, uint16_t visible) const
{
    return std::any_of(records_.begin(), records_.end(),
                       [&](const Record& r) { return r.menu == menu && r.position == visible; });
}

bool TRDynamicItems::RemoveRecordAt(TRMenuHandle menu, uint16_t visible)
{
    auto at = std::find_if(records_.begin(), records_.end(),
                           [&](const Record& r) { return r.menu == menu && r.position == visible; });
    bool removed = at != records_.end();
    if (removed)
        records_.erase(at);
    // Later records move up even when the removed item had none: with records at 2 and 5, removing
    // 3 answers false and turns 5 into 4.
    for (Record& r : records_)
        if (r.menu == menu && r.position > visible)
            --r.position;
    return removed;
}
