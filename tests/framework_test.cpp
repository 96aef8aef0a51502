// The framework without a running program: routing, enabling, strings, command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "../app/MainFrm.h"
#include "../app/Velmor.h"
#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/VelmorView.h"
#include "afx_print.h"
#include "long_folder.h"

namespace {

// A frame, view, document and template wired together as the template would, but without windows.
class Routing : public ::testing::Test
{
protected:
    // Links the pieces as the template would on opening a document: the template holds the
    // document, the document holds the view, and the frame routes commands through its active
    // view. The template gets the three runtime classes only so it can be constructed; no window
    // is created here.
    Routing()
        : m_template(IDR_MAINFRAME, &CVelmorDoc::runtimeClass, &CMainFrame::runtimeClass, &CVelmorView::runtimeClass)
    {
        m_template.AddDocument(&m_doc);
        m_doc.AddView(&m_view);
        m_frame.SetActiveView(&m_view);
    }
    // The body runs before any member is destroyed and unlinks in reverse order. Members are
    // destroyed in reverse declaration order (frame, view, document, template), so without this
    // the document would still list an already destroyed view.
    ~Routing() override
    {
        m_doc.RemoveView(&m_view);
        m_template.RemoveDocument(&m_doc);
    }

    // Routes a command without running it: with a handler-info block passed, OnCmdMsg only reports
    // who would handle nID, through info.pTarget. Returns null when no object in the chain claims
    // the command.
    CCmdTarget* TargetOf(UINT nID)
    {
        AFX_CMDHANDLERINFO info;
        return m_frame.OnCmdMsg(nID, CN_COMMAND, nullptr, &info) ? info.pTarget : nullptr;
    }

    // Runs the menu-style update against the frame. The TRUE argument makes a command that no
    // handler updates come back disabled, which is how the edit and help commands in the table
    // below read as off.
    BOOL EnabledFromMenu(UINT nID)
    {
        CCmdUI state;
        state.m_nID = nID;
        state.DoUpdate(&m_frame, TRUE);
        return state.m_bEnabled;
    }

    CSingleDocTemplate m_template;
    CVelmorDoc m_doc;
    CVelmorView m_view;
    CMainFrame m_frame;
};

TEST_F(Routing, EachCommandReachesItsObjectOrNobody)
{
    struct Case
    {
        UINT nID;
        const char* who;
    };
    // Expected owner of each command along the chain of view, document, frame and application.
    // 12345 is an ID with no handler anywhere, so it must reach nobody.
    const Case cases[] = {
        {ID_SCRAMBLE, "view"},    {ID_NEXT_PANE, "view"},  {ID_PREV_PANE, "view"},     {ID_FILE_SAVE, "doc"},
        {ID_FILE_SAVE_AS, "doc"}, {ID_FILE_CLOSE, "doc"},  {ID_INSTRUCTIONS, "frame"}, {ID_PRICE, "frame"},
        {ID_APP_ABOUT, "app"},    {ID_FILE_NEW, "app"},    {ID_FILE_OPEN, "app"},      {ID_APP_EXIT, "app"},
        {ID_EDIT_UNDO, "nobody"}, {ID_EDIT_CUT, "nobody"}, {ID_EDIT_COPY, "nobody"},   {ID_EDIT_PASTE, "nobody"},
        {ID_HELP, "nobody"},      {12345, "nobody"},
    };
    for (const Case& k : cases)
    {
        CCmdTarget* t = TargetOf(k.nID);
        // Maps the target pointer back to a name so a failure says which object took the command.
        // A target outside the four is reported as "someone else" rather than matching by
        // accident.
        std::string who = t == &m_view    ? "view"
                          : t == &m_doc   ? "doc"
                          : t == &m_frame ? "frame"
                          : t == &theApp  ? "app"
                          : t             ? "someone else"
                                          : "nobody";
        EXPECT_EQ(who, k.who) << "command " << k.nID;
    }
}

TEST_F(Routing, MenuItemsEnabledPaneAndEditCommandsNot)
{
    struct Case
    {
        UINT nID;
        BOOL enabled;
    };
    // Next and previous pane are routed to the view yet expected disabled, so being routed and
    // being enabled are checked separately.
    const Case cases[] = {
        {ID_SCRAMBLE, TRUE},   {ID_APP_EXIT, TRUE},    {ID_INSTRUCTIONS, TRUE}, {ID_PRICE, TRUE},
        {ID_APP_ABOUT, TRUE},  {ID_FILE_NEW, TRUE},    {ID_FILE_OPEN, TRUE},    {ID_FILE_SAVE, TRUE},
        {ID_NEXT_PANE, FALSE}, {ID_PREV_PANE, FALSE},  {ID_EDIT_UNDO, FALSE},   {ID_EDIT_CUT, FALSE},
        {ID_EDIT_COPY, FALSE}, {ID_EDIT_PASTE, FALSE}, {ID_HELP, FALSE},
    };
    for (const Case& k : cases)
        EXPECT_EQ(EnabledFromMenu(k.nID), k.enabled) << "command " << k.nID;
}

// Each key is toggled for real, so both of its states are seen, whatever the display's own.
TEST_F(Routing, KeyPanesFollowTheToggleState)
{
    // Each status-bar indicator, paired with the virtual key whose toggle state it shows.
    const struct
    {
        UINT nID;
        WORD vk;
    } panes[] = {{ID_INDICATOR_CAPS, VK_CAPITAL}, {ID_INDICATOR_NUM, VK_NUMLOCK}, {ID_INDICATOR_SCRL, VK_SCROLL}};
    // Updates with FALSE, so a pane is not disabled merely for lacking a handler. m_bEnableChanged
    // then proves a handler really set the state, and m_bEnabled is what that handler chose.
    auto shown = [&](UINT nID) {
        CCmdUI state;
        state.m_nID = nID;
        state.DoUpdate(&m_frame, FALSE);
        EXPECT_TRUE(state.m_bEnableChanged) << "pane " << nID << " has an update handler";
        return state.m_bEnabled;
    };
    // Sends a press and a release of the key through the system input queue. Returns true only
    // when both events were inserted. The new state reaches the pane asynchronously, hence the
    // polling below.
    auto toggle = [](WORD vk) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = vk;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        return SendInput(2, in, sizeof(INPUT)) == 2;
    };
    // Each key goes back as it was whatever happens below, so no later test finds it toggled.
    struct Back
    {
        WORD vk;
        BOOL was;
        std::function<BOOL()> now;
        std::function<bool(WORD)> toggle;
        // Toggles once if the pane differs from its starting state, then waits up to 100 times 20
        // ms, about two seconds, for the change to show.
        ~Back()
        {
            if (now() != was)
                toggle(vk);
            for (int i = 0; i < 100 && now() != was; ++i)
                Sleep(20);
        }
    };
    for (const auto& p : panes)
    {
        const BOOL before = shown(p.nID);
        // Built before the first ASSERT, so a failed assertion that returns from the test still
        // runs ~Back and puts the key back.
        Back back{p.vk, before, [&] { return shown(p.nID); }, toggle};
        ASSERT_TRUE(toggle(p.vk));
        BOOL after = before;
        // Polls for about two seconds at most. The first read comes at once, and the loop stops at
        // the first read that differs from the starting state.
        for (int i = 0; i < 100 && after == before; ++i, Sleep(20))
            after = shown(p.nID);
        EXPECT_NE(after, before) << "pane " << p.nID << " after one toggle";
        ASSERT_TRUE(toggle(p.vk));
        // The same wait in the other direction, until the pane shows its starting state again.
        for (int i = 0; i < 100 && after != before; ++i, Sleep(20))
            after = shown(p.nID);
        EXPECT_EQ(after, before) << "pane " << p.nID << " after toggling back";
    }
}

