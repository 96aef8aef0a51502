// An icon's picture as a test compares it: drawn at a size over black and then over white,
// which shows its mask as well as its colours.
#ifndef VELMOR_TESTS_ICON_PIXELS_H
#define VELMOR_TESTS_ICON_PIXELS_H

#include <windows.h>

#include <vector>

// Empty for no icon.
inline std::vector<COLORREF> IconPixels(HICON icon, int size)
{
    std::vector<COLORREF> px;
    if (!icon)
        return px;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int back : {BLACK_BRUSH, WHITE_BRUSH})
    {
        RECT rc{0, 0, size, size};
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(back)));
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                px.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return px;
}

#endif
