// The board as assistive technology sees it: Active Accessibility objects for the board and
// its 13 cells, and the events that tell clients what changed.
#ifndef VELMOR_BOARDACCESSIBLE_H
#define VELMOR_BOARDACCESSIBLE_H

#include <windows.h>

#include "../model/BoardCells.h"

class CVelmorDoc;

// What a client sees of each cell: the tile in it and whether that tile can slide now.
struct CBoardSnapshot
{
    int nTile[kCellCount];
    BOOL bSlides[kCellCount];
};

CBoardSnapshot SnapshotBoard(const CVelmorDoc& doc);

// Raises the events between two looks at the board in hView: a name change for each cell
// whose tile changed, a state change and a default-action change for each whose default
// action came or went, and with bReordered a reorder of the whole board first. Nothing is
// raised before the first client has asked for the board.
void NotifyBoardChanges(HWND hView, const CBoardSnapshot& before, const CBoardSnapshot& after, BOOL bReordered);

// Called after each paint of the board view hView, with the client area's size and the scale
// it was drawn at: once the board's place has changed since the last paint, a location change
// for the board (when the client area changed) and for each cell (when the cells moved).
void NotifyBoardPainted(HWND hView, SIZE client, UINT nDpi);

// The answer to WM_GETOBJECT for the client object of the board view hView: a new board
// object, marshalled for the asking client. 0 when the system's accessibility libraries
// cannot be had, and the caller gives the default answer.
LRESULT BoardAccessibleResult(HWND hView, WPARAM wParam);

#endif