TEST(RuntimeClasses, CreateTheTemplatesClasses)
{
    struct Case
    {
        const CRuntimeClass* cls;
        const char* name;
        const CRuntimeClass* base;
    };
    // Each class the template is built from, with the name and the direct base its runtime class
    // must record.
    const Case cases[] = {
        {&CVelmorDoc::runtimeClass, "CVelmorDoc", &CDocument::runtimeClass},
        {&CMainFrame::runtimeClass, "CMainFrame", &CFrameWnd::runtimeClass},
        {&CVelmorView::runtimeClass, "CVelmorView", &CView::runtimeClass},
    };
    for (const Case& k : cases)
    {
        EXPECT_STREQ(k.cls->m_lpszClassName, k.name);
        EXPECT_EQ(k.cls->m_pBaseClass, k.base) << k.name;
        // Dynamic creation through the runtime class, as the template does. The object must report
        // the same runtime class and be a command target like the routing fixture's members.
        CObject* p = k.cls->CreateObject();
        ASSERT_NE(p, nullptr) << k.name;
        EXPECT_EQ(p->GetRuntimeClass(), k.cls) << k.name;
        EXPECT_TRUE(p->IsKindOf(&CCmdTarget::runtimeClass)) << k.name;
        delete p;
    }
    // The document is a command target but not a window, unlike the frame and the view.
    EXPECT_FALSE(CVelmorDoc::runtimeClass.IsDerivedFrom(&CWnd::runtimeClass));
}

TEST(Strings, PromptIsTheTextUpToTheFirstLineBreak)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    };
    // The prompt is everything before the first '\n'. "a\nb\nc" gives "a", a leading '\n' gives an
    // empty prompt, and text without a break comes back whole.
    const Case cases[] = {
        {L"Display author.\nAbout", L"Display author."},
        {L"Scramble tiles.", L"Scramble tiles."},
        {L"\nOnly a tip", L""},
        {L"", L""},
        {L"a\nb\nc", L"a"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AfxExtractPrompt(k.in), k.out);
}

