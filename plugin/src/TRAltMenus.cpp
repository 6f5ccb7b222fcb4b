/*
 * Keeps the alternative menu bars and contextual menus of each mode in a preferences file and
 * rebuilds them from it. Every entry is a pair, the menu's code and its name, under keys made of a
 * host prefix, a mode word and the kind of menu. The prefix comes from the running host's version
 * and type; without a prefix or a mode word there are no keys, so saving does nothing and loading
 * answers false. TRRestoreAltMenus reads the stored pairs and hands them to the menu manager.
 */
#include "TRAltMenus.h"

#include <exception>
#include <memory>

#include "TRParsing.h"
#include "TRPluginPlatform.h"
#include "TRXMenuMgr.h"
#include "corvid/Log.h"
#include "corvid/Preferences.h"
#include "fmx/FMX.h"
#include "fmx/Plugin.h"

const char kTRPreferencesFileName[] = "com.kestro.trellium.xml";

namespace {

const char kEmptyPreferences[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n"
    "<kestro:preferences>\n</kestro:preferences>";

kstd::const_string Text(const std::string& s) { return kstd::const_string(s.data(), s.size()); }

// Null means that nothing is kept for the mode. The words are part of the stored keys, so changing
// one would leave menus saved earlier unreachable.
const char* ModeWord(int32_t mode)
{
    switch (mode) {
    case kTRModeBrowse:
        return "Browse";
    case kTRModeFind:
        return "Find";
    case kTRModePreview:
        return "Preview";
    case kTRModeAny:
        return "Any";
    default:
        return nullptr;
    }
}

bool Keys(int32_t mode, const char* kind, std::string& codeKey, std::string& nameKey)
{
    std::string prefix;
    const char* word = ModeWord(mode);
    if (!word || !TRGetHostPrefsPrefix(prefix))
        return false;
    // With prefix FM70Pro, mode Browse and kind AltMenu the keys are FM70ProBrowseAltMenu and
    // FM70ProBrowseAltMenuName.
    codeKey = prefix + word + kind;
    nameKey = codeKey + "Name";
    return true;
}

// The keys function decides between bar and contextual menu. A mode or host without keys returns
// before the file is opened, with nothing logged.
void Save(bool (*keys)(int32_t, std::string&, std::string&), const std::string& code, const std::string& name,
          int32_t mode)
{
    std::string codeKey, nameKey;
    if (!keys(mode, codeKey, nameKey))
        return;
    // The script is not told: a failed save is written in the log instead.
    try {
        __Corvid__::Preferences prefs(kTRPreferencesFileName, kstd::const_string(kEmptyPreferences));
        // Both texts are set before the one Save, since Load refuses a code without its name.
        prefs.Root()->SetText(Text(codeKey), Text(code), false);
        prefs.Root()->SetText(Text(nameKey), Text(name), false);
        prefs.Save();
    } catch (const std::exception& e) {
        __Corvid__::LogPrintf("The menu kept as %s was not saved: %s", codeKey.c_str(), e.what());
    } catch (...) {
        __Corvid__::LogPrintf("The menu kept as %s was not saved", codeKey.c_str());
    }
}

using Preferences = __Corvid__::Preferences;

// May throw; each caller catches, so a file that cannot be opened does not reach the host as an
// exception.
std::unique_ptr<Preferences> OpenPreferences()
{
    return std::make_unique<Preferences>(kTRPreferencesFileName, kstd::const_string(kEmptyPreferences));
}

// Reads the texts of a mode from open preferences; reading changes nothing in the file.
bool Load(const Preferences& prefs, bool (*keys)(int32_t, std::string&, std::string&), int32_t mode,
          std::string& code, std::string& name)
{
    std::string codeKey, nameKey;
    if (!keys(mode, codeKey, nameKey))
        return false;
    // Held apart until both are found, so code and name keep their old values when either is
    // absent.
    kstd::const_string storedCode, storedName;
    if (!prefs.Root()->GetText(Text(codeKey), storedCode) || !prefs.Root()->GetText(Text(nameKey), storedName))
        return false;
    code.assign(storedCode.data(), storedCode.size());
    name.assign(storedName.data(), storedName.size());
    return true;
}

bool Load(bool (*keys)(int32_t, std::string&, std::string&), int32_t mode, std::string& code, std::string& name)
{
    // Asked for here only to avoid opening the file for a mode without keys; the inner Load works
    // the keys out again.
    std::string codeKey, nameKey;
    if (!keys(mode, codeKey, nameKey))
        return false;
    try {
        return Load(*OpenPreferences(), keys, mode, code, name);
    } catch (...) {
        // A file that cannot be read counts as one with nothing stored.
        return false;
    }
}

}  // namespace

// Works from its arguments alone and leaves prefix untouched when it answers false. Version 16
// with kind 1 gives FM55Pro; version 50 with kind 2 and process Shop gives FM70RunShop.
bool TRFormHostPrefsPrefix(int16_t version, int32_t kind, const std::string& processName, std::string& prefix)
{
    const char* generation = nullptr;
    switch (version) {
    case 14:
        generation = "FM50";
        break;
    case 15:
    case 16:
        generation = "FM55";
        break;
    case 17:
        generation = "FM60";
        break;
    case 50:
        generation = "FM70";
        break;
    default:
        return false;
    }
    switch (kind) {
    case 1:
        prefix = std::string(generation) + "Pro";
        return true;
    case 0:
        prefix = std::string(generation) + "Dev";
        return true;
    case 2:
        // The process name is what separates the keys of one kind 2 application from another's;
        // without it they would all share one prefix.
        if (processName.empty())
            return false;
        prefix = std::string(generation) + "Run" + processName;
        return true;
    default:
        return false;
    }
}

bool TRGetHostPrefsPrefix(std::string& prefix)
{
    // Only a success is kept, and it lasts as long as the process. After a failure the string is
    // still empty, so a call made before the plug-in exists does no harm to a later one.
    static std::string kept;
    if (!kept.empty()) {
        prefix = kept;
        return true;
    }
    try {
        if (!fmx::Plugin::Exists())
            return false;
        const int16_t version = fmx::Plugin::GetHostExtnVersion();
        const int32_t kind = fmx::Plugin::GetHostAppType();
        std::string process;
        // The executable's name matters to kind 2 alone, so failing to get it cannot turn
        // persistence off for the other kinds.
        if (kind == 2 && !GetHostExecutableName(process))
            return false;
        if (!TRFormHostPrefsPrefix(version, kind, process, kept))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    prefix = kept;
    return true;
}

bool TRGetAltMenuKeys(int32_t mode, std::string& codeKey, std::string& nameKey)
{
    return Keys(mode, "AltMenu", codeKey, nameKey);
}

bool TRGetAltContextMenuKeys(int32_t mode, std::string& codeKey, std::string& nameKey)
{
    return Keys(mode, "AltContextualMenu", codeKey, nameKey);
}

void TRSaveAltMenu(const std::string& code, const std::string& name, int32_t mode)
{
    Save(TRGetAltMenuKeys, code, name, mode);
}

void TRSaveAltContextMenu(const std::string& code, const std::string& name, int32_t mode)
{
    Save(TRGetAltContextMenuKeys, code, name, mode);
}

bool TRLoadAltMenu(int32_t mode, std::string& code, std::string& name)
{
    return Load(TRGetAltMenuKeys, mode, code, name);
}

bool TRLoadAltContextMenu(int32_t mode, std::string& code, std::string& name)
{
    return Load(TRGetAltContextMenuKeys, mode, code, name);
}

// Rebuilds all stored bars first, then the contextual menus. A mode with nothing stored is skipped
// and the remaining ones still follow.
void TRRestoreAltMenus(TRXMenuMgr& manager)
{
    static const int32_t kModes[] = {kTRModeBrowse, kTRModeFind, kTRModePreview, kTRModeAny};
    std::string prefix;
    if (!TRGetHostPrefsPrefix(prefix))
        return;  // persistence is off: the file is not even opened
    // Every stored mode comes from one reading of the file.
    std::unique_ptr<const Preferences> prefs;
    // Without a readable file there is nothing to restore, so the function ends quietly.
    try {
        prefs = OpenPreferences();
    } catch (...) {
        return;
    }
    // The build calls need somewhere to put a result; it is shared by all of them and not looked
    // at here.
    fmx::DataAutoPtr scratch;
    std::string code, name;
    for (int32_t mode : kModes)
        if (Load(*prefs, TRGetAltMenuKeys, mode, code, name))
            manager.BuildAltMenu(code, name, mode, *scratch);
    for (int32_t mode : kModes)
        if (Load(*prefs, TRGetAltContextMenuKeys, mode, code, name))
            manager.BuildAltContextMenu(code, name, mode, *scratch);
}
