// The plug-in's export: each build's entry handles the call (entry/mac, entry/win); a call the
// host marks to be skipped is not seen, and nothing thrown crosses into the host.
#include "fmx/Entry.h"

void FMExternCallProc(fmx::ExternCallBlock* block)
{
    if (!block || block->skip)
        return;
    try {
        fmx::HandleExternCall(block);
    } catch (...) {
    }
}
