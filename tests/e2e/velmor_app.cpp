// The running game as the end-to-end tests see it.
#include "velmor_app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "../../res/resource.h"
#include "../../view/BoardGeometry.h"

namespace e2e {

namespace {

// A cell as the game lays it out: top-left of its image relative to the board's centre, and
// whether it points up.
struct CellGeometry
{
    int x, y;
    bool up;
};
// Reads one cell's entry from the layout tables; the cell counts as up exactly when CellPointsDown
// says it does not point down.
CellGeometry CellAt(int cell) { return {g_nCellX[cell], g_nCellY[cell], !CellPointsDown(cell)}; }

// Every up image comes first, then every down one, tile by tile. References() keeps this order, so
// an index into either is a tile number plus the cell's g_nCellImageOffset.
const wchar_t* kImageFiles[kTileImages] = {
    L"tile00_up",   L"tile01_up",   L"tile02_up",   L"tile03_up",   L"tile04_up",   L"tile05_up",   L"tile06_up",
    L"tile07_up",   L"tile08_up",   L"tile09_up",   L"tile10_up",   L"tile11_up",   L"tile12_up",   L"tile00_down",
    L"tile01_down", L"tile02_down", L"tile03_down", L"tile04_down", L"tile05_down", L"tile06_down", L"tile07_down",
    L"tile08_down", L"tile09_down", L"tile10_down", L"tile11_down", L"tile12_down",
};

std::wstring ImagePath(const wchar_t* name)
{
    std::string dir = VELMOR_RES_DIR;
    // The resource folder is a narrow string and is widened character by character before the name
    // and .ico are added.
    return std::wstring(dir.begin(), dir.end()) + L"/" + name + L".ico";
}

// A tile image from its file, at its own size.
HICON LoadImageFile(const wchar_t* name)
{
    // Loads straight from the .ico file at kImageSize square, so the result does not depend on the
    // system icon size, which changes with the scale.
    return static_cast<HICON>(
        LoadImageW(nullptr, ImagePath(name).c_str(), IMAGE_ICON, kImageSize, kImageSize, LR_LOADFROMFILE));
}

// Each tile image drawn over the window colour, as the view would show it.
struct Reference
{
    std::array<COLORREF, kImageSize * kImageSize> px;
};

const std::vector<Reference>& References()
{
    // Built on the first call and kept for the process. Later calls return the same vector, with
    // one entry per name in kImageFiles, in the same order.
    static std::vector<Reference> refs;
    if (!refs.empty())
        return refs;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, kImageSize, kImageSize);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Each image is drawn over this brush, the window colour, so pixels the icon leaves
    // transparent come out as the view shows them and compare equal.
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    for (const wchar_t* name : kImageFiles)
    {
        HICON icon = LoadImageFile(name);
        RECT rc{0, 0, kImageSize, kImageSize};
        // Refilled before every image so nothing of the previous icon shows through.
        FillRect(dc, &rc, brush);
        // At its own size: DrawIcon's system size grows with the scale.
        DrawIconEx(dc, 0, 0, icon, kImageSize, kImageSize, 0, nullptr, DI_NORMAL);
        Reference r{};
        for (int y = 0; y < kImageSize; ++y)
            for (int x = 0; x < kImageSize; ++x)
                r.px[y * kImageSize + x] = GetPixel(dc, x, y);
        refs.push_back(r);
        DestroyIcon(icon);
    }
    // The original bitmap goes back into the DC before the new one is deleted, since GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return refs;
}

// The pixels of a cell's hit area away from its edges, where no neighbour draws.
template <class F> void ForInterior(bool up, F f)
{
    for (int r = 0; r < kImageSize; ++r)
    {
        int k = r / 2;
        // For an up cell, row r keeps the columns strictly between 16 - r/2 and 16 + r/2, so row 4
        // gives columns 15 to 17 and rows 0 and 1 give none. A down cell narrows the other way,
        // from strictly between 1 and 31 at row 0. Skipping the boundary columns keeps out pixels
        // that a neighbouring cell may draw over.
        int first = up ? 16 - k : k + 1, last = up ? 16 + k : 31 - k;
        for (int c = first + 1; c < last; ++c)
            f(r, c);
    }
}

}  // namespace

