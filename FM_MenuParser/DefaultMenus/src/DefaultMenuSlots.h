// Which default bar belongs to which host: slot = base slot of the interface version + edition.
#pragma once

#include "DefaultMenuGenerator.h"
#include "TRDefaultMenus.h"

#include <optional>

namespace default_menus {

constexpr int kSlotCount = 33;

// The slot of a host, or -1.
int DefaultMenuSlot(const TRHostIdentity& host);

// The description that fills a slot; none for the slots without a bar. Slots that hold the same
// bar as another (interface version 52 as 51; 56 Pro and Runtime as 55) name the same variant.
std::optional<MenuVariant> SlotVariant(int slot, MenuSet set);

}  // namespace default_menus
