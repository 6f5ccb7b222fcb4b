// Notification Manager: requests for the user's attention while the application is in the
// background.
#pragma once

#include <mac/MacTypes.h>

struct NMRec;
typedef NMRec* NMRecPtr;
typedef void (*NMUPP)(NMRecPtr);

struct NMRec {
    void* qLink;        // next record in the queue; the manager's own
    SInt16 qType;       // nmType
    SInt16 nmFlags;
    SInt32 nmPrivate;
    SInt16 nmReserved;
    SInt16 nmMark;      // 1 marks the application in the application menu
    Handle nmIcon;
    Handle nmSound;
    StringPtr nmStr;
    NMUPP nmResp;
    SInt32 nmRefCon;
};

enum : SInt16 { nmType = 8 };
enum : OSErr {
    qErr = -1,       // the record is not installed
    nmTypErr = -299, // the record's type is not nmType
};

extern "C" {
OSErr NMInstall(NMRecPtr nmReqPtr);
OSErr NMRemove(NMRecPtr nmReqPtr);
}
