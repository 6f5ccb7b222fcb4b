// The application: the root of the commander chain. It carries out the application's own
// commands (about, preferences, quit and, for document applications, new and open), keeps the
// menu bar, and runs the event loop that the toolkit binding supplies.
#pragma once

#include "pp/LCommander.h"
#include "pp/LMenuBar.h"

#include <filesystem>
#include <functional>
#include <vector>

class LWindow;

class LApplication : public LCommander {
public:
    LApplication();
    ~LApplication() override;

    // The running application; null when there is none.
    static LApplication* GetApplication() { return sApplication; }

    // The toolkit binding's event loop and the way to end it.
    static void SetEventLoop(std::function<int()> run, std::function<void(int exitCode)> quit);

    // Runs the event loop until the application quits; answers the exit code.
    virtual int Run();
    // Closes every document (each may ask to save) and ends the event loop; false when a
    // document stayed open.
    virtual bool AttemptQuit();

    // The application was opened without documents.
    virtual void StartUp() {}
    virtual void ShowAboutBox() {}
    virtual void DoPreferences() {}
    // Builds the menu bar from its resource.
    virtual void MakeMenuBar();
    LMenuBar& GetMenuBar() { return mMenuBar; }
    // Before menus are shown: brings every item's state in step with the commands.
    virtual void UpdateMenus();

    // The system's Window menu: Minimize, Zoom, Bring All to Front, then one item per regular
    // window by title, the front one checked. Its window items are rebuilt with every
    // UpdateMenus, so they follow windows opening, closing and being retitled.
    static constexpr ResIDT kWindowMenuID = 0x7F00;
    enum WindowMenuItem : size_t { kMinimizeItem = 1, kZoomItem = 2, kBringAllItem = 4, kFirstWindowItem = 6 };
    // Adds the Window menu at the end of the menu bar, before the Help menu when there is one.
    void AddWindowMenu();

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

protected:
    LMenuBar mMenuBar;

private:
    void RebuildWindowMenu();
    LWindow* WindowOfItem(size_t item) const;
    bool ObeyWindowMenu(size_t item);
    void FindWindowMenuStatus(size_t item, SCommandStatus& status) const;

    // The windows the Window menu lists, in the order they first appeared there.
    std::vector<LWindow*> mMenuWindows;
    static inline LApplication* sApplication = nullptr;
};

class LDocApplication : public LApplication {
public:
    virtual void MakeNewDocument() {}
    // Asks for documents to open and opens them.
    virtual void ChooseDocument() {}
    virtual void OpenDocument(const std::filesystem::path& file) {}
    virtual void PrintDocument(const std::filesystem::path& file) {}

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;
};
