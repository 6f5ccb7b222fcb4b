// The Assistant: a window of panels that leads a new user to a first document, started from
// the host's standard menus, a database open in the host, a user template, an existing
// document or an empty document of a chosen kind.
#pragma once

#include "FM_ComposerTreeViewBase.h"
#include "pp/LBroadcaster.h"
#include "pp/LDocument.h"
#include "pp/LListener.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class LMultiPanelView;
class LRadioGroupView;
class LTextHierTable;

class FM_Wizard : public LSingleDoc, public LListener {
public:
    // One name of a list.
    class FMStringListData {
    public:
        explicit FMStringListData(std::string name) : mName(std::move(name)) {}
        virtual ~FMStringListData() = default;
        virtual short GetIconId() const { return 0; }
        virtual const std::string& GetName() const { return mName; }

    private:
        std::string mName;
    };

    // A list of names; a double click continues.
    class ListBox : public FM_ComposerTreeViewBase<FMStringListData, LTextHierTable, 'WZLV'>, public LBroadcaster {
    public:
        using FM_ComposerTreeViewBase::FM_ComposerTreeViewBase;
        // A click tells the listeners first ('LCLK'), so that they know the list was chosen.
        void ClickSelf(const SMouseDown& click) override;
        void DoubleClickCell(TableIndexT) override;
    };

    // What the Assistant asks of the running host and of the system; the host link and the
    // system's launcher for every member nobody sets (tests give their own). Each answers 0 for
    // success.
    struct HostLink {
        // The names of the open databases, each followed by a line feed; nothing when no host
        // of that kind answered.
        std::function<std::optional<std::string>(long hostVersion)> getDatabases;
        std::function<long(long hostVersion, const std::string& windowName)> makeDatabaseActive;
        std::function<long(long hostVersion)> activateHost;
        std::function<long(long hostVersion, const std::filesystem::path& file)> openDatabase;
        // Opens the file with its own application (systems before 10.0).
        std::function<long(const std::filesystem::path& file)> openWithApplication;
        // Finds and launches the application of the file, then the host generation that runs:
        // 1 (7 or later) or 2 (5 or 6); 0 when none could be launched or found.
        std::function<long(const std::filesystem::path& file)> launchHostFor;
    };
    static void SetHostLink(HostLink link);

    // Creates the Assistant when none exists and brings its window to the front.
    static void RunWizard(LCommander* super);
    // The Assistant while it lives; null.
    static FM_Wizard* GetSharedWizard() { return sSharedWizard; }

    explicit FM_Wizard(LCommander* super);
    ~FM_Wizard() override;

    void ListenToMessage(MessageT message, void* ioParam) override;
    void HandleContinueButton();
    void HandleGoBackButton();
    bool SwitchingToPanel(unsigned short panel);
    void SwitchedToPanel(unsigned short panel);
    // The host's name of a database's window: with the "FileMaker" setting 1 (7 or later) a
    // name ending in the file extension of those hosts, ".fp7" or ".fmp12", loses it.
    static void GetFMWindowName(std::string& name);

    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

    // Pane access: in the window, or in the current panel.
    LPane* GetDialogPane(PaneIDT id) const;
    LPane* GetPanelPane(PaneIDT id) const;
    LMultiPanelView* GetDialogMultiPanelView() const;
    LRadioGroupView* GetDialogRadioGroupView() const;
    ListBox* GetDialogListBox() const;

    unsigned short GetCurrentPanel() const;

private:
    enum class Finish { kDone, kStay };

    void SwitchPanel(unsigned short panel, bool linkControls);
    void UpdateButtons();
    bool CanGoBack() const;
    bool CanContinue() const;
    bool ContinueFromDatabasePanel();
    bool ActivateDatabase(const std::string& fileName);
    bool OpenDatabaseFile(const std::filesystem::path& file);
    bool ReadTemplate(const std::string& name, bool addExtension);
    void ChooseFile(ResIDT typeListID, bool makeFieldTarget);
    std::string PathFieldText() const;
    bool PathFieldIsTarget() const;
    Finish FinishWizard();
    void Skip();

    unsigned short mPreviousPanel = 0;
    std::string mPathAtListClick;  // the path field's text when the list was last clicked
    std::string mMenuCode;
    std::filesystem::path mFile;
    long mResultKind = 4;

    static inline FM_Wizard* sSharedWizard = nullptr;
};

// Messages of the Assistant.
enum : MessageT {
    msg_WizardContinue = 'cont',
    msg_WizardGoBack = 'gobk',
    msg_WizardChooseDocument = 'OPEN',
    msg_WizardChooseDatabase = 'OPFM',
    msg_WizardListClicked = 'LCLK',
};

inline constexpr ResIDT kWizardWindowID = 300;
