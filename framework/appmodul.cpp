// The program's entry point hands over to the framework.
#include "afxwin.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, lpCmdLine, nCmdShow);
}

// The program's own allocation functions: the standard ones would bring in the C++
// exception runtime for a bad_alloc that this program would not catch anyway.
void* operator new(std::size_t nBytes) { return afx::Allocate(nBytes); }
void* operator new[](std::size_t nBytes) { return afx::Allocate(nBytes); }
void operator delete(void* p) noexcept { afx::Free(p); }
void operator delete[](void* p) noexcept { afx::Free(p); }
void operator delete(void* p, std::size_t) noexcept { afx::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { afx::Free(p); }
