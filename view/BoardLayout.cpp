// Hit testing and drawing of the board, on plain values.
#include "BoardLayout.h"

namespace {

// The board's slanted sides run along two families of diagonals, with a coordinate for each
// measured from the centre: the rising coordinate (dy + 2 dx) is constant along a side that
// rises to the right, the falling one (dy - 2 dx) along a side that falls to the right. Each
// side lies 64 units from the next, so the sides cut each coordinate into three bands.

// Which of the three bands a diagonal coordinate falls in (1-3), or 0 outside the board.
int DiagonalBand(int nDiagonal)
{
    if (nDiagonal < -80 || nDiagonal >= 112)
        return 0;
    return nDiagonal < -16 ? 1 : nDiagonal < 48 ? 2 : 3;
}

// One number for a pair of bands, the rising one first, so that a switch can name the pair.
constexpr int BandPair(int nRisingBand, int nFallingBand) { return nRisingBand * 10 + nFallingBand; }

}  // namespace

int BoardHitTest(int nClientWidth, int nClientHeight, int x, int y)
{
    POINT c = BoardCentre(nClientWidth, nClientHeight);
    int dx = x - c.x;
    int dy = y - c.y;
    int nRisingBand = DiagonalBand(dy + 2 * dx);
    int nFallingBand = DiagonalBand(dy - 2 * dx);
    if (nRisingBand == 0 || nFallingBand == 0)
        return -1;
    // The falling coordinate grows towards the left: count its bands from the left too.
    nFallingBand = 4 - nFallingBand;

    // Each pair of bands holds at most two cells, one above the other, split where their rows meet.
    switch (BandPair(nRisingBand, nFallingBand))
    {
    case BandPair(1, 1): return dy < 16 ? 3 : 8;
    case BandPair(1, 2): return dy < -16 ? 0 : 4;
    case BandPair(1, 3): return dy < -48 ? -1 : 1;
    case BandPair(2, 1): return dy < 48 ? 9 : -1;
    case BandPair(2, 2): return dy < 16 ? 5 : 10;
    case BandPair(2, 3): return dy < -16 ? 2 : 6;
    case BandPair(3, 1): return -1;
    case BandPair(3, 2): return dy < 48 ? 11 : -1;
    case BandPair(3, 3): return dy < 16 ? 7 : 12;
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
