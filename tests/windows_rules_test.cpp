// Where Windows and Wine differ, the framework follows Windows' documented rules: the decisions
// are tested here as tables of plain values, and the effects Wine can show in real windows.
#include <gtest/gtest.h>

#include <cderr.h>

#include <cmath>
#include <string>
#include <vector>

#include "../app/MainFrm.h"
#include "../res/resource.h"
#include "afx_print.h"
#include "narrow.h"

namespace {

using afx::FileDialogStep;

const char* StepName(FileDialogStep s)
{
    switch (s)
    {
    case FileDialogStep::chosen: return "chosen";
    case FileDialogStep::cancelled: return "cancelled";
    case FileDialogStep::askAgain: return "askAgain";
    case FileDialogStep::failed: return "failed";
    }
    return "?";
}

// A FALSE from GetOpenFileNameW or GetSaveFileNameW is a cancel only when
// CommDlgExtendedError says 0; a refused proposal is asked once more, and only once.
TEST(FileDialog, WhatFollowsTheDialogsReturn)
{
    struct Case
    {
        BOOL chosen;
        DWORD error;
        BOOL askedAgain;
        FileDialogStep step;
    };
    const Case cases[] = {
        {TRUE, 0, FALSE, FileDialogStep::chosen},
        {TRUE, 0, TRUE, FileDialogStep::chosen},
        {FALSE, 0, FALSE, FileDialogStep::cancelled},
        {FALSE, 0, TRUE, FileDialogStep::cancelled},
        {FALSE, FNERR_INVALIDFILENAME, FALSE, FileDialogStep::askAgain},
        {FALSE, FNERR_INVALIDFILENAME, TRUE, FileDialogStep::failed},
        {FALSE, FNERR_BUFFERTOOSMALL, FALSE, FileDialogStep::failed},
        {FALSE, FNERR_SUBCLASSFAILURE, FALSE, FileDialogStep::failed},
        {FALSE, CDERR_INITIALIZATION, FALSE, FileDialogStep::failed},
        {FALSE, CDERR_MEMALLOCFAILURE, FALSE, FileDialogStep::failed},
        {FALSE, CDERR_STRUCTSIZE, TRUE, FileDialogStep::failed},
    };
    for (const Case& k : cases)
        EXPECT_STREQ(StepName(afx::NextFileDialogStep(k.chosen, k.error, k.askedAgain)), StepName(k.step))
            << "result " << k.chosen << ", error 0x" << std::hex << k.error << ", asked again " << k.askedAgain;
}

// A scripted dialog: each call takes the next answer, notes the name it was offered, and
// moves the current folder elsewhere, as Windows' Open dialog does whatever its flags say.
struct Answer
{
    BOOL chosen;
    DWORD error;
};
std::vector<Answer> g_script;
std::vector<std::wstring> g_offered;
std::size_t g_call = 0;
DWORD g_lastError = 0;
std::wstring g_elsewhere;

BOOL WINAPI ScriptedDialog(LPOPENFILENAMEW ofn)
{
    g_offered.push_back(ofn->lpstrFile);
    SetCurrentDirectoryW(g_elsewhere.c_str());
    const Answer a = g_call < g_script.size() ? g_script[g_call] : Answer{FALSE, CDERR_DIALOGFAILURE};
    ++g_call;
    g_lastError = a.error;
    if (a.chosen)
        wcscpy_s(ofn->lpstrFile, ofn->nMaxFile, L"C:\\chosen\\name.txt");
    return a.chosen;
}

DWORD WINAPI ScriptedError() { return g_lastError; }

TEST(FileDialog, AsksAgainWithTheFilesOwnNameAndGivesTheFolderBack)
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    g_elsewhere = temp;
    wchar_t start[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, start), 0u);
    ASSERT_NE(_wcsicmp(start, temp), 0) << "the test runs in the temporary folder itself";

    const wchar_t kLong[] = L"\\\\?\\C:\\games\\saved\\board.vel";
    struct Case
    {
        std::vector<Answer> script;
        BOOL result;
        DWORD error;
        std::vector<std::wstring> offered;
        const wchar_t* chosen;
    };
    const Case cases[] = {
        {{{TRUE, 0}}, TRUE, 0, {kLong}, L"C:\\chosen\\name.txt"},
        {{{FALSE, 0}}, FALSE, 0, {kLong}, kLong},
        {{{FALSE, FNERR_INVALIDFILENAME}, {TRUE, 0}}, TRUE, 0, {kLong, L"board.vel"}, L"C:\\chosen\\name.txt"},
        {{{FALSE, FNERR_INVALIDFILENAME}, {FALSE, 0}}, FALSE, 0, {kLong, L"board.vel"}, kLong},
        {{{FALSE, FNERR_INVALIDFILENAME}, {FALSE, FNERR_INVALIDFILENAME}},
         FALSE,
         FNERR_INVALIDFILENAME,
         {kLong, L"board.vel"},
         kLong},
        {{{FALSE, FNERR_BUFFERTOOSMALL}}, FALSE, FNERR_BUFFERTOOSMALL, {kLong}, kLong},
        {{{FALSE, CDERR_INITIALIZATION}}, FALSE, CDERR_INITIALIZATION, {kLong}, kLong},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        g_script = k.script;
        g_offered.clear();
        g_call = 0;
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        CString name = kLong;
        DWORD error = 0xDEAD;
        EXPECT_EQ(afx::RunFileDialog(&ScriptedDialog, &ScriptedError, ofn, name, &error), k.result) << "case " << i;
        EXPECT_EQ(error, k.error) << "case " << i;
        EXPECT_EQ(g_offered, k.offered) << "case " << i << ": the names proposed";
        EXPECT_EQ(name, k.chosen) << "case " << i;
        wchar_t now[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, now);
        EXPECT_STREQ(now, start) << "case " << i << ": the current folder was not given back";
        SetCurrentDirectoryW(start);
    }
}

