// Runs the flat entries over a recorder and collects what a test compares.
#pragma once

#include "FMMenuCreate.h"
#include "RecordingCallbacks.h"

#include <string>

enum class Entry { kMenuBar, kContextMenu, kPopupMenu };

// Both numbers start at -1, so a line the called function never writes stays apart from 0, the
// code of a successful parse.
struct Parsed {
    int code = -1;
    int line = -1;
    std::string tree;       // the tree handed out, "" when none
    std::string ownership;  // "" when every handle was accounted for
};

// Taking the recorder from the caller lets a test arm a failing call or leave out members
// beforehand and count calls afterwards. Only the menu bar entry has a noScripts parameter; for
// the other two kinds the flag is ignored.
inline Parsed Parse(Recorder& recorder, const menu_callbacks_t& callbacks, Entry entry, const std::string& text,
                    e_platform_value_t platform = mb_platform_all, bool noScripts = false)
{
    Parsed parsed;
    void* result = nullptr;
    switch (entry) {
    case Entry::kMenuBar: {
        tag_opaque_mbar* bar = nullptr;
        parsed.code = mbar_create(&callbacks, text.data(), text.size(), platform, noScripts, &bar, &parsed.line);
        result = bar;
        break;
    }
    case Entry::kContextMenu: {
        tag_opaque_menu* menu = nullptr;
        parsed.code = context_menu_create(&callbacks, text.data(), text.size(), platform, &menu, &parsed.line);
        result = menu;
        break;
    }
    case Entry::kPopupMenu: {
        tag_opaque_menu* menu = nullptr;
        parsed.code = popup_menu_create(&callbacks, text.data(), text.size(), platform, &menu, &parsed.line);
        result = menu;
        break;
    }
    }
    // The same root goes to both calls: its tree is what gets compared, and it is the one handle
    // the caller may still hold.
    parsed.tree = recorder.Dump(result);
    parsed.ownership = recorder.OwnershipErrors(result);
    return parsed;
}

inline Parsed Parse(Entry entry, const std::string& text, e_platform_value_t platform = mb_platform_all,
                    bool noScripts = false)
{
    Recorder recorder;
    return Parse(recorder, recorder.Callbacks(), entry, text, platform, noScripts);
}

inline Parsed ParseBar(const std::string& text, e_platform_value_t platform = mb_platform_all)
{
    return Parse(Entry::kMenuBar, text, platform);
}

// A bar holding one custom menu with the given body.
inline std::string InBar(const std::string& body)
{
    return "FM_MENUBAR()\n{\nFM_MENU(\"M\")\n{\n" + body + "\n}\n}\n";
}
