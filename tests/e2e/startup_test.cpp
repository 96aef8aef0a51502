// Start-up as the user sees it: the window, the first board, files named on the command line.
#include <gtest/gtest.h>

#include <set>

#include "../../res/resource.h"
#include "velmor_app.h"

namespace {

using e2e::Board;
using e2e::Velmor;

// No message came at start-up: the sentinel press moves a tile, which a box would have
// prevented, and no box is open after it.
void ExpectNoMessage(Velmor& app, const std::string& step)
{
    Board b{};
    std::string why;
    ASSERT_TRUE(app.ReadBoard(b, &why)) << step << ": " << why;
    EXPECT_TRUE(app.Sentinel(b, &why)) << step << ": " << why;
    HWND box = app.WaitBox(0);
    EXPECT_EQ(box, nullptr) << step << ": a message \"" << e2e::Narrow(drv::MessageBoxText(box)) << "\"";
}

// The first board is a deal, and a start in a later second deals another: the game deals by
// the clock. The second start's seed is known to be later from the system's record of when it
// was created, not from this test's clock.
TEST(Startup, ShowsVelmorWithADealtBoardThatFollowsTheClock)
{
    Board first{};
    long long firstDealtBy = 0;
    {
        Velmor app;
        ASSERT_TRUE(app.Start()) << "no Velmor window with a readable board";
        EXPECT_EQ(drv::Text(app.Frame()), L"Velmor");
        std::string why;
        ASSERT_TRUE(app.ReadBoard(first, &why)) << why;
        EXPECT_TRUE(e2e::IsDealt(first, &why)) << e2e::ToString(first) << ": " << why;
        firstDealtBy = app.DealtBy();
        ASSERT_TRUE(app.NextSecond());
        EXPECT_TRUE(app.Close()) << "the program did not end on close";
    }
    Velmor app;
    ASSERT_TRUE(app.Start()) << "no Velmor window with a readable board, second start";
    ASSERT_GT(app.Process().CreatedAt(), firstDealtBy) << "the second start is not in a later second";
    Board second{};
    std::string why;
    ASSERT_TRUE(app.ReadBoard(second, &why)) << why;
    EXPECT_TRUE(e2e::IsDealt(second, &why)) << e2e::ToString(second) << ": " << why;
    EXPECT_NE(second, first) << "a start in a later second dealt the same board";
    EXPECT_TRUE(app.Close()) << "the program did not end on close";
}

// Any existing file opens, and none of it is read or changed.
TEST(Startup, OpensAnyExistingFileWithoutTouchingIt)
{
    e2e::TempDir dir;
    struct Case
    {
        const wchar_t* name;
        std::string bytes;
    };
    const Case cases[] = {
        {L"board.txt", std::string("not a board \0\x01\xff", 16)},
        {L"empty", std::string()},
        {L"\u041f\u043b\u0438\u0442\u043a\u0430 \u00e9\u00e8 \u2713.vlm", std::string("x")},
    };
    for (const Case& k : cases)
    {
        std::wstring path = dir.Path(k.name);
        ASSERT_TRUE(e2e::WriteFileBytes(path, k.bytes));
        Velmor app;
        ASSERT_TRUE(app.Start({path})) << "no window for " << e2e::Narrow(k.name);
        EXPECT_EQ(drv::Text(app.Frame()), L"Velmor") << e2e::Narrow(k.name);
        ExpectNoMessage(app, e2e::Narrow(k.name));
        EXPECT_TRUE(app.Close());
        std::string after;
        ASSERT_TRUE(e2e::ReadFileBytes(path, after));
        EXPECT_EQ(after, k.bytes) << e2e::Narrow(k.name) << " changed";
    }
}

// Whether a file was read since its last-access time was set back: the file system records
// the time of every read of a file whose last access lies a day or more in the past.
class ReadWatch
{
public:
    explicit ReadWatch(const std::wstring& path) : m_path(path)
    {
        const SYSTEMTIME longAgo{2001, 1, 0, 1, 0, 0, 0, 0};
        SystemTimeToFileTime(&longAgo, &m_longAgo);
    }
    bool Reset() const
    {
        HANDLE h = CreateFileW(m_path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool set = SetFileTime(h, nullptr, &m_longAgo, nullptr) != 0;
        CloseHandle(h);
        return set && !Read();
    }
    bool Read() const
    {
        WIN32_FILE_ATTRIBUTE_DATA fad{};
        return GetFileAttributesExW(m_path.c_str(), GetFileExInfoStandard, &fad) &&
               CompareFileTime(&fad.ftLastAccessTime, &m_longAgo) != 0;
    }

private:
    std::wstring m_path;
    FILETIME m_longAgo{};
};

// Wine does not enforce a lock on reads (a read through another handle gets the bytes), and it
// counts no process's reads, so the file's last-access time tells whether the game read it.
TEST(Startup, LargeFileOpensWithoutBeingRead)
{
    e2e::TempDir dir;
    std::wstring path = dir.Path(L"large.bin");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 256LL << 20;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    CloseHandle(h);

    // The check shows a read: one byte read on purpose.
    ReadWatch watch(path);
    ASSERT_TRUE(watch.Reset()) << "the last-access time could not be set back";
    {
        HANDLE r = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(r, INVALID_HANDLE_VALUE);
        char byte = 0;
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(r, &byte, 1, &got, nullptr) && got == 1);
        CloseHandle(r);
    }
    ASSERT_TRUE(watch.Read()) << "this file system does not record reads, so the test cannot tell one";

