// Where the board's cells lie on the screen and which image each one shows: plain data, no
// window calls, so the game, the icon generator (built with the host compiler), the
// benchmark and the tests all lay the board out from here.
#ifndef VELMOR_BOARDGEOMETRY_H
#define VELMOR_BOARDGEOMETRY_H

#include "../model/BoardCells.h"

// Every tile image is this many pixels square.
inline constexpr int kImageSize = 32;

// The tile images: the up forms of tiles 0-12, then their down forms.
inline constexpr int kTileImages = 2 * kCellCount;

// Offset from the client area's centre to the top-left corner of each cell's image.
inline constexpr int g_nCellX[kCellCount] = {-32, -16, 0, -48, -32, -16, 0, 16, -48, -32, -16, 0, 16};
inline constexpr int g_nCellY[kCellCount] = {-48, -48, -48, -16, -16, -16, -16, -16, 16, 16, 16, 16, 16};

// 0 for a cell that points up, 13 for one that points down: added to a tile it gives the image.
inline constexpr int g_nCellImageOffset[kCellCount] = {0, 13, 0, 0, 13, 0, 13, 0, 13, 0, 13, 0, 13};
static_assert(
    [] {
        for (int n : g_nCellImageOffset)
            if (n != 0 && n != kCellCount)
                return false;
        return true;
    }(),
    "a cell shows either the up forms or the down forms, which follow the 13 up forms");

// Whether the cell's triangle points down (its apex at the bottom).
constexpr bool CellPointsDown(int nCell) { return g_nCellImageOffset[nCell] != 0; }

// The index of a tile's image in its up or down form.
constexpr int TileImageIndex(int nTile, bool bDown) { return bDown ? nTile + kCellCount : nTile; }

#endif
