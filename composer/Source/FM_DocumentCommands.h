// The document commands that live beside the document (editing the outline, checking and copying
// its code, the preview): each registers its status rule and its action under its command id, and
// the document routes its menu items, buttons and outline messages to them.
#pragma once

#include "pp/PP_Types.h"

#include <functional>
#include <string>

class FM_ComposerDocument;

struct FM_DocumentCommand {
    // Whether the command is enabled for the document now (its menu item and button alike).
    std::function<bool(FM_ComposerDocument& document)> isEnabled;
    // Carries the command out; answers whether the document changed, which marks it modified.
    std::function<bool(FM_ComposerDocument& document)> run;
    // A title for its menu item and button, or empty to keep theirs.
    std::function<std::string(FM_ComposerDocument& document)> name;
};

// A later registration of the same command takes the place of the earlier.
void FM_RegisterDocumentCommand(CommandT command, FM_DocumentCommand handler);
// The registered command; null when nobody registered it (it is then disabled).
const FM_DocumentCommand* FM_FindDocumentCommand(CommandT command);
