/*
 * Generates the text of every default menu bar while the code is loaded and afterwards only looks
 * texts up. Each query asks the registered source who the host is, turns the answer into a slot
 * and reads the browse or find table there; without a slot the index is -1 and the text is null.
 * The identity is not cached, so the answer follows whatever the source says at that call.
 */
#include "TRDefaultMenus.h"

#include "DefaultMenuSlots.h"

#include <array>
#include <list>
#include <map>
#include <string>
#include <tuple>

namespace {

using namespace default_menus;

struct DefaultMenuTables {
    std::array<const char*, kSlotCount> browse{};
    std::array<const char*, kSlotCount> find{};
    std::list<std::string> texts;  // stable storage; slots sharing a bar share its text
};

const char* TextFor(DefaultMenuTables& tables, std::map<std::tuple<int, int, int>, const char*>& written,
                    const MenuVariant& variant)
{
    // Variants are equal when all three fields match; the later slot then gets the pointer already
    // stored, not a second copy of the text.
    const auto key = std::make_tuple(variant.generation, variant.edition, variant.set);
    auto found = written.find(key);
    if (found != written.end())
        return found->second;
    tables.texts.push_back(GenerateDefaultMenuText(DefaultMenuRows(), variant));
    return written[key] = tables.texts.back().c_str();
}

DefaultMenuTables BuildTables()
{
    DefaultMenuTables tables;
    // An exception leaving this function during the load-time initialisation would end the
    // process.
    try {
        std::map<std::tuple<int, int, int>, const char*> written;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (auto variant = SlotVariant(slot, kBrowseSet))
                tables.browse[slot] = TextFor(tables, written, *variant);
            if (auto variant = SlotVariant(slot, kFindSet))
                tables.find[slot] = TextFor(tables, written, *variant);
        }
    } catch (...) {
        // No bar at all rather than a partial set: the menu manager then refuses to start.
        tables.browse.fill(nullptr);
        tables.find.fill(nullptr);
    }
    // Whether the list is moved or built in place, its strings keep their addresses, so the
    // pointers in both arrays stay valid.
    return tables;
}

const DefaultMenuTables& Tables()
{
    static const DefaultMenuTables tables = BuildTables();
    return tables;
}

// Filled when the code is loaded, before the host makes any call.
[[maybe_unused]] const DefaultMenuTables& kTablesAtLoad = Tables();

TRHostIdentitySource gHostIdentitySource = nullptr;

int CurrentSlot()
{
    TRHostIdentity host{};
    if (!gHostIdentitySource || !gHostIdentitySource(&host))
        return -1;
    return DefaultMenuSlot(host);
}

}  // namespace

void TRSetHostIdentitySource(TRHostIdentitySource source)
{
    gHostIdentitySource = source;
}

int16_t TRGetDefaultMenuIndex()
{
    return static_cast<int16_t>(CurrentSlot());
}

const char* TRGetDefaultMenuCode()
{
    const int slot = CurrentSlot();
    return slot < 0 ? nullptr : Tables().browse[slot];
}

const char* TRGetDefaultFindMenuCode()
{
    const int slot = CurrentSlot();
    return slot < 0 ? nullptr : Tables().find[slot];
}
