// Where the host's objects keep the fields its plug-ins read, by host interface version (and,
// for version 56, by the host's version digit). Offsets are bytes from the object's start;
// pointers inside objects are 4-byte words.
#pragma once

#include <cstdint>

namespace host {

struct HostLayout {
    int16_t version;
    uint8_t digit;
    int textSize;             // a host text: 12 bytes {length, capacity, characters} up to 50, else one word
    int pathSize;             // three texts: 36 bytes up to 50, else 16
    int fileUserPathHolder;   // file user: word of the object holding the path
    int pathInHolder;         // the path's offset in that object
    int catalogFileUser;      // catalog: word of its file user
    int modelDatabase;        // window model: word of its file user
    int modelMode;            // window model: mode (a byte or a word, below)
    bool modeIsByte;
    int modelStatusArea;      // window model: byte whose top bit shows the status area
    int modelFormattingBar;   // window model: word whose bit 0x20000 shows the formatting bar; -1 none
    int modelTitle;           // window model: the title's host text
    int modelLayout;          // window model: word of its host layout object
    int layoutCatalog;        // host layout: word of its catalog
    int scriptCatalog;        // host script: word of its catalog
    int objectKey;            // host layout or script: its key (a length byte and the bytes)
    int runtimePaused;        // script run-time: byte, non-zero while paused
    int hostDocumentKind;     // window kind of the host's document windows
};

// The layout of a host of that interface version and version digit (versions below 50 read as 50,
// above 56 as 56).
HostLayout LayoutFor(int16_t version, uint8_t digit);

// Every host object is a block of this size in low memory.
constexpr int kHostObjectSize = 256;

}  // namespace host
