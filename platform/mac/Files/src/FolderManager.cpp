// The special folders: where each type lives for the user, the local machine, the system and
// each volume, made on request.
#include <mac/Folders.h>

#include "Sandbox.h"

#include <string>

using namespace macfiles;

namespace {

// SystemDisk mixes two owners: Trash, Desktop, Documents, Preferences and Application Support come
// from the user's home, while Fonts and Applications come from the machine-wide folders.
enum class Domain { User, SystemDisk, Local, System, OtherVolume };

// Mac POSIX path of a folder type in a domain, relative to the volume's root for other
// volumes; empty when the domain has no such folder.
std::string FolderPath(Domain domain, OSType type, const std::string& home) {
    // These types are settled first because they are the ones another volume can have too; the
    // check after this switch turns away every other type for such a volume.
    switch (type) {
    case kTemporaryFolderType:
        return domain == Domain::OtherVolume ? "/.TemporaryItems" : "/private/var/tmp/TemporaryItems";
    case kVolumeRootFolderType: return "/";
    case kTrashFolderType:
        if (domain == Domain::OtherVolume) return "/.Trashes/501";
        // The Local and System domains have no Trash, and the empty string becomes fnfErr in
        // FSFindFolder.
        return domain == Domain::User || domain == Domain::SystemDisk ? home + "/.Trash" : "";
    default: break;
    }
    if (domain == Domain::OtherVolume) return "";
    switch (type) {
    case kSystemFolderType: return "/System";
    case kSharedUserDataFolderType: return "/Users/Shared";
    case kDesktopFolderType:
    case kDocumentsFolderType:
    case kCurrentUserFolderType:
        if (domain != Domain::User && domain != Domain::SystemDisk) return "";
        return type == kDesktopFolderType ? home + "/Desktop" : type == kDocumentsFolderType ? home + "/Documents" : home;
    default: break;
    }
    // With home /Users/user, Fonts becomes /Users/user/Library/Fonts for User,
    // /System/Library/Fonts for System, and /Library/Fonts for both Local and SystemDisk.
    std::string library = domain == Domain::User ? home + "/Library"
                          : domain == Domain::System ? "/System/Library"
                                                     : "/Library";
    switch (type) {
    case kDomainLibraryFolderType: return library;
    case kFontsFolderType: return library + "/Fonts";
    case kApplicationsFolderType: return domain == Domain::User ? home + "/Applications" : "/Applications";
    case kPreferencesFolderType:
        // SystemDisk leaves the shared /Library here and uses the user's own, unlike the Fonts
        // case above.
        return (domain == Domain::SystemDisk ? home + "/Library" : library) + "/Preferences";
    case kApplicationSupportFolderType:
        return (domain == Domain::SystemDisk ? home + "/Library" : library) + "/Application Support";
    default: return "";
    }
}

}  // namespace

// Turns the volume or domain number into a Domain, asks FolderPath for the Mac path, and places it
// below the volume's host folder.
extern "C" OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef) {
    if (OSErr injected = TakeInjectedError("FSFindFolder")) return injected;
    if (!foundRef) return paramErr;
    Sandbox& sandbox = Sandbox::Current();
    Domain domain;
    FSVolumeRefNum volume = Sandbox::kBootVolume;
    switch (vRefNum) {
    case kOnSystemDisk:
    case kOnAppropriateDisk: domain = Domain::SystemDisk; break;
    case kUserDomain: domain = Domain::User; break;
    case kLocalDomain: domain = Domain::Local; break;
    case kSystemDomain: domain = Domain::System; break;
    default:
        // Only volumes that already have a reference number are known here; any other number gives
        // nsvErr.
        if (!sandbox.VolumeName(vRefNum)) return nsvErr;
        volume = vRefNum;
        // The start-up volume given by its own number behaves like kOnSystemDisk, not like a
        // foreign volume.
        domain = vRefNum == Sandbox::kBootVolume ? Domain::SystemDisk : Domain::OtherVolume;
    }
    std::string relative = FolderPath(domain, folderType, "/Users/" + sandbox.User());
    if (relative.empty()) return fnfErr;
    fs::path host = sandbox.VolumeRoot(volume);
    // The leading slash has to go, since appending an absolute path to an fs::path replaces what
    // was there. "/" itself means the volume's root, so nothing is appended.
    if (relative != "/") host /= relative.substr(1);
    std::error_code ec;
    if (!fs::is_directory(host, ec)) {
        // Without createFolder a missing folder is an error and the disk is left untouched.
        if (!createFolder) return fnfErr;
        fs::create_directories(host, ec);
        if (ec) return ErrorFromErrno(ec.value());
    }
    return sandbox.MakeRef(host, foundRef);
}
