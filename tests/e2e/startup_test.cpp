// Start-up as the user sees it: the window, the first board, files named on the command line.
#include <gtest/gtest.h>

#include "velmor_app.h"

namespace {

using e2e::Board;
using e2e::Velmor;

TEST(Startup, ShowsVelmorWithTheClocksScramble)
{
    Velmor app;
    ASSERT_TRUE(app.Start()) << "no Velmor window with a readable board";
    EXPECT_EQ(drv::Text(app.Frame()), L"Velmor");
    Board b{};
    std::string why;
    ASSERT_TRUE(app.ReadBoard(b, &why)) << why;
    bool matched = false;
    for (unsigned s = app.StartSecond() - 1; s <= app.StartSecond() + 2; ++s)
        matched = matched || b == e2e::ScrambleOf(s);
    EXPECT_TRUE(matched) << "board " << e2e::ToString(b) << " is no scramble of the start-up seconds";
    EXPECT_EQ(b[0], 0) << "the blank starts at home";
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
        EXPECT_EQ(app.WaitBox(300), nullptr) << "a message for " << e2e::Narrow(k.name);
        EXPECT_TRUE(app.Close());
        std::string after;
        ASSERT_TRUE(e2e::ReadFileBytes(path, after));
        EXPECT_EQ(after, k.bytes) << e2e::Narrow(k.name) << " changed";
    }
}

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
    // Held for reading only, so the program may open it too, but with every byte
    // locked: a program that read any of it would fail.
    h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    OVERLAPPED ov{};
    ASSERT_TRUE(LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, size.LowPart,
                           static_cast<DWORD>(size.HighPart), &ov));
    Velmor app;
    EXPECT_TRUE(app.Start({path})) << "no window for a large locked file";
    EXPECT_EQ(app.WaitBox(300), nullptr);
    EXPECT_TRUE(app.Close());
    CloseHandle(h);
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
        ASSERT_TRUE(app.Start({k.path}, false));
        HWND box = app.WaitBox(20000);
        ASSERT_NE(box, nullptr) << "no message for " << e2e::Narrow(k.path);
        EXPECT_EQ(drv::Text(box), L"Velmor");
        EXPECT_EQ(drv::MessageBoxText(box), k.text);
        EXPECT_TRUE(drv::MessageBoxHasIcon(box)) << "the file error shows the exclamation icon";
        for (HWND w : drv::TopWindows(app.Process().Pid()))
            EXPECT_EQ(w, box) << "a window besides the message: " << e2e::Narrow(drv::ClassName(w));
        ASSERT_TRUE(drv::SetForeground(box));
        ASSERT_TRUE(drv::Key(VK_RETURN));
        EXPECT_TRUE(app.Process().WaitExit(10000)) << "the program went on after the message";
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
    e2e::LongFolder deep(dir);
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
        EXPECT_TRUE(app.Start({k.path})) << "no window for a name of " << k.path.size() << " characters";
        EXPECT_EQ(app.WaitBox(300), nullptr) << "a message for a long name";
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
        if (k.window)
        {
            EXPECT_TRUE(app.Start(k.args)) << name << ": no window";
            EXPECT_TRUE(app.Close()) << name;
        }
        else
        {
            ASSERT_TRUE(app.Start(k.args, false));
            EXPECT_TRUE(app.Process().WaitExit(20000)) << name << ": the program did not end";
            EXPECT_TRUE(drv::TopWindows(app.Process().Pid()).empty()) << name;
        }
    }
    std::string after;
    ASSERT_TRUE(e2e::ReadFileBytes(file, after));
    EXPECT_EQ(after, "abc");
}

}  // namespace
