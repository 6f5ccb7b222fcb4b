/*
 * Remembers, for each command in a menu bar, the four-number path to its item, in a vector indexed
 * by command id. Collect empties the table and refills it through the callback Add; the lookups
 * then answer null for a command the bar lacks. A place can be stored with a command under a stamp
 * and is given back only for the same stamp.
 */
#include "TRHostCommandPaths.h"

#include <algorithm>

#include "FMMenuPath.h"
#include "FMNameTables.h"
#include "TRMenu.h"

void TRHostCommandPaths::Collect(const TRMenu* bar, bool quitIsLast)
{
    // Ends the life of the pointers that Find and PlaceOf gave out.
    entries_.clear();
    quitIsLast_ = quitIsLast;
    if (bar)
        bar->ForEachCommandPath(Add, this);
}

void TRHostCommandPaths::Add(uint32_t commandID, const int32_t path[4], void* self)
{
    auto& table = *static_cast<TRHostCommandPaths*>(self);
    if (commandID > UINT16_MAX)
        return;  // command ids are those of the name table; nothing else has a host item
    if (table.entries_.size() <= commandID)
        table.entries_.resize(size_t(commandID) + 1);
    Entry& entry = table.entries_[commandID];
    // A command that occurs twice in the bar keeps its first path.
    if (entry.present)
        return;
    std::copy(path, path + 4, entry.path.begin());
    if (table.quitIsLast_ && commandID == kFMCommandQuit)
        TRAddressQuitAsLast(entry.path.data());
    entry.present = true;
}

const TRHostCommandPaths::Entry* TRHostCommandPaths::EntryOf(int32_t commandID) const
{
    if (commandID < 0 || size_t(commandID) >= entries_.size() || !entries_[size_t(commandID)].present)
        return nullptr;
    return &entries_[size_t(commandID)];
}

TRHostCommandPaths::Entry* TRHostCommandPaths::EntryOf(int32_t commandID)
{
    return const_cast<Entry*>(static_cast<const TRHostCommandPaths*>(this)->EntryOf(commandID));
}

const TRHostCommandPaths::Path* TRHostCommandPaths::Find(int32_t commandID) const
{
    const Entry* entry = EntryOf(commandID);
    return entry ? &entry->path : nullptr;
}

const TRHostCommandPaths::Place* TRHostCommandPaths::PlaceOf(int32_t commandID, uint32_t stamp) const
{
    const Entry* entry = EntryOf(commandID);
    // Stamp 0 stands for nothing remembered, so it matches no entry, and RememberPlace does not
    // store under it.
    return entry && stamp != 0 && entry->stamp == stamp ? &entry->place : nullptr;
}

void TRHostCommandPaths::RememberPlace(int32_t commandID, uint32_t stamp, const Place& place)
{
    Entry* entry = EntryOf(commandID);
    if (!entry || stamp == 0)
        return;
    entry->stamp = stamp;
    entry->place = place;
}
