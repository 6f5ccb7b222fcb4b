// The composer's open dialog: file types with their name extensions, and the filter that decides
// which files the dialog offers.
#pragma once

#include "pp/PP_Types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class FM_FileTypeList {
public:
    // The list of an open-dialog type-list resource; empty when it is missing.
    FM_FileTypeList(ResIDT typeListID, bool popupFilter = false);
    FM_FileTypeList(std::vector<OSType> types, std::vector<std::string> extensions, bool popupFilter);

    size_t Count() const { return mTypes.size(); }
    // Index of the type in the list; -1 when it is not in it.
    long GetTypeIndex(OSType fileType) const;
    const std::vector<std::string>& Extensions() const { return mExtensions; }
    const std::vector<OSType>& Types() const { return mTypes; }
    bool FiltersByPopup() const { return mPopupFilter; }
    // The list's name with its patterns, for the open dialog's type box: "Menu documents (*.trmb *.trmn)".
    std::string FilterName() const;

private:
    std::string mName;
    std::vector<OSType> mTypes;
    std::vector<std::string> mExtensions;  // without the dot, one per type
    bool mPopupFilter = false;
};

class FM_FileChooser {
public:
    explicit FM_FileChooser(const FM_FileTypeList* types) : mTypes(types) {}

    // Runs the open dialog; the chosen file, or nothing when cancelled.
    std::optional<std::filesystem::path> AskOpenFile(const std::filesystem::path& startFolder = {});

    // The type chosen in the dialog's type pop-up, as an index into the list (-1: none of it).
    void ChooseTypeInPopup(OSType fileType) { mPopupIndex = mTypes != nullptr ? mTypes->GetTypeIndex(fileType) : -1; }
    // Whether the dialog offers an item: folders always; files by type or extension.
    bool NavObjectFilterProc(const std::string& name, OSType fileType, bool isFolder) const;

    // An empty extension always matches; otherwise the name must end in "." and the extension,
    // compared without regard to case (a name that is only the dot and the extension matches).
    static bool HasExtension(const std::string& name, const std::string& extension);

private:
    const FM_FileTypeList* mTypes;
    long mPopupIndex = 0;
};
