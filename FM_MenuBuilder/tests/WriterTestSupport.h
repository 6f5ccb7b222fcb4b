// Records and a builder handle for the writer's tests.
#pragma once

#include "FM_MenuBuilder.h"

#include <memory>
#include <optional>
#include <string>

namespace writer_test {

// Lets unique_ptr release the handle through the library's own dispose call instead of delete.
// unique_ptr skips the deleter when it holds null.
struct BuilderDisposer {
    void operator()(tag_opaque_mbuilder* builder) const { mbuilder_dispose_builder(builder); }
};
using Builder = std::unique_ptr<tag_opaque_mbuilder, BuilderDisposer>;

// The builder's text through the two syntax calls, or nothing when either answers false.
inline std::optional<std::string> SyntaxOf(tag_opaque_mbuilder* builder)
{
    long length = -1;
    if (!mbuilder_get_syntax_length(builder, &length))
        return std::nullopt;
    // Sized to exactly the reported length. The tests compare the whole string, so a length that
    // also counted a terminator would leave a null character at the end and fail them.
    std::string text(static_cast<size_t>(length), '\0');
    if (!mbuilder_get_syntax(builder, text.data()))
        return std::nullopt;
    return text;
}

inline tag_menu_info Menu(const char* caption, uint32_t hostMenuId = 0,
                          e_platform_value_t platform = mb_platform_all)
{
    return tag_menu_info{platform, caption, hostMenuId};
}

inline tag_item_info Command(uint32_t commandId, const char* caption = nullptr,
                             e_platform_value_t platform = mb_platform_all)
{
    // Zeroing leaves the item without key, modifiers or check mark. enabled has to be set, because
    // 0 makes the writer add "Disabled".
    tag_item_info info{};
    info.platform = platform;
    info.kind = mb_item_kind_menuitem;
    info.caption = caption;
    info.enabled = 1;
    info.user_string = "";
    info.item_data.fmaker.item_name_id = commandId;
    return info;
}

inline tag_item_info Script(const char* caption, const char* scriptName,
                            e_platform_value_t platform = mb_platform_all)
{
    tag_item_info info{};
    info.platform = platform;
    info.kind = mb_item_kind_script;
    info.caption = caption;
    info.enabled = 1;
    info.user_string = "";
    info.item_data.script_name = scriptName;
    return info;
}

inline tag_item_info Separator(e_platform_value_t platform = mb_platform_all)
{
    // enabled stays 0 here, yet a separator is written without "Disabled".
    tag_item_info info{};
    info.platform = platform;
    info.kind = mb_item_kind_menuseparator;
    return info;
}

// The Mac Quit (kind 4) or Preferences (kind 5) item.
inline tag_item_info MacItem(e_item_kind_t kind, const char* caption, const char* scriptName,
                             e_platform_value_t platform = mb_platform_mac)
{
    tag_item_info info{};
    info.platform = platform;
    info.kind = kind;
    info.caption = caption;
    info.enabled = 1;
    info.item_data.script_name = scriptName;
    return info;
}

// Takes the item by value and returns the changed copy, so it can wrap Command or Script directly.
// modifiers is an int so that a test can pass combinations and unknown bits, such as 3 or 5.
inline tag_item_info WithShortcut(tag_item_info info, int modifiers, int32_t key)
{
    info.modifiers = static_cast<e_modifier_t>(modifiers);
    info.key = key;
    return info;
}

// Plain-form lines joined with the writer's CR line ends.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    // The last line gets its CR too: {"{", "}"} gives "{\r}\r".
    std::string text;
    for (const char* line : lines)
        text.append(line).append("\r");
    return text;
}

constexpr uint32_t kCopy = 42;       // FM_COPY
constexpr uint32_t kMenuEdit = 5;    // FM_MENU_EDIT
// A named key is the complement of its index in the key name table: ~17 is -18 and ~6 is -7. Being
// negative, it cannot collide with a character code such as 'C'.
constexpr int32_t kKeyF5 = ~17;      // "F5"
constexpr int32_t kKeyHome = ~6;     // "HOME"

}  // namespace writer_test
