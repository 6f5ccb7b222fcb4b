// The tree behind an AEDesc: plain data, a list, a record or an Apple event.
#pragma once

#include <mac/AEDataModel.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace macae {

struct Entry;

struct Node {
    enum class Kind : uint8_t { Data = 0, List = 1, Record = 2, Event = 3 };
    DescType type = typeNull;
    Kind kind = Kind::Data;
    std::vector<uint8_t> bytes;     // Data
    std::vector<Entry> items;       // List, Record; the parameters of an Event
    std::vector<Entry> attributes;  // Event

    bool IsComposite() const { return kind != Kind::Data; }
    bool IsKeyed() const { return kind == Kind::Record || kind == Kind::Event; }
};

// An item of a list (key 0), record or event.
struct Entry {
    AEKeyword first;
    Node second;
    Entry(AEKeyword key, Node value) : first(key), second(std::move(value)) {}
};

// The node a descriptor holds (null for a null descriptor).
Node* NodeOf(const AEDesc* desc);
// The node of a descriptor as a value (a null descriptor gives a node of its type without data).
Node ValueOf(const AEDesc* desc);
// Largest data a descriptor holds: its size travels as a 4-byte word and a Handle is at most 2 GB.
constexpr unsigned long kMaxDataSize = 0x7FFFFFFF;
// A data node for the type and bytes: paramErr for a negative size or missing bytes, memFullErr when
// the bytes cannot be held.
OSErr MakeDataNode(DescType typeCode, const void* dataPtr, Size dataSize, Node& node);
// A descriptor that holds a copy of the node (a null descriptor for a plain typeNull node).
void SetDesc(AEDesc* desc, Node node);
// The node converted to another type; errAECoercionFail when there is no such conversion.
OSErr Coerce(const Node& node, DescType toType, Node& out);
// Copies a data node's bytes (or the flattened form of a composite) into a caller buffer.
void CopyOut(const Node& node, DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
Size FlatSize(const Node& node);

Entry* FindKey(std::vector<Entry>& entries, AEKeyword key);
const Entry* FindKey(const std::vector<Entry>& entries, AEKeyword key);
void PutKey(std::vector<Entry>& entries, AEKeyword key, Node node);

// A new event node with its attributes; kAutoGenerateReturnID gets a fresh id.
Node NewEventNode(AEEventClass eventClass, AEEventID eventID, const Node& target, AEReturnID returnID,
                  AETransactionID transactionID);
// An attribute read as a 4-byte code (class, id), or 0.
UInt32 CodeAttribute(const Node& event, AEKeyword key);

} // namespace macae
