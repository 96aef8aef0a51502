// String resources and the heap that strings and arrays live on.
#include "afxwin.h"

CString AfxLoadString(UINT nID, bool* pbFound)
{
    const wchar_t* p = nullptr;
    // With a zero buffer size LoadStringW hands out a pointer into the resource itself.
    int n = LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&p), 0);
    if (pbFound)
        *pbFound = n > 0;
    return n > 0 ? CString(p, static_cast<std::size_t>(n)) : CString();
}

CString AfxFormatString1(UINT nID, const CString& str1)
{
    CString s = AfxLoadString(nID);
    std::size_t pos = s.find(L"%1");
    if (pos != CString::npos)
        s.replace(pos, 2, str1);
    return s;
}

void* afx::Allocate(std::size_t nBytes)
{
    void* p = HeapAlloc(GetProcessHeap(), 0, nBytes ? nBytes : 1);
    if (!p)
        FatalAppExitW(0, L"Out of memory.");
    return p;
}

void afx::Free(void* p)
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}
