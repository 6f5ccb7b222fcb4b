// The host's init call as a test makes it: the interface version, version text, application type
// and first answer of its choosing.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "host/HostWords.h"
#include "host/SimulatedHost.h"
#include "mac/Memory.h"

namespace trtest {

// Sends the init call to the plug-in of that bundle; answers the result field after the call.
inline int32_t SendInitCall(host::MacHost& h, uint32_t bundleWord, int16_t version, const std::u16string& text,
                            uint8_t appType, int32_t initial)
{
    // The text lives in the host's memory, as the host's own init call puts it.
    const size_t bytes = (text.size() + 1) * 2;
    auto* lowText = reinterpret_cast<char16_t*>(NewPtr(Size(bytes)));
    std::memcpy(lowText, text.c_str(), bytes);
    host::ExternCallBlock block{};
    block.extnVersion = version;
    block.resourceRef = h.ResourceRef();
    block.whichCall = host::kCallInit;
    block.param1 = appType;
    block.param2 = host::ToWord(lowText);
    block.bundle = bundleWord;
    block.result = initial;
    h.Send(block);
    DisposePtr(reinterpret_cast<Ptr>(lowText));
    return block.result;
}

}  // namespace trtest