bool IsDealt(const Board& b, std::string* why)
{
    // Sets *why only when it is given and always returns false, so each check can fail in one
    // line.
    auto fail = [&](const char* what) {
        if (why)
            *why = what;
        return false;
    };
    Board sorted = b;
    // Sorting a copy and comparing it with 0 to kCellCount - 1 catches any missing or duplicated
    // tile.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kCellCount; ++i)
        if (sorted[i] != i)
            return fail("not each tile once");
    if (b[0] != 0)
        return fail("the blank is not in cell 0");
    // Counts pairs in the wrong order, the blank's 0 included. With the blank in cell 0 it adds
    // none, so the parity is that of the other tiles alone.
    int inversions = 0;
    for (int i = 0; i < kCellCount; ++i)
        for (int j = i + 1; j < kCellCount; ++j)
            inversions += b[i] > b[j];
    if (inversions % 2 != 0)
        return fail("an odd arrangement");
    return true;
}

int BlankOf(const Board& b)
{
    for (int c = 0; c < kCellCount; ++c)
        if (b[c] == 0)
            return c;
    return -1;
}

Board Moved(Board b, int cell)
{
    // Any cell is accepted, whether or not it neighbours the blank.
    std::swap(b[BlankOf(b)], b[cell]);
    return b;
}

UINT DpiOf(HWND hwnd)
{
    // Windows 10's per-window scale where there is one, else the screen's.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once at run time and kept in a static, so the code still loads where user32 lacks
    // GetDpiForWindow. A null pointer or a null window then leads to the screen's value.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    // A return of 0 from GetDpiForWindow also falls through to the screen's scale.
    if (UINT dpi = getDpiForWindow && hwnd ? getDpiForWindow(hwnd) : 0)
        return dpi;
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

int ToUnits(int pixel, UINT dpi)
{
    long long n = static_cast<long long>(pixel) * 96;
    // Rounds toward minus infinity for negative pixels too, so no unit straddles 0. At 144 DPI,
    // pixel 4 gives 384 / 144 = 2, and pixel -1 gives -96, rounded down to unit -1.
    return static_cast<int>(n >= 0 ? n / dpi : -((-n + dpi - 1) / dpi));
}

int FirstPixel(int unit, UINT dpi)
{
    // The smallest p with p * 96 >= unit * dpi.
    long long n = static_cast<long long>(unit) * dpi;
    // At 144 DPI, unit 2 starts at ceil(288 / 96) = 3 and unit 3 at ceil(432 / 96) = 5, so unit 2
    // covers pixels 3 and 4, as ToUnits maps them. For negative n, truncating toward zero gives
    // the ceiling.
    return static_cast<int>(n >= 0 ? (n + 95) / 96 : -((-n) / 96));
}

bool SharesEdge(int a, int b)
{
    // A linear scan of kBoardEdges that takes each edge in either direction.
    for (const auto& e : kBoardEdges)
        if ((e[0] == a && e[1] == b) || (e[0] == b && e[1] == a))
            return true;
    return false;
}

bool IsSolvableArrangement(const Board& b)
{
    Board sorted = b;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kCellCount; ++i)
        if (sorted[i] != i)
            return false;
    int inversions = 0, blank = 0;
    for (int i = 0; i < kCellCount; ++i)
    {
        if (b[i] == 0)
            blank = i;
        for (int j = i + 1; j < kCellCount; ++j)
            inversions += b[i] > b[j];
    }
    // An even count of inversions must come with the blank in an up cell, and an odd count with
    // the blank in a down cell. The blank counts as tile 0 among the inversions.
    return (inversions % 2 == 0) == !CellPointsDown(blank);
}

std::string ToString(const Board& b)
{
    std::ostringstream os;
    for (int i = 0; i < kCellCount; ++i)
        os << (i ? "," : "") << b[i];
    return os.str();
}

