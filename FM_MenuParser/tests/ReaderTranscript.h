// Everything a reader answers and does for one input, as one text, so that two readers can be
// compared input by input.
#pragma once

#include "FMSyntaxParser.h"
#include "RecordingCallbacks.h"

#include <optional>
#include <string>

namespace reader_transcript {

// Runs one parser over one input with a fresh Recorder behind its callback table and flattens the
// outcome into lines of text. Transcript picks the entry point by Kind, then writes code, line and
// cursor, the callback log, the menu and item records, the tree and the ownership complaints, in
// that order. The text holds offsets and handle numbers rather than addresses, so equal behaviour
// gives equal strings.
enum class Kind { kBar, kContext, kPopup, kItem };

// failMember is the number of a Member and failAt counts that member's calls from 1: 5 and 2
// refuse the second menu_append_item. position and onlyMenus matter for kItem alone.
struct ReadSetup {
    Kind kind;
    e_platform_value_t platform;
    bool noScripts;
    bool appleMembers;
    bool onlyMenus;
    long position;
    int failMember;  // -1: no callback fails
    int failAt;
};

inline std::string Text(const std::optional<std::string>& text)
{
    // Quotes keep an absent text, an empty one and the word null apart: null, "" and "null".
    return text ? "\"" + *text + "\"" : "null";
}

inline std::string Describe(const RecordedMenu& menu)
{
    return "menu p" + std::to_string(menu.platform) + " " + Text(menu.caption) + " id" +
           std::to_string(menu.menuNameID);
}

inline std::string DescribeFully(const RecordedItem& item)
{
    // Prints every field of the record, so a difference in modifiers, key or user string shows
    // here although the shorter global Describe omits it.
    return "item p" + std::to_string(item.platform) + " k" + std::to_string(item.kind) + " " + Text(item.caption) +
           " m" + std::to_string(item.modifiers) + " key" + std::to_string(item.key) + " e" +
           std::to_string(item.enabled) + " u" + Text(item.userString) + " c" + std::to_string(item.commandID) +
           " s" + Text(item.scriptName) + " z" + std::to_string(item.dataIsZero) + " x" +
           std::to_string(item.checked);
}

// Everything a reader answered and did for one input, as text.
template <class Parser>
std::string Transcript(const std::string& text, const ReadSetup& setup)
{
    Recorder recorder;
    if (setup.failMember >= 0)
        recorder.FailCall(static_cast<Member>(setup.failMember), setup.failAt);
    menu_callbacks_t callbacks = recorder.Callbacks(setup.appleMembers, true);
    Parser parser(text.data(), text.size(), setup.platform, setup.noScripts);
    int code = -1;
    long where = -1;
    const void* result = nullptr;
    switch (setup.kind) {
    case Kind::kBar: {
        tag_opaque_mbar* bar = nullptr;
        int line = -1;
        code = parser.ParseMenuBar(&line, &callbacks, &bar);
        where = line;
        result = bar;
        break;
    }
    case Kind::kContext:
    case Kind::kPopup: {
        tag_opaque_menu* menu = nullptr;
        int line = -1;
        code = setup.kind == Kind::kContext ? parser.ParseContextMenu(&line, &callbacks, &menu)
                                            : parser.ParsePopupMenu(&line, &callbacks, &menu);
        where = line;
        result = menu;
        break;
    }
    case Kind::kItem: {
        // MakeMenu marks the target as caller-owned, so the ownership check does not report it as
        // lost, and adds nothing to the call log.
        tag_opaque_menu* menu = recorder.MakeMenu("Target");
        // The flag follows from the position: 0 and 2 pass true, 1 and -1 pass false, since -1 % 2
        // is -1.
        code = parser.ParseItem(&where, &callbacks, menu, setup.position, setup.position % 2 == 0, setup.onlyMenus);
        result = menu;
        break;
    }
    }
    // The cursor is written as an offset from the start of the text, which stays comparable
    // between parser objects.
    std::string out = "code " + std::to_string(code) + " at " + std::to_string(where) + " cursor " +
                      std::to_string(parser.GetCursor() - parser.GetText()) + "\n";
    for (const std::string& call : recorder.Log())
        out += call + "\n";
    for (const RecordedMenu& menu : recorder.Menus())
        out += Describe(menu) + "\n";
    for (const RecordedItem& item : recorder.Items())
        out += DescribeFully(item) + "\n";
    out += recorder.Dump(result) + recorder.OwnershipErrors(result);
    return out;
}

}  // namespace reader_transcript
