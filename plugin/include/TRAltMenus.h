// Alternative menus kept across host sessions: a script that builds one with the persistency
// "Save" stores its code and name in the plug-in's preferences, under keys that carry the host's
// version and edition, and the next session builds it again at its first idle call.
#pragma once

#include <cstdint>
#include <string>

// The key prefix of a host: interface version 14 "FM50", 15 and 16 "FM55", 17 "FM60", 50 "FM70",
// followed by the kind: 1 "Pro", 0 "Dev", 2 "Run" and the application's process name. False
// (persistence off) for any other version or kind, or a runtime without a process name.
bool TRFormHostPrefsPrefix(int16_t version, int32_t kind, const std::string& processName, std::string& prefix);
// The running host's prefix, formed once and kept.
bool TRGetHostPrefsPrefix(std::string& prefix);

// The code and name keys of a mode (1 Browse, 2 Find, 4 Preview, 5 any); false without a prefix
// or for a mode without keys (Layout has none).
bool TRGetAltMenuKeys(int32_t mode, std::string& codeKey, std::string& nameKey);
bool TRGetAltContextMenuKeys(int32_t mode, std::string& codeKey, std::string& nameKey);

// Stores both texts (empty texts clear the mode); failures are swallowed.
void TRSaveAltMenu(const std::string& code, const std::string& name, int32_t mode);
void TRSaveAltContextMenu(const std::string& code, const std::string& name, int32_t mode);
// The stored texts of a mode; false when either is missing or the preferences cannot be read.
bool TRLoadAltMenu(int32_t mode, std::string& code, std::string& name);
bool TRLoadAltContextMenu(int32_t mode, std::string& code, std::string& name);

// Builds the alternative menus of every mode that has stored texts, bars before context menus;
// a stored text that does not read (an emptied mode) builds nothing.
class TRXMenuMgr;
void TRRestoreAltMenus(TRXMenuMgr& manager);

// The plug-in's preferences file, in its folder of the user's Preferences folder.
extern const char kTRPreferencesFileName[];