TEST(Strings, MenuPromptsOfTheProgram)
{
    struct Case
    {
        UINT nID;
        const wchar_t* prompt;
    };
    const Case cases[] = {
        {ID_SCRAMBLE, L"Scramble tiles."},  {ID_INSTRUCTIONS, L"Show how to play."}, {ID_PRICE, L"Display price."},
        {ID_APP_ABOUT, L"Display author."}, {ID_APP_EXIT, L"Quit the application."}, {AFX_IDS_IDLEMESSAGE, L"Ready"},
        {AFX_IDS_APP_TITLE, L"Velmor"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AfxExtractPrompt(AfxLoadString(k.nID)), k.prompt) << "string " << k.nID;
}

TEST(Strings, SystemCommandPrompts)
{
    // The string IDs written out, as an independent check of the rule that computes them.
    struct Case
    {
        UINT cmd;
        UINT nID;
        const wchar_t* text;
    };
    const Case cases[] = {
        {SC_RESTORE, 61202, L"Restore the window to normal size"},
        {SC_MOVE, 61185, L"Change the window position"},
        {SC_SIZE, 61184, L"Change the window size"},
        {SC_MINIMIZE, 61186, L"Reduce the window to an icon"},
        {SC_MAXIMIZE, 61187, L"Enlarge the window to full size"},
        {SC_CLOSE, 61190, L"Close the active window and prompts to save the documents"},
    };
    for (const Case& k : cases)
    {
        // Checks both steps separately: the command maps to the listed ID, and that ID loads the
        // listed text.
        EXPECT_EQ(AfxSysCommandPromptID(k.cmd), k.nID) << "command " << std::hex << k.cmd;
        EXPECT_EQ(AfxLoadString(k.nID), k.text) << "string " << k.nID;
    }
}

TEST(Strings, FileErrorsNameThePath)
{
    struct Case
    {
        DWORD err;
        const wchar_t* text;
    };
    // Several codes share one text: quota with disk full; read-only, logon and access failures
    // with access denied; lost network or device with the hardware I/O text. 0x12345678 stands for
    // any code outside the mapping.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, L"C:\\a b\\x.txt was not found."},
        {ERROR_ACCESS_DENIED, L"Access to C:\\a b\\x.txt was denied."},
        {ERROR_SHARING_VIOLATION, L"A sharing violation occurred while accessing C:\\a b\\x.txt."},
        {ERROR_PATH_NOT_FOUND, L"C:\\a b\\x.txt contains an invalid path."},
        {ERROR_DISK_FULL, L"Disk full while accessing C:\\a b\\x.txt."},
        {ERROR_DISK_QUOTA_EXCEEDED, L"Disk full while accessing C:\\a b\\x.txt."},
        {ERROR_FILE_READ_ONLY, L"Access to C:\\a b\\x.txt was denied."},
        {ERROR_VIRUS_INFECTED, L"Access to C:\\a b\\x.txt was denied."},
        {ERROR_LOCK_VIOLATION, L"A locking violation occurred while accessing C:\\a b\\x.txt."},
        // Network shares and removable drives.
        {ERROR_BAD_NET_NAME, L"C:\\a b\\x.txt contains an invalid path."},
        {ERROR_NETWORK_UNREACHABLE, L"C:\\a b\\x.txt contains an invalid path."},
        {ERROR_UNEXP_NET_ERR, L"A hardware I/O error was reported while accessing C:\\a b\\x.txt."},
        {ERROR_NETNAME_DELETED, L"A hardware I/O error was reported while accessing C:\\a b\\x.txt."},
        {ERROR_DEVICE_NOT_CONNECTED, L"A hardware I/O error was reported while accessing C:\\a b\\x.txt."},
        {ERROR_NOT_READY, L"A hardware I/O error was reported while accessing C:\\a b\\x.txt."},
        {ERROR_LOGON_FAILURE, L"Access to C:\\a b\\x.txt was denied."},
        {ERROR_CANT_ACCESS_FILE, L"Access to C:\\a b\\x.txt was denied."},
        {ERROR_FILE_INVALID, L"An invalid file handle was associated with C:\\a b\\x.txt."},
        {0x12345678, L"An unknown error occurred while accessing C:\\a b\\x.txt."},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AfxFormatString1(AfxFileErrorPromptID(k.err), L"C:\\a b\\x.txt"), k.text) << "error " << k.err;
    // Every file error text exists, and all but "no error" say which file.
    for (UINT id = AFX_IDP_FILE_NONE; id <= AFX_IDP_FILE_EOF; ++id)
    {
        bool found = false;
        CString s = AfxLoadString(id, &found);
        EXPECT_TRUE(found) << "string " << id;
        // Only the "no error" text may lack %1, since every other text is formatted with the path.
        if (id != AFX_IDP_FILE_NONE)
        {
            EXPECT_NE(s.find(L"%1"), std::wstring::npos) << "string " << id;
        }
    }
}

// Names the classic MAX_PATH limit would refuse get the extended form; nothing else changes.
TEST(FileNames, LongNamesGetTheExtendedForm)
{
    // "C:\" is 3 characters plus 256, 259 in all, one below MAX_PATH of 260, which leaves room for
    // the terminating zero.
    const std::wstring at259 = L"C:\\" + std::wstring(256, L'a');  // the longest name that fits
    const std::wstring deep = L"C:\\games\\" + std::wstring(300, L'b') + L"\\board.txt";
    const std::wstring share = L"\\\\server\\share\\" + std::wstring(300, L'c') + L"\\board.txt";
    struct Case
    {
        std::wstring in, out;
        const char* what;
    };
    const Case cases[] = {
        {L"", L"", "empty"},
        {L"C:\\games\\board.txt", L"C:\\games\\board.txt", "short drive path"},
        {L"\\\\server\\share\\board.txt", L"\\\\server\\share\\board.txt", "short UNC path"},
        {at259, at259, "259 characters"},
        {at259 + L"a", L"\\\\?\\" + at259 + L"a", "260 characters"},
        {deep, L"\\\\?\\" + deep, "long drive path"},
        {L"d" + deep.substr(1), L"\\\\?\\d" + deep.substr(1), "lower-case drive letter"},
        {share, L"\\\\?\\UNC\\" + share.substr(2), "long UNC path"},
        {L"\\\\?\\" + deep, L"\\\\?\\" + deep, "already extended"},
        {L"\\\\?\\UNC\\" + share.substr(2), L"\\\\?\\UNC\\" + share.substr(2), "already extended UNC"},
        {L"\\\\.\\" + deep, L"\\\\.\\" + deep, "device namespace"},
        {deep.substr(3), deep.substr(3), "relative: not a full path"},
    };
    for (const Case& k : cases)
    {
        // Built with an explicit length so the empty case passes a zero-length string.
        CString got = AfxExtendedPath(CString(k.in.c_str(), k.in.size()));
        EXPECT_EQ(std::wstring(got.c_str(), got.size()), k.out) << k.what;
    }
}

