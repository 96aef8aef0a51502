// Which cell of the board a point hits, and drawing the cells where BoardGeometry.h lays them out.
#ifndef VELMOR_BOARDLAYOUT_H
#define VELMOR_BOARDLAYOUT_H

#include <windows.h>

#include "BoardGeometry.h"

// The centre of a client area of the given size: integer halves, rounded down.
inline POINT BoardCentre(int nClientWidth, int nClientHeight) { return POINT{nClientWidth / 2, nClientHeight / 2}; }

// The least client area, in units, that holds the whole board around its centre: twice the
// farther of its two edges from the centre, each way.
constexpr int BoardExtent(const int (&nOffset)[kCellCount])
{
    int nFar = 0;
    for (int n : nOffset)
    {
        nFar = n < 0 && -n > nFar ? -n : nFar;
        nFar = n + kImageSize > nFar ? n + kImageSize : nFar;
    }
    return 2 * nFar;
}
inline constexpr int kBoardWidth = BoardExtent(g_nCellX);
inline constexpr int kBoardHeight = BoardExtent(g_nCellY);

// The board is laid out, drawn and hit-tested in pixels at 96 dots per inch ("units");
// at other scales only the finished picture is enlarged.
constexpr UINT kBoardDpi = 96;

// The unit that a screen pixel at nDpi lies in: its coordinate times 96 / nDpi, rounded
// down. The enlargement and the hit test both go by it, so a click finds the cell drawn under it.
inline int ToBoardUnits(int nPixels, UINT nDpi)
{
    long long n = static_cast<long long>(nPixels) * kBoardDpi;
    long long d = nDpi;
    return static_cast<int>(n >= 0 ? n / d : -((-n + d - 1) / d));
}

// The first screen pixel at nDpi of a unit: the smallest pixel that ToBoardUnits puts in it.
inline int FromBoardUnits(int nUnits, UINT nDpi)
{
    long long n = static_cast<long long>(nUnits) * nDpi;
    long long d = kBoardDpi;
    return static_cast<int>(n >= 0 ? (n + d - 1) / d : -((-n) / d));
}

// Enlarges a w x h picture of 32-bit pixels in units to W x H screen pixels at nDpi,
// nearest-neighbour: each pixel takes its unit's colour, or clBackground past the picture.
void EnlargePixels(const DWORD* pSrc, int w, int h, DWORD* pDst, int W, int H, UINT nDpi, DWORD clBackground);

// The cell whose image square lies right below nCell's (nRows 1) or right above it (-1): the
// same columns of pixels, one image height further down or up; -1 where the board has none.
constexpr int CellStackedOn(int nCell, int nRows)
{
    for (int cell = 0; cell < kCellCount; ++cell)
        if (g_nCellX[cell] == g_nCellX[nCell] && g_nCellY[cell] == g_nCellY[nCell] + nRows * kImageSize)
            return cell;
    return -1;
}
constexpr int CellDrawnBelow(int nCell) { return CellStackedOn(nCell, 1); }
constexpr int CellDrawnAbove(int nCell) { return CellStackedOn(nCell, -1); }

// The cell under the point (client coordinates), or -1.
int BoardHitTest(int nClientWidth, int nClientHeight, int x, int y);

// Draws the 13 cells in ascending order, each with the image of the tile it holds.
void DrawBoard(HDC hDC, int nClientWidth, int nClientHeight, const int nBoard[kCellCount],
               const HICON hTileIcon[kTileImages]);

// Draws the board on a client area of the given size in screen pixels at nDpi: laid out and
// drawn in units over the window colour, then enlarged with EnlargePixels.
void DrawBoardScaled(HDC hDC, int nClientWidth, int nClientHeight, UINT nDpi, const int nBoard[kCellCount],
                     const HICON hTileIcon[kTileImages]);

#endif
