// Descriptors, lists and records.
#include "Node.h"
#include "Wire.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace macae {

// Implements descriptors, lists and records as trees of nodes, with the root owned through the
// descriptor's dataHandle. Values are copied in by ValueOf or MakeDataNode and copied out by
// CopyOut or SetDesc, so descriptors never share a node and each is disposed on its own. Lists and
// records keep their entries in the same items vector, told apart by the node's kind. A read looks
// up the entry with NthItem or KeyItem, coerces it into a temporary node, and only then writes to
// the caller.
Node* NodeOf(const AEDesc* desc)
{
    return desc ? reinterpret_cast<Node*>(desc->dataHandle) : nullptr;
}

// Takes over the node and overwrites the handle without freeing what was there, so the descriptor
// must own nothing on entry. An empty null node is stored as a null handle, which means null
// descriptors need no allocation.
void SetDesc(AEDesc* desc, Node node)
{
    if (node.type == typeNull && !node.IsComposite() && node.bytes.empty()) {
        AEInitializeDesc(desc);
        return;
    }
    // The descriptor repeats its node's type; the two have to stay equal.
    desc->descriptorType = node.type;
    desc->dataHandle = reinterpret_cast<AEDataStorage>(new Node(std::move(node)));
}

// A composite has no flat bytes of its own and is encoded in full just to be measured. The result
// matches the actual size CopyOut reports for the same node.
Size FlatSize(const Node& node)
{
    return node.IsComposite() ? static_cast<Size>(Encode(node).size()) : static_cast<Size>(node.bytes.size());
}

// Copies at most maximumSize bytes but reports the full size, which is how a caller notices
// truncation: 10 bytes into a buffer of 4 copies 4 and reports 10. A negative maximum counts as 0,
// and each output pointer may be null.
void CopyOut(const Node& node, DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize)
{
    std::vector<uint8_t> flat;
    const std::vector<uint8_t>* bytes = &node.bytes;
    if (node.IsComposite()) {
        flat = Encode(node);
        bytes = &flat;
    }
    if (typeCode)
        *typeCode = node.type;
    if (actualSize)
        *actualSize = static_cast<Size>(bytes->size());
    size_t count = std::min(bytes->size(), static_cast<size_t>(maximumSize > 0 ? maximumSize : 0));
    if (dataPtr && count)
        std::memcpy(dataPtr, bytes->data(), count);
}

// Returns the first match or null. The pointer leads into the vector and is invalid once entries
// are added or removed.
Entry* FindKey(std::vector<Entry>& entries, AEKeyword key)
{
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.first == key; });
    return found == entries.end() ? nullptr : &*found;
}

// The cast only lets both overloads share one search; nothing is written, and the result is const
// again.
const Entry* FindKey(const std::vector<Entry>& entries, AEKeyword key)
{
    return FindKey(const_cast<std::vector<Entry>&>(entries), key);
}

// Keeps keys unique: an existing key gets the new value at its old position, a new key goes to the
// end.
void PutKey(std::vector<Entry>& entries, AEKeyword key, Node node)
{
    if (Entry* entry = FindKey(entries, key))
        entry->second = std::move(node);
    else
        entries.emplace_back(key, std::move(node));
}

