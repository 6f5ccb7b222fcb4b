/*
 * Decides which files the open dialog offers. A type list keeps file types and name extensions in
 * two parallel lists, and the chooser's filter goes through them by index, taking a file when its
 * type or its extension matches. AskOpenFile hands that filter and the list's pattern text to the
 * system dialog.
 */
#include "FM_FileChooser.h"

#include "pp/UJson.h"
#include "pp/UNavServices.h"
#include "pp/UResources.h"

#include <algorithm>
#include <cctype>

FM_FileTypeList::FM_FileTypeList(ResIDT typeListID, bool popupFilter) : mPopupFilter(popupFilter)
{
    const auto list = GetJsonResource(ResType_FileTypes, typeListID);
    // A missing resource leaves both lists empty, and the filter then offers folders alone.
    if (!list)
        return;
    mName = (*list)["name"].AsString();
    for (const JsonValue& entry : (*list)["types"].Items()) {
        mTypes.push_back(OSType(FourCharCodeOf(entry["type"].AsString())));
        mExtensions.push_back(entry["extension"].AsString());
    }
}

FM_FileTypeList::FM_FileTypeList(std::vector<OSType> types, std::vector<std::string> extensions, bool popupFilter)
    : mTypes(std::move(types)), mExtensions(std::move(extensions)), mPopupFilter(popupFilter)
{
    // The filter reads the extension at the index of a type, so the lists must be equally long.
    // Types without an extension get an empty one, which HasExtension takes as matching every
    // name.
    mExtensions.resize(mTypes.size());
}

long FM_FileTypeList::GetTypeIndex(OSType fileType) const
{
    const auto it = std::find(mTypes.begin(), mTypes.end(), fileType);
    return it == mTypes.end() ? -1 : long(it - mTypes.begin());
}

std::string FM_FileTypeList::FilterName() const
{
    std::string patterns;
    for (const std::string& extension : mExtensions)
        if (!extension.empty())
            patterns += (patterns.empty() ? "*." : " *.") + extension;
    const std::string name = mName.empty() ? "Documents" : mName;
    return patterns.empty() ? name + " (*)" : name + " (" + patterns + ")";
}

bool FM_FileChooser::HasExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return true;
    // The size test also guards the index: "a" against "trmb" stops here, while ".trmb" looks at
    // index 5 - 4 - 1 = 0 and finds the dot.
    if (name.size() <= extension.size() || name[name.size() - extension.size() - 1] != '.')
        return false;
    return std::equal(extension.begin(), extension.end(), name.end() - std::ptrdiff_t(extension.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

bool FM_FileChooser::NavObjectFilterProc(const std::string& name, OSType fileType, bool isFolder) const
{
    if (isFolder || mTypes == nullptr)
        return true;
    if (mTypes->FiltersByPopup()) {
        // ChooseTypeInPopup gives -1 for a type outside the list, and then no file is offered.
        if (mPopupIndex < 0 || size_t(mPopupIndex) >= mTypes->Count())
            return false;
        return (fileType != 0 && mTypes->Types()[size_t(mPopupIndex)] == fileType) ||
               HasExtension(name, mTypes->Extensions()[size_t(mPopupIndex)]);
    }
    for (size_t i = 0; i < mTypes->Count(); ++i)
        if ((fileType != 0 && mTypes->Types()[i] == fileType) || HasExtension(name, mTypes->Extensions()[i]))
            return true;
    return false;
}

std::optional<std::filesystem::path> FM_FileChooser::AskOpenFile(const std::filesystem::path& startFolder)
{
    // Each run starts again at the first type of the list.
    mPopupIndex = 0;
    UNavServices::SOpenRequest request;
    request.startFolder = startFolder;
    if (mTypes != nullptr)
        request.typeName = mTypes->FilterName();
    // Files here carry no type of their own: the extension stands for it.
    request.filter = [this](const std::filesystem::path& file) {
        // With an error code, is_directory does not throw; an entry it can not examine is filtered
        // as a file.
        std::error_code error;
        return NavObjectFilterProc(file.filename().string(), 0, std::filesystem::is_directory(file, error));
    };
    return UNavServices::AskChooseOneFile(request);
}
