// Apple Event Manager: events with attributes and parameters, the handler table and AESend, to
// the own process through its handler table and to other processes over the registry's sockets.
#pragma once

#include <mac/AEDataModel.h>
#include <mac/Processes.h>

typedef SInt32 AESendMode;
typedef SInt16 AESendPriority;

typedef OSErr (*AEEventHandlerProcPtr)(const AppleEvent* theAppleEvent, AppleEvent* reply, SRefCon handlerRefcon);
typedef AEEventHandlerProcPtr AEEventHandlerUPP;
typedef Boolean (*AEIdleProcPtr)(void* theEvent, long* sleepTime, void** mouseRgn);
typedef AEIdleProcPtr AEIdleUPP;
typedef Boolean (*AEFilterProcPtr)(void* theEvent, long returnID, long transactionID, const AEAddressDesc* sender);
typedef AEFilterProcPtr AEFilterUPP;

enum : AESendMode {
    kAENoReply = 0x00000001,
    kAEQueueReply = 0x00000002,
    kAEWaitReply = 0x00000003,
    kAENeverInteract = 0x00000010,
    kAECanInteract = 0x00000020,
    kAEAlwaysInteract = 0x00000030,
    kAECanSwitchLayer = 0x00000040,
    kAEDontReconnect = 0x00000080,
    kAEWantReceipt = 0x00000200,
};

enum : AESendPriority {
    kAENormalPriority = 0,
    kAEHighPriority = 1,
};

enum : AEReturnID { kAutoGenerateReturnID = -1 };
enum : AETransactionID { kAnyTransactionID = 0 };

// Time-outs are in ticks (1/60 s).
enum : long {
    kAEDefaultTimeout = -1,
    kNoTimeOut = -2,
};

enum : AEEventClass {
    kCoreEventClass = 'aevt',
    kAEMiscStandards = 'misc',
};

enum : AEEventID {
    kAEAnswer = 'ansr',
    kAEOpenApplication = 'oapp',
    kAEOpenDocuments = 'odoc',
    kAEQuitApplication = 'quit',
    kAEActivate = 'actv',
};

inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr proc) { return proc; }
inline void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}

OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID, const AEAddressDesc* target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent* result);

// Parameters (the same as the keyed items of the event).
OSErr AEPutParamPtr(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void* dataPtr,
                    Size dataSize);
OSErr AEPutParamDesc(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, const AEDesc* theAEDesc);
OSErr AEGetParamPtr(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                    DescType* actualType, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetParamDesc(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                     AEDesc* result);
OSErr AESizeOfParam(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType* typeCode, Size* dataSize);
OSErr AEDeleteParam(AppleEvent* theAppleEvent, AEKeyword theAEKeyword);

// Attributes: class, id, target address, return and transaction ids.
OSErr AEPutAttributePtr(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void* dataPtr,
                        Size dataSize);
OSErr AEPutAttributeDesc(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, const AEDesc* theAEDesc);
OSErr AEGetAttributePtr(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                        DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetAttributeDesc(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                         AEDesc* result);
OSErr AESizeOfAttribute(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType* typeCode,
                        Size* dataSize);

// The handler table; typeWildCard as class or id takes every class or id.
OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                            SRefCon handlerRefcon, Boolean isSysHandler);
OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler);
OSErr AEGetEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP* handler,
                        SRefCon* handlerRefcon, Boolean isSysHandler);

// Sends the event to the process of its address ('psn ', 'kpid' or 'sign'). With kAEWaitReply the
// reply comes back within the time-out (errAETimeout otherwise); a handler's error is put into the
// reply as keyErrorNumber, and an event without handler answers errAEEventNotHandled. A process
// that is gone answers procNotFound. Events to the own process go through its handler table: at
// once when a reply is awaited, else when the process next serves its pending events. With
// kAEQueueReply the event is sent, but no reply comes back.
OSErr AESend(const AppleEvent* theAppleEvent, AppleEvent* reply, AESendMode sendMode, AESendPriority sendPriority,
             long timeOutInTicks, AEIdleUPP idleProc, AEFilterUPP filterProc);
