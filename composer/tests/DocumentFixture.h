// Documents with the application: its resources, settings of the test's own, a folder for files,
// and the menu code the tests save and open.
#pragma once

#include "FMRecentFilesList.h"
#include "FM_ComposerApp.h"
#include "FM_ComposerDocument.h"
#include "OutlineFixture.h"
#include "SettingsFixture.h"
#include "pp/LControl.h"
#include "pp/StDialogHandler.h"
#include "pp/UModalAlerts.h"
#include "pp/UNavServices.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Menu code in the writer's own form: what a save writes.
inline const std::string kBar = CR(
    "FM_MENUBAR ()\n{\n\tFM_MENU ( FM_MENU_FILE )\n\t{\n\t\tFM_MENUITEM ( FM_OPEN, CTRL + \"O\" )\n"
    "\t\tFM_MENUITEMSEPARATOR ()\n\t\tFM_MENU ( \"Reports\" )\n\t\t{\n"
    "\t\t\tFM_MENUSCRIPTITEM ( \"Monthly\", \"Report month\" )\n\t\t}\n\t}\n}\n");
inline const std::string kContext =
    CR("FM_CONTEXTMENU ( )\n{\n\tFM_MENUSCRIPTITEM ( \"A\", \"a\" )\n\tFM_MENU ( \"M\" )\n\t{\n"
       "\t\tFM_MENUITEM ( FM_PASTE )\n\t}\n}\n");
inline const std::string kPopup = CR("FM_POPUPMENU ( )\n{\n\tFM_MENUSCRIPTITEM ( \"Print\", \"Print it\" )\n}\n");
inline const std::string kEdited = CR("FM_MENUBAR ()\n{\n\tFM_MENU ( \"Edited\" )\n\t{\n\t\tFM_MENUITEM ( FM_COPY )\n\t}\n}\n");
inline const std::string kKept = CR("FM_MENUBAR ()\n{\n\tFM_MENU ( \"Kept\" )\n\t{\n\t}\n}\n");

// An application with its resources, settings of the test's own, and a folder for files. Every
// document still open at the end is closed without asking.
class Documents : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        mApp = std::make_unique<FM_ComposerApp>();
        mFolder = mConfig / "files";
        fs::create_directories(mFolder);
        FMRecentFilesList::Instance().DeleteAllItems();
    }
    void TearDown() override
    {
        mApp.reset();
        FMRecentFilesList::Instance().DeleteAllItems();
        UModalAlerts::ClearAlertsShown();
        UModalDialogs::ClearQueuedActions();
        UNavServices::QueueChoice(std::nullopt);
        (void)UNavServices::AskSaveFile({});  // drops a choice a test left queued
        SettingsFixture::TearDown();
    }

    static size_t DocumentCount() { return LDocument::GetDocumentList().size(); }
    static FM_ComposerDocument* Front()
    {
        return LDocument::GetDocumentList().empty() ? nullptr
                                                    : static_cast<FM_ComposerDocument*>(LDocument::GetDocumentList().back());
    }
    static std::string LastAlert()
    {
        const auto& shown = UModalAlerts::AlertsShown();
        return shown.empty() ? std::string() : shown.back().text;
    }
    FM_ComposerDocument* FromCode(const std::string& code)
    {
        std::string text = code;
        mApp->ObeyCommand(cmd_NewFromCode, &text);
        return Front();
    }
    // Saves through the save dialog, which answers the path.
    bool SaveAs(FM_ComposerDocument& document, const fs::path& path)
    {
        UNavServices::QueueChoice(path);
        return document.AskSaveAs();
    }
    void SwitchTab(FM_ComposerDocument& document, SInt32 tab)
    {
        static_cast<LControl*>(document.GetWindow()->FindPaneByID(1))->SetValue(tab);
    }

    std::unique_ptr<FM_ComposerApp> mApp;
    fs::path mFolder;
};

