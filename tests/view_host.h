// A board view on a document, in a plain window of its own, for tests that drive the view
// inside this process.
#pragma once

#include <windows.h>

#include "../app/MainFrm.h"
#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/VelmorView.h"

// The solved board: tile N in cell N, the blank in cell 0.
inline void SolveBoard(CVelmorDoc& doc)
{
    for (int c = 0; c < kCellCount; ++c)
        doc.m_nBoard[c] = c;
    doc.m_nBlank = 0;
}

// The game's own frame with its view and status bar around doc, made and first shown as the
// document template makes them; null when it could not be made (the frame deletes itself with
// its window, so a half-made one is left to that).
inline CMainFrame* MakeGameFrame(CVelmorDoc& doc)
{
    CCreateContext context;
    context.m_pNewViewClass = &CVelmorView::runtimeClass;
    context.m_pCurrentDoc = &doc;
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    frame->InitialUpdateFrame(&doc, TRUE);
    return frame;
}

class ViewHost
{
public:
    ViewHost() = default;
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;
    ~ViewHost()
    {
        m_parent.m_hWnd = nullptr;
        if (m_parentWindow)
            DestroyWindow(m_parentWindow);  // the view deletes itself with its window
    }

    // The view at 110 x 110 on the document, which must outlive this host; nullptr when a
    // window could not be made.
    CVelmorView* Create(CVelmorDoc& doc)
    {
        m_parentWindow = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 110, 110, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
        if (!m_parentWindow)
            return nullptr;
        m_parent.m_hWnd = m_parentWindow;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        auto* view = new CVelmorView;
        RECT rc{0, 0, 110, 110};
        return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, &m_parent, AFX_IDW_PANE_FIRST, &context)
                   ? view
                   : nullptr;
    }

private:
    HWND m_parentWindow = nullptr;
    CWnd m_parent;
};
