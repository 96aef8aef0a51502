// Document templates: the document string and the creation of document, frame and view.
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{}

// The string holds the document strings separated by newlines, which GetDocString picks apart.
void CDocTemplate::LoadTemplate() { m_strDocStrings = AfxLoadString(m_nIDResource); }

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // Skips index newlines to reach the field: for "A\nB\nC", index 1 starts at 2 and ends at 3,
    // giving "B". The last field runs to the end, and too few fields clears rString and returns
    // FALSE.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
    {
        start = m_strDocStrings.find(L'\n', start);
        if (start == CString::npos)
        {
            rString.clear();
            return FALSE;
        }
        ++start;
    }
    std::size_t end = m_strDocStrings.find(L'\n', start);
    rString = m_strDocStrings.substr(start, end == CString::npos ? CString::npos : end - start);
    return TRUE;
}

// Only links the document back to this template; CSingleDocTemplate also records it as its only
// document.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* pObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    // A missing class, a failed creation or an object that is not a CDocument all give null, and a
    // wrong object is deleted here.
    if (!pObject || !pObject->IsKindOf(&CDocument::runtimeClass))
    {
        delete pObject;
        return nullptr;
    }
    auto* pDoc = static_cast<CDocument*>(pObject);
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc)
{
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    CObject* pObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    if (!pObject || !pObject->IsKindOf(&CFrameWnd::runtimeClass))
    {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    // The context carries the view class and the document into the frame's creation, where the
    // view is made from them.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;  // the frame has deleted itself
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// The flag is ignored, and only the one document GetOnlyDocument returns is closed.
void CDocTemplate::CloseAllDocuments(BOOL)
{
    if (CDocument* pDoc = GetOnlyDocument())
        pDoc->OnCloseDocument();
}

BOOL CDocTemplate::SaveAllModified()
{
    // TRUE when there is no document, or when its save prompt was not cancelled and any save it
    // asked for succeeded.
    CDocument* pDoc = GetOnlyDocument();
    return !pDoc || pDoc->SaveModified();
}

// The template deletes its only document along with itself.
CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // The slot is cleared only if it still holds this document, so removing another document
    // leaves the only one in place.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    // A missing or empty document-name field falls back to the untitled string.
    if (!GetDocString(title, docName) || title.empty())
        title = AfxLoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(title.c_str());
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    // An existing document may refuse over unsaved changes, and its frame is found through its
    // first view; with none, a document and a frame are made new.
    if (pDocument)
    {
        // One document at a time: the same document, frame and view are reused.
        if (!pDocument->SaveModified())
            return nullptr;
        CView* pView = pDocument->GetFirstView();
        pFrame = pView ? pView->GetParentFrame() : nullptr;
    }
    else
    {
        pDocument = CreateNewDocument();
        pFrame = pDocument ? CreateNewFrame(pDocument) : nullptr;
        // The document is deleted here; a frame that failed has already deleted itself.
        if (!pFrame)
        {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            delete pDocument;
            return nullptr;
        }
        bCreated = TRUE;
    }

    BOOL bOK;
    // A null path means a new document, given its default title before OnNewDocument; otherwise
    // the path is set only after a successful open.
    if (!lpszPathName)
    {
        SetDefaultTitle(pDocument);
        bOK = pDocument->OnNewDocument();
    }
    else
    {
        bOK = pDocument->OnOpenDocument(lpszPathName);
        if (bOK)
            pDocument->SetPathName(lpszPathName);
    }
    if (!bOK)
    {
        // Only objects made by this call are torn down; a reused document and its frame stay as
        // they are.
        if (bCreated)
        {
            pFrame->DestroyWindow();
            delete pDocument;
        }
        return nullptr;
    }

    CWinApp* pApp = AfxGetApp();
    // The first frame created becomes the main window, which the frame's OnClose and PostNcDestroy
    // treat specially.
    if (bCreated && pApp && !pApp->m_pMainWnd)
        pApp->m_pMainWnd = pFrame;
    if (pFrame)
        InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
