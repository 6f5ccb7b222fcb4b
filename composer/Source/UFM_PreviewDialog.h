// Previews of a document's menu code as real menus: a menu bar installed as the menu bar while
// the preview dialog runs, or a context or pop-up menu shown at a point.
#pragma once

#include "FM_OutlineCode.h"
#include "UFM_DialogHandler.h"

#include <mac/Menus.h>

#include <functional>
#include <string>

// Holds the user while a preview bar is the menu bar: every command is enabled and does nothing,
// so the bar can be browsed and its items chosen without effect.
class UFM_PreviewDialog : public UFM_DialogHandler {
public:
    explicit UFM_PreviewDialog(LCommander* super);
    static MessageT RunModalDialog(LCommander* super);

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;
};

class FM_Preview {
public:
    // Runs while the preview bar is installed; the preview dialog unless a caller says otherwise.
    using Holder = std::function<MessageT(LCommander* super)>;
    static void SetHolder(Holder holder);
    // Shows a context or pop-up menu at a point; the system's pop-up menu unless a caller says
    // otherwise. A chosen item does nothing.
    using MenuPresenter = std::function<void(MenuRef menu, Point where)>;
    static void SetMenuPresenter(MenuPresenter presenter);

    // Shows the code (plain form) of a document kind: a bar as the menu bar while the holder runs,
    // a context or pop-up menu at `where` (screen coordinates). Code that does not read is
    // reported with its line; the application's own bar and Help menu are always given back.
    static void Show(FM_DocumentKind kind, const std::string& code, Point where, LCommander* super);

private:
    static void ShowMenuBar(MenuRef preview, LCommander* super);
};
