/*
 * Answers volume and application queries straight from the current sandbox, with no database kept
 * between calls. Volumes are listed in a fixed order so that callers can step through them by
 * index. PBDTGetPath hands out the volume's own number as the desktop reference, and
 * PBDTGetAPPLSync takes that number back and scans the volume anew on each call.
 */
#include <mac/DesktopManager.h>

#include "Attributes.h"
#include "Sandbox.h"

#include <algorithm>
#include <cstring>

using namespace macfiles;

namespace {

std::vector<std::string> SortedVolumes() {
    Sandbox& sandbox = Sandbox::Current();
    std::vector<std::string> names = sandbox.VolumeNames();
    std::sort(names.begin(), names.end());
    auto boot = std::find(names.begin(), names.end(), sandbox.BootName());
    // Moves the start-up volume to the front and keeps the rest sorted: Archive, Macintosh HD, Zip
    // becomes Macintosh HD, Archive, Zip.
    if (boot != names.end()) std::rotate(names.begin(), boot, boot + 1);
    return names;
}

// Application files of the volume with the creator, in path order.
std::vector<fs::path> Applications(FSVolumeRefNum volume, OSType creator) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Sandbox::Current().VolumeRoot(volume), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        FileInfo info;
        auto bytes = FinderInfo(it->path());
        // The 16 stored bytes are the FileInfo as it lies in memory; copying them avoids reading
        // through a misaligned pointer.
        std::memcpy(&info, bytes.data(), sizeof info);
        if (info.fileType == 'APPL' && info.fileCreator == creator) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

extern "C" {

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      UInt32 whichInfo, void* info, HFSUniStr255* volumeName, FSRef* rootDirectory) {
    Sandbox& sandbox = Sandbox::Current();
    std::optional<std::string> name;
    // The index counts from 1, and 0 means look up by volume number. An index past the last volume
    // gives nsvErr, which ends a caller's loop.
    if (volumeIndex > 0) {
        auto names = SortedVolumes();
        if (volumeIndex > names.size()) return nsvErr;
        name = names[volumeIndex - 1];
    } else {
        name = sandbox.VolumeName(volume);
    }
    auto number = name ? sandbox.VolumeNamed(*name) : std::nullopt;
    if (!number) return nsvErr;
    if (actualVolume) *actualVolume = *number;
    if (volumeName) {
        std::u16string text = HfsNameFromHost(*name);
        volumeName->length = UInt16(std::min<size_t>(text.size(), 255));
        std::memcpy(volumeName->unicode, text.data(), volumeName->length * sizeof(UniChar));
    }
    if (rootDirectory) return sandbox.MakeRef(sandbox.VolumeRoot(*number), rootDirectory);
    return noErr;
}

OSErr PBDTGetPath(DTPBPtr paramBlock) {
    if (!paramBlock) return paramErr;
    Sandbox& sandbox = Sandbox::Current();
    paramBlock->ioResult = sandbox.VolumeName(paramBlock->ioVRefNum) ? OSErr(noErr) : OSErr(nsvErr);
    paramBlock->ioDTRefNum = paramBlock->ioVRefNum;
    return paramBlock->ioResult;
}

OSErr PBDTGetAPPLSync(DTPBPtr paramBlock) {
    if (!paramBlock) return paramErr;
    Sandbox& sandbox = Sandbox::Current();
    if (!sandbox.VolumeName(paramBlock->ioDTRefNum)) return paramBlock->ioResult = nsvErr;
    auto found = Applications(paramBlock->ioDTRefNum, paramBlock->ioFileCreator);
    // Unlike volumeIndex above, this index counts from 0: with two matches, 0 and 1 succeed and 2
    // gives afpItemNotFound. The sign is tested before the cast, which would turn a negative index
    // into a huge one.
    if (paramBlock->ioIndex < 0 || size_t(paramBlock->ioIndex) >= found.size())
        return paramBlock->ioResult = afpItemNotFound;
    const fs::path& application = found[size_t(paramBlock->ioIndex)];
    paramBlock->ioAPPLParID = SInt32(sandbox.NodeId(application.parent_path()));
    if (paramBlock->ioNamePtr) {
        std::string name = application.filename().string();
        // A slash in a Mac name is stored as a colon on the host, so it is turned back here.
        for (char& c : name)
            if (c == ':') c = '/';
        // A Pascal string has one length byte, so the caller's buffer may need up to 256 bytes.
        size_t length = std::min<size_t>(name.size(), 255);
        paramBlock->ioNamePtr[0] = UInt8(length);
        std::memcpy(paramBlock->ioNamePtr + 1, name.data(), length);
    }
    return paramBlock->ioResult = noErr;
}

}  // extern "C"
