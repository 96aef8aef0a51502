// Hit testing and drawing of the board, on plain values.
#include "BoardLayout.h"

namespace {

// Which of the three diagonal bands a coordinate falls in (1-3), or 0 outside the board.
int BandOf(int v)
{
    if (v < -80 || v >= 112)
        return 0;
    return v < -16 ? 1 : v < 48 ? 2 : 3;
}

}  // namespace

int BoardHitTest(int nClientWidth, int nClientHeight, int x, int y)
{
    POINT c = BoardCentre(nClientWidth, nClientHeight);
    int dx = x - c.x;
    int dy = y - c.y;
    // The slanted sides lie on lines of constant s (rising) and t (falling).
    int s = dy + 2 * dx;
    int t = dy - 2 * dx;
    int sBand = BandOf(s);
    int tBand = BandOf(t);
    if (sBand == 0 || tBand == 0)
        return -1;
    tBand = 4 - tBand;  // t grows towards the left: count its bands from the left too

    switch (sBand * 10 + tBand)
    {
    case 11: return dy < 16 ? 3 : 8;
    case 12: return dy < -16 ? 0 : 4;
    case 13: return dy < -48 ? -1 : 1;
    case 21: return dy < 48 ? 9 : -1;
    case 22: return dy < 16 ? 5 : 10;
    case 23: return dy < -16 ? 2 : 6;
    case 31: return -1;
    case 32: return dy < 48 ? 11 : -1;
    case 33: return dy < 16 ? 7 : 12;
    }
    return -1;
}

void DrawBoard(HDC hDC, int nClientWidth, int nClientHeight, const int nBoard[kCellCount],
               const HICON hTileIcon[kTileImages])
{
    POINT c = BoardCentre(nClientWidth, nClientHeight);
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        int nImage = nBoard[cell] + g_nCellImageOffset[cell];
        // A missing image draws nothing and leaves the background showing. The size is
        // given: DrawIcon would take the system's icon size, which grows with the scale.
        DrawIconEx(hDC, c.x + g_nCellX[cell], c.y + g_nCellY[cell], hTileIcon[nImage], kImageSize, kImageSize, 0,
                   nullptr, DI_NORMAL);
    }
}

void EnlargePixels(const DWORD* pSrc, int w, int h, DWORD* pDst, int W, int H, UINT nDpi, DWORD clBackground)
{
    for (int Y = 0; Y < H; ++Y)
    {
        int y = ToBoardUnits(Y, nDpi);
        for (int X = 0; X < W; ++X)
        {
            int x = ToBoardUnits(X, nDpi);
            pDst[Y * W + X] = x < w && y < h ? pSrc[y * w + x] : clBackground;
        }
    }
}

namespace {

// A top-down 32-bit picture in memory, selected into a device context of its own.
class CPixels
{
public:
    CPixels(HDC hDC, int w, int h) : m_w(w), m_h(h)
    {
        m_bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        m_bi.bmiHeader.biWidth = w;
        m_bi.bmiHeader.biHeight = -h;
        m_bi.bmiHeader.biPlanes = 1;
        m_bi.bmiHeader.biBitCount = 32;
        m_bi.bmiHeader.biCompression = BI_RGB;
        m_hBitmap = CreateDIBSection(hDC, &m_bi, DIB_RGB_COLORS, &m_pvBits, nullptr, 0);
        m_hDC = CreateCompatibleDC(hDC);
        if (m_hBitmap && m_hDC)
            m_hOld = SelectObject(m_hDC, m_hBitmap);
    }
    ~CPixels()
    {
        if (m_hOld)
            SelectObject(m_hDC, m_hOld);
        if (m_hDC)
            DeleteDC(m_hDC);
        if (m_hBitmap)
            DeleteObject(m_hBitmap);
    }
    CPixels(const CPixels&) = delete;
    CPixels& operator=(const CPixels&) = delete;

    bool Ok() const { return m_hOld != nullptr; }
    HDC dc() const { return m_hDC; }
    DWORD* bits() const { return static_cast<DWORD*>(m_pvBits); }
    // Copies the picture to (0, 0) of hDC.
    void Show(HDC hDC) const
    {
        SetDIBitsToDevice(hDC, 0, 0, static_cast<DWORD>(m_w), static_cast<DWORD>(m_h), 0, 0, 0, static_cast<UINT>(m_h),
                          m_pvBits, &m_bi, DIB_RGB_COLORS);
    }

private:
    int m_w, m_h;
    BITMAPINFO m_bi{};
    HBITMAP m_hBitmap = nullptr;
    HDC m_hDC = nullptr;
    HGDIOBJ m_hOld = nullptr;
    void* m_pvBits = nullptr;
};

}  // namespace

void DrawBoardScaled(HDC hDC, int nClientWidth, int nClientHeight, UINT nDpi, const int nBoard[kCellCount],
                     const HICON hTileIcon[kTileImages])
{
    int w = ToBoardUnits(nClientWidth, nDpi), h = ToBoardUnits(nClientHeight, nDpi);
    if (w <= 0 || h <= 0)
        return;
    CPixels units(hDC, w, h), screen(hDC, nClientWidth, nClientHeight);
    if (!units.Ok() || !screen.Ok())
        return;  // no memory for the pictures: the erased background stays
    RECT rc{0, 0, w, h};
    FillRect(units.dc(), &rc, GetSysColorBrush(COLOR_WINDOW));
    DrawBoard(units.dc(), w, h, nBoard, hTileIcon);
    GdiFlush();
    // The strip past the last whole unit shows the window colour, as the erase left it.
    COLORREF cr = GetSysColor(COLOR_WINDOW);
    DWORD clBackground = (static_cast<DWORD>(GetRValue(cr)) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    EnlargePixels(units.bits(), w, h, screen.bits(), nClientWidth, nClientHeight, nDpi, clBackground);
    screen.Show(hDC);
}
