// Loomwright's application object: new documents of each kind, documents from files, from menu
// code and from templates, the recent documents menu, preferences, the about box and Help.
#pragma once

#include "pp/LApplication.h"
#include "pp/LWindow.h"

#include <filesystem>
#include <memory>
#include <string>

class FM_ComposerDocument;

// Application commands.
enum : CommandT {
    cmd_NewMenuBar = 'NWMB',
    cmd_NewContextMenu = 'NWMN',
    cmd_NewPopupMenu = 'NWPP',
    cmd_NewFromCode = 'NWCD',  // parameter: std::string* with the code
    cmd_NewFromFile = 'NWFL',  // parameter: std::filesystem::path* of the file
    cmd_NewFromTemplate = 'NWTP',
    cmd_SelectDocType = 'SELT',
    cmd_ClearRecent = 'CLRI',
    cmd_RecentItems = 'RCIT',
};

enum : ResIDT { kHelpMenuID = 133, kRecentMenuID = 202, kAboutBoxID = 1010 };

class FM_ComposerApp : public LDocApplication {
public:
    // Registers the pane classes and resources and builds the menu bar.
    FM_ComposerApp();
    ~FM_ComposerApp() override;

    // The event loop; the recent documents are stored when it ends.
    int Run() override;
    void StartUp() override;
    // Opened again while running: with no window open, the document-kind dialog.
    void DoReopenApp();

    void MakeNewDocument() override;
    virtual void MakeNewContextMenuDocument();
    virtual void MakeNewPopupMenuDocument();
    // The first kind that reads the code becomes a new document; null when none does.
    FM_ComposerDocument* MakeNewDocumentFromCode(const std::string& code);
    void OpenDocument(const std::filesystem::path& file) override;
    void PrintDocument(const std::filesystem::path& file) override;
    void ChooseDocument() override;
    virtual void ChooseTemplate();
    virtual void OpenTemplate(const std::filesystem::path& file);
    virtual void RunWizard();
    virtual void OpenManual();
    virtual void OpenWebPage();

    void ShowAboutBox() override;
    void DoPreferences() override;
    void MakeMenuBar() override;
    void UpdateMenus() override;

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

    // The open document of that file; null.
    static FM_ComposerDocument* FindDocumentOfFile(const std::filesystem::path& file);

private:
    void RebuildRecentMenu();
    void SelectDocumentType();
    void HelpItem(size_t item);

    std::unique_ptr<LWindow> mAboutBox;
    std::unique_ptr<LWindow> mPreferences;
};