// Windows' dialog refuses a proposal in the extended form: the name goes back to the form
// the user knows before Save As proposes it.
TEST(FileNames, TheDialogIsProposedThePlainForm)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* plain;
    };
    const Case cases[] = {
        {L"\\\\?\\C:\\a\\b.txt", L"C:\\a\\b.txt"},
        {L"\\\\?\\z:\\x", L"z:\\x"},
        {L"\\\\?\\UNC\\server\\share\\f.txt", L"\\\\server\\share\\f.txt"},
        {L"C:\\a\\b.txt", L"C:\\a\\b.txt"},
        {L"\\\\server\\share\\f.txt", L"\\\\server\\share\\f.txt"},
        {L"\\\\.\\COM1", L"\\\\.\\COM1"},
        {L"\\\\?\\Volume{0}\\f.txt", L"\\\\?\\Volume{0}\\f.txt"},
        {L"Untitled", L"Untitled"},
        {L"", L""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AfxPlainPath(k.path), k.plain) << Narrow(k.path);
}

// The file's own name, the second proposal after a refused one.
TEST(FileNames, TheFilesOwnName)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"\\\\?\\C:\\a\\b.txt", L"b.txt"}, {L"C:/a/b.txt", L"b.txt"}, {L"b.txt", L"b.txt"}, {L"C:\\a\\", L""},
        {L"\\\\server\\share\\f", L"f"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AfxFileNameOf(k.path), k.name) << Narrow(k.path);
}

// CreateFileW with CREATE_ALWAYS replaces a hidden or system file on Windows only when it is
// given that file's hidden and system bits; read-only files are refused before it is called,
// folders and missing files are not read-only files.
TEST(FileAttributes, ReadOnlyFilesAndTheAttributesOfAReplacement)
{
    constexpr DWORD R = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM;
    constexpr DWORD A = FILE_ATTRIBUTE_ARCHIVE, D = FILE_ATTRIBUTE_DIRECTORY, N = FILE_ATTRIBUTE_NORMAL;
    struct Case
    {
        DWORD existing;
        BOOL readOnly;
        DWORD create;
    };
    const Case cases[] = {
        {INVALID_FILE_ATTRIBUTES, FALSE, N},
        {N, FALSE, N},
        {A, FALSE, N},
        {H, FALSE, H},
        {H | A, FALSE, H},
        {S, FALSE, S},
        {H | S | A, FALSE, H | S},
        {R, TRUE, N},
        {R | H, TRUE, H},
        {D, FALSE, N},
        {D | R, FALSE, N},
        {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | A, FALSE, N},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(AfxIsReadOnlyFile(k.existing), k.readOnly) << "attributes 0x" << std::hex << k.existing;
        EXPECT_EQ(AfxReplacingAttributes(k.existing), k.create) << "attributes 0x" << std::hex << k.existing;
    }
}

