// The program's own resources: layouts, menus and string lists as JSON texts by type and id,
// embedded in the program and registered when it starts.
#pragma once

#include "pp/PP_Types.h"
#include "pp/UJson.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum : ResType {
    ResType_Layout = 'PPob',      // a window or dialog: its panes by id and class id
    ResType_Menu = 'MENU',        // one menu: title and items with their commands
    ResType_MenuBar = 'MBAR',     // the menus of the application's menu bar
    ResType_StringList = 'STR#',  // a list of texts, counted from 1
    ResType_FileTypes = 'ftyp',   // file types and extensions an open dialog offers
};

struct SResource {
    ResType type;
    ResIDT id;
    const char* text;
    size_t size;
};

// Adds resources; a later one with the same type and id takes the place of the earlier.
void RegisterResources(const SResource* resources, size_t count);

std::optional<std::string_view> GetResourceText(ResType type, ResIDT id);
// The resource read as JSON; nothing when it is missing or no JSON.
std::optional<JsonValue> GetJsonResource(ResType type, ResIDT id);
// Text `index` (from 1) of a string list; empty when there is none.
std::string GetIndString(ResIDT listID, int index);