TempDir::TempDir()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // Counts every TempDir made in this process, so two made within the same tick still get
    // different names.
    static int counter = 0;
    // Wine hands out the same process IDs run after run, so the clock goes into the name too.
    m_path = std::wstring(base) + L"velmor-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TempDir::~TempDir()
{
    std::vector<wchar_t> from(m_path.begin(), m_path.end());
    from.push_back(0);
    from.push_back(0);
    WIN32_FIND_DATAW fd;
    // Only the top level is walked. Files are made writable and deleted, and a subfolder goes only
    // if it is already empty, since RemoveDirectoryW removes no folder that has content.
    HANDLE h = FindFirstFileW((m_path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::wstring p = m_path + L"\\" + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                // Skips the . and .. entries, along with any other name that starts with a dot.
                if (fd.cFileName[0] != L'.')
                    RemoveDirectoryW(p.c_str());
            }
            else
            {
                // Clearing the attributes first lets DeleteFileW remove files marked read-only.
                SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(p.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // The folder itself goes last; this succeeds only if everything inside it was removed.
    RemoveDirectoryW(m_path.c_str());
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates a file that exists. With no sharing, nothing else can open the file
    // while it is written.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    // An empty string skips WriteFile. n stays 0, which equals the size, so an empty file counts
    // as written.
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    return ok && n == bytes.size();
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes)
{
    // Sharing both read and write lets this open a file that another handle holds open, even one
    // open for writing.
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    // The string is sized to the file before reading, and a single ReadFile must fill it; a short
    // read returns false.
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD n = 0;
    BOOL ok = bytes.empty() || ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    return ok && n == bytes.size();
}

std::wstring FullPath(const std::wstring& path)
{
    // The first call asks how long the full path is; the second fills the buffer, which has one
    // spare wide character.
    std::vector<wchar_t> buf(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr) + 1);
    GetFullPathNameW(path.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
    return buf.data();
}

// VELMOR_EXE names another copy of the game to drive, such as one that a long endurance run
// keeps while the build tree is rebuilt.
static std::wstring ExePath()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"VELMOR_EXE", buf, MAX_PATH);
    // GetEnvironmentVariableW returns 0 when the variable is unset, and the needed size (at least
    // MAX_PATH) when the value does not fit. Both cases fall back to the build's path.
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring(VELMOR_EXE_PATH);
}

bool TestDpiGiven()
{
    const char* v = std::getenv("VELMOR_TEST_DPI");
    // Unset and empty both count as not given.
    return v && *v;
}

UINT TestDpi()
{
    if (!TestDpiGiven())
        return 96;
    const char* v = std::getenv("VELMOR_TEST_DPI");
    char* end = nullptr;
    const unsigned long dpi = std::strtoul(v, &end, 10);
    // The number must run to the end of the string, so "120dpi" or "abc" gives 0, and so does any
    // value over 100000.
    return *end == '\0' && dpi <= 100000 ? static_cast<UINT>(dpi) : 0;
}

bool Velmor::Start(const std::vector<std::wstring>& args, bool expectWindow, bool suspended, int showWindow)
{
    m_frame = nullptr;
    // Reset first, so a failed start leaves Frame() null and the new run's first Sentinel may
    // press any neighbour.
    m_sentinelFrom = -1;
    // Suspension is passed on only when no window is awaited, since a suspended game could show no
    // frame within the wait below.
    m_process = drv::Process::Start(ExePath(), args, L"", suspended && !expectWindow, showWindow);
    // Each way to fail says which step it was, since the callers can only say that it failed.
    if (m_process.Pid() == 0)
    {
        std::fprintf(stderr, "Velmor::Start: CreateProcess failed with error %lu\n",
                     static_cast<unsigned long>(m_process.Error()));
        return false;
    }
    if (!expectWindow)
        return true;
    // The frame is found by the game's process id and its MFC frame class, with a wait of up to 20
    // s.
    m_frame = drv::WaitTopWindow(m_process.Pid(), AFX_WNDCLASS_FRAME_OF(IDR_MAINFRAME), 20000);
    if (!m_frame)
    {
        DWORD code = 0;
        GetExitCodeProcess(m_process.Handle(), &code);
        std::fprintf(stderr, "Velmor::Start: no frame within 20 s; the game %s %lu\n",
                     code == STILL_ACTIVE ? "still runs, code" : "ended with code", static_cast<unsigned long>(code));
        return false;
    }
    // The first paint comes once the message loop runs; wait until a board is readable.
    std::string why;
    // m_lastDeal receives the first readable board, so a later WaitDealt must see a board other
    // than the one drawn at start-up.
    const bool ready = drv::WaitUntil([&] { return ReadBoard(m_lastDeal, &why); }, 10000);
    if (!ready)
        std::fprintf(stderr, "Velmor::Start: no readable board within 10 s: %s\n", why.c_str());
    NoteDealt();
    // Keys sent next must reach the game, so a game that will not come to the front fails here.
    if (ready && !drv::SetForeground(m_frame))
    {
        DWORD frontPid = 0, framePid = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &frontPid);
        GetWindowThreadProcessId(m_frame, &framePid);
        std::fprintf(stderr,
                     "Velmor::Start: the game's window did not come to the front (the frame %s, of process %lu; the "
                     "game %lu %s; the front window is process %lu's)\n",
                     IsWindow(m_frame) ? "exists" : "is gone", static_cast<unsigned long>(framePid),
                     static_cast<unsigned long>(m_process.Pid()), m_process.Alive() ? "runs" : "has ended",
                     static_cast<unsigned long>(frontPid));
        return false;
    }
    return ready;
}

