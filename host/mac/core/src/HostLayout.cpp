/*
 * Answers the sizes and offsets of the fields in the host's objects for one interface version and
 * digit. HostObjects lays out and reads its blocks by them.
 */
#include "host/HostLayout.h"

namespace host {

HostLayout LayoutFor(int16_t version, uint8_t digit)
{
    // Held to 50 to 56 because the tables below have seven entries, indexed by v - 50: 49 counts
    // as 50, 60 as 56.
    int v = version < 50 ? 50 : version > 56 ? 56 : version;
    HostLayout l{};
    l.version = int16_t(v);
    l.digit = digit;
    l.textSize = v <= 50 ? 12 : 4;
    l.pathSize = v <= 50 ? 36 : 16;
    l.fileUserPathHolder = v <= 53 ? 68 : 20;
    static const int pathInHolder[] = {12, 72, 68, 20, 20, 16, 16};
    l.pathInHolder = pathInHolder[v - 50];
    l.catalogFileUser = v <= 53 ? 112 : v <= 55 ? 64 : 60;
    static const int modelDatabase[] = {4, 4, 4, 4, 8, 24, 24};
    // The first revision of 56 differs from the table here and in modelTitle.
    l.modelDatabase = v == 56 && digit == 1 ? 20 : modelDatabase[v - 50];
    l.modelMode = v == 54 || v == 56 ? 12 : 8;
    l.modeIsByte = v == 50 || v == 55;
    l.modelStatusArea = v <= 53 ? 28 : v == 54 ? 40 : 56;
    // -1 means no such field; WriteModel then skips it.
    l.modelFormattingBar = v <= 53 ? -1 : v == 54 ? 40 : 56;
    static const int modelTitle[] = {60, 60, 60, 60, 72, 88, 96};
    l.modelTitle = v == 56 && digit == 1 ? 92 : modelTitle[v - 50];
    l.modelLayout = v == 50 ? 84 : v <= 53 ? 80 : 4;
    l.layoutCatalog = v == 56 ? 48 : 20;
    l.scriptCatalog = 20;
    l.objectKey = 4;
    l.runtimePaused = v >= 53 && v <= 55 ? 13 : 9;
    l.hostDocumentKind = 10;
    return l;
}

}  // namespace host
