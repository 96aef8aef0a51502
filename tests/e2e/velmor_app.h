// The running game as the end-to-end tests see it: its windows, its board on screen.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "../../model/BoardCells.h"
#include "../driver/driver.h"
#include "../long_folder.h"
#include "../narrow.h"

namespace e2e {

using Board = std::array<int, kCellCount>;

// True when the board holds each tile once and its parity matches the blank's cell.
bool IsSolvableArrangement(const Board& b);
// What a deal gives, checked by its properties alone: each tile once, the blank in cell 0
// and an even arrangement; false with the broken property in *why.
bool IsDealt(const Board& b, std::string* why = nullptr);
// The cell that holds the blank, or -1.
int BlankOf(const Board& b);
// The board after the tile in cell moved into the blank.
Board Moved(Board b, int cell);
// Whether the two cells share an edge, from the board's edge table.
bool SharesEdge(int a, int b);

// A folder of its own under the temporary directory, removed with its files at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    std::wstring Path(const std::wstring& name) const { return m_path + L"\\" + name; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Folders nested under a TempDir until the innermost one's path is longer than MAX_PATH.
using testfs::LongFolder;

// The extended form of a full drive path: \\?\ in front.
inline std::wstring Extended(const std::wstring& path) { return testfs::LongFolder::Extended(path); }

bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// The file's bytes, or nullopt-like false when it cannot be read.
bool ReadFileBytes(const std::wstring& path, std::string& bytes);
std::wstring FullPath(const std::wstring& path);

// The screen scale the run gives the game (tools/wine-box.sh --dpi, in VELMOR_TEST_DPI), in dots
// per inch; 96 when the run gives none. A value that is no number gives 0, which no game runs
// at, so the first comparison with the game's scale fails and shows it.
UINT TestDpi();
// Whether the run gives a scale at all.
bool TestDpiGiven();

// The screen scale a window is drawn at, in dots per inch (96 is 100 %).
UINT DpiOf(HWND hwnd);
// The board's picture is drawn in units of 96-DPI pixels and enlarged nearest-neighbour:
// a screen pixel p lies in unit p * 96 / dpi, rounded down, so unit u covers the pixels
// from FirstPixel(u) to FirstPixel(u + 1) - 1.
int ToUnits(int pixel, UINT dpi);
int FirstPixel(int unit, UINT dpi);

// The board drawn in a view window, matched cell by cell against the tile images, every
// screen pixel of each unit looked at; false (with the reason in *why) when a cell matches
// no image or several.
bool ReadBoardOf(HWND view, Board& board, std::string* why = nullptr);
// The picture the board should give in w x h units: each cell's image drawn over the window
// colour in cell order, as the design lays them out.
drv::Image DesignPicture(const Board& board, int w, int h);

// One run of velmor.exe.
class Velmor
{
public:
    // Starts the program; Frame() is null if no main window appeared. Without expectWindow it
    // returns once the process exists, suspended if asked, for a drv::WindowWatch to be set
    // on it before Process().Resume().
    // A showWindow of 0 or more is the show state handed over in the start-up info.
    bool Start(const std::vector<std::wstring>& args = {}, bool expectWindow = true, bool suspended = false,
               int showWindow = -1);
    ~Velmor();

    drv::Process& Process() { return m_process; }
    HWND Frame() const { return m_frame; }
    HWND View() const;
    HWND StatusBar() const;
    // What is wrong with the frame's layout, empty when nothing is: the status bar along the
    // bottom of the client area, across its width and with a height of its own, and the view
    // filling the rest.
    std::string LayoutFault() const;
    // The board as drawn on the screen, matched cell by cell against the tile images;
    // false (with the reason in *why) when a cell matches no image.
    bool ReadBoard(Board& board, std::string* why = nullptr);
    // Waits until the drawn board is a fresh deal: dealt (IsDealt), other than the last deal
    // seen and other than before, the board drawn before the command; the board drawn last is
    // in got. The game deals by the clock's second, so two deals differ only once that second
    // has changed: see NextSecond.
    bool WaitDealt(const Board& before, Board& got, DWORD ms = 3000);
    // Waits until the clock's second is later than the one in which the board now drawn was
    // seen dealt, so that a deal from now on comes from another second.
    bool NextSecond();
    // Minimises the frame and restores it, as its system menu's commands do, to the size it had;
    // false, with the step that did not happen, when either did not.
    bool MinimiseAndRestore(std::string* why = nullptr);
    // Restores the minimised frame and waits until it is no longer minimised and has the size.
    bool Restore(SIZE size);
    // Notes that the board drawn now was dealt by this clock second at the latest.
    void NoteDealt() { m_dealtBy = static_cast<long long>(std::time(nullptr)); }
    // The clock's second by which the board drawn last was dealt.
    long long DealtBy() const { return m_dealtBy; }
    // Waits until the drawn board equals expected.
    bool WaitBoard(const Board& expected, Board* last = nullptr, DWORD ms = 3000);
    // The view's scale, in dots per inch.
    UINT Dpi() const { return DpiOf(View()); }
    // The first client pixel of the unit at (dx, dy) units from the board's centre.
    POINT BoardPoint(int dx, int dy) const;
    // The client point of a cell's centre of mass, inside its hit area.
    POINT CellPoint(int cell) const;
    bool ClickCell(int cell, int button = 0, std::initializer_list<WORD> mods = {});
    // A press that must move a tile, sent after input whose effect must be nothing: once the
    // tile has moved, the game has handled everything sent before, and a box opened by mistake
    // would have kept it from moving. board is the board as it must be now; the press is on a
    // neighbour of its blank, away from the pointer and from the cell the blank last left, so
    // that it makes no double click and cannot pass for the undoing of a stray move. On success
    // board is the board after the move; false with the reason in *why.
    bool Sentinel(Board& board, std::string* why = nullptr);
    // A dialog or message box of the program, waiting up to ms.
    HWND WaitBox(DWORD ms = 5000);
    // Closes the main window with the system's close request and waits for the end.
    bool Close();

private:
    drv::Process m_process;
    HWND m_frame = nullptr;
    long long m_dealtBy = 0;
    Board m_lastDeal{};
    int m_sentinelFrom = -1;
};

using ::Narrow;
std::string ToString(const Board& b);

}  // namespace e2e