Velmor::~Velmor()
{
    // A game still running when the test ends is killed, so it does not outlive the run.
    if (m_process.Pid() && m_process.Alive())
        m_process.Kill();
}

// The view and the status bar are found by their MFC child ids under the frame; both give null
// before a frame exists.
HWND Velmor::View() const { return m_frame ? GetDlgItem(m_frame, AFX_IDW_PANE_FIRST) : nullptr; }
HWND Velmor::StatusBar() const { return m_frame ? GetDlgItem(m_frame, AFX_IDW_STATUS_BAR) : nullptr; }

std::string Velmor::LayoutFault() const
{
    const RECT client = drv::ClientRect(m_frame);
    // The client rect starts at (0, 0), so its right and bottom are the width and height. Adding
    // them to the client origin in screen coordinates makes them comparable with the window
    // rectangles of the bar and the view.
    const POINT origin = drv::ClientToScreenPt(m_frame, POINT{0, 0});
    const RECT bar = drv::WindowRect(StatusBar()), view = drv::WindowRect(View());
    std::ostringstream faults;
    // Every failed check is appended with its measured value, so one call reports all the faults,
    // each followed by a semicolon.
    auto expect = [&](bool ok, const char* what, long got) {
        if (!ok)
            faults << what << " (got " << got << "); ";
    };
    expect(bar.left == origin.x, "the bar starts at the client area's left edge", bar.left - origin.x);
    expect(bar.right == origin.x + client.right, "the bar spans the width", bar.right - origin.x);
    expect(bar.bottom == origin.y + client.bottom, "the bar sits at the bottom", bar.bottom - origin.y);
    expect(bar.bottom - bar.top > 10, "the bar has a height of its own", bar.bottom - bar.top);
    expect(view.top == origin.y, "the view starts at the client area's top", view.top - origin.y);
    expect(view.bottom == bar.top, "the view ends where the bar begins", view.bottom - bar.top);
    expect(view.right - view.left == client.right, "the view spans the width", view.right - view.left);
    return faults.str();
}

bool Velmor::ReadBoard(Board& board, std::string* why) { return ReadBoardOf(View(), board, why); }

