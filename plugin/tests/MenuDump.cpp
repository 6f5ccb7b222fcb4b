/*
 * Turns a built menu into indented text lines, filters such dumps, and supplies the shared bar's
 * code with its expected dump. TRDumpMenu starts the recursive writer at depth 0, and the two Drop
 * functions work on its text line by line. They depend on the writer's indent of blanks, which
 * marks where a top-level menu ends and where an entry's own text starts.
 */
#include "MenuDump.h"

#include <fstream>
#include <sstream>

#include "TRShortcutKeys.h"

namespace {

void Write(const TRDumpSource& menu, int depth, std::string& out)
{
    for (int i = 0; i < menu.Count(); ++i) {
        const TRDumpEntry e = menu.Entry(i);
        out.append(size_t(depth) * 2, ' ');
        if (e.kind == TRDumpEntry::kSeparator) {
            out += "----\n";
            continue;
        }
        if (e.kind == TRDumpEntry::kMenu) {
            out += "menu \"" + e.text + "\"\n";
            // A null submenu leaves just the title line; otherwise its entries follow directly
            // below, one level deeper.
            if (std::unique_ptr<TRDumpSource> sub = menu.Submenu(i))
                Write(*sub, depth + 1, out);
            continue;
        }
        out += "\"" + e.text + "\"";
        if (e.key != 0) {
            out += ' ';
            if (e.modifiers & mb_modifier_ctrl)
                out += "Ctrl+";
            if (e.modifiers & mb_modifier_alt)
                out += "Alt+";
            GetKeyCodeAndName(e.key, &out);
        }
        if (!e.enabled)
            out += " disabled";
        if (e.checked)
            out += " checked";
        if (!e.hasData)
            out += " no data";
        else if (e.data.kind == FMMenuItemData::kHostCommand)
            out += " command " + std::to_string(e.data.commandID);
        else if (e.data.kind == FMMenuItemData::kScript)
            out += " script \"" + e.data.scriptName + "\"";
        if (e.hasData && !e.data.userString.empty())
            out += " string \"" + e.data.userString + "\"";
        out += '\n';
    }
}

// Needs a line with some non-blank character when called for TRDropItems: npos from a blank line
// would make the compare there throw.
size_t Indent(const std::string& line) { return line.find_first_not_of(' '); }

}  // namespace

std::string TRDumpMenu(const TRDumpSource& menu)
{
    std::string out;
    Write(menu, 0, out);
    return out;
}

std::string TRDropMenu(const std::string& dump, const std::string& title)
{
    std::istringstream in(dump);
    std::string out, line;
    bool dropping = false;
    while (std::getline(in, line)) {
        // Only an unindented line changes the state, so nested lines share the fate of the menu
        // above them and the next top-level line ends the cut.
        if (Indent(line) == 0)
            dropping = line == "menu \"" + title + "\"";
        if (!dropping)
            out += line + "\n";
    }
    return out;
}

std::string TRDropItems(const std::string& dump, const std::string& start)
{
    std::istringstream in(dump);
    std::string out, line;
    // Compares from the first non-blank, so items at every depth can go. Dropping a submenu's
    // title leaves its nested lines in place, and an empty start would drop every line.
    while (std::getline(in, line))
        if (line.compare(Indent(line), start.size(), start) != 0)
            out += line + "\n";
    return out;
}

// The extern declaration in the header gives this const pointer external linkage. #IF_WIN and
// #END_IF are text inside the raw literal, not directives for the C++ preprocessor.
const char* const kTRSameBarCode = R"(FM_MENUBAR() {
    FM_APPMENU("Invoicing") {
        FM_MENUSCRIPTITEM("About Invoicing", "About")
        FM_MACQUITITEM("Quit Invoicing", "Leave")
    }
    FM_MENU(FM_MENU_FILE) {
        FM_MENUITEM(FM_NEW_RECORD)
        FM_MENUITEM("Copy Record", FM_DUPLICATE_RECORD, CTRL+"D", STRING:"dup")
        FM_MENUITEMSEPARATOR()
        FM_MENUSCRIPTITEM("Print Invoice", "Print", CTRL+ALT+"F5", CHECK-ON)
        FM_MENUSCRIPTITEM("Archive", "Archive", DISABLED, STRING:"old")
        FM_MENUSCRIPTITEM("Next", "Next", "F6")
        FM_MENUSCRIPTITEM("Back", "Back", ALT+"DEL")
#IF_WIN
        FM_MENUITEMSEPARATOR()
        FM_MENUITEM("Exit", FM_QUIT)
#END_IF
    }
    FM_MENU("Reports") {
        FM_MENUSCRIPTITEM("Monthly", "Monthly", CTRL+",")
        FM_MENU("More") {
            FM_MENUSCRIPTITEM("Yearly", "Yearly", CTRL+"PAGE_DOWN")
            FM_MENUITEM(FM_SCRIPTS)
        }
    }
})";

std::string TRSameBarGolden()
{
    // Binary mode keeps the line ends as stored, to be compared with the writer's '\n'. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(SAME_BAR_GOLDEN, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
