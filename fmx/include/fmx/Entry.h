// The plug-in's one export: the host calls it with a call block for every event.
#pragma once

#include "fmx/ExternCallBlock.h"

#if defined(_WIN32)
#define FMX_ENTRY_EXPORT __declspec(dllexport)
#else
#define FMX_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" FMX_ENTRY_EXPORT void FMExternCallProc(fmx::ExternCallBlock* block);

namespace fmx {

// The per-call logic behind the entry; may throw (the entry swallows it).
void HandleExternCall(ExternCallBlock* block);

}  // namespace fmx