bool ReadBoardOf(HWND view, Board& board, std::string* why)
{
    if (!view)
    {
        if (why)
            *why = "no view";
        return false;
    }
    drv::Image img = drv::CaptureClient(view);
    // A width of zero marks a failed capture.
    if (img.w == 0)
    {
        if (why)
            *why = "capture failed";
        return false;
    }
    const auto& refs = References();
    const UINT dpi = DpiOf(view);
    // The board's centre in units: the view's size is converted from pixels to units first, then
    // halved.
    int cx = ToUnits(img.w, dpi) / 2, cy = ToUnits(img.h, dpi) / 2;
    // Whether every screen pixel of the unit (x, y) has the colour.
    auto unitIs = [&](int x, int y, COLORREF colour) {
        for (int py = FirstPixel(y, dpi); py < FirstPixel(y + 1, dpi); ++py)
            for (int px = FirstPixel(x, dpi); px < FirstPixel(x + 1, dpi); ++px)
                if (img.At(px, py) != colour)
                    return false;
        return true;
    };
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        const CellGeometry g = CellAt(cell);
        // Every tile is tried against every cell, and exactly one must match. A count of 0 means
        // the cell shows something else; 2 or more means the interior cannot tell the tiles apart.
        int found = -1, matches = 0;
        for (int tile = 0; tile < kCellCount; ++tile)
        {
            // The cell's g_nCellImageOffset picks, from the up-then-down order of References, the
            // tile's image in the cell's orientation.
            const Reference& ref = refs[static_cast<std::size_t>(tile + g_nCellImageOffset[cell])];
            bool same = true;
            ForInterior(g.up, [&](int r, int c) {
                // The unit under interior pixel (r, c) lies at the board centre plus the cell's
                // offset plus (c, r). Once one unit differs, same stays false and the
                // short-circuit skips unitIs for the remaining pixels.
                if (same && !unitIs(cx + g.x + c, cy + g.y + r, ref.px[r * kImageSize + c]))
                    same = false;
            });
            if (same)
            {
                found = tile;
                ++matches;
            }
        }
        if (matches != 1)
        {
            if (why)
                *why = "cell " + std::to_string(cell) + " matches " + std::to_string(matches) + " images";
            return false;
        }
        board[static_cast<std::size_t>(cell)] = found;
    }
    return true;
}

