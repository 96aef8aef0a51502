// Documents and document templates.
//
//   CArchive             the file that Serialize reads or writes
//   CDocument            document data, its path and title, the file commands
//   CDocTemplate,
//   CSingleDocTemplate   binds document, frame and view classes to one resource ID
//   AfxFileSystemPath    file names at any length
#ifndef VELMOR_AFXDOC_H
#define VELMOR_AFXDOC_H

#include "afxmsg.h"
#include "afxstr.h"
#include "afxres.h"

class CWnd;
class CFrameWnd;
class CView;
class CDocTemplate;
struct CCreateContext;

// The file-error text for a Win32 error code (strings AFX_IDP_FILE_NONE..AFX_IDP_FILE_EOF).
UINT AfxFileErrorPromptID(DWORD dwError);

// Windows' codes for errors that mingw-w64's headers do not name.
#ifndef ERROR_VIRUS_INFECTED
#define ERROR_VIRUS_INFECTED 225L
#endif
#ifndef ERROR_VIRUS_DELETED
#define ERROR_VIRUS_DELETED 226L
#endif
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

// ---------------------------------------------------------------------------
// File names

// A full path as Windows' file functions take it at any length: one that the classic
// MAX_PATH limit would refuse gets the extended prefix (\\?\C:\..., \\?\UNC\server\share\...);
// shorter paths, paths already extended, device paths and other forms come back unchanged.
CString AfxExtendedPath(const CString& strFullPath);
// The name made full (relative parts resolved) and then extended if it is long: what the
// framework hands to the file functions. Messages show the user's own form instead.
CString AfxFileSystemPath(LPCWSTR lpszPath);
// The name made full: relative parts resolved against the current folder; the name as given
// where the system cannot make it full.
CString AfxFullPath(LPCWSTR lpszPath);
// A name in the form the user knows it: an extended name (\\?\C:\..., \\?\UNC\server\...)
// without its prefix; every other name unchanged.
CString AfxPlainPath(const CString& strPath);
// The file's own name: what follows the last backslash or slash.
CString AfxFileNameOf(const CString& strPath);

// File attributes (INVALID_FILE_ATTRIBUTES where there is no such file)

// Whether they are those of a read-only file; a folder and a missing file are none.
BOOL AfxIsReadOnlyFile(DWORD dwAttributes);
// The attributes to create a file with, with CREATE_ALWAYS, over an existing file that has
// dwExisting: Windows refuses to replace a hidden or system file with other attributes
// than its own hidden and system bits.
DWORD AfxReplacingAttributes(DWORD dwExisting);

// ---------------------------------------------------------------------------
// Documents

// A view of the file handle that Serialize reads or writes.
class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1
    };
    CArchive(HANDLE hFile, UINT nMode) : m_hFile(hFile), m_nMode(nMode) {}
    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }

    HANDLE m_hFile;
    UINT m_nMode;
};

// Document data with a title, a path and a modified flag, and the file commands.
class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
    DECLARE_MESSAGE_MAP()

public:
    CDocument() = default;
    ~CDocument() override;

    virtual void Serialize(CArchive& ar);
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCWSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCWSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void SetTitle(LPCWSTR lpszTitle);
    virtual void SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU = TRUE);
    virtual void ReportSaveLoadException(LPCWSTR lpszPathName, DWORD dwError, BOOL bSaving);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;

    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetPathName() const { return m_strPathName; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    CView* GetFirstView() const { return m_viewList.empty() ? nullptr : m_viewList.front(); }

    // Save to lpszPathName, or ask for a name first when it is null.
    BOOL DoSave(LPCWSTR lpszPathName, BOOL bReplace = TRUE);
    BOOL DoFileSave();

    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bAutoDelete = TRUE;

protected:
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    BOOL m_bPathFromSave = FALSE;
    CArray<CView*> m_viewList;
};

// ---------------------------------------------------------------------------
// Document templates

// Binds a document, frame and view class to one resource ID and its document string.
class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)

public:
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);

    // Loads the document string; done when the template is added to the application.
    virtual void LoadTemplate();
    BOOL GetDocString(CString& rString, DocStringIndex index) const;

    virtual CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual CDocument* GetOnlyDocument() const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual BOOL SaveAllModified();

    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc);
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
};

// A template with at most one document, reused by File New and File Open.
class CSingleDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CSingleDocTemplate)

public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;
    CDocument* GetOnlyDocument() const override { return m_pOnlyDoc; }
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;

protected:
    CDocument* m_pOnlyDoc = nullptr;
};

#endif
