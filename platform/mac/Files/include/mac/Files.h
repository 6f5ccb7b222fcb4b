// File Manager: references to files and folders, catalog information, creation, deletion,
// renaming, moving and fork access. Items live in the sandbox of mac/testing/Files.h; each
// top-level folder of the sandbox is one volume, the first one the start-up volume.
#pragma once

#include <mac/MacTypes.h>

typedef SInt16 FSVolumeRefNum;
typedef SInt32 FSIORefNum;
typedef UInt32 FSCatalogInfoBitmap;
typedef UInt32 TextEncoding;
typedef UInt16 FSPathMakeRefOptions;
typedef UInt32 FSIteratorFlags;
typedef struct OpaqueFSIterator* FSIterator;

enum : TextEncoding { kTextEncodingUnknown = 0xFFFF };

// Opaque reference to an existing file or folder; it keeps referring to the item across renames
// and moves.
struct FSRef {
    UInt8 hidden[80];
};
typedef FSRef* FSRefPtr;

// Classic file specification: volume, parent folder id and a Pascal name (UTF-8 bytes here).
// An empty name designates the folder parID itself.
struct FSSpec {
    FSVolumeRefNum vRefNum;
    SInt32 parID;
    Str63 name;
};
typedef FSSpec* FSSpecPtr;

struct HFSUniStr255 {
    UInt16 length;
    UniChar unicode[255];
};

struct UTCDateTime {
    UInt16 highSeconds;
    UInt32 lowSeconds;
    UInt16 fraction;
};

// The first 16 bytes of Finder information of a file.
struct FileInfo {
    OSType fileType;
    OSType fileCreator;
    UInt16 finderFlags;
    Point location;
    UInt16 reservedField;
};

struct FSCatalogInfo {
    UInt16 nodeFlags;            // kFSNodeLockedMask, kFSNodeIsDirectoryMask
    FSVolumeRefNum volume;       // volume that holds the item
    UInt32 parentDirID;          // id of the enclosing folder (1 for a volume's root)
    UInt32 nodeID;               // id of the item (2 for a volume's root)
    UTCDateTime contentModDate;  // last change of the data
    UInt8 finderInfo[16];        // FileInfo for files
    UInt64 dataLogicalSize;
    UInt64 dataPhysicalSize;
    UInt64 rsrcLogicalSize;
    UInt64 rsrcPhysicalSize;
    UInt32 valence;              // number of items in a folder
    TextEncoding textEncodingHint;
};

enum : FSCatalogInfoBitmap {
    kFSCatInfoNone = 0,
    kFSCatInfoTextEncoding = 0x0001,
    kFSCatInfoNodeFlags = 0x0002,
    kFSCatInfoVolume = 0x0004,
    kFSCatInfoParentDirID = 0x0008,
    kFSCatInfoNodeID = 0x0010,
    kFSCatInfoContentMod = 0x0040,
    kFSCatInfoFinderInfo = 0x0800,
    kFSCatInfoValence = 0x2000,
    kFSCatInfoDataSizes = 0x4000,
    kFSCatInfoRsrcSizes = 0x8000,
    kFSCatInfoGettableInfo = 0xFFFF,
    kFSCatInfoSettableInfo = kFSCatInfoNodeFlags | kFSCatInfoFinderInfo,
};

enum : UInt16 {
    kFSNodeLockedMask = 0x0001,
    kFSNodeIsDirectoryMask = 0x0010,
};

enum : FSPathMakeRefOptions {
    kFSPathMakeRefDefaultOptions = 0,
    kFSPathMakeRefDoNotFollowLeafSymlink = 0x01,
};

enum : FSIteratorFlags { kFSIterateFlat = 0 };

// Fork permissions and positioning modes.
enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
enum : UInt16 { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };

// Result codes of the File Manager.
enum : OSErr {
    dskFulErr = -34,
    nsvErr = -35,
    ioErr = -36,
    bdNamErr = -37,
    fnOpnErr = -38,
    eofErr = -39,
    posErr = -40,
    fnfErr = -43,
    fLckdErr = -45,
    fBsyErr = -47,
    dupFNErr = -48,
    opWrErr = -49,
    wrPermErr = -61,
    permErr = -54,
    rfNumErr = -51,
    dirNFErr = -120,
    notAFileErr = -1302,
    diffVolErr = -1303,
    errFSNotAFolder = -1417,
    errFSNoMoreItems = -1418,
    errFSRefsDifferent = -1420,
    errFSBadFSRef = -1401,
    buffersTooSmall = -2110,
    afpAccessDenied = -5000,
};

extern "C" {

// Reference of the item at a POSIX path (UTF-8); a symbolic link at the end is followed unless
// the options say otherwise.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
OSStatus FSPathMakeRefWithOptions(const UInt8* path, FSPathMakeRefOptions options, FSRef* ref,
                                  Boolean* isDirectory);
// POSIX path (UTF-8, NUL-terminated) of a reference; buffersTooSmall when it does not fit.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);

// The item called name in the folder parentRef; a symbolic link is not followed.
OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                         TextEncoding textEncodingHint, FSRef* newRef);
OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2);

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef);
// Sets the locked flag (kFSCatInfoNodeFlags) and the Finder information of files.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo);

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                          FSRef* newRef, FSSpec* newSpec);
OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                               FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                               FSRef* newRef, FSSpec* newSpec, UInt32* newDirID);
// Deletes a file or an empty folder (fBsyErr for a folder with items, fLckdErr when locked).
OSErr FSDeleteObject(const FSRef* ref);
OSErr FSRenameUnicode(const FSRef* ref, UniCharCount nameLength, const UniChar* name,
                      TextEncoding textEncodingHint, FSRef* newRef);
// Moves an item into another folder of the same volume (diffVolErr across volumes).
OSErr FSMoveObject(const FSRef* ref, const FSRef* destDirectory, FSRef* newRef);

// Listing of a folder's items, in name order, as they were when the iterator was opened.
OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator);
OSErr FSCloseIterator(FSIterator iterator);
// Up to maximumObjects next items; errFSNoMoreItems once the listing is exhausted.
OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                           Boolean* containerChanged, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfos,
                           FSRef* refs, FSSpec* specs, HFSUniStr255* names);

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);

// Forks: the data fork and the resource fork of a file.
OSErr FSGetDataForkName(HFSUniStr255* dataForkName);
OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName);
OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                 SInt8 permissions, FSIORefNum* forkRefNum);
OSErr FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                 ByteCount requestCount, void* buffer, ByteCount* actualCount);
OSErr FSWriteFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                  ByteCount requestCount, const void* buffer, ByteCount* actualCount);
OSErr FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize);
OSErr FSSetForkSize(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset);
OSErr FSCloseFork(FSIORefNum forkRefNum);

}  // extern "C"
