// The benchmarks' baseline: Velmor's platform work written as a plain Win32 program, with
// no framework. A frame of the same size and style with the same menu, accelerators and
// icon; the system's status bar with the same four panes, "Ready", the prompts and the key
// panes at idle; a view with a sunken edge that draws the board's 13 images; all 26 images
// loaded before the first paint; the file dialogs' library loaded on first use. A click
// swaps two tiles.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "resource.h"
#include "../view/BoardGeometry.h"

namespace {

// Tile k's up and down images at k and 13 + k.
const int kImageID[kTileImages] = {
    IDI_TILE0_UP,   IDI_TILE1_UP,   IDI_TILE2_UP,    IDI_TILE3_UP,    IDI_TILE4_UP,    IDI_TILE5_UP,   IDI_TILE6_UP,
    IDI_TILE7_UP,   IDI_TILE8_UP,   IDI_TILE9_UP,    IDI_TILE10_UP,   IDI_TILE11_UP,   IDI_TILE12_UP,  IDI_TILE0_DOWN,
    IDI_TILE1_DOWN, IDI_TILE2_DOWN, IDI_TILE3_DOWN,  IDI_TILE4_DOWN,  IDI_TILE5_DOWN,  IDI_TILE6_DOWN, IDI_TILE7_DOWN,
    IDI_TILE8_DOWN, IDI_TILE9_DOWN, IDI_TILE10_DOWN, IDI_TILE11_DOWN, IDI_TILE12_DOWN,
};
// The key panes' string IDs in pane order 1 to 3, matched index for index with the keys in
// kKeyPaneVK whose toggle state each pane shows.
const UINT kKeyPaneID[3] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
const int kKeyPaneVK[3] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};

