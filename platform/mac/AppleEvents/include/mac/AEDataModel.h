// Apple event descriptors: types, keywords, result codes and the descriptor, list and record calls.
#pragma once

#include <mac/MacTypes.h>

// Four characters packed into 32 bits and compared as one number, so case and blanks count: the
// space ending 'psn ' belongs to the code.
typedef FourCharCode DescType;
typedef FourCharCode AEKeyword;
typedef FourCharCode AEEventClass;
typedef FourCharCode AEEventID;
typedef SInt16 AEReturnID;
typedef SInt32 AETransactionID;
typedef void* SRefCon;

// Opaque storage behind a double pointer; the bytes are reached through AEGetDescData, not by
// following the handle.
typedef struct OpaqueAEDataStorageType* AEDataStorageType;
typedef AEDataStorageType* AEDataStorage;

// A descriptor owns its data; copy it only with AEDuplicateDesc and free it with AEDisposeDesc.
struct AEDesc {
    // Tells how the bytes are to be read; the data itself carries no type.
    DescType descriptorType;
    AEDataStorage dataHandle;
};
// These are all the same C type, so the compiler accepts one for another; a wrong kind shows only
// at run time, through codes such as errAENotAppleEvent.
typedef AEDesc AEAddressDesc;
typedef AEDesc AEDescList;
typedef AEDesc AERecord;
typedef AEDesc AppleEvent;

enum : DescType {
    typeNull = 'null',
    // As a desired type it asks for the item in whatever type it has, without coercion.
    typeWildCard = '****',
    typeBoolean = 'bool',
    typeTrue = 'true',
    typeFalse = 'fals',
    typeSInt16 = 'shor',
    typeSInt32 = 'long',
    typeUInt32 = 'magn',
    typeSInt64 = 'comp',
    // The same codes as typeSInt32 and typeSInt16, so a switch cannot have a case for both names.
    typeLongInteger = 'long',
    typeShortInteger = 'shor',
    typeChar = 'TEXT',
    typeUTF8Text = 'utf8',
    typeType = 'type',
    typeEnumerated = 'enum',
    typeAEList = 'list',
    typeAERecord = 'reco',
    typeAppleEvent = 'aevt',
    typeProcessSerialNumber = 'psn ',
    typeKernelProcessID = 'kpid',
    typeApplSignature = 'sign',
    typeQDPoint = 'QDpt',
    typeEventRef = 'evrf',
    typeEventTargetRef = 'etrg',
    typeWindowRef = 'wind',
    typeMenuRef = 'menu',
    typeMenuCommand = 'mcmd',
    typeHICommand = 'hcmd',
    typeMouseButton = 'mbtn',
    typeFSS = 'fss ',
    typeFSRef = 'fsrf',
};

enum : AEKeyword {
    keyDirectObject = '----',
    keyErrorNumber = 'errn',
    keyErrorString = 'errs',
    // The names ending in Attr belong to event attributes, which Apple events keep apart from
    // their keyed parameters.
    keyEventClassAttr = 'evcl',
    keyEventIDAttr = 'evid',
    keyAddressAttr = 'addr',
    keyReturnIDAttr = 'rtid',
    keyTransactionIDAttr = 'tran',
    keyEventSourceAttr = 'esrc',
};

enum : OSErr {
    connectionInvalid = -609,
    // The data exists but cannot be turned into the type asked for; a missing key or item gives
    // errAEDescNotFound instead.
    errAECoercionFail = -1700,
    errAEDescNotFound = -1701,
    errAECorruptData = -1702,
    errAEWrongDataType = -1703,
    errAENotAEDesc = -1704,
    errAEBadListItem = -1705,
    errAENotAppleEvent = -1707,
    // A handler returns this to let the event pass on to another handler.
    errAEEventNotHandled = -1708,
    errAEReplyNotValid = -1709,
    errAEUnknownSendMode = -1710,
    errAETimeout = -1712,
    errAEUnknownAddressType = -1716,
    errAEHandlerNotFound = -1717,
    errAEIllegalIndex = -1719,
};

// Sets a null descriptor without freeing anything, so use it on fresh storage and not on a
// descriptor that still owns data.
void AEInitializeDesc(AEDesc* desc);
// Copies the bytes, so the caller's buffer may go afterwards; the result needs AEDisposeDesc.
OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result);
OSErr AEDisposeDesc(AEDesc* desc);
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result);
// The result is a separate descriptor, and the source remains to be disposed of as well.
OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result);
// Ask for the size first to allocate a buffer that AEGetDescData can fill completely.
Size AEGetDescDataSize(const AEDesc* desc);
OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maximumSize);
OSErr AEReplaceDescData(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* desc);

// Lists and records. Indexes are 1-based; index 0 appends.
OSErr AECreateList(const void* factoringPtr, Size factoredSize, Boolean isRecord, AEDescList* result);
// Valid indexes run from 1 to this count.
OSErr AECountItems(const AEDescList* list, long* count);
OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr, Size dataSize);
// The list takes a copy, so the caller still has to dispose of desc.
OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc);
// actualSize is the item's full size even when the buffer is smaller: a 10-byte item read with a
// maximum of 4 yields 4 bytes and reports 10.
OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                   AEDesc* result);
OSErr AESizeOfNthItem(const AEDescList* list, long index, DescType* typeCode, Size* dataSize);
// Later items move down by one, so a loop that deletes several should run from the last index to
// the first.
OSErr AEDeleteItem(AEDescList* list, long index);

Boolean AECheckIsRecord(const AEDesc* desc);
// A key occurs once in a record, so putting an existing one replaces its value.
OSErr AEPutKeyPtr(AERecord* record, AEKeyword key, DescType typeCode, const void* dataPtr, Size dataSize);
OSErr AEPutKeyDesc(AERecord* record, AEKeyword key, const AEDesc* desc);
OSErr AEGetKeyPtr(const AERecord* record, AEKeyword key, DescType desiredType, DescType* typeCode,
                  void* dataPtr, Size maximumSize, Size* actualSize);
// The result is a copy the caller has to dispose of, unlike AEGetKeyPtr, which fills a buffer.
OSErr AEGetKeyDesc(const AERecord* record, AEKeyword key, DescType desiredType, AEDesc* result);
OSErr AESizeOfKeyDesc(const AERecord* record, AEKeyword key, DescType* typeCode, Size* dataSize);
OSErr AEDeleteKeyDesc(AERecord* record, AEKeyword key);
