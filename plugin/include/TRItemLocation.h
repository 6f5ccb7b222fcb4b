// Item locations as scripts write them: a menu name, a colon, then one 1-based item index per
// menu level separated by '>' ("Main:1>3": the third item of the first menu of the bar Main).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRItemLocation {
    std::string menuName;          // everything before the first ':'
    std::vector<int32_t> indexes;  // one per level, each 1 to 65535
};

// Reads a location; false when there is no ':', no index, or an index that is not a decimal number
// from 1 to 65535 (read as strtol reads it, so blanks before it are skipped) directly followed by
// '>' or the end.
bool TRParseItemLocation(const std::string& text, TRItemLocation& out);

// The last index of a location, once shifted in a bar, where it may pass the largest a menu can
// hold: then it stands for past the end of the menu's `count` items, where adding appends. False
// for a menu that holds as many as it can.
bool TRTakeIndexPastTheLargest(int32_t& index, int32_t count);
