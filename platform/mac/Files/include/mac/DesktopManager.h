// The volumes, and the desktop database of each volume: which application files carry which
// creator. Here a volume's desktop database holds every file of type 'APPL' on it.
#pragma once

#include <mac/Files.h>

struct DTPBRec {
    OSErr ioResult;
    StringPtr ioNamePtr;        // out: the application's name (Str255)
    FSVolumeRefNum ioVRefNum;   // in: the volume
    SInt16 ioDTRefNum;          // out of PBDTGetPath, in to the others
    SInt16 ioIndex;             // which of the applications with the creator, 0 the first
    OSType ioFileCreator;
    SInt32 ioAPPLParID;         // out: the folder id of the application
};
typedef DTPBRec* DTPBPtr;

enum : OSErr { afpItemNotFound = -5012 };

extern "C" {

// The volume at volumeIndex (1 the start-up volume, then the others); nsvErr past the last.
OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      UInt32 whichInfo, void* info, HFSUniStr255* volumeName, FSRef* rootDirectory);
OSErr PBDTGetPath(DTPBPtr paramBlock);
// afpItemNotFound when no application with the creator is at ioIndex.
OSErr PBDTGetAPPLSync(DTPBPtr paramBlock);

}  // extern "C"
