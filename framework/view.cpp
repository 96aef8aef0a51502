// Views: the view window class, painting, and passing commands to the document.
#include "afxwin.h"

namespace {

// Views redraw whole on a size change, take double clicks and erase to the window colour.
LPCWSTR RegisterViewClass()
{
    return AfxRegisterClassOnce(L"VelmorView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_WINDOW);
}

}  // namespace

IMPLEMENT_DYNAMIC(CView, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CView, CWnd)
    afx::OnWmCreate<&CView::OnCreate>(),
    afx::OnWmPaint<&CView::OnPaint>(),
    afx::OnCommandRange<ID_NEXT_PANE, ID_PREV_PANE, &CView::OnNextPaneCmd>(),
    afx::OnUpdateCommandRange<ID_NEXT_PANE, ID_PREV_PANE, &CView::OnUpdateNextPaneMenu>(),
END_MESSAGE_MAP()
// clang-format on

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = RegisterViewClass();
    if (cs.style & WS_BORDER)
    {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (Default() == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::PostNcDestroy() { delete this; }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pInfo);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(HDC) {}

void CView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(m_hWnd, &ps);
    OnPrepareDC(hDC);
    OnDraw(hDC);
    EndPaint(m_hWnd, &ps);
}

// Pane switching means something only inside a split window, and this framework has none.
void CView::OnNextPaneCmd(UINT) {}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