// A relative or untidy long name is made full before the prefix goes on, since the
// extended form would take "..", "." and "/" literally.
TEST(FileNames, RelativeLongNamesAreMadeFullFirst)
{
    wchar_t old[MAX_PATH], temp[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, old), 0u);
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // Relative names below resolve against the temp folder. GetTempPathW ends its result with a
    // backslash, so dir + part needs no separator.
    ASSERT_TRUE(SetCurrentDirectoryW(temp));
    std::wstring dir = temp;  // ends with a backslash
    const std::wstring part(280, L'x');
    struct Case
    {
        std::wstring in, out;
    };
    // The second case has ".", "..", a "sub" folder that need not exist and a forward slash; made
    // full, it names the same file as the first. The short name is made full but gets no prefix,
    // staying under the limit.
    const Case cases[] = {
        {part + L"\\board.txt", L"\\\\?\\" + dir + part + L"\\board.txt"},
        {L".\\sub\\..\\" + part + L"/board.txt", L"\\\\?\\" + dir + part + L"\\board.txt"},
        {L"short.txt", dir + L"short.txt"},
    };
    for (const Case& k : cases)
    {
        CString got = AfxFileSystemPath(k.in.c_str());
        EXPECT_EQ(std::wstring(got.c_str(), got.size()), k.out)
            << "for " << std::string(k.in.begin(), k.in.begin() + 12);
    }
    // Restores the working directory so later tests resolve relative names as before.
    SetCurrentDirectoryW(old);
}

// A document that notes the file errors it would show, instead of showing them.
class NotingDoc : public CDocument
{
public:
    // One call's arguments: the path as passed in, the Win32 error code, and whether the call came
    // from a save.
    struct Report
    {
        std::wstring path;
        DWORD dwError;
        BOOL bSaving;
    };
    // Overrides only the reporting step, so OnOpenDocument and OnSaveDocument run as they are and
    // the test can count and inspect each report.
    void ReportSaveLoadException(LPCWSTR lpszPathName, DWORD dwError, BOOL bSaving) override
    {
        m_reports.push_back({lpszPathName, dwError, bSaving});
    }
    std::vector<Report> m_reports;
};

LONGLONG SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA fad;
    if (!GetFileAttributesExW((L"\\\\?\\" + path).c_str(), GetFileExInfoStandard, &fad))
        return -1;
    // Joins the two 32-bit halves: a high part of 1 and a low part of 4 give 4294967300.
    return (static_cast<LONGLONG>(fad.nFileSizeHigh) << 32) | fad.nFileSizeLow;
}

// The document's own file functions on long names, in the plain form and the extended one;
// a file error names the file in the form it was given.
TEST(FileNames, LongNamesOpenAndSaveInEitherFormAndErrorsShowTheGivenForm)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process ID in the folder name keeps concurrent runs apart. A folder left from an earlier
    // run with the same ID is reused.
    const std::wstring base = std::wstring(temp) + L"velmor-long-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    struct Base
    {
        std::wstring path;
        // RemoveDirectoryW removes only an empty folder. deep is declared after baseGoes, so deep
        // is destroyed first.
        ~Base() { RemoveDirectoryW(path.c_str()); }
    } baseGoes{base};
    testfs::LongFolder deep(base);
    ASSERT_TRUE(deep.Made()) << "the long folders";
    const std::wstring file = deep.Path(L"user data.txt"), missing = deep.Path(L"missing.txt");
    const std::wstring noFolder = deep.Path(L"no such folder\\new.txt");
    // Confirms the name really exceeds the classic limit; otherwise nothing here would test long
    // names.
    ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));
    for (const wchar_t* prefix : {L"", L"\\\\?\\"})
    {
        SCOPED_TRACE(*prefix ? "extended" : "plain");
        // Rewritten each pass through the extended form, so the file holds four bytes of "data"
        // whichever form the document is given.
        HANDLE h = CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(h, "data", 4, &n, nullptr));
        CloseHandle(h);

        NotingDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument((prefix + file).c_str())) << "open";
        EXPECT_EQ(SizeOf(file), 4) << "the open changed the file";
        // The test expects a successful save to leave the file at zero bytes. The size check shows
        // the save reached the same long-named file.
        EXPECT_TRUE(doc.OnSaveDocument((prefix + file).c_str())) << "save";
        EXPECT_EQ(SizeOf(file), 0) << "the save did not empty the file";
        ASSERT_TRUE(doc.m_reports.empty()) << "a file error for " << doc.m_reports[0].dwError;

        struct Case
        {
            std::wstring path;
            BOOL bSaving;
            DWORD dwError;
        };
        // Opening a file that is not there and saving into a folder that is not there must each
        // fail once, with its own error code.
        const Case cases[] = {
            {prefix + missing, FALSE, ERROR_FILE_NOT_FOUND},
            {prefix + noFolder, TRUE, ERROR_PATH_NOT_FOUND},
        };
        for (const Case& k : cases)
        {
            // Cleared per case so the count covers one call's reports only.
            doc.m_reports.clear();
            BOOL bOK = k.bSaving ? doc.OnSaveDocument(k.path.c_str()) : doc.OnOpenDocument(k.path.c_str());
            EXPECT_FALSE(bOK);
            ASSERT_EQ(doc.m_reports.size(), 1u) << (k.bSaving ? "saving" : "opening") << " reports once";
            // The report carries the path exactly as passed, prefix included or not.
            EXPECT_EQ(doc.m_reports[0].path, k.path) << "the path as given";
            EXPECT_EQ(doc.m_reports[0].dwError, k.dwError);
        }
        // Checked after both cases: the failed open must not have created the file.
        EXPECT_EQ(SizeOf(missing), -1) << "opening created the missing file";
    }
}

