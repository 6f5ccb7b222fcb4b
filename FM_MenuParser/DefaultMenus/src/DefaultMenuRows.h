// The compact description of the host's default menu bars: one list of rows for every host
// generation, edition and mode, each row saying where it applies.
#pragma once

#include "FMMenuTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace default_menus {

// Host generations with a bar of their own. Interface version 52 shares the bars of 51, so it has
// no generation; 17 has two, told apart by the host's version digit.
enum Generation : uint8_t {
    kFM5,    // interface version 14
    kFM55,   // 15 and 16
    kFM6v1,  // 17, version digit 1
    kFM6,    // 17, other digits
    kFM7,    // 50
    kFM8,    // 51 and 52
    kFM9,    // 53
    kFM10,   // 54
    kFM11,   // 55
    kFM12,   // 56: only the Advanced edition has bars of its own
    kGenerationCount
};

using Generations = uint16_t;  // one bit per generation
constexpr Generations Only(Generation g) { return static_cast<Generations>(1u << g); }
constexpr Generations Between(Generation first, Generation last)
{
    return static_cast<Generations>(((1u << (last + 1)) - 1) & ~((1u << first) - 1));
}
constexpr Generations Since(Generation g) { return Between(g, static_cast<Generation>(kGenerationCount - 1)); }
constexpr Generations Until(Generation g) { return Between(kFM5, g); }
constexpr Generations kAllGenerations = Since(kFM5);

enum Edition : uint8_t { kPro = 1, kAdvanced = 2, kRuntime = 4 };
constexpr uint8_t kAllEditions = kPro | kAdvanced | kRuntime;
constexpr uint8_t kNotRuntime = kPro | kAdvanced;

// The bar of Browse and Preview mode, or of Find mode.
enum MenuSet : uint8_t { kBrowseSet = 1, kFindSet = 2 };
constexpr uint8_t kBothSets = kBrowseSet | kFindSet;

struct MenuRow {
    enum Kind : uint8_t { kAppMenu, kMenu, kEnd, kItem, kSeparator };

    Kind kind;
    const char* name = nullptr;     // host menu name (kMenu) or host command name (kItem)
    const char* caption = nullptr;  // item or application menu caption
    const char* key = nullptr;      // shortcut: one character or a key name
    uint8_t modifiers = mb_modifier_none;
    // All: the platform of the enclosing menu.
    e_platform_value_t platform = mb_platform_all;
    Generations generations = kAllGenerations;
    uint8_t editions = kAllEditions;
    uint8_t sets = kBothSets;

    constexpr MenuRow Ctrl(const char* k) const { return WithKey(k, mb_modifier_ctrl); }
    constexpr MenuRow CtrlAlt(const char* k) const { return WithKey(k, mb_modifier_ctrl | mb_modifier_alt); }
    constexpr MenuRow Key(const char* k) const { return WithKey(k, mb_modifier_none); }
    constexpr MenuRow On(e_platform_value_t p) const { MenuRow r = *this; r.platform = p; return r; }
    constexpr MenuRow In(Generations g) const { MenuRow r = *this; r.generations = g; return r; }
    constexpr MenuRow For(uint8_t e) const { MenuRow r = *this; r.editions = e; return r; }
    constexpr MenuRow InSet(uint8_t s) const { MenuRow r = *this; r.sets = s; return r; }

private:
    constexpr MenuRow WithKey(const char* k, uint8_t m) const
    {
        MenuRow r = *this;
        r.key = k;
        r.modifiers = m;
        return r;
    }
};

constexpr MenuRow AppMenu(const char* caption) { return MenuRow{MenuRow::kAppMenu, nullptr, caption}; }
constexpr MenuRow Menu(const char* hostMenu) { return MenuRow{MenuRow::kMenu, hostMenu}; }
constexpr MenuRow End() { return MenuRow{MenuRow::kEnd}; }
constexpr MenuRow Item(const char* caption, const char* command) { return MenuRow{MenuRow::kItem, command, caption}; }
constexpr MenuRow Separator() { return MenuRow{MenuRow::kSeparator}; }

constexpr e_platform_value_t kWin = mb_platform_win;
constexpr e_platform_value_t kClassic = mb_platform_macclassic;
constexpr e_platform_value_t kCarbon = mb_platform_maccarbon;
constexpr e_platform_value_t kMac = mb_platform_mac;

// Every row of every default bar, in menu order.
std::span<const MenuRow> DefaultMenuRows();

}  // namespace default_menus