    ASSERT_TRUE(watch.Reset()) << "the last-access time could not be set back";
    Velmor app;
    ASSERT_TRUE(app.Start({path})) << "no window for a large file";
    ExpectNoMessage(app, "a large file");
    EXPECT_TRUE(app.Close());
    EXPECT_FALSE(watch.Read()) << "the game read the file";
}

TEST(Startup, UnopenableFileShowsTheFileErrorAndEnds)
{
    e2e::TempDir dir;
    std::wstring missing = dir.Path(L"no such file.txt");
    std::wstring folder = dir.Path(L"a folder");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring held = dir.Path(L"held.txt");
    ASSERT_TRUE(e2e::WriteFileBytes(held, "kept"));
    HANDLE hHeld = CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);

    struct Case
    {
        std::wstring path;
        std::wstring text;
    };
    const Case cases[] = {
        {missing, e2e::FullPath(missing) + L" was not found."},
        {folder, L"Access to " + e2e::FullPath(folder) + L" was denied."},
        {held, L"A sharing violation occurred while accessing " + e2e::FullPath(held) + L"."},
    };
    for (const Case& k : cases)
    {
        Velmor app;
        ASSERT_TRUE(app.Start({k.path}, false, true));
        drv::WindowWatch watch(app.Process().Pid());
        ASSERT_TRUE(watch.Ok()) << "no watch on the program's windows";
        ASSERT_TRUE(app.Process().Resume());
        HWND box = app.WaitBox(20000);
        ASSERT_NE(box, nullptr) << "no message for " << e2e::Narrow(k.path);
        // The watch notes the box while it shows, whether or not its show event came yet.
        ASSERT_TRUE(watch.UntilShown(5000)) << "the watch did not see the message";
        EXPECT_EQ(drv::Text(box), L"Velmor");
        EXPECT_EQ(drv::MessageBoxText(box), k.text);
        ASSERT_TRUE(drv::SetForeground(box));
        // Read off the screen, where a busy machine may not have drawn it yet.
        std::string icon;
        EXPECT_TRUE(drv::WaitUntil([&] { return (icon = drv::MessageBoxIconName(box)) == "exclamation"; }))
            << "the file error's icon is " << icon;
        ASSERT_TRUE(drv::Key(VK_RETURN));
        EXPECT_TRUE(watch.UntilExit(app.Process(), 10000)) << "the program went on after the message";
        // From start to end, the message box was the only window.
        EXPECT_EQ(watch.Shown(), std::vector<std::wstring>{drv::kDialogClass}) << e2e::Narrow(k.path);
    }
    CloseHandle(hHeld);
    std::string after;
    ASSERT_TRUE(e2e::ReadFileBytes(held, after));
    EXPECT_EQ(after, "kept");
}

// Windows refuses such names in the plain form; the program passes them on extended, so
// either form the user gives opens, and a message shows the name in the form given.
TEST(Startup, NamesLongerThanTheClassicPathLimit)
{
    e2e::TempDir dir;
    e2e::LongFolder deep(dir.Path());
    ASSERT_TRUE(deep.Made()) << "the long folders";
    const std::wstring path = deep.Path(L"board.txt");
    ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
    ASSERT_TRUE(e2e::WriteFileBytes(e2e::Extended(path), "long"));
    struct Form
    {
        const char* name;
        std::wstring path;
    };
    for (const Form& k : {Form{"plain", path}, Form{"extended", e2e::Extended(path)}})
    {
        SCOPED_TRACE(k.name);
        Velmor app;
        ASSERT_TRUE(app.Start({k.path})) << "no window for a name of " << k.path.size() << " characters";
        ExpectNoMessage(app, "a long name");
        EXPECT_TRUE(app.Close());
        std::string after;
        ASSERT_TRUE(e2e::ReadFileBytes(e2e::Extended(path), after));
        EXPECT_EQ(after, "long");
    }

    const std::wstring missing = deep.Path(L"missing.txt");
    for (const Form& k : {Form{"plain", missing}, Form{"extended", e2e::Extended(missing)}})
    {
        SCOPED_TRACE(k.name);
        Velmor app;
        ASSERT_TRUE(app.Start({k.path}, false));
        HWND box = app.WaitBox(20000);
        ASSERT_NE(box, nullptr) << "no message for a missing long name";
        EXPECT_EQ(e2e::Narrow(drv::MessageBoxText(box)), e2e::Narrow(k.path + L" was not found."));
        ASSERT_TRUE(drv::SetForeground(box));
        ASSERT_TRUE(drv::Key(VK_RETURN));
        EXPECT_TRUE(app.Process().WaitExit(10000)) << "the program went on after the message";
    }
}

