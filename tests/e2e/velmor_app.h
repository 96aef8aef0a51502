// The running game as the end-to-end tests see it: its windows, its board on screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "../../model/BoardCells.h"
#include "../driver/driver.h"

namespace e2e {

using Board = std::array<int, kCellCount>;

// The board after the scramble that the clock's second nSeed deals.
Board ScrambleOf(unsigned nSeed);
// True when the board holds each tile once and its parity matches the blank's cell.
bool IsSolvableArrangement(const Board& b);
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

// Folders nested under a TempDir until the innermost one's path is longer than the classic
// MAX_PATH limit; made and removed, with any files inside, through the extended form.
class LongFolder
{
public:
    explicit LongFolder(const TempDir& dir);
    ~LongFolder();
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;
    bool Made() const { return m_made; }
    // A name inside the innermost folder, in the plain form.
    std::wstring Path(const std::wstring& name) const { return m_folders.back() + L"\\" + name; }

private:
    std::vector<std::wstring> m_folders;
    bool m_made = true;
};

// The extended form of a full drive path: \\?\ in front.
inline std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// The file's bytes, or nullopt-like false when it cannot be read.
bool ReadFileBytes(const std::wstring& path, std::string& bytes);
std::wstring FullPath(const std::wstring& path);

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
    // Starts the program; Frame() is null if no main window appeared.
    bool Start(const std::vector<std::wstring>& args = {}, bool expectWindow = true);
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
    // Waits until the drawn board is the scramble of a clock second from since on, two
    // seconds' slack for a slow machine; the board drawn last is in got.
    bool WaitDealt(unsigned since, Board& got, DWORD ms = 3000);
    // Waits until the drawn board equals expected.
    bool WaitBoard(const Board& expected, Board* last = nullptr, DWORD ms = 3000);
    // The view's scale, in dots per inch.
    UINT Dpi() const { return DpiOf(View()); }
    // The first client pixel of the unit at (dx, dy) units from the board's centre.
    POINT BoardPoint(int dx, int dy) const;
    // The client point of a cell's centre of mass, inside its hit area.
    POINT CellPoint(int cell) const;
    bool ClickCell(int cell, int button = 0, std::initializer_list<WORD> mods = {});
    // A dialog or message box of the program, waiting up to ms.
    HWND WaitBox(DWORD ms = 5000);
    // Closes the main window with the system's close request and waits for the end.
    bool Close();
    // The clock's second when Start began.
    unsigned StartSecond() const { return m_startSecond; }

private:
    drv::Process m_process;
    HWND m_frame = nullptr;
    unsigned m_startSecond = 0;
};

std::string Narrow(const std::wstring& s);
std::string ToString(const Board& b);

}  // namespace e2e