// Zero bytes with a null pointer are valid and give an empty node. The node's kind is left as the
// caller passed it.
OSErr MakeDataNode(DescType typeCode, const void* dataPtr, Size dataSize, Node& node)
{
    if (dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    // Negative sizes are already rejected, so the cast cannot turn one into a large number; the
    // limit is checked before memory is requested.
    if (static_cast<unsigned long>(dataSize) > kMaxDataSize)
        return memFullErr;
    node.type = typeCode;
    const auto* bytes = static_cast<const uint8_t*>(dataPtr);
    try {
        node.bytes.assign(bytes, bytes + dataSize);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

// Returns a deep copy, so a list can even be put into itself: the copy exists before the list
// changes. A descriptor without a node gives an empty node of the same type.
Node ValueOf(const AEDesc* desc)
{
    if (const Node* node = NodeOf(desc))
        return *node;
    Node null;
    null.type = desc ? desc->descriptorType : typeNull;
    return null;
}

} // namespace macae

using macae::MakeDataNode;
using macae::Node;
using macae::NodeOf;
using macae::ValueOf;

namespace {

// Accepts records too, which makes them countable and readable by position. Events are left out.
Node* ListNode(const AEDescList* list)
{
    Node* node = NodeOf(list);
    return node && (node->kind == Node::Kind::List || node->kind == Node::Kind::Record) ? node : nullptr;
}

Node* KeyedNode(const AERecord* record)
{
    Node* node = NodeOf(record);
    return node && node->IsKeyed() ? node : nullptr;
}

// Positions are written in true lists only, since a record's entry needs a key. With 3 items,
// index 0 or 4 appends, 1 to 3 replace, and 5 gives errAEIllegalIndex.
OSErr PutItem(AEDescList* list, long index, Node item)
{
    Node* node = NodeOf(list);
    if (!node)
        return paramErr;
    if (node->kind != Node::Kind::List)
        return errAEWrongDataType;
    long count = static_cast<long>(node->items.size());
    if (index < 0 || index > count + 1)
        return errAEIllegalIndex;
    // List items carry key 0, which is also the keyword reported when they are read by index.
    if (index == 0 || index == count + 1)
        node->items.emplace_back(0, std::move(item));
    else
        node->items[index - 1].second = std::move(item);
    return noErr;
}

// Indexes start at 1. The entry points into the live list, so it must be used before the list is
// changed.
OSErr NthItem(const AEDescList* list, long index, const macae::Entry*& entry)
{
    Node* node = NodeOf(list);
    if (!node)
        return paramErr;
    if (!ListNode(list))
        return errAEWrongDataType;
    if (index < 1 || index > static_cast<long>(node->items.size()))
        return errAEIllegalIndex;
    entry = &node->items[index - 1];
    return noErr;
}

// Tells three failures apart: no node at all (paramErr), a node without keys (errAEWrongDataType)
// and a missing key (errAEDescNotFound).
OSErr KeyItem(const AERecord* record, AEKeyword key, const Node*& item)
{
    if (!NodeOf(record))
        return paramErr;
    Node* node = KeyedNode(record);
    if (!node)
        return errAEWrongDataType;
    const macae::Entry* entry = macae::FindKey(node->items, key);
    if (!entry)
        return errAEDescNotFound;
    item = &entry->second;
    return noErr;
}

} // namespace

void AEInitializeDesc(AEDesc* desc)
{
    if (!desc)
        return;
    desc->descriptorType = typeNull;
    desc->dataHandle = nullptr;
}

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result)
{
    if (!result)
        return paramErr;
    // Resetting first leaves a null descriptor behind if the data is rejected.
    AEInitializeDesc(result);
    Node node;
    if (OSErr err = MakeDataNode(typeCode, dataPtr, dataSize, node))
        return err;
    macae::SetDesc(result, std::move(node));
    return noErr;
}

OSErr AEDisposeDesc(AEDesc* desc)
{
    if (!desc)
        return paramErr;
    // Deleting the node takes its whole subtree along. The reset afterwards makes a second
    // disposal delete nothing.
    delete NodeOf(desc);
    AEInitializeDesc(desc);
    return noErr;
}

OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result)
{
    if (!desc || !result)
        return paramErr;
    Node copy = ValueOf(desc);
    AEInitializeDesc(result);
    macae::SetDesc(result, std::move(copy));
    return noErr;
}

OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result)
{
    if (!desc || !result)
        return paramErr;
    Node from = ValueOf(desc);
    AEInitializeDesc(result);
    Node to;
    if (OSErr err = macae::Coerce(from, toType, to))
        return err;
    macae::SetDesc(result, std::move(to));
    return noErr;
}

Size AEGetDescDataSize(const AEDesc* desc)
{
    const Node* node = NodeOf(desc);
    return node ? macae::FlatSize(*node) : 0;
}

// Reports no size, so the length comes from AEGetDescDataSize. A descriptor without a node leaves
// the buffer unwritten and still answers noErr.
OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maximumSize)
{
    if (!desc || (maximumSize > 0 && !dataPtr) || maximumSize < 0)
        return paramErr;
    if (const Node* node = NodeOf(desc))
        macae::CopyOut(*node, nullptr, dataPtr, maximumSize, nullptr);
    return noErr;
}

OSErr AEReplaceDescData(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* desc)
{
    if (!desc)
        return paramErr;
    // The new node is built before the old one is disposed, so a failure leaves the descriptor as
    // it was.
    Node node;
    if (OSErr err = MakeDataNode(typeCode, dataPtr, dataSize, node))
        return err;
    AEDisposeDesc(desc);
    macae::SetDesc(desc, std::move(node));
    return noErr;
}

OSErr AECreateList(const void* factoringPtr, Size factoredSize, Boolean isRecord, AEDescList* result)
{
    if (!result)
        return paramErr;
    AEInitializeDesc(result);
    if (factoredSize != 0)  // factored lists are not supported
        return paramErr;
    Node node;
    // Later checks look at the kind, not the type, because coercion may relabel a record.
    node.kind = isRecord ? Node::Kind::Record : Node::Kind::List;
    node.type = isRecord ? typeAERecord : typeAEList;
    macae::SetDesc(result, std::move(node));
    return noErr;
}

OSErr AECountItems(const AEDescList* list, long* count)
{
    if (!list || !count)
        return paramErr;
    const Node* node = ListNode(list);
    if (!node)
        return errAEWrongDataType;
    *count = static_cast<long>(node->items.size());
    return noErr;
}

OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr, Size dataSize)
{
    // The data is checked before the list, so bad data is reported first and never changes the
    // list.
    Node item;
    if (OSErr err = MakeDataNode(typeCode, dataPtr, dataSize, item))
        return err;
    return PutItem(list, index, std::move(item));
}

OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc)
{
    if (!desc)
        return paramErr;
    return PutItem(list, index, ValueOf(desc));
}

OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize)
{
    const macae::Entry* entry;
    if (OSErr err = NthItem(list, index, entry))
        return err;
    // Coercion comes before any output is written, so a failure leaves all of the caller's
    // variables alone. The type reported is the one after coercion; with typeWildCard that is the
    // stored type.
    Node coerced;
    if (OSErr err = macae::Coerce(entry->second, desiredType, coerced))
        return err;
    if (keyword)
        *keyword = entry->first;
    macae::CopyOut(coerced, typeCode, dataPtr, maximumSize, actualSize);
    return noErr;
}

OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                   AEDesc* result)
{
    if (!result)
        return paramErr;
    AEInitializeDesc(result);
    const macae::Entry* entry;
    if (OSErr err = NthItem(list, index, entry))
        return err;
    Node coerced;
    if (OSErr err = macae::Coerce(entry->second, desiredType, coerced))
        return err;
    if (keyword)
        *keyword = entry->first;
    macae::SetDesc(result, std::move(coerced));
    return noErr;
}

// Reports the type and size as stored. A read that coerces can need a different size, as when a
// 2-byte integer is read as a 4-byte one.
OSErr AESizeOfNthItem(const AEDescList* list, long index, DescType* typeCode, Size* dataSize)
{
    const macae::Entry* entry;
    if (OSErr err = NthItem(list, index, entry))
        return err;
    if (typeCode)
        *typeCode = entry->second.type;
    if (dataSize)
        *dataSize = macae::FlatSize(entry->second);
    return noErr;
}

OSErr AEDeleteItem(AEDescList* list, long index)
{
    // Used only to validate list and index; the pointer is stale after the erase. Records are
    // accepted as well.
    const macae::Entry* entry;
    if (OSErr err = NthItem(list, index, entry))
        return err;
    auto& items = NodeOf(list)->items;
    // Later items move down by one: after item 2 of 3 goes, the former item 3 answers to index 2.
    // Loops that delete should therefore run from the end.
    items.erase(items.begin() + (index - 1));
    return noErr;
}

Boolean AECheckIsRecord(const AEDesc* desc) { return KeyedNode(desc) != nullptr; }

OSErr AEPutKeyPtr(AERecord* record, AEKeyword key, DescType typeCode, const void* dataPtr, Size dataSize)
{
    if (!NodeOf(record))
        return paramErr;
    Node item;
    if (OSErr err = MakeDataNode(typeCode, dataPtr, dataSize, item))
        return err;
    Node* node = KeyedNode(record);
    if (!node)
        return errAEWrongDataType;
    macae::PutKey(node->items, key, std::move(item));
    return noErr;
}

OSErr AEPutKeyDesc(AERecord* record, AEKeyword key, const AEDesc* desc)
{
    if (!NodeOf(record) || !desc)
        return paramErr;
    Node* node = KeyedNode(record);
    if (!node)
        return errAEWrongDataType;
    // The record receives its own copy, so the caller still owns desc and disposes it.
    macae::PutKey(node->items, key, ValueOf(desc));
    return noErr;
}

OSErr AEGetKeyPtr(const AERecord* record, AEKeyword key, DescType desiredType, DescType* typeCode,
                  void* dataPtr, Size maximumSize, Size* actualSize)
{
    const Node* item;
    if (OSErr err = KeyItem(record, key, item))
        return err;
    Node coerced;
    if (OSErr err = macae::Coerce(*item, desiredType, coerced))
        return err;
    macae::CopyOut(coerced, typeCode, dataPtr, maximumSize, actualSize);
    return noErr;
}

OSErr AEGetKeyDesc(const AERecord* record, AEKeyword key, DescType desiredType, AEDesc* result)
{
    if (!result)
        return paramErr;
    // Done before the lookup, so a missing key or failed coercion leaves a null descriptor.
    AEInitializeDesc(result);
    const Node* item;
    if (OSErr err = KeyItem(record, key, item))
        return err;
    Node coerced;
    if (OSErr err = macae::Coerce(*item, desiredType, coerced))
        return err;
    macae::SetDesc(result, std::move(coerced));
    return noErr;
}

OSErr AESizeOfKeyDesc(const AERecord* record, AEKeyword key, DescType* typeCode, Size* dataSize)
{
    const Node* item;
    if (OSErr err = KeyItem(record, key, item))
        return err;
    if (typeCode)
        *typeCode = item->type;
    if (dataSize)
        *dataSize = macae::FlatSize(*item);
    return noErr;
}

OSErr AEDeleteKeyDesc(AERecord* record, AEKeyword key)
{
    // Proves that the key exists, so the search below cannot return end(), which erase must not be
    // given.
    const Node* item;
    if (OSErr err = KeyItem(record, key, item))
        return err;
    auto& items = NodeOf(record)->items;
    items.erase(std::find_if(items.begin(), items.end(), [&](const macae::Entry& e) { return e.first == key; }));
    return noErr;
}