// The switches that end the program show nothing from start to end; the same watch sees the
// window of those that start the game.
TEST(Startup, ShellSwitches)
{
    e2e::TempDir dir;
    std::wstring file = dir.Path(L"f.txt");
    ASSERT_TRUE(e2e::WriteFileBytes(file, "abc"));
    struct Case
    {
        std::vector<std::wstring> args;
        bool window;
    };
    const Case cases[] = {
        {{L"/p", file}, false},    {{L"/pt", file, L"printer", L"driver", L"port"}, false},
        {{L"/Unregister"}, false}, {{L"-dde"}, true},
        {{L"/Embedding"}, true},   {{L"/Automation"}, true},
        {{L"/nonsense"}, true},
    };
    for (const Case& k : cases)
    {
        Velmor app;
        std::string name = e2e::Narrow(k.args[0]);
        ASSERT_TRUE(app.Start(k.args, false, true)) << name;
        drv::WindowWatch watch(app.Process().Pid());
        ASSERT_TRUE(watch.Ok()) << "no watch on the program's windows";
        ASSERT_TRUE(app.Process().Resume()) << name;
        if (k.window)
        {
            EXPECT_TRUE(watch.UntilShown(20000)) << name << ": no window";
            HWND frame = drv::WaitTopWindow(app.Process().Pid(), AFX_WNDCLASS_FRAME_OF(IDR_MAINFRAME), 20000);
            ASSERT_NE(frame, nullptr) << name << ": no main window";
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(app.Process().WaitExit(10000)) << name << ": the program did not end on close";
        }
        else
        {
            EXPECT_TRUE(watch.UntilExit(app.Process(), 20000)) << name << ": the program did not end";
            for (const std::wstring& shown : watch.Shown())
                ADD_FAILURE() << name << " showed a window of class " << e2e::Narrow(shown);
        }
    }
    std::string after;
    ASSERT_TRUE(e2e::ReadFileBytes(file, after));
    EXPECT_EQ(after, "abc");
}

// Every key and value under a registry key, each as one line of its path, type and data.
void ReadTree(HKEY root, const std::wstring& path, std::set<std::wstring>& out)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    out.insert(path);
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(1 << 16);
    for (DWORD i = 0;; ++i)
    {
        DWORD nameLen = static_cast<DWORD>(name.size()), type = 0, dataLen = static_cast<DWORD>(data.size());
        LONG r = RegEnumValueW(key, i, name.data(), &nameLen, nullptr, &type, data.data(), &dataLen);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        std::wstring line = path + L" : " + std::wstring(name.data(), nameLen) + L" = " + std::to_wstring(type) + L":";
        if (r == ERROR_SUCCESS)
            for (DWORD b = 0; b < dataLen; ++b)
                line += L"0123456789abcdef"[data[b] >> 4], line += L"0123456789abcdef"[data[b] & 15];
        else
            line += L"(unreadable " + std::to_wstring(r) + L")";
        out.insert(line);
    }
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i)
    {
        DWORD nameLen = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name.data(), nameLen);
    }
    RegCloseKey(key);
    for (const std::wstring& sub : subkeys)
        ReadTree(root, path.empty() ? sub : path + L"\\" + sub, out);
}

// The parts of the registry where a program registers itself and its documents.
std::set<std::wstring> Registrations()
{
    std::set<std::wstring> user, classes, all;
    ReadTree(HKEY_CURRENT_USER, L"", user);
    ReadTree(HKEY_LOCAL_MACHINE, L"Software\\Classes", classes);
    for (const std::wstring& s : user)
        all.insert(L"HKCU\\" + s);
    for (const std::wstring& s : classes)
        all.insert(L"HKLM\\" + s);
    return all;
}

std::string Differences(const std::set<std::wstring>& before, const std::set<std::wstring>& after)
{
    std::string out;
    int n = 0;
    for (const std::wstring& s : after)
        if (!before.count(s) && n++ < 5)
            out += "\n  added: " + e2e::Narrow(s);
    for (const std::wstring& s : before)
        if (!after.count(s) && n++ < 10)
            out += "\n  removed: " + e2e::Narrow(s);
    return out;
}

TEST(Startup, UnregisterTouchesNoRegistration)
{
    // The comparison sees a change: one value written and removed again on purpose.
    const std::set<std::wstring> start = Registrations();
    ASSERT_GT(start.size(), 100u) << "the registry could not be read";
    const wchar_t* probeKey = L"Software\\Classes\\.velmor-test-probe";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, probeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const std::set<std::wstring> probed = Registrations();
    RegDeleteKeyW(HKEY_CURRENT_USER, probeKey);
    EXPECT_NE(Differences(start, probed), "") << "the comparison missed a key added on purpose";

    const std::set<std::wstring> before = Registrations();
    Velmor app;
    ASSERT_TRUE(app.Start({L"/Unregister"}, false));
    ASSERT_TRUE(app.Process().WaitExit(20000)) << "the program did not end";
    const std::set<std::wstring> after = Registrations();
    EXPECT_EQ(Differences(before, after), "") << "/Unregister changed the registry";
}

}  // namespace
