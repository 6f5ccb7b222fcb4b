// Built menus as canonical text, the same for the Carbon and the Win32 build of one menu code:
// each build walks its own menus into entries, and one writer turns them into lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FMMenuItemData.h"
#include "FMMenuTypes.h"

struct TRDumpEntry {
    enum Kind { kItem, kSeparator, kMenu } kind = kItem;
    std::string text;       // an item's caption without its shortcut, a menu's title
    int modifiers = 0;      // menu code's mb_modifier_ctrl, mb_modifier_alt
    int32_t key = 0;        // language key code, 0 without a shortcut
    bool enabled = true;
    bool checked = false;
    bool hasData = false;   // the item carries the plug-in's item data
    FMMenuItemData data;
};

// A built menu as one build sees it.
class TRDumpSource {
public:
    virtual ~TRDumpSource() = default;
    virtual int Count() const = 0;
    virtual TRDumpEntry Entry(int index) const = 0;  // 0-based
    virtual std::unique_ptr<TRDumpSource> Submenu(int index) const = 0;
};

// One line per entry, two blanks of indent per level:
//   menu "Title"
//   ----
//   "Caption" Ctrl+Alt+F5 disabled checked command 103 string "u"
//   "Caption" script "Report"
std::string TRDumpMenu(const TRDumpSource& menu);

// Takes a top-level menu, with every line below it, out of a dump.
std::string TRDropMenu(const std::string& dump, const std::string& title);
// Takes the lines that begin with the text (after their indent) out of a dump.
std::string TRDropItems(const std::string& dump, const std::string& start);

// The bar both builds make, and where its expected dump is kept.
extern const char* const kTRSameBarCode;
std::string TRSameBarGolden();