TEST(DocTemplate, DocumentStringFieldsAndDefaultTitle)
{
    CSingleDocTemplate t(IDR_MAINFRAME, &CVelmorDoc::runtimeClass, &CMainFrame::runtimeClass,
                         &CVelmorView::runtimeClass);
    // Loads the template's resources, which supply the document-string fields read below.
    t.LoadTemplate();
    // The seven fields in DocStringIndex order, 0 through 6. The empty entries are fields the
    // program's string leaves blank.
    const wchar_t* fields[] = {L"Velmor", L"", L"Velmor", L"", L"", L"Velmor.Document", L"Velmor Document"};
    for (int i = 0; i < 7; ++i)
    {
        CString s;
        EXPECT_TRUE(t.GetDocString(s, static_cast<CDocTemplate::DocStringIndex>(i))) << "field " << i;
        EXPECT_EQ(s, fields[i]) << "field " << i;
    }
    CVelmorDoc doc;
    // A document without a file name takes its title from the template.
    t.SetDefaultTitle(&doc);
    EXPECT_EQ(doc.GetTitle(), L"Untitled");
}

// Wraps each argument in a CString, the form ParseArguments takes.
CArray<CString> Args(const std::vector<std::wstring>& args)
{
    CArray<CString> out;
    for (const auto& a : args)
        out.push_back(a.c_str());
    return out;
}

TEST(CommandLine, ArgumentsAndSwitches)
{
    using SC = CCommandLineInfo::ShellCommand;
    struct Case
    {
        std::vector<std::wstring> args;
        SC cmd;
        const wchar_t* file;
    };
    // Switches start with / or - and are case-sensitive: "/P x" opens x and "/unregister" leaves
    // FileNew. Only the first file name is kept, and an unknown switch is skipped. "/Embedding"
    // sets a flag but leaves the command at FileNew.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, L""},
        {{L"board.txt"}, CCommandLineInfo::FileOpen, L"board.txt"},
        {{L"one", L"two"}, CCommandLineInfo::FileOpen, L"one"},
        {{L"/p", L"x"}, CCommandLineInfo::FilePrint, L"x"},
        {{L"-pt", L"x", L"printer", L"driver", L"port"}, CCommandLineInfo::FilePrintTo, L"x"},
        {{L"/dde"}, CCommandLineInfo::FileDDE, L""},
        {{L"/Unregister"}, CCommandLineInfo::AppUnregister, L""},
        {{L"/unregister"}, CCommandLineInfo::FileNew, L""},
        {{L"/P", L"x"}, CCommandLineInfo::FileOpen, L"x"},
        {{L"/Embedding"}, CCommandLineInfo::FileNew, L""},
        {{L"/nonsense", L"f"}, CCommandLineInfo::FileOpen, L"f"},
    };
    for (const Case& k : cases)
    {
        CCommandLineInfo info;
        CWinApp::ParseArguments(Args(k.args), info);
        std::wstring joined;
        // Joined only for the failure message.
        for (const auto& a : k.args)
            joined += a + L" ";
        EXPECT_EQ(info.m_nShellCommand, k.cmd) << "args: " << std::string(joined.begin(), joined.end());
        EXPECT_EQ(info.m_strFileName, k.file);
    }
    // Two switches in one call each set their own flag.
    CCommandLineInfo embedded;
    CWinApp::ParseArguments(Args({L"-Embedding", L"-Automation"}), embedded);
    EXPECT_TRUE(embedded.m_bRunEmbedded);
    EXPECT_TRUE(embedded.m_bRunAutomated);
}

TEST(CommandLine, SplitsAsTheShellDoes)
{
    struct Case
    {
        const wchar_t* line;
        std::vector<std::wstring> args;
    };
    // Quotes group spaces and are dropped, and runs of spaces or tabs separate arguments.
    // Backslashes are literal unless a quote follows: two then give one ("x\\" gives x\). \" is a
    // literal quote, a doubled quote inside quotes gives one quote, and "" alone is an empty
    // argument.
    const Case cases[] = {
        {L"\"C:\\Program Files\\velmor.exe\" \"my board.txt\" /p",
         {L"C:\\Program Files\\velmor.exe", L"my board.txt", L"/p"}},
        {L"velmor.exe", {L"velmor.exe"}},
        {L"velmor.exe   a\tb  ", {L"velmor.exe", L"a", L"b"}},
        {L"v.exe C:\\dir\\ \"x\\\\\" y", {L"v.exe", L"C:\\dir\\", L"x\\", L"y"}},
        {L"v.exe a\\\"b \"c\"\"d\"", {L"v.exe", L"a\"b", L"c\"d"}},
        {L"v.exe \"\"", {L"v.exe", L""}},
        {L"v.exe \u041f\u043b\u0438\u0442\u043a\u0430.txt", {L"v.exe", L"\u041f\u043b\u0438\u0442\u043a\u0430.txt"}},
    };
    for (const Case& k : cases)
    {
        // The count is checked with ASSERT first, so the comparisons by index never read past
        // either array.
        CArray<CString> args = CWinApp::SplitCommandLine(k.line);
        std::wstring line = k.line;
        ASSERT_EQ(args.size(), k.args.size()) << std::string(line.begin(), line.end());
        for (std::size_t i = 0; i < args.size(); ++i)
            EXPECT_EQ(args[i], k.args[i].c_str())
                << "argument " << i << " of " << std::string(line.begin(), line.end());
    }
}