HINSTANCE g_inst;
HICON g_images[kTileImages];
// The tile in each cell, starting solved with tile c in cell c; the image drawn for a cell is
// g_board[c] + g_nCellImageOffset[c].
int g_board[kCellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
HWND g_bar;
// Each key pane's text, at most 7 characters plus the terminator, since it is loaded into 8.
wchar_t g_keyText[3][8];
// The key state each pane last showed; panes start blank, so a key already on is shown at the
// first idle pass.
bool g_keyOn[3];

// A string up to its first line break.
void LoadPrompt(UINT id, wchar_t* buffer, int size)
{
    // A missing string leaves an empty buffer instead of stale contents.
    if (LoadStringW(g_inst, id, buffer, size) <= 0)
        buffer[0] = 0;
    // Every line break becomes a terminator, so the string as read ends at its first break.
    for (wchar_t* p = buffer; *p; ++p)
        if (*p == L'\n')
            *p = 0;
}

// Pane 0's text: the prompt for id, or blank when id is 0.
void SetMessage(UINT id)
{
    wchar_t text[128] = {};
    if (id)
        LoadPrompt(id, text, 128);
    // SBT_NOBORDERS draws the message pane flat, without the sunken edge.
    SendMessageW(g_bar, SB_SETTEXTW, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(text));
}

// Key panes as wide as their texts in the bar's font, the message pane with the rest.
void SetParts()
{
    // The key texts are measured in the system's status font, selected into the bar's device
    // context, and that font is deleted before returning.
    HDC dc = GetDC(g_bar);
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    HFONT font = CreateFontIndirectW(&ncm.lfStatusFont);
    HGDIOBJ old = SelectObject(dc, font);
    int borders[3] = {};
    // borders[2] is the gap the control leaves between parts.
    SendMessageW(g_bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    RECT rc;
    GetClientRect(g_bar, &rc);
    int edges[4];
    int right = rc.right;
    // Right to left: edges[i] is part i's right edge, and each key pane is its text width plus 8
    // plus the gap. With a 114-pixel bar, a 30-pixel text and a gap of 2, part 3 ends at 114 and
    // part 2 at 74. Edges stop at 0 on a narrow bar.
    for (int i = 3; i >= 0; --i)
    {
        edges[i] = right > 0 ? right : 0;
        if (i > 0)
        {
            SIZE size{};
            GetTextExtentPoint32W(dc, g_keyText[i - 1], lstrlenW(g_keyText[i - 1]), &size);
            right -= size.cx + 8 + borders[2];
        }
    }
    // -1 carries the last part to the bar's right end.
    edges[3] = -1;
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(g_bar, dc);
    SendMessageW(g_bar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
}

void UpdateKeyPanes()
{
    for (int i = 0; i < 3; ++i)
    {
        // The low bit of GetKeyState is the key's toggle state.
        bool on = (GetKeyState(kKeyPaneVK[i]) & 1) != 0;
        // Unchanged panes are skipped, so idle passes send the bar nothing.
        if (on == g_keyOn[i])
            continue;
        g_keyOn[i] = on;
        SendMessageW(g_bar, SB_SETTEXTW, static_cast<WPARAM>(i + 1), reinterpret_cast<LPARAM>(on ? g_keyText[i] : L""));
    }
}

void PromptFileName(HWND owner, bool open)
{
    // Loaded on the first call and kept for the run; if loading fails, no dialog is shown.
    static HMODULE dialogs = LoadLibraryW(L"comdlg32.dll");
    using FileDialog = BOOL(WINAPI*)(LPOPENFILENAMEW);
    auto pfn = dialogs ? reinterpret_cast<FileDialog>(reinterpret_cast<void*>(
                             GetProcAddress(dialogs, open ? "GetOpenFileNameW" : "GetSaveFileNameW")))
                       : nullptr;
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    // The filter is a list of strings ended by an extra null, which the literal's own terminator
    // supplies.
    ofn.lpstrFilter = L"All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (pfn)
        pfn(&ofn);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Each cell is drawn at its offset from the client area's centre.
        for (int c = 0; c < kCellCount; ++c)
            DrawIcon(dc, rc.right / 2 + g_nCellX[c], rc.bottom / 2 + g_nCellY[c],
                     g_images[g_board[c] + g_nCellImageOffset[c]]);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    {
        // Cells 2 and 3 both point up, so the swapped board is still one the reader knows.
        int t = g_board[2];
        g_board[2] = g_board[3];
        g_board[3] = t;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg)
    {
    case WM_SIZE:
    {
        // The bar places itself along the bottom; the view takes the rest.
        SendMessageW(g_bar, WM_SIZE, 0, 0);
        SetParts();
        RECT bar;
        GetWindowRect(g_bar, &bar);
        // The view gets the client height less the bar's height, but never below 0.
        int cy = HIWORD(lp) - (bar.bottom - bar.top);
        MoveWindow(GetDlgItem(hwnd, AFX_IDW_PANE_FIRST), 0, 0, LOWORD(lp), cy > 0 ? cy : 0, TRUE);
        return 0;
    }
    case WM_MENUSELECT:
    {
        UINT id = LOWORD(wp), flags = HIWORD(wp);
        // Flags 0xFFFF with no menu means the menu closed, so the idle message returns.
        if (flags == 0xFFFF && !lp)
            SetMessage(AFX_IDS_IDLEMESSAGE);
        else if (flags & (MF_SEPARATOR | MF_POPUP))
            SetMessage(0);
        else
            SetMessage(id >= 0xF000 ? AFX_IDS_SCFIRST + (id - 0xF000) / 16 : id);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wp))
        {
        case ID_FILE_OPEN: PromptFileName(hwnd, true); return 0;
        case ID_FILE_SAVE: PromptFileName(hwnd, false); return 0;
        case ID_APP_EXIT: DestroyWindow(hwnd); return 0;
        }
        // Other commands are consumed and do nothing.
        return 0;
    case WM_GETMINMAXINFO:
    {
        // The frame keeps its size under any system's minimum tracking size, as Velmor's does.
        DefWindowProcW(hwnd, msg, wp, lp);
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        // Equal minimum and maximum pin the frame at 120 x 180 pixels, unscaled.
        mmi->ptMinTrackSize = mmi->ptMaxTrackSize = POINT{120, 180};
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show)
{
    g_inst = inst;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    for (int i = 0; i < 3; ++i)
        LoadStringW(inst, kKeyPaneID[i], g_keyText[i], 8);
    wchar_t title[64];
    // The caption is the frame's resource string up to its first line break.
    LoadPrompt(IDR_MAINFRAME, title, 64);

    WNDCLASSEXW fc{};
    fc.cbSize = sizeof(fc);
    fc.style = CS_DBLCLKS;
    fc.lpfnWndProc = FrameProc;
    fc.hInstance = inst;
    fc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(IDR_MAINFRAME));
    fc.hIconSm = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    fc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    fc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    fc.lpszClassName = L"BaselineFrame";
    RegisterClassExW(&fc);
    WNDCLASSW vc{};
    vc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    vc.lpfnWndProc = ViewProc;
    vc.hInstance = inst;
    vc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    vc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    vc.lpszClassName = L"BaselineView";
    RegisterClassW(&vc);

    // A fixed 120 x 180 pixels at every screen scale, with no sizing border and no maximise box.
    HWND frame = CreateWindowExW(0, L"BaselineFrame", title, WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                                 120, 180, nullptr, LoadMenuW(inst, MAKEINTRESOURCEW(IDR_MAINFRAME)), inst, nullptr);
    HACCEL accel = LoadAcceleratorsW(inst, MAKEINTRESOURCEW(IDR_MAINFRAME));
    // The view takes the ID AFX_IDW_PANE_FIRST, so FrameProc and the benchmark find it with
    // GetDlgItem.
    CreateWindowExW(WS_EX_CLIENTEDGE, L"BaselineView", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame,
                    reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST), inst, nullptr);
    g_bar = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | CCS_NODIVIDER, 0, 0, 0, 0, frame,
                            reinterpret_cast<HMENU>(AFX_IDW_STATUS_BAR), inst, nullptr);
    RECT rc;
    GetClientRect(frame, &rc);
    // The frame's WM_SIZE during creation came before the bar and view existed, so the layout is
    // done here by hand.
    SendMessageW(frame, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
    SetMessage(AFX_IDS_IDLEMESSAGE);
    ShowWindow(frame, show);
    // Images are loaded after the window is shown but before the loop runs, so the first WM_PAINT
    // finds them all.
    for (int i = 0; i < kTileImages; ++i)
        g_images[i] = LoadIconW(inst, MAKEINTRESOURCEW(kImageID[i]));

    MSG msg;
    for (;;)
    {
        // Only when the queue is empty, just before GetMessage blocks, are the key panes checked.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            UpdateKeyPanes();
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0)
            break;
        // Accelerator keys become WM_COMMAND here and skip the usual translation and dispatch.
        if (!TranslateAcceleratorW(frame, accel, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