// The size a fixed frame keeps at other scales, from the size and the scale it asked at.
TEST(FixedFrame, SizeAtEachScale)
{
    struct Case
    {
        SIZE asked;
        UINT askedDpi, dpi;
        SIZE kept;
    };
    const Case cases[] = {
        {{120, 180}, 96, 96, {120, 180}},   {{120, 180}, 96, 120, {150, 225}}, {{120, 180}, 96, 144, {180, 270}},
        {{120, 180}, 96, 192, {240, 360}},  {{180, 270}, 144, 96, {120, 180}}, {{150, 225}, 120, 144, {180, 270}},
        {{240, 360}, 192, 120, {150, 225}}, {{121, 181}, 96, 96, {121, 181}},
    };
    for (const Case& k : cases)
    {
        const SIZE got = CFrameWnd::FixedSizeForDpi(k.asked, k.askedDpi, k.dpi);
        EXPECT_TRUE(got.cx == k.kept.cx && got.cy == k.kept.cy)
            << k.asked.cx << " x " << k.asked.cy << " asked at " << k.askedDpi << " DPI, at " << k.dpi << " DPI: got "
            << got.cx << " x " << got.cy;
    }
}

// A frame whose PreCreateWindow asks for a size below the system's minimum tracking size.
class SmallFrame : public CFrameWnd
{
public:
    explicit SmallFrame(DWORD style) : m_style(style) {}
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        CFrameWnd::PreCreateWindow(cs);
        cs.cx = kWidth;
        cs.cy = kHeight;
        cs.style = static_cast<LONG>(m_style);
        return TRUE;
    }
    static constexpr int kWidth = 60;
    static constexpr int kHeight = 50;
    DWORD m_style;
};

SIZE OuterSize(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Wine holds a top-level window to its minimum tracking size as Windows does, so a frame
// asking for less than SM_CXMINTRACK shows the answer: it keeps its size at creation, when
// asked for another, and on restore; a frame that can be resized keeps the system's rules.
TEST(FixedFrame, KeepsTheSizeItAskedForBelowTheMinimumTrackingSize)
{
    ASSERT_GT(GetSystemMetrics(SM_CXMINTRACK), SmallFrame::kWidth) << "the fixture shows nothing here";
    auto* frame = new SmallFrame(WS_SYSMENU | WS_MINIMIZEBOX);
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    const HWND hwnd = frame->m_hWnd;
    auto expectSize = [&](const char* step) {
        const SIZE s = OuterSize(hwnd);
        EXPECT_TRUE(s.cx == SmallFrame::kWidth && s.cy == SmallFrame::kHeight)
            << step << ": " << s.cx << " x " << s.cy << ", not " << SmallFrame::kWidth << " x " << SmallFrame::kHeight;
    };
    expectSize("at creation");
    ShowWindow(hwnd, SW_SHOWNORMAL);
    expectSize("shown");
    SetWindowPos(hwnd, nullptr, 0, 0, 300, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    expectSize("asked for 300 x 20");
    ShowWindow(hwnd, SW_MINIMIZE);
    ShowWindow(hwnd, SW_RESTORE);
    expectSize("after minimise and restore");
    DestroyWindow(hwnd);

    auto* sizable = new SmallFrame(WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(sizable->LoadFrame(IDR_MAINFRAME));
    const SIZE s = OuterSize(sizable->m_hWnd);
    EXPECT_GE(s.cx, GetSystemMetrics(SM_CXMINTRACK)) << "a frame with a sizing border keeps the system's minimum";
    DestroyWindow(sizable->m_hWnd);
}

// A window for the bars under test, styled as the game's frame.
class BarAtScale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = CreateWindowExW(0, L"STATIC", L"", WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 300, 200, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        m_parent.m_hWnd = m_window;
    }
    void TearDown() override
    {
        m_parent.m_hWnd = nullptr;
        DestroyWindow(m_window);
    }

    // The control's own font, and the width of a text in it.
    static int FontHeight(HWND bar)
    {
        LOGFONTW lf{};
        auto font = reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0));
        return font && GetObjectW(font, sizeof(lf), &lf) ? std::abs(lf.lfHeight) : 0;
    }
    static int TextWidth(HWND bar, const CString& text)
    {
        auto font = reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0));
        HDC dc = GetDC(bar);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(bar, dc);
        return size.cx;
    }

    CWnd m_parent;
    HWND m_window = nullptr;
};

