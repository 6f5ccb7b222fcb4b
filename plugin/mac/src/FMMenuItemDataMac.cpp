// Item data as a property of a Carbon menu item.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "FMMenuItemData.h"
#include "TRMacMenus.h"

namespace {

// Keeps an FMMenuItemData record on a Carbon menu item as an item property, written and read under
// one creator and tag. Read tells a missing property from one whose bytes the record does not
// accept; the constructor turns the two into different exceptions, while Probe folds both into
// false. SetMenuItemData flattens the record and hands the bytes to Carbon.
enum class Stored { kMissing, kForeign, kOurs };

Stored Read(TRMenuHandle menu, uint16_t index, FMMenuItemData& out)
{
    MenuRef m = AsMenuRef(menu);
    ByteCount size = 0;
    if (GetMenuItemPropertySize(m, index, FMMenuItemData::kPropertyCreator, FMMenuItemData::kPropertyTag, &size) !=
        noErr)
        return Stored::kMissing;
    std::vector<uint8_t> blob(size);
    ByteCount actual = 0;
    if (GetMenuItemProperty(m, index, FMMenuItemData::kPropertyCreator, FMMenuItemData::kPropertyTag, size, &actual,
                            blob.data()) != noErr)
        return Stored::kMissing;
    // The length passed on is the smaller of what was asked for and what Carbon delivered, so
    // parsing stays inside the buffer.
    return out.GetMenuItemData(blob.data(), std::min<size_t>(actual, size)) ? Stored::kOurs : Stored::kForeign;
}

}  // namespace

FMMenuItemData::FMMenuItemData(TRMenuHandle menu, uint16_t index)
{
    switch (Read(menu, index, *this)) {
    case Stored::kMissing:
        throw std::invalid_argument("incorect data");
    case Stored::kForeign:
        throw std::invalid_argument("foreign data");
    case Stored::kOurs:
        break;
    }
}

bool FMMenuItemData::Probe(TRMenuHandle menu, uint16_t index, FMMenuItemData& out)
{
    return Read(menu, index, out) == Stored::kOurs;
}

bool FMMenuItemData::SetMenuItemData(TRMenuHandle menu, uint16_t index) const
{
    try {
        // Most records are a few dozen bytes: they are written on the stack, the item keeps a copy.
        const size_t size = FlattenedSize();
        uint8_t local[256];
        std::vector<uint8_t> large;
        uint8_t* blob = local;
        // A record of exactly 256 bytes still fits the stack buffer; one of 257 takes the vector.
        if (size > sizeof local) {
            large.resize(size);
            blob = large.data();
        }
        FlattenInto(blob);
        return SetMenuItemProperty(AsMenuRef(menu), index, kPropertyCreator, kPropertyTag, size, blob) == noErr;
    } catch (...) {
        return false;
    }
}
