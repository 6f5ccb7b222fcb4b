/*
 * Keeps one table from command id to handler for the whole program, filled and searched through
 * two free functions.
 */
#include "FM_DocumentCommands.h"

#include <map>

namespace {

std::map<CommandT, FM_DocumentCommand>& Commands()
{
    // Built on the first call, so registration also works during static initialisation.
    static std::map<CommandT, FM_DocumentCommand> commands;
    return commands;
}

}  // namespace

void FM_RegisterDocumentCommand(CommandT command, FM_DocumentCommand handler)
{
    Commands()[command] = std::move(handler);
}

const FM_DocumentCommand* FM_FindDocumentCommand(CommandT command)
{
    const auto it = Commands().find(command);
    return it != Commands().end() ? &it->second : nullptr;
}
