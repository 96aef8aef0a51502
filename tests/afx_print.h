// Lets failure messages show the framework's strings as text.
#pragma once

#include <ostream>
#include <string>

#include "../framework/afxwin.h"

inline void PrintTo(const CString& s, std::ostream* os)
{
    std::wstring w(s.c_str(), s.size());
    *os << '"' << std::string(w.begin(), w.end()) << '"';
}
