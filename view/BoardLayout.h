// Where each cell of the board lies, which cell a point hits, and drawing the cells.
#ifndef VELMOR_BOARDLAYOUT_H
#define VELMOR_BOARDLAYOUT_H

#include <windows.h>

constexpr int kBoardCells = 13;
constexpr int kTileImages = 26;

// Offset from the client area's centre to the top-left corner of each cell's 32 x 32 image.
extern const int g_nCellX[kBoardCells];
extern const int g_nCellY[kBoardCells];
// 0 for a cell that points up, 13 for one that points down: added to a tile it gives the image.
extern const int g_nCellImageOffset[kBoardCells];

// The centre of a client area of the given size: integer halves, rounded down.
inline POINT BoardCentre(int nClientWidth, int nClientHeight) { return POINT{nClientWidth / 2, nClientHeight / 2}; }

// The cell under the point (client coordinates), or -1.
int BoardHitTest(int nClientWidth, int nClientHeight, int x, int y);

// Draws the 13 cells in ascending order, each with the image of the tile it holds.
void DrawBoard(HDC hDC, int nClientWidth, int nClientHeight, const int nBoard[kBoardCells],
               const HICON hTileIcon[kTileImages]);

#endif
