#include "kstd/mac/file_utils.h"

#include <unordered_map>

namespace {

// System results the library tells apart; everything else is kMacErrOther.
std::unordered_map<OSStatus, int> BuildErrorTable() {
    std::unordered_map<OSStatus, int> table{
        {0, kMacNoErr},
        {-5000, kMacErrAccess},       // access denied
        {-37, kMacErrNotFound},       // bad name
        {-45, kMacErrLocked},
        {-128, kMacErrUserCancel},
        {-1417, kMacErrNotFolder},
        {-43, kMacErrNotFound},
        {-25310, kMacErrCancelled},
        {-48, kMacErrExists},
    };
#ifdef KSTD_MAC_PLUGIN
    table.emplace(-54, kMacErrAccess);  // permission error on opening
#endif
    return table;
}

}  // namespace

int GetErrorFromSystemErrorCode(OSStatus status) {
    static const std::unordered_map<OSStatus, int> table = BuildErrorTable();
    auto found = table.find(status);
    return found == table.end() ? kMacErrOther : found->second;
}
