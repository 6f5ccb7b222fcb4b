/*
 * Converts a host's identity to a slot number, and a slot back to the generation and edition whose
 * rows describe it. Each base slot starts a group of three, one per edition, so dividing by three
 * undoes the sum; the switches and both tables must keep the same order.
 */
#include "DefaultMenuSlots.h"

namespace default_menus {

namespace {

constexpr int kEditions = 3;

int BaseSlot(int16_t extnVersion, uint8_t hostVersion)
{
    switch (extnVersion) {
    case 14: return 0;
    case 15:
    case 16: return 3;
    case 17: return hostVersion == 1 ? 6 : 9;
    case 50: return 12;
    case 51: return 15;
    case 52: return 18;
    case 53: return 21;
    case 54: return 24;
    case 55: return 27;
    case 56: return 30;
    default: return -1;
    }
}

int EditionOffset(uint8_t appType)
{
    switch (appType) {
    case 1: return 0;  // Pro
    case 0: return 1;  // Advanced
    case 2: return 2;  // Runtime
    default: return -1;
    }
}

// The generation whose rows describe each base slot, in slot order.
constexpr Generation kSlotGenerations[] = {kFM5, kFM55, kFM6v1, kFM6, kFM7, kFM8, kFM8, kFM9, kFM10, kFM11, kFM12};
constexpr Edition kSlotEditions[kEditions] = {kPro, kAdvanced, kRuntime};

}  // namespace

int DefaultMenuSlot(const TRHostIdentity& host)
{
    const int base = BaseSlot(host.extnVersion, host.hostVersion);
    const int offset = EditionOffset(host.appType);
    // Both are checked before adding, since a base of -1 plus offset 1 would pass for slot 0.
    return base < 0 || offset < 0 ? -1 : base + offset;
}

std::optional<MenuVariant> SlotVariant(int slot, MenuSet set)
{
    if (slot < 0 || slot >= kSlotCount || slot == 1 || slot == 2)
        return std::nullopt;  // interface version 14 knows only the Pro edition
    Generation generation = kSlotGenerations[slot / kEditions];
    const Edition edition = kSlotEditions[slot % kEditions];
    // Slot 30 is kFM12 with kPro and falls back to kFM11; slot 31, kAdvanced, keeps kFM12.
    if (generation == kFM12 && edition != kAdvanced)
        generation = kFM11;
    return MenuVariant{generation, edition, set};
}

}  // namespace default_menus
