/*
 * Turns the description rows that apply to one host variant into the text of a menu bar by driving
 * the menu builder. GenerateDefaultMenuText walks the rows in order, drops those for other
 * variants along with everything inside a dropped menu, and hands the rest to BarWriter. BarWriter
 * resolves names to host ids, tracks the platform of each open menu and issues the builder calls;
 * Finish comes last and returns the text. A refused call or an unknown name throws, so no partial
 * bar is returned.
 */
#include "DefaultMenuGenerator.h"

#include "FMNameTables.h"
#include "FMSyntaxParserBase.h"
#include "FM_MenuBuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace default_menus {

namespace {

struct BuilderDisposer {
    void operator()(tag_opaque_mbuilder* builder) const { mbuilder_dispose_builder(builder); }
};

// The condition is evaluated in every build, unlike that of an assert, so builder calls can stand
// inside it.
void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("default menu bar: ") + what);
}

bool Applies(const MenuRow& row, const MenuVariant& variant)
{
    // The generation is an index and must become a bit first, while edition and set are bits
    // already. For kFM8, Only gives 1 << 5; a row marked Since(kFM9) starts at bit 6, so it does
    // not apply.
    return (row.generations & Only(variant.generation)) != 0 && (row.editions & variant.edition) != 0 &&
           (row.sets & variant.set) != 0;
}

bool OpensMenu(const MenuRow& row)
{
    return row.kind == MenuRow::kAppMenu || row.kind == MenuRow::kMenu;
}

int32_t KeyCode(const char* key)
{
    if (!key)
        return 0;
    // The cast keeps characters above 127 positive. Negative codes belong to named keys, where
    // index 6 becomes -7.
    if (std::strlen(key) == 1)
        return static_cast<unsigned char>(key[0]);
    for (int index = 0; index < kShortcutMapCount; ++index)
        if (std::strcmp(shortcutMap[index], key) == 0)
            return ~index;
    throw std::runtime_error(std::string("default menu bar: no key named ") + key);
}

uint32_t HostMenuId(const char* name)
{
    uint32_t id = 0;
    Require(TRGetFMMenuID(name, &id), "unknown host menu");
    return id;
}

uint32_t HostCommandId(const char* name)
{
    uint32_t id = 0;
    Require(TRGetFMMenuItemID(name, &id), "unknown host command");
    return id;
}

class BarWriter {
public:
    BarWriter() : builder_(mbuilder_create_mbar_builder(false))
    {
        Require(builder_ && mbuilder_begin_mbar(builder_.get()), "no writer");
    }

    void Write(const MenuRow& row)
    {
        // Rows without their own platform take the one of the menu they stand in.
        const e_platform_value_t platform = row.platform == mb_platform_all ? platforms_.back() : row.platform;
        switch (row.kind) {
        case MenuRow::kAppMenu:
            Require(mbuilder_begin_apple_menu(builder_.get(), row.caption), "application menu refused");
            // Rows in the application menu without their own platform become mac items.
            platforms_.push_back(mb_platform_mac);
            break;
        case MenuRow::kMenu: {
            const tag_menu_info info{platform, nullptr, HostMenuId(row.name)};
            Require(mbuilder_begin_menu(builder_.get(), &info), "menu refused");
            platforms_.push_back(platform);
            break;
        }
        case MenuRow::kEnd:
            // The bottom entry is never popped, so platforms_.back() stays valid in Write. A
            // surplus end row throws before it reaches the builder.
            Require(platforms_.size() > 1 && mbuilder_end_menu(builder_.get()), "unbalanced menu end");
            platforms_.pop_back();
            break;
        case MenuRow::kItem:
        case MenuRow::kSeparator:
            AppendItem(row, platform);
            break;
        }
    }

    std::string Finish()
    {
        Require(platforms_.size() == 1 && mbuilder_end_mbar(builder_.get()), "menu left open");
        long length = 0;
        Require(mbuilder_get_syntax_length(builder_.get(), &length), "no text");
        std::string text(static_cast<size_t>(length), '\0');
        Require(mbuilder_get_syntax(builder_.get(), text.data()), "no text");
        // One character replaces one, so the length holds.
        std::replace(text.begin(), text.end(), '\r', '\n');
        return text;
    }

private:
    void AppendItem(const MenuRow& row, e_platform_value_t platform)
    {
        tag_item_info info{};
        info.platform = platform;
        if (row.kind == MenuRow::kSeparator) {
            info.kind = mb_item_kind_menuseparator;
        } else {
            info.kind = mb_item_kind_menuitem;
            info.caption = row.caption;
            info.modifiers = static_cast<e_modifier_t>(row.modifiers);
            info.key = KeyCode(row.key);
            info.enabled = 1;
            info.user_string = "";
            info.item_data.fmaker.item_name_id = HostCommandId(row.name);
        }
        Require(mbuilder_menu_append_item(builder_.get(), &info), "item refused");
    }

    std::unique_ptr<tag_opaque_mbuilder, BuilderDisposer> builder_;
    // Holds mb_platform_all for the bar itself, plus one entry for each open menu.
    std::vector<e_platform_value_t> platforms_{mb_platform_all};
};

}  // namespace

std::string GenerateDefaultMenuText(std::span<const MenuRow> rows, const MenuVariant& variant)
{
    BarWriter writer;
    int skipped = 0;  // depth inside a menu that does not apply
    for (const MenuRow& row : rows) {
        if (skipped > 0) {
            // With a skipped menu that holds a submenu, the depth goes 1, 2, 1, 0, and the row
            // after its own end is tested again.
            skipped += OpensMenu(row) ? 1 : row.kind == MenuRow::kEnd ? -1 : 0;
            continue;
        }
        // An end row reaching this point closes a menu that was written, so it is passed on
        // without testing its masks.
        if (row.kind != MenuRow::kEnd && !Applies(row, variant)) {
            skipped = OpensMenu(row) ? 1 : 0;
            continue;
        }
        writer.Write(row);
    }
    return writer.Finish();
}

}  // namespace default_menus
