// Item blobs: malloc'd Win32-form records in the items' data. Host items keep data of their own
// in the same field, so a value is read as a blob only when the plug-in allocated it.
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "TRWinMenus.h"

namespace {

std::map<const void*, size_t>& Blobs()
{
    static std::map<const void*, size_t> blobs;  // the plug-in's blobs and their sizes
    return blobs;
}

enum class Stored { kUnreadable, kNone, kForeign, kOurs };

Stored ReadItem(HMENU menu, UINT item, bool byPosition, FMMenuItemData& out)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!menu || !GetMenuItemInfoA(menu, item, byPosition, &info))
        return Stored::kUnreadable;
    const void* data = reinterpret_cast<const void*>(info.dwItemData);
    if (!data)
        return Stored::kNone;
    auto at = Blobs().find(data);
    if (at == Blobs().end())
        return Stored::kForeign;
    return out.GetMenuItemData(data, at->second, FMMenuItemData::Form::kWin32) ? Stored::kOurs : Stored::kForeign;
}

}  // namespace

namespace WinItemData {

FMMenuItemData Read(HMENU menu, UINT item, bool byPosition)
{
    FMMenuItemData record;
    switch (ReadItem(menu, item, byPosition, record)) {
    case Stored::kUnreadable:
        throw std::invalid_argument("incorect data");
    case Stored::kNone:
        throw std::invalid_argument("no data");
    case Stored::kForeign:
        throw std::invalid_argument("foreign data");
    case Stored::kOurs:
        break;
    }
    return record;
}

bool Probe(HMENU menu, UINT item, bool byPosition, FMMenuItemData& out)
{
    return ReadItem(menu, item, byPosition, out) == Stored::kOurs;
}

bool Attach(const FMMenuItemData& record, HMENU menu, UINT position)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = record.CreateFlattenData(FMMenuItemData::Form::kWin32);
        Blobs();  // made before the blob, so that inserting cannot fail for want of it
    } catch (...) {
        return false;
    }
    Free(menu, position);  // a record stored again replaces the old one
    void* blob = std::malloc(bytes.size());
    if (!blob)
        return false;
    std::memcpy(blob, bytes.data(), bytes.size());
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(blob);
    try {
        Blobs().emplace(blob, bytes.size());
    } catch (...) {
        std::free(blob);
        return false;
    }
    if (!SetMenuItemInfoA(menu, position, TRUE, &info)) {
        Blobs().erase(blob);
        std::free(blob);
        return false;
    }
    return true;
}

void Free(HMENU menu, UINT position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!GetMenuItemInfoA(menu, position, TRUE, &info))
        return;
    void* data = reinterpret_cast<void*>(info.dwItemData);
    if (!data || !Blobs().erase(data))
        return;
    std::free(data);
    info.dwItemData = 0;
    SetMenuItemInfoA(menu, position, TRUE, &info);
}

size_t StoredSize(HMENU menu, UINT position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!GetMenuItemInfoA(menu, position, TRUE, &info))
        return 0;
    auto at = Blobs().find(reinterpret_cast<const void*>(info.dwItemData));
    return at == Blobs().end() ? 0 : at->second;
}

size_t LiveBlobs() { return Blobs().size(); }

}  // namespace WinItemData

// The shared core's item-data access, 1-based as the model counts.
FMMenuItemData::FMMenuItemData(TRMenuHandle menu, uint16_t index)
{
    *this = WinItemData::Read(AsHMENU(menu), UINT(index - 1), true);
}

bool FMMenuItemData::Probe(TRMenuHandle menu, uint16_t index, FMMenuItemData& out)
{
    return index >= 1 && WinItemData::Probe(AsHMENU(menu), UINT(index - 1), true, out);
}

bool FMMenuItemData::SetMenuItemData(TRMenuHandle menu, uint16_t index) const
{
    return index >= 1 && WinItemData::Attach(*this, AsHMENU(menu), UINT(index - 1));
}
