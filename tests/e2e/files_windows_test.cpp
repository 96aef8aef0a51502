// The file commands where Windows is stricter than Wine, as far as Wine shows them. Save As
// proposes a name in the form the user knows, never the extended one that Windows' dialog
// refuses: Wine's dialog takes the name of an extended proposal but not its folder. A hidden
// or system file that the user agrees to replace is replaced and keeps its bits, as Windows
// requires of CreateFileW with CREATE_ALWAYS; Wine replaces such a file whatever it is given,
// so here that is only the whole command's check.
#include <gtest/gtest.h>

#include "../driver/file_dialogs.h"
#include "velmor_app.h"

namespace {

using drv::FileSize;
using e2e::Narrow;

constexpr DWORD kBoxMs = 5000;

class FilesAsWindows : public ::testing::Test
{
protected:
    // Ctrl+S in the main window; the Save As dialog it opens, or null.
    HWND SaveAsDialog(const std::string& step)
    {
        if (!drv::SetForeground(m_app.Frame()) || !drv::KeyChord({VK_CONTROL}, 'S'))
        {
            ADD_FAILURE() << step << ": Ctrl+S did not reach the main window";
            return nullptr;
        }
        HWND box = nullptr;
        HWND dialog = drv::WaitFileDialog(m_app.Process().Pid(), L"Save As", kBoxMs, &box);
        if (!dialog)
            ADD_FAILURE() << step << ": expected the Save As dialog, got \"" << Narrow(drv::Text(box)) << "\"";
        return dialog;
    }

    e2e::Velmor m_app;
};

// A file named on the command line in the extended form: Save As proposes it without the
// prefix, so the dialog shows its name in its folder.
TEST_F(FilesAsWindows, SaveAsProposesThePlainFormOfAnExtendedName)
{
    e2e::TempDir dir;
    const std::wstring path = dir.Path(L"given extended.txt");
    ASSERT_TRUE(e2e::WriteFileBytes(path, "kept"));
    ASSERT_TRUE(m_app.Start({e2e::Extended(path)})) << "no Velmor window";

    HWND dialog = SaveAsDialog("Ctrl+S on the opened file");
    ASSERT_NE(dialog, nullptr);
    std::wstring got;
    EXPECT_TRUE(drv::WaitUntil([&] { return (got = drv::Text(drv::FileNameBox(dialog))) == L"given extended.txt"; }))
        << "the dialog proposes \"" << Narrow(got) << "\"";
    EXPECT_EQ(Narrow(drv::FileDialogFolder(dialog)), Narrow(drv::FolderNameOf(path))) << "the folder it shows";
    ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE)) << "Esc did not close Save As";
    std::string bytes;
    EXPECT_TRUE(e2e::ReadFileBytes(path, bytes) && bytes == "kept") << "the file changed";
}

TEST_F(FilesAsWindows, ReplacingAHiddenOrSystemFileKeepsItsBits)
{
    struct Case
    {
        DWORD bits;
        const char* name;
    };
    const Case cases[] = {{FILE_ATTRIBUTE_HIDDEN, "hidden"},
                          {FILE_ATTRIBUTE_SYSTEM, "system"},
                          {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, "hidden and system"}};
    e2e::TempDir dir;
    ASSERT_TRUE(m_app.Start()) << "no Velmor window";
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        const std::wstring path = dir.Path(L"replaced " + std::to_wstring(k.bits) + L".txt");
        ASSERT_TRUE(e2e::WriteFileBytes(path, "the user's bytes"));
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), k.bits));
        ASSERT_EQ(GetFileAttributesW(path.c_str()) & k.bits, k.bits) << "the fixture's bits";

        // A new document has no path, so Ctrl+S asks for one.
        ASSERT_TRUE(drv::SetForeground(m_app.Frame()) && drv::KeyChord({VK_CONTROL}, 'N'));
        HWND dialog = SaveAsDialog("Ctrl+S");
        ASSERT_NE(dialog, nullptr);
        std::wstring holds;
        ASSERT_TRUE(drv::TypeFileName(dialog, path, &holds)) << "the name box holds " << Narrow(holds);
        ASSERT_TRUE(drv::Key(VK_RETURN));
        HWND question = drv::WaitDialog(m_app.Process().Pid(), kBoxMs, dialog);
        ASSERT_NE(question, nullptr) << "no question before replacing the file";
        ASSERT_TRUE(drv::AnswerBox(question, 'Y')) << "Yes did not close the question";
        ASSERT_TRUE(drv::WaitGone(dialog)) << "Save As stayed open after Yes";
        EXPECT_TRUE(drv::WaitUntil([&] { return FileSize(path) == 0; }))
            << "expected 0 bytes, the size is " << FileSize(path);
        HWND box = m_app.WaitBox(400);
        EXPECT_EQ(box, nullptr) << "a box came: \"" << Narrow(drv::MessageBoxText(box)) << "\"";
        EXPECT_EQ(GetFileAttributesW(path.c_str()) & k.bits, k.bits) << "the file lost its bits";
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

}  // namespace