// A plain window to hold the bars under test.
class StatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Styled as the game's frame: without a sizing border, the control adds no grip.
        m_parentWindow = CreateWindowExW(0, L"STATIC", L"", WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 300, 200, nullptr,
                                         nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_parentWindow, nullptr);
        // m_parent only borrows the handle so bars can be created as its children. It neither
        // creates nor owns the window.
        m_parent.m_hWnd = m_parentWindow;
    }
    void TearDown() override
    {
        // Clears the borrowed handle before destroying the window, so the wrapper is left naming
        // no window.
        m_parent.m_hWnd = nullptr;
        DestroyWindow(m_parentWindow);
    }

    CWnd m_parent;
    HWND m_parentWindow = nullptr;
};

TEST_F(StatusBar, PanesNeedTheirStringsAndAreSizedToThem)
{
    {
        // The frame's own table gives the message pane and the three key panes, in order.
        CStatusBar bar;
        ASSERT_TRUE(bar.Create(&m_parent));
        // The frame's table has four entries. Each indicator ID must have a string; that text
        // becomes the pane's text, and its width in the bar's font becomes cxText.
        EXPECT_TRUE(bar.SetIndicators(CMainFrame::indicators, 4));
        ASSERT_EQ(bar.m_panes.size(), 4u);
        const wchar_t* texts[] = {L"", L"CAP", L"NUM", L"SCRL"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bar.m_panes[i].strText, texts[i]) << "pane " << i;
        EXPECT_GT(bar.m_panes[1].cxText, 0);
        // Both widths are measured in the same font, so the comparison holds at any scale.
        EXPECT_GT(bar.m_panes[3].cxText, bar.m_panes[1].cxText) << "SCRL is wider than CAP";
        EXPECT_EQ(GetDlgCtrlID(bar.m_hWnd), AFX_IDW_STATUS_BAR);
    }
    {
        CStatusBar bar;
        ASSERT_TRUE(bar.Create(&m_parent));
        // 4242 has no string, so the whole call must fail.
        const UINT missing[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, 4242};
        EXPECT_FALSE(bar.SetIndicators(missing, 3)) << "a pane without its string";
    }
}

// On a screen of twice the scale the bar takes the system's status font at that scale, and
// its height and the key panes grow with it; the same scale again changes nothing.
TEST_F(StatusBar, FollowsAChangeOfScale)
{
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&m_parent));
    ASSERT_TRUE(bar.SetIndicators(CMainFrame::indicators, 4));
    // The scale the system starts at. The test doubles it, then comes back to it.
    const UINT start = AfxGetSystemDpi();
    const int height = bar.GetHeight(), cap = bar.m_panes[1].cxText, scrl = bar.m_panes[3].cxText;
    // What NUM's pane holds besides its text and the control's spacing between parts, which is
    // the control's own: its edges and margins, which scale with the bar.
    auto numFrame = [&] {
        // SB_GETPARTS fills each part's right edge. SB_GETBORDERS gives the horizontal border, the
        // vertical border and the spacing between parts, in that order. Pane 2's width minus its
        // text and that spacing leaves its edges and margins.
        int edges[4] = {}, borders[3] = {};
        SendMessageW(bar.m_hWnd, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges));
        SendMessageW(bar.m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        return edges[2] - edges[1] - bar.m_panes[2].cxText - borders[2];
    };
    const int startFrame = numFrame();
    auto fontHeight = [&] {
        LOGFONTW lf{};
        auto font = reinterpret_cast<HFONT>(SendMessageW(bar.m_hWnd, WM_GETFONT, 0, 0));
        // A negative lfHeight means character height, so the absolute value compares with the
        // system's font either way. Returns 0 when the bar has no font.
        return font && GetObjectW(font, sizeof(lf), &lf) ? std::abs(lf.lfHeight) : 0;
    };
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
    // The system's status font at the starting scale, the reference for doubling.
    const int startFont = std::abs(ncm.lfStatusFont.lfHeight);

    bar.SetDpi(2 * start);
    EXPECT_NEAR(fontHeight(), 2 * startFont, 1) << "the status font at twice the scale";
    // The thresholds are one and a half times, in integers: a starting height of 22 must become
    // more than 33, which leaves room for rounding.
    EXPECT_GT(bar.GetHeight(), height * 3 / 2) << "the bar's height at twice the scale";
    EXPECT_GT(bar.m_panes[1].cxText, cap * 3 / 2) << "CAP measured in the larger font";
    EXPECT_GT(bar.m_panes[3].cxText, scrl * 3 / 2) << "SCRL measured in the larger font";
    // The edges the system draws at the bar's scale, and twice the margins: a border or a margin
    // left at the system's scale falls short of it.
    const int border = AfxGetSystemMetricsForDpi(SM_CXBORDER, start);
    const int borderTwice = AfxGetSystemMetricsForDpi(SM_CXBORDER, 2 * start);
    // The starting frame is two borders at the starting scale plus margins. The margins double,
    // and the borders are taken at the doubled scale. With border 1, borderTwice 2 and startFrame
    // 6, the margins of 4 become 8, plus 4, so 12 is expected.
    EXPECT_EQ(numFrame(), 2 * borderTwice + 2 * (startFrame - 2 * border))
        << "NUM's edges and margins at twice the scale, " << startFrame << " pixels at the start's";
    if (borderTwice == border)
        std::printf(
            "note: the system gives SM_CXBORDER at twice the scale as at its own (%d), as Wine does: a "
            "border left at the system's scale cannot be told apart here, only the margins\n",
            border);

    const int twice = bar.GetHeight();
    // Setting the current scale again must leave the height as it is.
    bar.SetDpi(2 * start);
    EXPECT_EQ(bar.GetHeight(), twice) << "the same scale again";
    // Returning to the starting scale allows one pixel of rounding.
    bar.SetDpi(start);
    EXPECT_NEAR(bar.GetHeight(), height, 1) << "back at the start's scale";
    EXPECT_NEAR(bar.m_panes[1].cxText, cap, 1) << "CAP back at the start's scale";
}

