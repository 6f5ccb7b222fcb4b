/*
 * Describes the external functions in one constant table and turns a row into a single text of
 * prototype and help. Each row holds the id, the name, the prototype, the help, the fewest and
 * most parameters, and the flags. TRFindFunction uses the id as the index, so the rows must stay
 * in id order without gaps. The help is joined at compile time from string literals with a bare
 * carriage return as line end, and TRRegisteredPrototype swaps that for the line end its caller
 * asks for.
 */
#include "TRFunctionTable.h"

#include <cstring>

namespace {

// Flags: the host's own value, and the old host's conversions of the parameter and result texts.
constexpr uint32_t kHost = 0xFF01;
// kHost with bit 24 added. Zelo_Version and Zelo_ControlToolBars take a parameter too but stay
// with kHost.
constexpr uint32_t kConvertIn = 0x100FF01;
// Bits 24 and 25 on top of kHost. Zelo_GetMenuCode is the one row that has it: its answer, a menu
// code, is converted as well as its parameter.
constexpr uint32_t kConvertBoth = 0x300FF01;

// A macro and not a constant, so that the compiler can join it to the literals beside it. It must
// stay one character, because TRRegisteredPrototype looks for it character by character.
#define CR "\r"

// Paragraphs shared by several functions.
#define MENU_CODE_BAR                                                                                        \
    "Menu Code - mandatory. The menu code of a menu bar; it starts with FM_MENUBAR. The composer's Copy "  \
    "Code String command produces it." CR
// Differs from the bar's paragraph in the word the code must start with, so rows 2 and 7 use this
// one and rows 1 and 6 the other.
#define MENU_CODE_CONTEXT                                                                                      \
    "Menu Code - mandatory. The menu code of a context menu; it starts with FM_CONTEXTMENU. The composer's " \
    "Copy Code String command produces it." CR
// For rows 1 and 2. Their handlers answer kTRBadMenuName to an empty name, which is what makes it
// mandatory.
#define MENU_NAME_UNIQUE                                                                                     \
    "Menu Name - mandatory. The name under which the menu is kept; it must not be empty. A menu built "     \
    "again under the same name replaces the old one, so names must be unique." CR
#define LAYOUT_NAME                                                                                          \
    "Layout Name - optional. The menu applies only while this layout is shown. Default: empty, every "     \
    "layout." CR
#define MODE                                                                                                 \
    "Mode - optional. Browse, Find or Preview: the menu applies only in that mode. Default: empty, all "   \
    "three modes." CR
// Must agree with the handlers of rows 1 and 2, which cut the extension through
// TRHandlerArgs::FileName and then let DefaultToFrontFile fill in an empty name.
#define FILE_NAME                                                                                            \
    "File Name - optional. The database file the menu belongs to: its name only, not a path; an extension " \
    "is ignored. Default: the file of the front window." CR
// For the two build functions. Rows 8 and 9 write their own paragraph, since Save there forgets a
// kept menu instead of keeping one.
#define PERSISTENCY                                                                                          \
    "Persistency - optional. Save keeps the menu for later host sessions; Session or empty keeps it for "  \
    "this session only." CR
#define ALT_MODE                                                                                             \
    "Mode - optional. Browse, Find or Preview: the mode the alternative menu serves. Default: empty, all "  \
    "modes. An alternative menu applies to every file that has no menu of its own." CR
#define ALT_NAME                                                                                             \
    "Menu Name - mandatory. The name of the alternative menu; it must not be empty. Alternative menus are " \
    "kept one per mode, cannot be read back and cannot be addressed by item locations." CR
// Shared by rows 10 to 12. The path counts from 1, unlike the parameter numbers in TRHandlerArgs,
// which count from 0.
#define ITEM_LOCATION                                                                                        \
    "Item Location - mandatory. Where the item is: the menu name, a colon and the item's path, for "        \
    "example MenuName:1>3 is item 3 of the first menu of the menu bar or context menu MenuName; separators " \
    "count as items. Only main menus and context menus can be addressed, not alternative menus." CR
// The argument must be a string literal, not a variable, because it is joined at compile time to
// the text after it.
#define ITEM_CODE(what)                                                                                      \
    what " - mandatory. The menu code of one item or submenu; quotation marks inside it must be doubled "   \
    "when it is written in a calculation." CR
#define NO_PARAMETER "This function does not need a parameter; just use \"\"." CR

// The index of a row must equal its id, so a new function goes at the end and kTRFunctionCount
// rises with it. More rows than the count do not compile, and fewer leave zeroed rows whose null
// texts TRRegisteredPrototype cannot take. The two small numbers are the parameter limits:
// Zelo_BuildMenu has two mandatory and three optional parameters, hence 2 and 5. Each help text
// ends with CR, so that the closing comment mark stands on its own line.
const TRFunctionRow kRows[kTRFunctionCount] = {
    {0, "Zelo_Version", "Zelo_Version( {parameter} )",
     "parameter - optional. What to answer: version (the default) gives the version number, product the "
     "product name, platform the platform, copyright the copyright notice." CR,
     0, 1, kHost},
    {1, "Zelo_BuildMenu", "Zelo_BuildMenu( Menu Code ; Menu Name {; Layout Name ; Mode ; File Name } )",
     MENU_CODE_BAR MENU_NAME_UNIQUE LAYOUT_NAME MODE FILE_NAME, 2, 5, kConvertIn},
    {2, "Zelo_BuildContextMenu",
     "Zelo_BuildContextMenu( Menu Code ; Menu Name {; Layout Name ; Hot Zone ; Mode ; File Name } )",
     MENU_CODE_CONTEXT MENU_NAME_UNIQUE LAYOUT_NAME
     "Hot Zone - optional. Four pixel values X1 Y1 X2 Y2, the bounds of a field on the layout (left, top, "
     "right, bottom): the menu appears only for clicks inside them. A hot zone needs a layout name. Default: "
     "empty, the whole window." CR MODE FILE_NAME,
     2, 6, kConvertIn},
    {3, "Zelo_RestoreMenu", "Zelo_RestoreMenu( { Menu Name } )",
     "Menu Name - optional. The main menu to remove, giving back the host's own menu bar. Default: \"\", "
     "every main menu of the current file." CR,
     0, 1, kConvertIn},
    {4, "Zelo_RestoreContextMenu", "Zelo_RestoreContextMenu( { Menu Name } )",
     "Menu Name - optional. The context menu to remove. Default: \"\", every context menu of the current "
     "file, which also ends Zelo_RemoveFMContextMenus for that file." CR,
     0, 1, kConvertIn},
    {5, "Zelo_RemoveFMContextMenus", "Zelo_RemoveFMContextMenus( { File Name } )",
     "File Name - optional. The file whose windows no longer show the host's own context menu: its name "
     "only, not a path. Default: the file of the front window." CR,
     0, 1, kConvertIn},
    {6, "Zelo_BuildAltMenu", "Zelo_BuildAltMenu( Menu Code ; Menu Name {; Persistency ; Mode } )",
     MENU_CODE_BAR ALT_NAME PERSISTENCY ALT_MODE, 2, 4, kConvertIn},
    {7, "Zelo_BuildAltContextMenu", "Zelo_BuildAltContextMenu( Menu Code ; Menu Name {; Persistency ; Mode } )",
     MENU_CODE_CONTEXT ALT_NAME PERSISTENCY ALT_MODE, 2, 4, kConvertIn},
    {8, "Zelo_RestoreAltMenu", "Zelo_RestoreAltMenu( Menu Name {; Persistency } )",
     "Menu Name - mandatory. The alternative menu to remove." CR
     "Persistency - optional. Save also forgets the menu kept for later host sessions; Session or empty "
     "removes it from this session only." CR,
     1, 2, kConvertIn},
    {9, "Zelo_RestoreAltContextMenu", "Zelo_RestoreAltContextMenu( Menu Name {; Persistency } )",
     "Menu Name - mandatory. The alternative context menu to remove." CR
     "Persistency - optional. Save also forgets the menu kept for later host sessions; Session or empty "
     "removes it from this session only." CR,
     1, 2, kConvertIn},
    {10, "Zelo_ChangeItem", "Zelo_ChangeItem( Item Location ; New Item Code )",
     ITEM_LOCATION ITEM_CODE("New Item Code") "The item at the location is replaced." CR, 2, 2, kConvertIn},
    {11, "Zelo_AddItem", "Zelo_AddItem( Item Location ; Item Code )",
     ITEM_LOCATION ITEM_CODE("Item Code") "The item is inserted at the location." CR, 2, 2, kConvertIn},
    {12, "Zelo_RemoveItem", "Zelo_RemoveItem( Item Location )", ITEM_LOCATION, 1, 1, kConvertIn},
    {13, "Zelo_BuildPopupMenu", "Zelo_BuildPopupMenu( Menu Code {; Location X ; Location Y } )",
     "Menu Code - mandatory. The menu code of a pop-up menu, shown at once." CR
     "Location X - optional. The offset in pixels from the layout's left border. Default: the pop-up "
     "appears at the mouse." CR
     "Location Y - optional. The offset in pixels from the layout's top border." CR,
     1, 3, kConvertIn},
    {14, "Zelo_ControlToolBars", "Zelo_ControlToolBars( Toolbar Availability )",
     "Toolbar Availability - mandatory. Which toolbars to show or hide: Standard, Text or both, each "
     "followed by a comma, then On or Off; for example \"Standard, Text, On\"." CR,
     1, 1, kHost},
    {15, "Zelo_SecureWindow", "Zelo_SecureWindow( Secure Status {; File Name ; Security String } )",
     "Secure Status - mandatory. ON removes the close, zoom and collapse controls of the file's windows, "
     "OFF gives them back." CR
     "File Name - optional. The file whose windows change: its name only, not a path. Default: the file of "
     "the front window." CR
     "Security String - optional. A word that every later change of this file's state must repeat. "
     "Default: empty, no word." CR,
     1, 3, kConvertIn},
    {16, "Zelo_MakeThinClient", "Zelo_MakeThinClient",
     "This function does not need a parameter; just use \"\". It hides both toolbars and gives the front "
     "file a menu bar with an empty application menu only." CR,
     0, 0, kHost},
    {17, "Zelo_SetErrScript", "Zelo_SetErrScript( Script Name )",
     "Script Name - mandatory. The script run when the script of a menu item cannot be found." CR, 1, 1,
     kConvertIn},
    {18, "Zelo_GetItemString", "Zelo_GetItemString",
     "This function does not need a parameter; just use \"\". It answers the user string of the last "
     "custom item chosen." CR,
     0, 0, kHost},
    {19, "Zelo_GetLastScript", "Zelo_GetLastScript",
     "This function does not need a parameter; just use \"\". It answers the name of the last script run "
     "from a menu item." CR,
     0, 0, kHost},
    {20, "Zelo_GetMenuCode", "Zelo_GetMenuCode( Menu Name )",
     "Menu Name - mandatory. The main menu or context menu whose menu code is answered. Alternative menus "
     "cannot be read back." CR,
     1, 1, kConvertBoth},
    {21, "Zelo_FreezeMenu", "Zelo_FreezeMenu",
     NO_PARAMETER "Until Zelo_RefreshMenu, no menu bar is installed or exchanged." CR, 0, 0, kHost},
    {22, "Zelo_RefreshMenu", "Zelo_RefreshMenu",
     NO_PARAMETER "It ends Zelo_FreezeMenu and installs the menu bar that applies now." CR, 0, 0, kHost},
};

}  // namespace

// The table has no end mark, so a caller must stop at kTRFunctionCount. The rows are static and
// must not be freed.
const TRFunctionRow* TRFunctionTable() { return kRows; }

const TRFunctionRow* TRFindFunction(int16_t id)
{
    // The sign is tested before the cast, which would turn -1 into a huge size_t. An id equal to
    // kTRFunctionCount is already out of range and gives null.
    return id >= 0 && size_t(id) < kTRFunctionCount ? &kRows[id] : nullptr;
}

// Puts the prototype first, then an empty line and the help inside a C-style comment. A help text
// must therefore not contain the closing mark itself, and lineEnd must be a terminated string, not
// null.
std::string TRRegisteredPrototype(const TRFunctionRow& row, const char* lineEnd)
{
    const std::string text = std::string(row.prototype) + CR CR "/*" CR + row.help + "*/";
    std::string out;
    // Leaves room for line ends longer than the single character they replace: a text of 1600
    // characters reserves 1700. If that is too little, the string grows by itself.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\r')
            out += lineEnd;
        else
            out += c;
    }
    return out;
}
