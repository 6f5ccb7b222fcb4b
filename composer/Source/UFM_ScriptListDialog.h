// The two choosers of the properties dialog: the scripts of the database in front of the running
// host, and a host command or a whole host menu from the host's standard menu bars.
#pragma once

#include "FM_ComposerTreeView.h"
#include "FM_ComposerTreeViewBase.h"
#include "UFM_DialogHandler.h"
#include "kstd/basic_buffer.h"
#include "pp/LBroadcaster.h"

#include <functional>
#include <string>

struct tag_opaque_mbuilder;

class UFM_ScriptListDialog : public UFM_DialogHandler {
public:
    // One script of the list.
    class FMScripListData {
    public:
        explicit FMScripListData(std::string name) : mName(std::move(name)) {}
        virtual ~FMScripListData() = default;
        virtual short GetIconId() const { return mIconId; }
        virtual const std::string& GetName() const { return mName; }

    private:
        std::string mName;
        short mIconId = 0;
    };

    // The list of scripts; a double click chooses as OK does.
    class ListBox : public FM_ComposerTreeViewBase<FMScripListData, LTextHierTable, 'FMLV'>, public LBroadcaster {
    public:
        using FM_ComposerTreeViewBase::FM_ComposerTreeViewBase;
        void DoubleClickCell(TableIndexT) override { BroadcastMessage(msg_OK); }
    };

    // Where the script names come from; the host link with the "FileMaker" setting when nobody
    // says (tests give their own).
    using ScriptSource = std::function<void(kstd::basic_buffer<char>& names)>;
    static void SetScriptSource(ScriptSource source);

    UFM_ScriptListDialog(ResIDT layoutID, LCommander* super);

    // The names of the front database's scripts; while there are none, the retry dialog asks
    // whether to try again.
    static long GetFMScripts(kstd::basic_buffer<char>& names, LCommander* super);
    // 900 with the chosen script's name, or 901 (also when no names could be had).
    static MessageT RunModalDialog(LCommander* super, std::string& scriptName);

    bool SetControlValues(const kstd::basic_buffer<char>& names);
    bool GetControlValues(std::string& name) const;
    // The row after which a name goes to keep the list sorted, ignoring case (0: first).
    TableIndexT GetItemInsertPosition(const std::string& name) const;

    void ListenToMessage(MessageT message, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

protected:
    MessageT RunLoop();
    void UpdateStatus();
    ListBox* GetList() const;
};

class UFM_MenuListDialog : public UFM_ScriptListDialog {
public:
    // The host's menus as a tree; a double click chooses as OK does.
    class MenuBox : public FM_ComposerTreeView {
    public:
        static constexpr ClassIDT class_ID = 'MNLT';
        using FM_ComposerTreeView::FM_ComposerTreeView;
        ClassIDT GetClassID() const override { return class_ID; }
        void DoubleClickCell(TableIndexT) override { BroadcastMessage(msg_OK); }
    };

    UFM_MenuListDialog(LCommander* super, bool menusOnly);

    // 900 with the chosen command or menu: its name in menu code, what the tree shows of it, and
    // for a whole menu its code; 901.
    static MessageT RunModalDialog(LCommander* super, bool menusOnly, std::string& name, std::string& display,
                                   std::string& menuCode, bool& isMenu);

    void SetControlValues();
    void UpdateModeList();
    void UpdateMenuTree();
    void RevealInList(const std::string& name);
    bool GetControlValues(std::string& name, std::string& display, std::string& menuCode, bool& isMenu);
    bool GetSelectedCellSyntax(std::string& menuCode);

    void ListenToMessage(MessageT message, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

private:
    MenuBox* GetTree() const;
    LPopupButton* VersionPopup() const;
    LPopupButton* ModePopup() const;
    bool AddRowToBuilder(TableIndexT row, tag_opaque_mbuilder* builder);

    bool mMenusOnly;
};

// Messages of the choosers.
enum : MessageT {
    msg_RefreshScripts = 'RFRS',
    msg_HostVersionChanged = 'FMVR',
    msg_HostModeChanged = 'FMMD',
};