// Created for a screen of twice the system's scale, the bar is at that scale from the start,
// as one created at the system's and then moved there; at either scale the control holds a
// font of the bar's own, and the key panes are measured in it.
TEST_F(BarAtScale, TakesItsScaleAtCreationInTheFontItDrawsWith)
{
    const UINT system = AfxGetSystemDpi();
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
    const int systemFont = std::abs(ncm.lfStatusFont.lfHeight);

    CStatusBar atSystem;
    ASSERT_TRUE(atSystem.Create(&m_parent));
    ASSERT_TRUE(atSystem.SetIndicators(CMainFrame::indicators, 4));
    CStatusBar atTwice;
    ASSERT_TRUE(atTwice.Create(&m_parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR, 2 * system));
    ASSERT_TRUE(atTwice.SetIndicators(CMainFrame::indicators, 4));
    CStatusBar moved;
    ASSERT_TRUE(moved.Create(&m_parent));
    ASSERT_TRUE(moved.SetIndicators(CMainFrame::indicators, 4));
    moved.SetDpi(2 * system);

    EXPECT_NEAR(FontHeight(atSystem.m_hWnd), systemFont, 0) << "the system's status font at its scale";
    EXPECT_NEAR(FontHeight(atTwice.m_hWnd), 2 * systemFont, 1) << "the status font at twice the scale";
    // The control sizes itself to its font once, at creation; its borders do not grow with it.
    EXPECT_GT(atTwice.GetHeight(), atSystem.GetHeight() * 3 / 2) << "the bar's height at twice the scale";
    EXPECT_GT(atTwice.GetHeight(), 2 * systemFont) << "the bar is lower than its font";
    EXPECT_NEAR(atTwice.m_panes[1].cxText, moved.m_panes[1].cxText, 1) << "CAP, created there or moved there";
    EXPECT_EQ(atTwice.GetHeight(), moved.GetHeight()) << "the bar's height, created there or moved there";
    for (CStatusBar* bar : {&atSystem, &atTwice, &moved})
        for (std::size_t i = 1; i < bar->m_panes.size(); ++i)
            EXPECT_EQ(bar->m_panes[i].cxText, TextWidth(bar->m_hWnd, bar->m_panes[i].strText))
                << Narrow(bar->m_panes[i].strText.c_str()) << " measured in another font than the control's";
}

