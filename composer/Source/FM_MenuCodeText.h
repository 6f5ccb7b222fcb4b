// The texts of the outline's rows (captions, script names, user strings) as menu code holds them.
#pragma once

#include <optional>
#include <string>

class FM_ComposerItemData;

// What in the text menu code can not hold, named for the person (for example "a double quote
// (\")"); nothing when menu code holds the text as it is. A text stands between two quotes with no
// escape, ends at a NUL, and the code panel shows the code line by line.
std::optional<std::string> FM_WhatMenuCodeCannotHold(const std::string& text);

// Why the row's texts can not be written as menu code, as a sentence ("Its caption holds a double
// quote ("), which menu code can not hold."); nothing when they can.
std::optional<std::string> FM_WhyRowTextsCannotBeWritten(FM_ComposerItemData& row);
