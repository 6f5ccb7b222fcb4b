// Apple events: creation with their attributes, parameters and attributes read and written.
#include "Node.h"

#include <mac/AppleEvents.h>

#include <algorithm>

namespace macae {
namespace {

// Creates Apple events and reads and writes their two separate entry lists, parameters in items
// and attributes in attributes. NewEventNode fills in the five standard attributes, and
// AECreateAppleEvent wraps the node in a descriptor. The public accessors first pass CheckEvent;
// parameter calls then hand over to the keyed record functions, which look at items alone.
// Attribute calls therefore work on their list directly, through PutKey and the helpers GetFrom,
// GetDescFrom and SizeFrom.
Node DataNode(DescType type, const void* data, Size size)
{
    Node node;
    MakeDataNode(type, data, size, node);
    return node;
}

AEReturnID NextReturnID()
{
    static AEReturnID next = 0;
    // Runs from 1 to 32767 and then starts again at 1, so an id fits the 2-byte attribute and
    // never equals kAutoGenerateReturnID (-1). The counter is shared by all events the process
    // creates.
    next = next >= 0x7FFF ? 1 : next + 1;
    return next;
}

} // namespace

Node NewEventNode(AEEventClass eventClass, AEEventID eventID, const Node& target, AEReturnID returnID,
                  AETransactionID transactionID)
{
    Node event;
    event.type = typeAppleEvent;
    event.kind = Node::Kind::Event;
    // Any other id is stored as given, which lets a caller choose its own.
    if (returnID == kAutoGenerateReturnID)
        returnID = NextReturnID();
    // The code is stored as its four bytes in memory order, the same way CodeAttribute reads it
    // back.
    PutKey(event.attributes, keyEventClassAttr, DataNode(typeType, &eventClass, 4));
    PutKey(event.attributes, keyEventIDAttr, DataNode(typeType, &eventID, 4));
    // Stored even when it is a null address, so the attribute is present in every event built
    // here.
    PutKey(event.attributes, keyAddressAttr, target);
    PutKey(event.attributes, keyReturnIDAttr, DataNode(typeSInt16, &returnID, 2));
    PutKey(event.attributes, keyTransactionIDAttr, DataNode(typeSInt32, &transactionID, 4));
    return event;
}

// The attribute read as a 4-byte code, or 0.
UInt32 CodeAttribute(const Node& event, AEKeyword key)
{
    // No coercion and no type check: any 4-byte payload is taken. A missing attribute or another
    // size gives 0, so the 2-byte return id cannot be read this way.
    const Entry* entry = FindKey(event.attributes, key);
    UInt32 value = 0;
    if (entry && entry->second.bytes.size() == 4)
        std::copy(entry->second.bytes.begin(), entry->second.bytes.end(), reinterpret_cast<uint8_t*>(&value));
    return value;
}

} // namespace macae

using macae::Node;

namespace {

Node* EventOf(const AppleEvent* event)
{
    Node* node = macae::NodeOf(event);
    return node && node->kind == Node::Kind::Event ? node : nullptr;
}

// A null pointer is paramErr; a descriptor that holds something other than an event, or nothing,
// is errAENotAppleEvent. The node is usable only after noErr.
OSErr CheckEvent(const AppleEvent* event, Node*& node)
{
    if (!event)
        return paramErr;
    node = EventOf(event);
    return node ? OSErr(noErr) : OSErr(errAENotAppleEvent);
}

// The attribute counterpart of AEGetKeyPtr: outputs are written only once lookup and coercion have
// both succeeded.
OSErr GetFrom(const std::vector<macae::Entry>& entries, AEKeyword key, DescType desiredType, DescType* typeCode,
              void* dataPtr, Size maximumSize, Size* actualSize)
{
    const macae::Entry* entry = macae::FindKey(entries, key);
    if (!entry)
        return errAEDescNotFound;
    Node coerced;
    if (OSErr err = macae::Coerce(entry->second, desiredType, coerced))
        return err;
    macae::CopyOut(coerced, typeCode, dataPtr, maximumSize, actualSize);
    return noErr;
}

OSErr GetDescFrom(const std::vector<macae::Entry>& entries, AEKeyword key, DescType desiredType, AEDesc* result)
{
    AEInitializeDesc(result);
    const macae::Entry* entry = macae::FindKey(entries, key);
    if (!entry)
        return errAEDescNotFound;
    Node coerced;
    if (OSErr err = macae::Coerce(entry->second, desiredType, coerced))
        return err;
    macae::SetDesc(result, std::move(coerced));
    return noErr;
}

// Measures the stored value without coercing it, so the size holds for a read with the stored type
// or typeWildCard.
OSErr SizeFrom(const std::vector<macae::Entry>& entries, AEKeyword key, DescType* typeCode, Size* dataSize)
{
    const macae::Entry* entry = macae::FindKey(entries, key);
    if (!entry)
        return errAEDescNotFound;
    if (typeCode)
        *typeCode = entry->second.type;
    if (dataSize)
        *dataSize = macae::FlatSize(entry->second);
    return noErr;
}

} // namespace

OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID, const AEAddressDesc* target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent* result)
{
    if (!result)
        return paramErr;
    AEInitializeDesc(result);
    Node address;
    // The address is copied, so the caller may dispose the target right after the call.
    if (target)
        address = macae::ValueOf(target);
    macae::SetDesc(result, macae::NewEventNode(theAEEventClass, theAEEventID, address, returnID, transactionID));
    return noErr;
}

OSErr AEPutParamPtr(AppleEvent* event, AEKeyword key, DescType typeCode, const void* dataPtr, Size dataSize)
{
    // The node serves only the check. AEPutKeyPtr would also accept a plain record, and this
    // narrows it to events.
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    return AEPutKeyPtr(event, key, typeCode, dataPtr, dataSize);
}

OSErr AEPutParamDesc(AppleEvent* event, AEKeyword key, const AEDesc* desc)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    return AEPutKeyDesc(event, key, desc);
}

OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword key, DescType desiredType, DescType* actualType,
                    void* dataPtr, Size maximumSize, Size* actualSize)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    return AEGetKeyPtr(event, key, desiredType, actualType, dataPtr, maximumSize, actualSize);
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword key, DescType desiredType, AEDesc* result)
{
    if (!result)
        return paramErr;
    // Needed here although AEGetKeyDesc resets the result too: when CheckEvent fails, that call is
    // never reached.
    AEInitializeDesc(result);
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    return AEGetKeyDesc(event, key, desiredType, result);
}

OSErr AESizeOfParam(const AppleEvent* event, AEKeyword key, DescType* typeCode, Size* dataSize)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    return AESizeOfKeyDesc(event, key, typeCode, dataSize);
}

OSErr AEDeleteParam(AppleEvent* event, AEKeyword key)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    // Removes from the parameters only; an attribute under the same key stays.
    return AEDeleteKeyDesc(event, key);
}

OSErr AEPutAttributePtr(AppleEvent* event, AEKeyword key, DescType typeCode, const void* dataPtr, Size dataSize)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    // Built completely before it is stored, so rejected data leaves an existing attribute
    // unchanged.
    Node value;
    if (OSErr err = macae::MakeDataNode(typeCode, dataPtr, dataSize, value))
        return err;
    macae::PutKey(node->attributes, key, std::move(value));
    return noErr;
}

OSErr AEPutAttributeDesc(AppleEvent* event, AEKeyword key, const AEDesc* desc)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    // Checked after the event, so when both arguments are bad the event's error is the one
    // returned.
    if (!desc)
        return paramErr;
    macae::PutKey(node->attributes, key, macae::ValueOf(desc));
    return noErr;
}

OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword key, DescType desiredType, DescType* typeCode,
                        void* dataPtr, Size maximumSize, Size* actualSize)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    // Coercion applies here as it does for parameters: the return id, stored as SInt16, can be
    // asked for as SInt32.
    return GetFrom(node->attributes, key, desiredType, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEGetAttributeDesc(const AppleEvent* event, AEKeyword key, DescType desiredType, AEDesc* result)
{
    if (!result)
        return paramErr;
    // Set before the event check, so every later failure leaves a null descriptor.
    AEInitializeDesc(result);
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    return GetDescFrom(node->attributes, key, desiredType, result);
}

OSErr AESizeOfAttribute(const AppleEvent* event, AEKeyword key, DescType* typeCode, Size* dataSize)
{
    Node* node;
    if (OSErr err = CheckEvent(event, node))
        return err;
    return SizeFrom(node->attributes, key, typeCode, dataSize);
}
