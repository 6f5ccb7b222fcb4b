// The host commands of one of the host's standard bars with the index path of each one's first
// item, found in one walk (the standard bars never change), and where each path led in the host's
// live bar while one build runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "TRNativeMenu.h"

class TRMenu;

class TRHostCommandPaths {
public:
    using Path = std::array<int32_t, 4>;
    // Where a path led in the live bar: the menu and item index, or nothing found.
    struct Place {
        TRMenuHandle menu = nullptr;
        int32_t index = 0;
        bool found = false;
    };

    // Walks the bar once; the first item of a command wins. With `quitIsLast` the host's Quit
    // command is addressed as the last item of its menu.
    void Collect(const TRMenu* bar, bool quitIsLast);
    // The command's path; null when the bar has no item for it.
    const Path* Find(int32_t commandID) const;

    // The place remembered for the command under the build's stamp; null when none is (stamp 0:
    // no build runs, nothing is remembered).
    const Place* PlaceOf(int32_t commandID, uint32_t stamp) const;
    void RememberPlace(int32_t commandID, uint32_t stamp, const Place& place);

private:
    struct Entry {
        Path path{};
        bool present = false;
        uint32_t stamp = 0;  // the build the place belongs to
        Place place;
    };
    Entry* EntryOf(int32_t commandID);
    const Entry* EntryOf(int32_t commandID) const;
    static void Add(uint32_t commandID, const int32_t path[4], void* self);

    std::vector<Entry> entries_;  // by command id
    bool quitIsLast_ = false;
};