TEST_F(StatusBar, LaysOutItsPanesAndAnswersReaders)
{
    {
        CStatusBar bar;
        ASSERT_TRUE(bar.Create(&m_parent));
        ASSERT_TRUE(bar.SetIndicators(CMainFrame::indicators, 4));
        wchar_t cls[64] = {};
        GetClassNameW(bar.m_hWnd, cls, 64);
        EXPECT_STREQ(cls, STATUSCLASSNAMEW) << "the system's status bar";
        // With wParam 0, SB_GETPARTS returns the number of parts without filling an array.
        ASSERT_EQ(SendMessageW(bar.m_hWnd, SB_GETPARTS, 0, 0), 4);
        auto partRect = [&](int i) {
            RECT r{};
            // SB_GETRECT gives a part's rectangle in the bar's client coordinates and returns
            // false for a part that does not exist.
            EXPECT_TRUE(SendMessageW(bar.m_hWnd, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
            return r;
        };

        // The bar is as tall as the control makes itself, and the control does not move
        // itself when its size changes: the frame's layout places it.
        const int cy = bar.GetHeight();
        MoveWindow(bar.m_hWnd, 0, 40, 300, cy, FALSE);
        RECT rw;
        GetWindowRect(bar.m_hWnd, &rw);
        // Converts both corners from screen to parent coordinates, so rw.top can be compared with
        // the 40 passed to MoveWindow.
        MapWindowPoints(HWND_DESKTOP, m_parentWindow, reinterpret_cast<POINT*>(&rw), 2);
        EXPECT_EQ(rw.top, 40) << "where it was put";
        EXPECT_EQ(rw.bottom - rw.top, cy);

        struct Width
        {
            int cx;
            const char* name;
        };
        const Width widths[] = {{300, "wide"}, {160, "narrower"}};
        for (const Width& w : widths)
        {
            MoveWindow(bar.m_hWnd, 0, 0, w.cx, cy, FALSE);
            RECT client;
            GetClientRect(bar.m_hWnd, &client);
            ASSERT_EQ(client.right, w.cx) << w.name;
            // The last part ends at the bar's width, which keeps the key panes at the right.
            EXPECT_EQ(partRect(3).right, w.cx) << w.name << ": the last pane ends at the right edge";
            for (int i = 1; i < 4; ++i)
            {
                const RECT r = partRect(i);
                // Each key pane is more than two pixels wider than its text, leaving room for its
                // edges.
                EXPECT_GT(r.right - r.left, bar.m_panes[i].cxText + 2) << w.name << ": pane " << i << " holds its text";
                // Parts do not overlap: each starts at or after the previous one's right edge.
                EXPECT_LE(partRect(i - 1).right, r.left) << w.name << ": pane " << i << " follows pane " << i - 1;
            }
            // The message pane takes what is left.
            const RECT msg = partRect(0);
            EXPECT_EQ(msg.left, 0) << w.name;
            EXPECT_GT(msg.right, w.cx / 4) << w.name << ": the message pane stretches";
        }
        {
            // Narrower than the key panes: the parts' edges stay in order and never below zero.
            MoveWindow(bar.m_hWnd, 0, 0, 60, cy, FALSE);
            int edges[4] = {};
            // Even squeezed to 60 pixels, the bar must report all four parts.
            ASSERT_EQ(SendMessageW(bar.m_hWnd, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 4);
            EXPECT_GE(edges[0], 0);
            EXPECT_LE(edges[0], edges[1]);
            EXPECT_LE(edges[1], edges[2]);
            // -1 is the control's mark for a part that extends to the bar's right edge.
            EXPECT_EQ(edges[3], -1) << "the last pane runs to the right edge";
        }

        // What a reader of the bar sees follows the panes' texts and their enabling; the key
        // panes are blank until an idle update finds their keys on.
        auto length = [&](int i) {
            // LOWORD holds the text length; HIWORD, read below, holds the drawing type.
            return LOWORD(SendMessageW(bar.m_hWnd, SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0));
        };
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(length(i), 0) << "pane " << i << " before the first idle update";
        // GetWindowTextW on a status control reads part 0, so the message pane's text is what a
        // reader of the window sees.
        bar.SetPaneText(0, L"Ready");
        wchar_t text[64] = {};
        EXPECT_EQ(GetWindowTextW(bar.m_hWnd, text, 64), 5);
        EXPECT_STREQ(text, L"Ready");
        // Enabling a key pane shows its stored text, and disabling it blanks the pane again. Other
        // panes are unaffected.
        bar.EnablePane(3, TRUE);
        EXPECT_EQ(LOWORD(SendMessageW(bar.m_hWnd, SB_GETTEXTW, 3, reinterpret_cast<LPARAM>(text))), 4);
        EXPECT_STREQ(text, L"SCRL");
        EXPECT_EQ(length(1), 0) << "its neighbours stay blank";
        bar.EnablePane(3, FALSE);
        EXPECT_EQ(length(3), 0) << "a key pane that is off is blank";
        bar.EnablePane(1, TRUE);
        EXPECT_EQ(length(1), 3);
        // The message pane is drawn without borders, while a key pane keeps its border, type 0.
        EXPECT_EQ(HIWORD(SendMessageW(bar.m_hWnd, SB_GETTEXTLENGTHW, 0, 0)), SBT_NOBORDERS) << "the message pane";
        EXPECT_EQ(HIWORD(SendMessageW(bar.m_hWnd, SB_GETTEXTLENGTHW, 1, 0)), 0) << "a key pane has its border";
    }
    {
        // The border along the top is the framework's bar style, and takes room of its own
        // above the control's client area.
        CStatusBar withBorder, without;
        // CBRS_BOTTOM includes CBRS_BORDER_TOP and CBRS_ALIGN_BOTTOM alone does not. IDs 1 and 2
        // keep the two bars' child IDs apart.
        ASSERT_TRUE(withBorder.Create(&m_parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 1));
        ASSERT_TRUE(without.Create(&m_parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM, 2));
        ASSERT_TRUE(withBorder.SetIndicators(CMainFrame::indicators, 4));
        ASSERT_TRUE(without.SetIndicators(CMainFrame::indicators, 4));
        // The top border adds exactly two pixels outside the control's client area, which the next
        // checks show is the same height in both bars.
        EXPECT_EQ(withBorder.GetHeight(), without.GetHeight() + 2);
        RECT a, b;
        GetClientRect(withBorder.m_hWnd, &a);
        GetClientRect(without.m_hWnd, &b);
        EXPECT_EQ(a.bottom, b.bottom) << "the same control inside";
        EXPECT_EQ(b.bottom, without.GetHeight());
        const DWORD style = static_cast<DWORD>(GetWindowLongW(withBorder.m_hWnd, GWL_STYLE));
        EXPECT_EQ(style & (CBRS_BORDER_TOP | CBRS_ALIGN_BOTTOM), 0u) << "the bar bits stay out of the window style";
        EXPECT_EQ(style & SBARS_SIZEGRIP, 0u) << "no size grip in a frame without a sizing border";
        EXPECT_NE(style & CCS_NORESIZE, 0u) << "the control leaves its place to the frame";
    }
}

}  // namespace

namespace {

TEST(FrameworkString, BehavesLikeAValue)
{
    CString a = L"Velmor";
    CString b = a;
    b += L" Game";
    EXPECT_EQ(a, L"Velmor") << "a copy is independent";
    EXPECT_EQ(b, L"Velmor Game");
    // The result shows the appended half came from the old content, not from a buffer being
    // rewritten.
    b += b;  // appending itself, through a reallocation
    EXPECT_EQ(b, L"Velmor GameVelmor Game");
    CString big;
    // A thousand single-character appends check growth over many reallocations.
    for (int i = 0; i < 1000; ++i)
        big += L'x';
    EXPECT_EQ(big.size(), 1000u);
    CString nul = L"a";
    // The zero is counted rather than treated as a terminator: a size of 3 and nul[2] == 'b' show
    // that the character after it is kept.
    nul += L'\0';
    nul += L"b";
    EXPECT_EQ(nul.size(), 3u) << "embedded zeros are kept, as the file filter needs";
    EXPECT_EQ(nul[2], L'b');
}

TEST(FrameworkString, FindAndCut)
{
    CString s = L"C:\\dir/sub\\file.txt";
    // Positions count from 0. The backslash after "C:" is at 2, "sub" starts at 7, and the last
    // separator of either kind is the backslash at 10, so substr(11) is the file name.
    EXPECT_EQ(s.find(L'\\'), 2u);
    EXPECT_EQ(s.find(L"sub"), 7u);
    EXPECT_EQ(s.find(L"none"), CString::npos);
    EXPECT_EQ(s.find(L'z'), CString::npos);
    EXPECT_EQ(s.find_last_of(L"\\/"), 10u);
    EXPECT_EQ(s.substr(11), L"file.txt");
    EXPECT_EQ(s.substr(0, 2), L"C:");
    EXPECT_EQ(s.substr(100), L"") << "past the end gives an empty string";
    // A count past the end stops at the end: from position 15 only four characters remain.
    EXPECT_EQ(s.substr(15, 100), L".txt");
    CString t = L"%1 was not found.";
    // Replaces the two characters "%1" at position 0, the way a message template takes its
    // argument.
    t.replace(0, 2, L"x.txt");
    EXPECT_EQ(t, L"x.txt was not found.");
    CString e;
    // An empty string still gives a valid zero-terminated c_str, and a search in it finds nothing.
    EXPECT_TRUE(e.empty());
    EXPECT_STREQ(e.c_str(), L"");
    EXPECT_EQ(e.find(L'a'), CString::npos);
}

TEST(FrameworkArray, GrowsRemovesAndCopies)
{
    CArray<CString> a;
    // Fifty appends force several growths, yet the last element must still read "49".
    for (int i = 0; i < 50; ++i)
        a.push_back(std::to_wstring(i).c_str());
    ASSERT_EQ(a.size(), 50u);
    EXPECT_EQ(a[49], L"49") << "elements survive growing";
    // b is copied before a changes, so b must keep all 50 elements.
    CArray<CString> b = a;
    // remove deletes the element equal to "7" and erase_front deletes "0". That leaves 48,
    // starting at "1", and index 6 holds "8" because "7" is gone.
    a.remove(L"7");
    a.erase_front();
    EXPECT_EQ(a.size(), 48u);
    EXPECT_EQ(a.front(), L"1");
    EXPECT_EQ(a[6], L"8");
    EXPECT_EQ(b.size(), 50u) << "a copy is independent";
    b.clear();
    EXPECT_TRUE(b.empty());
}

}  // namespace