drv::Image DesignPicture(const Board& board, int w, int h)
{
    drv::Image out;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT rc{0, 0, w, h};
    // Drawn over the window colour on a bitmap of w by h pixels, one pixel per unit. The board is
    // centred at (w / 2, h / 2), as ReadBoardOf centres it.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        const CellGeometry g = CellAt(cell);
        // Each image is loaded from its file again for every cell. Cells are drawn in order, so
        // where they overlap, a later cell covers an earlier one.
        const wchar_t* name = kImageFiles[board[static_cast<std::size_t>(cell)] + g_nCellImageOffset[cell]];
        HICON icon = LoadImageFile(name);
        DrawIconEx(dc, w / 2 + g.x, h / 2 + g.y, icon, kImageSize, kImageSize, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    out.w = w;
    out.h = h;
    out.px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Read back with GetPixel and stored row by row at index y * w + x.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.px[static_cast<std::size_t>(y * w + x)] = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return out;
}

bool Velmor::WaitDealt(const Board& before, Board& got, DWORD ms)
{
    const bool ok =
        drv::WaitUntil([&] { return ReadBoard(got) && IsDealt(got) && got != m_lastDeal && got != before; }, ms);
    if (ok)
    {
        // NoteDealt runs only on success, so DealtBy then holds the second in which the fresh deal
        // was first seen.
        NoteDealt();
        m_lastDeal = got;
    }
    return ok;
}

bool Velmor::NextSecond()
{
    // Polls the clock for up to 2 s. m_dealtBy is the second that NoteDealt last recorded, so
    // success means any deal made from now on falls in a later second.
    return drv::WaitUntil([&] { return static_cast<long long>(std::time(nullptr)) > m_dealtBy; }, 2000);
}

bool Velmor::MinimiseAndRestore(std::string* why)
{
    auto fail = [&](const char* step) {
        if (why)
            *why = step;
        return false;
    };
    // Taken before minimising, while the frame still has its normal size.
    const RECT before = drv::WindowRect(m_frame);
    // Posted rather than sent, so this process does not block on the game's handling; the wait
    // below sees the result.
    PostMessageW(m_frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (!drv::WaitUntil([&] { return IsIconic(m_frame) != 0; }))
        return fail("did not minimise");
    // The || lets a failed restore report its step; a successful one returns true without calling
    // fail.
    return Restore(SIZE{before.right - before.left, before.bottom - before.top}) || fail("did not restore to its size");
}

bool Velmor::Restore(SIZE size)
{
    PostMessageW(m_frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    // The minimised style goes before the window takes its size back, so another process can
    // see a frame that is no longer iconic but still has the icon's size. (Nor can the size be
    // read from GetWindowPlacement meanwhile: Wine then stores the icon's rectangle as the one
    // to restore to.)
    return drv::WaitUntil([&] {
        const RECT now = drv::WindowRect(m_frame);
        return !IsIconic(m_frame) && now.right - now.left == size.cx && now.bottom - now.top == size.cy;
    });
}

bool Velmor::WaitBoard(const Board& expected, Board* last, DWORD ms)
{
    Board b{};
    bool ok = drv::WaitUntil([&] { return ReadBoard(b) && b == expected; }, ms);
    // *last gets b as the last read left it, even after a timeout, so callers can report what was
    // drawn.
    if (last)
        *last = b;
    return ok;
}

POINT Velmor::BoardPoint(int dx, int dy) const
{
    RECT rc = drv::ClientRect(View());
    UINT dpi = Dpi();
    // The view's size is taken in units and halved to find the centre, moved by (dx, dy), and
    // turned back into the first pixel of that unit. At 144 DPI in a view 300 pixels wide, the
    // centre is unit 100, and dx = 2 gives pixel FirstPixel(102) = 153.
    return POINT{FirstPixel(ToUnits(rc.right, dpi) / 2 + dx, dpi), FirstPixel(ToUnits(rc.bottom, dpi) / 2 + dy, dpi)};
}

POINT Velmor::CellPoint(int cell) const
{
    const CellGeometry g = CellAt(cell);
    // A point two thirds of the way from the apex to the base, on the axis.
    int row = g.up ? 21 : 10;
    // Column 16 is the one that ForInterior's rows centre on, so the point lies on the image's
    // vertical axis.
    return BoardPoint(g.x + 16, g.y + row);
}

bool Velmor::ClickCell(int cell, int button, std::initializer_list<WORD> mods)
{
    return drv::Click(View(), CellPoint(cell), button, mods);
}

bool Velmor::Sentinel(Board& board, std::string* why)
{
    auto fail = [&](const std::string& what) {
        if (why)
            *why = what;
        return false;
    };
    const int blank = BlankOf(board);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The pointer is in screen coordinates, so each cell point is moved by the view's client
    // origin before the distance is taken.
    const POINT at = drv::ClientToScreenPt(View(), POINT{0, 0});
    int best = -1;
    long bestScore = -1;
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        if (!SharesEdge(blank, cell))
            continue;
        const POINT p = CellPoint(cell);
        const long dx = at.x + p.x - cursor.x, dy = at.y + p.y - cursor.y;
        // Far from the pointer first; the cell the blank last came from only if nothing else.
        const long score = dx * dx + dy * dy + (cell == m_sentinelFrom ? 0 : 1000000);
        // Only neighbours of the blank take part. With neighbours at 400 and 900 squared pixels
        // from the pointer, 1000900 wins; if that cell was m_sentinelFrom, its score of 900 loses
        // to 1000400.
        if (score > bestScore)
        {
            best = cell;
            bestScore = score;
        }
    }
    // best stays -1 only when no cell shares an edge with the blank's cell, as when BlankOf gives
    // -1.
    if (best < 0)
        return fail("the board has no blank");
    if (!ClickCell(best))
        return fail("the press on cell " + std::to_string(best) + " did not reach the board");
    // The expected board is computed from the board as it must be, so the wait passes only if this
    // press moved exactly that tile and nothing else changed the board.
    const Board expected = Moved(board, best);
    Board got{};
    if (!WaitBoard(expected, &got))
        return fail("a press on cell " + std::to_string(best) + " should give " + ToString(expected) +
                    ", the board is " + ToString(got));
    // The blank has just left this cell; the next Sentinel avoids pressing it, since that press
    // would move the tile straight back.
    m_sentinelFrom = blank;
    board = got;
    return true;
}

// Looks for a dialog of the game's process, waiting up to ms.
HWND Velmor::WaitBox(DWORD ms) { return drv::WaitDialog(m_process.Pid(), ms); }

bool Velmor::Close()
{
    // Without a frame nothing is posted, and the wait then only sees a process that ends by itself
    // within 10 s.
    if (m_frame)
        PostMessageW(m_frame, WM_CLOSE, 0, 0);
    return m_process.WaitExit(10000);
}

}  // namespace e2e
