// Board geometry, hit testing and drawing, on plain values.
#include "BoardLayout.h"

const int g_nCellX[kBoardCells] = {-32, -16, 0, -48, -32, -16, 0, 16, -48, -32, -16, 0, 16};
const int g_nCellY[kBoardCells] = {-48, -48, -48, -16, -16, -16, -16, -16, 16, 16, 16, 16, 16};
const int g_nCellImageOffset[kBoardCells] = {0, 13, 0, 0, 13, 0, 13, 0, 13, 0, 13, 0, 13};

namespace {

// Which of the three diagonal bands a coordinate falls in (1-3), or 0 outside the board.
int BandOf(int v)
{
    if (v < -80 || v >= 112)
        return 0;
    return v < -16 ? 1 : v < 48 ? 2 : 3;
}

} // namespace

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

void DrawBoard(HDC hDC, int nClientWidth, int nClientHeight, const int nBoard[kBoardCells],
               const HICON hTileIcon[kTileImages])
{
    POINT c = BoardCentre(nClientWidth, nClientHeight);
    for (int cell = 0; cell < kBoardCells; ++cell)
    {
        int nImage = nBoard[cell] + g_nCellImageOffset[cell];
        // A missing image draws nothing and leaves the background showing.
        DrawIcon(hDC, c.x + g_nCellX[cell], c.y + g_nCellY[cell], hTileIcon[nImage]);
    }
}
