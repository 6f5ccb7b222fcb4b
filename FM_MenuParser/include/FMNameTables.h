// The host's menu and command names, their ids and the captions the host shows for them.
#pragma once

#include <cstddef>
#include <cstdint>

struct FMNameIDMap {
    const char* name;             // symbolic name used in menu code
    uint32_t id;                  // host menu or host command id
    const char* default_caption;  // the host's own caption
};

extern const FMNameIDMap kFMMenuNames[];
extern const size_t kFMMenuNamesCount;  // 33
extern const FMNameIDMap kFMItemNames[];
extern const size_t kFMItemNamesCount;  // 201

// Id of the first row whose name equals name ignoring ASCII case; false when none does.
bool GetIDFromMapping(const char* name, uint32_t* id, const FMNameIDMap* table, size_t rows);

bool TRGetFMMenuItemID(const char* name, uint32_t* id);
bool TRGetFMMenuID(const char* name, uint32_t* id);
// The same over a name that is not NUL-terminated.
bool TRGetFMMenuItemID(const char* name, size_t length, uint32_t* id);
bool TRGetFMMenuID(const char* name, size_t length, uint32_t* id);

// By id: the first row with that id; false (output untouched) when no row has it.
bool TRGetFMMenuName(uint32_t id, const char** name);
bool TRGetFMMenuDefaultCaption(uint32_t id, const char** caption);
bool TRGetFMMenuItemName(uint32_t id, const char** name);
bool TRGetFMMenuItemDefaultCaption(uint32_t id, const char** caption);

// Host command ids that other code singles out.
enum : uint32_t {
    kFMCommandRecentFiles = 37,
    kFMCommandQuit = 38,
};
