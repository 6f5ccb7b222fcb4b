// A stand-in for the host's "FMML10.dll": the static members of its window class that the plug-in
// binds by decorated name. The test host binds them to its own window list after loading it.
#include <cstdint>

typedef struct HWND__* HWND;

namespace {

const void* const* gMembers = nullptr;

template <typename F>
F Member(int index)
{
    return reinterpret_cast<F>(const_cast<void*>(gMembers[index]));
}

}  // namespace

extern "C" {

__declspec(dllexport) void KstBindWindowClass(const void* const* members) { gMembers = members; }

void* FakeFrontWindow() { return gMembers ? Member<void* (*)()>(0)() : nullptr; }
void* FakeGetNextWindowPtr(void* w) { return gMembers ? Member<void* (*)(void*)>(1)(w) : nullptr; }
int32_t FakeGetWRefCon(void* w) { return gMembers ? Member<int32_t (*)(void*)>(2)(w) : 0; }
HWND FakeGetHWND(void* w) { return gMembers ? Member<HWND (*)(void*)>(3)(w) : nullptr; }
void FakeGetWTitle(void* w, unsigned char* title)
{
    if (gMembers)
        Member<void (*)(void*, unsigned char*)>(4)(w, title);
}
int FakeGetVisible(void* w) { return gMembers ? Member<int (*)(void*)>(5)(w) : 0; }

}  // extern "C"