// ShowWindow maximises even a frame without a maximise box, and SW_SHOWDEFAULT takes the start-up
// info's state: a frame that cannot be maximised starts normal; minimised starts stay so.
TEST(FixedFrame, TheFirstShowState)
{
    constexpr DWORD kFixed = WS_SYSMENU | WS_MINIMIZEBOX, kSizable = WS_OVERLAPPEDWINDOW;
    struct Case
    {
        const char* name;
        int show;
        DWORD style;
        int startup;  // the start-up info's state, or -1 for none
        int want;
    };
    const Case cases[] = {
        {"maximised (SW_MAXIMIZE is the same value)", SW_SHOWMAXIMIZED, kFixed, SW_SHOWMAXIMIZED, SW_SHOWNORMAL},
        {"the default, with a maximised start-up", SW_SHOWDEFAULT, kFixed, SW_SHOWMAXIMIZED, SW_SHOWNORMAL},
        {"the default, with no start-up state", SW_SHOWDEFAULT, kFixed, -1, SW_SHOWNORMAL},
        {"the default, with a minimised start-up", SW_SHOWDEFAULT, kFixed, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
        {"minimised", SW_SHOWMINIMIZED, kFixed, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
        {"minimised, not activated", SW_SHOWMINNOACTIVE, kFixed, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
        {"minimise", SW_MINIMIZE, kFixed, SW_MINIMIZE, SW_MINIMIZE},
        {"normal", SW_SHOWNORMAL, kFixed, -1, SW_SHOWNORMAL},
        {"maximised, a frame that can be", SW_SHOWMAXIMIZED, kSizable, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CFrameWnd::FirstShowState(k.show, k.style, k.startup), k.want) << k.name;
}

// WM_SETTINGCHANGE does not say what changed, so the frame compares what it lays out with: a
// change in any of these is one, and a change of what it does not use is none.
TEST(SettingChange, OnlyChangesOfWhatTheFrameLaysOutWithCount)
{
    const CFrameSettings base = CFrameWnd::ReadSettings(AfxGetSystemDpi());
    struct Case
    {
        const char* name;
        void (*change)(CFrameSettings&);
        BOOL counts;
    };
    const Case cases[] = {
        {"nothing", [](CFrameSettings&) {}, FALSE},
        {"the status font's height", [](CFrameSettings& s) { s.ncm.lfStatusFont.lfHeight -= 4; }, TRUE},
        {"the status font's face", [](CFrameSettings& s) { s.ncm.lfStatusFont.lfFaceName[0] ^= 1; }, TRUE},
        {"the status font's weight", [](CFrameSettings& s) { s.ncm.lfStatusFont.lfWeight += 300; }, TRUE},
        {"the menu font", [](CFrameSettings& s) { s.ncm.lfMenuFont.lfHeight -= 4; }, TRUE},
        {"the caption font", [](CFrameSettings& s) { s.ncm.lfCaptionFont.lfItalic ^= 1; }, TRUE},
        {"the caption's height", [](CFrameSettings& s) { s.ncm.iCaptionHeight += 4; }, TRUE},
        {"the caption buttons' width", [](CFrameSettings& s) { s.ncm.iCaptionWidth += 4; }, TRUE},
        {"the menu bar's height", [](CFrameSettings& s) { s.ncm.iMenuHeight += 4; }, TRUE},
        {"the menu's width", [](CFrameSettings& s) { s.ncm.iMenuWidth += 4; }, TRUE},
        {"the border", [](CFrameSettings& s) { s.ncm.iBorderWidth += 1; }, TRUE},
        {"the padded border", [](CFrameSettings& s) { s.ncm.iPaddedBorderWidth += 4; }, TRUE},
        {"high contrast", [](CFrameSettings& s) { s.bHighContrast = !s.bHighContrast; }, TRUE},
        {"the scroll bars, not the frame's", [](CFrameSettings& s) { s.ncm.iScrollWidth += 4; }, FALSE},
        {"the message font, not the frame's", [](CFrameSettings& s) { s.ncm.lfMessageFont.lfHeight -= 4; }, FALSE},
        {"what lies after the face name's end",
         [](CFrameSettings& s) {
             const std::size_t n = wcsnlen(s.ncm.lfStatusFont.lfFaceName, LF_FACESIZE);
             if (n + 1 < LF_FACESIZE)
                 s.ncm.lfStatusFont.lfFaceName[n + 1] ^= 1;
         },
         FALSE},
    };
    for (const Case& k : cases)
    {
        CFrameSettings changed = base;
        k.change(changed);
        EXPECT_EQ(CFrameWnd::SettingsDiffer(base, changed), k.counts) << k.name;
        EXPECT_EQ(CFrameWnd::SettingsDiffer(changed, base), k.counts) << k.name << ", compared the other way";
    }
}

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

RECT At(LONG x, LONG y, SIZE size) { return RECT{x, y, x + size.cx, y + size.cy}; }

// Monitor layouts, in screen coordinates, the primary first at 0,0. Windows puts a monitor's
// taskbar on any of its four sides, which its work area leaves out.
const CMonitorArea kOne{{0, 0, 800, 600}, {0, 0, 800, 560}};  // an 800 x 600 screen above a 40-pixel taskbar
// A 1920 x 1080 screen at 100 %, and right of it a 1920 x 1200 laptop screen at 150 %, whose
// taskbar is 60 pixels high at that scale.
const CMonitorAreas kSideBySide{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                                {{1920, 0, 3840, 1200}, {1920, 0, 3840, 1140}}};
// The same laptop screen left of the primary, at negative x.
const CMonitorAreas kLeft{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{-1920, 0, 0, 1200}, {-1920, 0, 0, 1140}}};
// A second 1920 x 1080 screen above the primary, its taskbar at its bottom.
const CMonitorAreas kAbove{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{0, -1080, 1920, 0}, {0, -1080, 1920, -40}}};
// One 1920 x 1080 screen with its 40-pixel taskbar on each side.
const CMonitorArea kBarBottom{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
const CMonitorArea kBarTop{{0, 0, 1920, 1080}, {0, 40, 1920, 1080}};
const CMonitorArea kBarLeft{{0, 0, 1920, 1080}, {60, 0, 1920, 1080}};
const CMonitorArea kBarRight{{0, 0, 1920, 1080}, {0, 0, 1860, 1080}};

// The frame's sizes: the design at 100 % and 150 %, and each grown by larger text.
constexpr SIZE k100{120, 180}, k150{180, 270}, k100Grown{150, 210}, k150Grown{225, 315};

// The monitor a rectangle lies on is the one it overlaps most, else the nearest, as
// MonitorFromRect with MONITOR_DEFAULTTONEAREST.
TEST(Monitors, TheMonitorARectangleLiesOn)
{
    struct Case
    {
        const char* name;
        CMonitorAreas monitors;
        RECT rc;
        int want;
    };
    const Case cases[] = {
        {"on the primary", kSideBySide, At(100, 100, k100), 0},
        {"across, mostly on the right one", kSideBySide, At(1880, 100, k100), 1},
        {"across, mostly on the primary", kSideBySide, At(1840, 100, k100), 0},
        {"at negative x", kLeft, At(-300, 100, k150), 1},
        {"on the one above", kAbove, At(100, -300, k100), 1},
        {"off every monitor, nearest the right one", kSideBySide, At(4000, 100, k100), 1},
        {"below the laptop, nearest it", kSideBySide, At(2000, 1300, k100), 1},
        {"no monitors", {}, At(0, 0, k100), -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AfxMonitorOfRect(k.rc, k.monitors), k.want) << k.name;
}

// Off the screen is only what lies on no monitor's work area: under a taskbar, past the desktop's
// edges, or in the gap beside a smaller monitor; a frame across two monitors has nothing off.
TEST(Monitors, WhatLiesOffEveryWorkArea)
{
    struct Case
    {
        const char* name;
        CMonitorAreas monitors;
        RECT rc;
        long long off;
    };
    const Case cases[] = {
        {"inside one", {kOne}, {100, 100, 220, 280}, 0},
        {"under the taskbar", {kOne}, {100, 500, 220, 580}, 120 * 20},
        {"past the right edge", {kOne}, {750, 100, 870, 280}, 70 * 180},
        {"across two side by side", kSideBySide, {1850, 100, 2030, 370}, 0},
        {"across, below the primary's work area", kSideBySide, {1850, 1000, 2030, 1100}, 70 * 60},
        {"across the one above and the primary, over the upper one's taskbar", kAbove, {100, -100, 220, 80}, 120 * 40},
        {"at negative x, across", kLeft, {-90, 100, 90, 370}, 0},
        {"the taskbar at the left", {kBarLeft}, {30, 100, 150, 280}, 30 * 180},
        {"the work areas overlap (a mirrored pair)", {kOne, kOne}, {750, 100, 870, 280}, 70 * 180},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AfxAreaOffWorkAreas(k.rc, k.monitors), k.off) << k.name << ": " << Text(k.rc);
}

// A frame that grew goes up or left by the least that takes what the growth put off every work
// area back, never past the top or left edge of the work area of the monitor it was on before it
// grew; one that did not grow, or whose growth lies on some work area, stays where it is.
TEST(Monitors, WhereAGrownFrameGoes)
{
    struct Case
    {
        const char* name;
        CMonitorAreas monitors;
        RECT before, now;
        POINT want;
    };
    const Case cases[] = {
        // One monitor, its taskbar at the bottom.
        {"taller, its bottom under the taskbar", {kOne}, {300, 400, 420, 560}, {300, 400, 420, 608}, {300, 352}},
        {"wider, off the right edge", {kOne}, {660, 100, 780, 280}, {660, 100, 810, 280}, {650, 100}},
        {"both", {kOne}, {700, 400, 800, 560}, {700, 400, 850, 608}, {650, 352}},
        {"taller, inside", {kOne}, {300, 100, 420, 280}, {300, 100, 420, 308}, {300, 100}},
        {"taller than the area: its top at the area's", {kOne}, {300, 100, 420, 280}, {300, 100, 420, 700}, {300, 0}},
        {"taller, already above the area's top", {kOne}, {300, -20, 420, 160}, {300, -20, 420, 600}, {300, -20}},
        {"not grown, off the bottom: left where it is", {kOne}, {300, 400, 420, 608}, {300, 400, 420, 608}, {300, 400}},
        {"wider only, off the bottom: not moved up", {kOne}, {300, 400, 420, 608}, {300, 400, 440, 608}, {300, 400}},
        {"taller only, off the right: not moved left", {kOne}, {700, 100, 850, 280}, {700, 100, 850, 308}, {700, 100}},
        {"taller, its bottom under the taskbar already: left where the user put it",
         {kOne},
         {300, 400, 420, 580},
         {300, 400, 420, 620},
         {300, 400}},
        {"wider, its right edge past the screen's already: left where the user put it",
         {kOne},
         {700, 100, 820, 280},
         {700, 100, 850, 280},
         {700, 100}},
        // Two side by side, 100 % and 150 %.
        {"dragged right onto the 150 % one, across both: stays under the cursor",
         kSideBySide,
         At(1860, 200, k100),
         At(1830, 200, k150),
         {1830, 200}},
        {"dragged left back onto the 100 % one, across both",
         kSideBySide,
         At(1830, 200, k150),
         At(1860, 200, k100),
         {1860, 200}},
        {"grown by larger text across both: stays",
         kSideBySide,
         At(1850, 300, k100),
         At(1850, 300, k100Grown),
         {1850, 300}},
        {"grown on the laptop against its taskbar",
         kSideBySide,
         At(2500, 1140 - 270, k150),
         At(2500, 1140 - 270, k150Grown),
         {2500, 1140 - 315}},
        {"grown across both, under the primary's taskbar: up by what the primary needs",
         kSideBySide,
         At(1850, 1040 - 180, k100),
         At(1850, 1040 - 180, k100Grown),
         {1850, 1040 - 210}},
        {"grown past the laptop's right edge: left by what it needs",
         kSideBySide,
         At(3840 - 180, 300, k150),
         At(3840 - 180, 300, k150Grown),
         {3840 - 225, 300}},
        {"wider across both, its bottom at the primary's taskbar: stays",
         kSideBySide,
         At(1850, 1040 - 180, k100),
         At(1850, 1040 - 180, SIZE{150, 180}),
         {1850, 1040 - 180}},
        // A monitor at negative x.
        {"dragged left onto the 150 % one at negative x, across both",
         kLeft,
         At(-40, 200, k100),
         At(-70, 200, k150),
         {-70, 200}},
        {"grown at negative x below the primary's work area, on the laptop's: stays",
         kLeft,
         At(-300, 1140 - 330, k150),
         At(-300, 1140 - 330, k150Grown),
         {-300, 1140 - 330}},
        {"grown at negative x under the laptop's taskbar",
         kLeft,
         At(-300, 1140 - 270, k150),
         At(-300, 1140 - 270, k150Grown),
         {-300, 1140 - 315}},
        // A monitor above.
        {"grown on the upper one over its taskbar: up",
         kAbove,
         At(100, -40 - 180, k100),
         At(100, -40 - 180, k100Grown),
         {100, -40 - 210}},
        {"grown across the upper one and the primary: stays",
         kAbove,
         At(100, -100, k100),
         At(100, -100, k100Grown),
         {100, -100}},
        {"dragged up onto the upper one, grown there against its top: never past it",
         kAbove,
         At(100, -1080, k100),
         At(100, -1080, SIZE{150, 1200}),
         {100, -1080}},
        // The taskbar on each side of one screen.
        {"taskbar at the bottom",
         {kBarBottom},
         At(400, 1040 - 180, k100),
         At(400, 1040 - 180, k100Grown),
         {400, 1040 - 210}},
        {"taskbar at the top: growth at the bottom edge",
         {kBarTop},
         At(400, 1080 - 180, k100),
         At(400, 1080 - 180, k100Grown),
         {400, 1080 - 210}},
        {"taskbar at the top: never above the work area",
         {kBarTop},
         At(400, 40, k100),
         At(400, 40, SIZE{150, 1100}),
         {400, 40}},
        {"taskbar at the left: never past it", {kBarLeft}, At(60, 100, k100), At(60, 100, SIZE{1900, 180}), {60, 100}},
        {"taskbar at the right: left by what it needs",
         {kBarRight},
         At(1860 - 120, 100, k100),
         At(1860 - 120, 100, k100Grown),
         {1860 - 150, 100}},
    };
    for (const Case& k : cases)
    {
        const POINT got = AfxPlaceGrownFrame(k.before, k.now, k.monitors);
        EXPECT_TRUE(got.x == k.want.x && got.y == k.want.y)
            << k.name << ": grown from " << Text(k.before) << " to " << Text(k.now) << ", placed at " << got.x << ","
            << got.y << ", expected " << k.want.x << "," << k.want.y;
    }
}

// A restored place is in workspace coordinates, which begin at the corner of the work area of
// the monitor it lies on ("WINDOWPLACEMENT structure"): given a new size while the frame is
// minimised, it grows from the same corner and comes back inside the work area, in those
// coordinates, wherever the taskbar is.
TEST(Monitors, ARestoredPlaceTakesANewSizeInsideTheWorkArea)
{
    struct Case
    {
        const char* name;
        CMonitorAreas monitors;
        RECT normal;  // workspace coordinates
        SIZE size;
        RECT want;  // workspace coordinates
    };
    const Case cases[] = {
        {"taskbar at the bottom, against it", {kBarBottom}, At(400, 1040 - 180, k100), k150, At(400, 1040 - 270, k150)},
        {"taskbar at the bottom, in the middle", {kBarBottom}, At(400, 300, k100), k150, At(400, 300, k150)},
        {"taskbar at the top, against the bottom",
         {kBarTop},
         At(400, 1040 - 180, k100),
         k150,
         At(400, 1040 - 270, k150)},
        {"taskbar at the top, at the work area's top", {kBarTop}, At(400, 0, k100), k150, At(400, 0, k150)},
        {"taskbar at the left, against the right edge",
         {kBarLeft},
         At(1860 - 120, 300, k100),
         k150,
         At(1860 - 180, 300, k150)},
        {"taskbar at the left, at the work area's left", {kBarLeft}, At(0, 300, k100), k150, At(0, 300, k150)},
        {"taskbar at the right, against it", {kBarRight}, At(1860 - 120, 300, k100), k150, At(1860 - 180, 300, k150)},
        {"on the laptop right of the primary, against its taskbar", kSideBySide, At(2500, 1140 - 270, k150), k150Grown,
         At(2500, 1140 - 315, k150Grown)},
        {"smaller: stays", {kBarTop}, At(400, 1040 - 270, k150), k100, At(400, 1040 - 270, k100)},
    };
    for (const Case& k : cases)
    {
        const RECT got = AfxRestoredPlaceForSize(k.normal, k.size, k.monitors);
        EXPECT_TRUE(EqualRect(&got, &k.want)) << k.name << ": " << Text(k.normal) << " given " << k.size.cx << " x "
                                              << k.size.cy << " is " << Text(got) << ", expected " << Text(k.want);
    }
}

// A frame that cannot be maximised keeps its restored place when a maximise is asked of it:
// MINMAXINFO's place is given as on the primary monitor, from the corner of the monitor the place
// lies on, which Windows moves to that monitor ("MINMAXINFO structure"); the restored place comes
// in workspace coordinates.
TEST(Monitors, TheMaximisedPlaceIsTheRestoredOne)
{
    struct Case
    {
        const char* name;
        CMonitorAreas monitors;
        RECT normal;  // workspace coordinates
        POINT want;
    };
    const Case cases[] = {
        {"taskbar at the bottom", {kBarBottom}, At(400, 300, k100), {400, 300}},
        {"taskbar at the top", {kBarTop}, At(400, 300, k100), {400, 340}},
        {"taskbar at the left", {kBarLeft}, At(400, 300, k100), {460, 300}},
        {"on the laptop right of the primary", kSideBySide, At(2500, 300, k150), {580, 300}},
        {"on the laptop at negative x", kLeft, At(-1500, 300, k150), {420, 300}},
        {"on the monitor above", kAbove, At(100, -500, k100), {100, 580}},
    };
    for (const Case& k : cases)
    {
        const POINT got = AfxMaxPositionAt(AfxWorkspaceToScreen(k.normal, k.monitors), k.monitors);
        EXPECT_TRUE(got.x == k.want.x && got.y == k.want.y)
            << k.name << ": " << got.x << "," << got.y << ", expected " << k.want.x << "," << k.want.y;
        const RECT back = AfxScreenToWorkspace(AfxWorkspaceToScreen(k.normal, k.monitors), k.monitors);
        EXPECT_TRUE(EqualRect(&back, &k.normal)) << k.name << ": to the screen and back gives " << Text(back);
    }
}

}  // namespace
