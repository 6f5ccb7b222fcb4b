// Where the host's own lists (recent files, open windows, scripts...) belong in custom menus.
// A list takes one visible position however many items it shows; its items are copied in from the
// host's bar just before the menu opens and stripped again before positions are converted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TRNativeMenu.h"
#include "corvid/Singleton.h"

class TRDynamicItems : public __Corvid__::Singleton<TRDynamicItems> {
public:
    struct Record {
        int32_t commandID;
        std::string userString;
        int32_t enabled;
        TRMenuHandle menu;  // not retained: records go when their menu does
        uint16_t position;  // visible position, every list counting as one item
    };

    // Whether the host command is one of the host's lists.
    static bool IsDynamicCommand(int32_t commandID);

    // Shifts the menu's later records, then records the list when the command is one.
    void AddItem(int32_t commandID, const std::string& userString, int32_t enabled, TRMenuHandle menu,
                 uint16_t position);
    // Moves every record of the menu at or after the position one place down.
    void ShiftItems(TRMenuHandle menu, uint16_t position);
    // Forgets the menu's records (its menu is going).
    void RemoveMenu(TRMenuHandle menu);
    // Copies of the menu's records ordered by position (equal positions keep their order).
    std::vector<Record> GetMenuRecords(TRMenuHandle menu) const;
    size_t CountRecords(TRMenuHandle menu) const;
    bool HasMenu(TRMenuHandle menu) const { return CountRecords(menu) != 0; }
    // The real item index of a visible position, without stripping list copies first.
    uint16_t StoredIndexOf(TRMenuHandle menu, uint16_t visible) const;
    // Whether a list sits at the visible position.
    bool NamesList(TRMenuHandle menu, uint16_t visible) const;
    // The visible position goes away: erases the list there (answering true) and moves later lists
    // one place up.
    bool RemoveRecordAt(TRMenuHandle menu, uint16_t visible);
    size_t Size() const { return records_.size(); }

    // Platform bodies: they read and change the native menu.
    // The menu's item count with each list counted as one item.
    uint16_t CountItems(TRMenuHandle menu);
    // Strips the list copies, converts a visible position to a real index; false when it names a list.
    bool ToStoredIndex(TRMenuHandle menu, uint16_t& index);
    // Removes the list or the real item at the visible position; false when there is none.
    bool RemoveItem(TRMenuHandle menu, uint16_t visible);
    // Deletes the copied list items; copies in the host's current lists.
    void StripItems(TRMenuHandle menu);
    void FillMenu(TRMenuHandle menu);

private:
    std::vector<Record> records_;
    std::vector<TRMenuHandle> filled_;  // menus that hold list copies now
};
