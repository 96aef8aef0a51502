// The system's settings the frame lays out with: colours, fonts, metrics and the theme, read
// and compared when the system says something changed.
#include "afxwin.h"

namespace {

BOOL SameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfCharSet == b.lfCharSet && a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace

// Windows tells top-level windows alone, and common controls take the new colours only once
// the message reaches them.
void CFrameWnd::OnSysColorChange()
{
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        ::SendMessageW(hChild, WM_SYSCOLORCHANGE, 0, 0);
    RedrawAll();
}

CFrameSettings CFrameWnd::ReadSettings(UINT nDpi)
{
    CFrameSettings s;
    if (!AfxGetNonClientMetricsForDpi(s.ncm, nDpi))
    {
        s.ncm = NONCLIENTMETRICSW{};
        s.ncm.cbSize = sizeof(s.ncm);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(s.ncm), &s.ncm, 0);
    }
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    s.bHighContrast =
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
    return s;
}

// The borders, the caption, the menu bar and the status bar are what the frame lays out with;
// scroll bars and message boxes are not its own.
BOOL CFrameWnd::SettingsDiffer(const CFrameSettings& a, const CFrameSettings& b)
{
    const NONCLIENTMETRICSW &m = a.ncm, &n = b.ncm;
    return m.iBorderWidth != n.iBorderWidth || m.iPaddedBorderWidth != n.iPaddedBorderWidth ||
           m.iCaptionWidth != n.iCaptionWidth || m.iCaptionHeight != n.iCaptionHeight || m.iMenuWidth != n.iMenuWidth ||
           m.iMenuHeight != n.iMenuHeight || !SameFont(m.lfCaptionFont, n.lfCaptionFont) ||
           !SameFont(m.lfMenuFont, n.lfMenuFont) || !SameFont(m.lfStatusFont, n.lfStatusFont) ||
           !a.bHighContrast != !b.bHighContrast;
}

// New fonts and sizes (the status font, high contrast, larger text): the bar takes the status
// font again, and the frame lays its children out in its fixed size, grown if the view needs
// it. The message's parameters do not say what changed ("WM_SETTINGCHANGE message"), so the
// settings are read and compared with the last ones; Windows 10 and 11 broadcast it often for
// locale, policy and colour-set changes, which leave everything as it was.
void CFrameWnd::OnSettingChange(UINT, LPCWSTR)
{
    Default();
    const CFrameSettings now = ReadSettings(GetDpi());
    if (!SettingsDiffer(now, m_settings))
        return;
    m_settings = now;
    if (CStatusBar* pBar = GetMessageBar())
        pBar->ResetFont();
    if (m_sizeFixed.cx > 0)
        UpdateFixedSize();
    else
    {
        // The caption and the menu bar may have changed height: the client area follows.
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RecalcLayout();
    }
    RedrawAll();
}

void CFrameWnd::OnThemeChanged()
{
    Default();
    RedrawAll();
}

void CFrameWnd::RedrawAll()
{
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
