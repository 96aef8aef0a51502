// Where Windows and Wine differ, the framework follows Windows' documented rules: the decisions
// are tested here as tables of plain values, and the effects Wine can show in real windows.
#include <gtest/gtest.h>

#include <cderr.h>

#include <cmath>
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

// A frame that grew is moved inside the work area in the directions it grew in, by what it
// needs and never past the area's top or left edge; nothing else moves it.
TEST(FixedFrame, AGrownFrameIsPlacedInsideTheWorkArea)
{
    const RECT work{0, 0, 800, 560};  // an 800 x 600 screen above a 40-pixel taskbar
    struct Case
    {
        const char* name;
        RECT window;
        BOOL wider, taller;
        POINT want;
    };
    const Case cases[] = {
        {"taller, its bottom under the taskbar", {300, 400, 420, 608}, FALSE, TRUE, {300, 352}},
        {"wider, off the right edge", {700, 100, 850, 280}, TRUE, FALSE, {650, 100}},
        {"both", {700, 400, 850, 608}, TRUE, TRUE, {650, 352}},
        {"taller, inside", {300, 100, 420, 308}, FALSE, TRUE, {300, 100}},
        {"taller than the area: its top at the area's", {300, 100, 420, 700}, FALSE, TRUE, {300, 0}},
        {"taller, already above the area's top", {300, -20, 420, 600}, FALSE, TRUE, {300, -20}},
        {"not grown, off the bottom: left where it is", {300, 400, 420, 608}, FALSE, FALSE, {300, 400}},
        {"wider only, off the bottom: not moved up", {300, 400, 440, 608}, TRUE, FALSE, {300, 400}},
        {"taller only, off the right: not moved left", {700, 100, 850, 308}, FALSE, TRUE, {700, 100}},
    };
    for (const Case& k : cases)
    {
        const POINT got = CFrameWnd::PlaceInWorkArea(k.window, work, k.wider, k.taller);
        EXPECT_TRUE(got.x == k.want.x && got.y == k.want.y)
            << k.name << ": at " << got.x << "," << got.y << ", expected " << k.want.x << "," << k.want.y;
    }
}

}  // namespace
