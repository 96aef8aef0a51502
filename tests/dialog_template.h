// A dialog template as it lies in an executable's resources (the classic DLGTEMPLATE form that
// DIALOG statements give), read for the tests: the box's style and font, and each control's
// place in dialog units, its ID, class and text.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cwctype>
#include <string>
#include <vector>

namespace dlgt {

struct Control
{
    RECT rect{};  // in dialog units: left, top, right, bottom
    int id = 0;
    DWORD style = 0;
    std::wstring cls;   // a name, or "#" and the ordinal of a predefined class (0x82 is Static)
    std::wstring text;  // a string, or "#" and the ordinal of a resource
};

struct Dialog
{
    DWORD style = 0;
    RECT rect{};  // in dialog units
    int pointSize = 0;
    std::wstring font;
    std::vector<Control> controls;
};

// False when the bytes end before the template does.
inline bool Read(const void* data, std::size_t size, Dialog& out)
{
    const auto* base = static_cast<const char*>(data);
    const auto* p = reinterpret_cast<const WORD*>(base);
    const auto* end = p + size / sizeof(WORD);
    bool ok = true;
    auto word = [&]() -> WORD {
        if (p >= end)
        {
            ok = false;
            return 0;
        }
        return *p++;
    };
    auto dword = [&]() -> DWORD {
        const DWORD lo = word();
        return lo | (static_cast<DWORD>(word()) << 16);
    };
    auto sword = [&]() { return static_cast<short>(word()); };
    // A name or ordinal: 0 for none, 0xFFFF and an ordinal, or a string.
    auto nameOrOrdinal = [&]() {
        std::wstring s;
        const WORD first = word();
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(word());
        for (WORD c = first; ok && c; c = word())
            s += static_cast<wchar_t>(c);
        return s;
    };
    auto align = [&] {
        if ((reinterpret_cast<const char*>(p) - base) % 4)
            word();
    };
    out = Dialog{};
    out.style = dword();
    dword();  // extended style
    const int count = word();
    const int x = sword(), y = sword(), cx = sword(), cy = sword();
    out.rect = RECT{x, y, x + cx, y + cy};
    nameOrOrdinal();  // menu
    nameOrOrdinal();  // class
    nameOrOrdinal();  // caption
    if (out.style & DS_SETFONT)
    {
        out.pointSize = word();
        out.font = nameOrOrdinal();
    }
    for (int i = 0; i < count && ok; ++i)
    {
        align();
        Control c;
        c.style = dword();
        dword();  // extended style
        const int ix = sword(), iy = sword(), icx = sword(), icy = sword();
        c.rect = RECT{ix, iy, ix + icx, iy + icy};
        c.id = word();
        c.cls = nameOrOrdinal();
        c.text = nameOrOrdinal();
        const WORD extra = word();  // creation data: its size in bytes, then the bytes
        p += std::min<std::ptrdiff_t>((extra + 1) / 2, end - p);
        out.controls.push_back(c);
    }
    return ok;
}

// Whether a control is a static one, by the predefined class's ordinal or by name.
inline bool IsStatic(const Control& c)
{
    std::wstring cls = c.cls;
    std::transform(cls.begin(), cls.end(), cls.begin(),
                   [](wchar_t ch) { return static_cast<wchar_t>(std::towlower(ch)); });
    return cls == L"#130" || cls == L"static";
}

}  // namespace dlgt
