// The board as assistive technology sees it: Active Accessibility objects for the board and
// its 13 cells, the events that tell clients what changed, and UI Automation's notification
// of each move and deal where Windows has it.
#ifndef VELMOR_BOARDACCESSIBLE_H
#define VELMOR_BOARDACCESSIBLE_H

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include "../model/BoardCells.h"

class CVelmorDoc;

// What a client sees of the board: the tile in each cell, whether the cell offers its action
// "Slide" now (its tile lies next to the blank, and no modal box has the frame disabled), and
// whether the board is off the screen (its frame is minimised).
struct CBoardSnapshot
{
    int nTile[kCellCount];
    BOOL bOffersSlide[kCellCount];
    BOOL bOffscreen;
};

CBoardSnapshot SnapshotBoard(const CVelmorDoc& doc, BOOL bFrameEnabled, BOOL bFrameMinimised);

// What made the board change, which decides the events beyond those of its cells.
enum class BoardChange
{
    Move,        // a tile slid into the blank's cell
    Deal,        // a new board: the cells are reordered
    FrameState,  // the frame was disabled or enabled, minimised or restored
};

// Raises the events between two looks at the board in hView: a reorder of the whole board
// first for a deal; a name change for each cell whose tile changed; a state change for each
// cell that came to offer its action or stopped, or that went off the screen or came back,
// with a default-action change where the action came or went; a state change of the board
// itself when it went off the screen or came back; and last a value change of the board where
// its value, the blank's place, changed. A move or a deal is then announced through UI
// Automation, where the system has its notifications. Nothing is raised before the first
// client has asked for the board.
void NotifyBoardChanges(HWND hView, const CBoardSnapshot& before, const CBoardSnapshot& after, BoardChange change);

// Called after each paint of the board view hView, with the client area's size and the scale
// it was drawn at: once the board's place has changed since the last paint, a location change
// for the board (when the client area changed) and for each cell (when the cells moved).
void NotifyBoardPainted(HWND hView, SIZE client, UINT nDpi);

// The answer to WM_GETOBJECT for the client object of the board view hView: a new board
// object, marshalled for the asking client. 0 when the system's accessibility libraries
// cannot be had, and the caller gives the default answer.
LRESULT BoardAccessibleResult(HWND hView, WPARAM wParam);

// The two functions of uiautomationcore.dll that announce a move or a deal. Windows has
// UiaRaiseNotificationEvent from Windows 10 version 1709 on; the kind and the processing are
// NotificationKind and NotificationProcessing values.
struct CUiaFunctions
{
    HRESULT(WINAPI* pfnHostProviderFromHwnd)(HWND hwnd, IRawElementProviderSimple** ppProvider) = nullptr;
    HRESULT(WINAPI* pfnRaiseNotificationEvent)
    (IRawElementProviderSimple* pProvider, int nKind, int nProcessing, BSTR bstrDisplay, BSTR bstrActivityId) = nullptr;
};

// The functions the announcements use from now on: pFunctions (which must outlive their use),
// as the tests give a stand-in where the system has none; null for the system's own, loaded on
// the first announcement and left unused where either is missing.
void UseUiaFunctions(const CUiaFunctions* pFunctions);

#endif
