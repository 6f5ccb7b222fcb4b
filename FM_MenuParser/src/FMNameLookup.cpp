// Lookups over the host's name tables. Names are found through a hashed index that answers the
// same row as the linear search (the first row whose name equals ignoring ASCII case).
#include "FMNameIndex.h"
#include "FMNameTables.h"

#include <cstring>
#include <vector>

namespace {

bool Found(const FMNameIDMap* row, uint32_t* id)
{
    if (row == nullptr)
        return false;
    *id = row->id;
    return true;
}

const FMNameIDMap* FirstRowWithID(uint32_t id, const FMNameIDMap* table, size_t rows)
{
    for (size_t i = 0; i < rows; ++i)
        if (table[i].id == id)
            return &table[i];
    return nullptr;
}

// The first row of each id, by id: the writer asks for a command's name at every item it writes.
// Ids are small; a row with a very large id is found by the scan.
class IdIndex {
public:
    IdIndex(const FMNameIDMap* table, size_t rows) : mTable(table), mRows(rows)
    {
        for (size_t row = rows; row-- > 0;) {
            uint32_t id = table[row].id;
            if (id >= kMaxIndexedId)
                continue;
            if (id >= mRowOfId.size())
                mRowOfId.resize(id + 1, 0);
            mRowOfId[id] = static_cast<uint32_t>(row + 1);
        }
    }

    const FMNameIDMap* Find(uint32_t id) const
    {
        if (id >= kMaxIndexedId)
            return FirstRowWithID(id, mTable, mRows);
        return id < mRowOfId.size() && mRowOfId[id] != 0 ? &mTable[mRowOfId[id] - 1] : nullptr;
    }

private:
    static constexpr uint32_t kMaxIndexedId = 4096;
    const FMNameIDMap* mTable;
    size_t mRows;
    std::vector<uint32_t> mRowOfId;  // row + 1, 0 when no row has the id
};

const FMNameIDMap* ItemRowWithID(uint32_t id)
{
    static const IdIndex index(kFMItemNames, kFMItemNamesCount);
    return index.Find(id);
}

const FMNameIDMap* MenuRowWithID(uint32_t id)
{
    static const IdIndex index(kFMMenuNames, kFMMenuNamesCount);
    return index.Find(id);
}

}  // namespace

const FMNameIndex& FMItemNameIndex()
{
    static const FMNameIndex index(kFMItemNames, kFMItemNamesCount);
    return index;
}

const FMNameIndex& FMMenuNameIndex()
{
    static const FMNameIndex index(kFMMenuNames, kFMMenuNamesCount);
    return index;
}

bool GetIDFromMapping(const char* name, uint32_t* id, const FMNameIDMap* table, size_t rows)
{
    if (name == nullptr)
        return false;
    size_t length = std::strlen(name);
    for (size_t i = 0; i < rows; ++i)
        if (fm_names::EqualIgnoringCase(name, length, table[i].name))
            return Found(&table[i], id);
    return false;
}

bool TRGetFMMenuItemID(const char* name, size_t length, uint32_t* id)
{
    return name != nullptr && Found(FMItemNameIndex().Find(name, length), id);
}

bool TRGetFMMenuID(const char* name, size_t length, uint32_t* id)
{
    return name != nullptr && Found(FMMenuNameIndex().Find(name, length), id);
}

bool TRGetFMMenuItemID(const char* name, uint32_t* id)
{
    return name != nullptr && TRGetFMMenuItemID(name, std::strlen(name), id);
}

bool TRGetFMMenuID(const char* name, uint32_t* id)
{
    return name != nullptr && TRGetFMMenuID(name, std::strlen(name), id);
}

bool TRGetFMMenuName(uint32_t id, const char** name)
{
    const FMNameIDMap* row = MenuRowWithID(id);
    if (row != nullptr)
        *name = row->name;
    return row != nullptr;
}

bool TRGetFMMenuDefaultCaption(uint32_t id, const char** caption)
{
    const FMNameIDMap* row = MenuRowWithID(id);
    if (row != nullptr)
        *caption = row->default_caption;
    return row != nullptr;
}

bool TRGetFMMenuItemName(uint32_t id, const char** name)
{
    const FMNameIDMap* row = ItemRowWithID(id);
    if (row != nullptr)
        *name = row->name;
    return row != nullptr;
}

bool TRGetFMMenuItemDefaultCaption(uint32_t id, const char** caption)
{
    const FMNameIDMap* row = ItemRowWithID(id);
    if (row != nullptr)
        *caption = row->default_caption;
    return row != nullptr;
}
