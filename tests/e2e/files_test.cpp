// The file commands as a user meets them: Ctrl+N, Ctrl+O and Ctrl+S, through Wine's own
// Open and Save As dialogs, driven with real keys. No file command may change the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../driver/file_dialogs.h"
#include "velmor_app.h"

namespace {

using drv::FileNameOf;
using drv::FileSize;
using drv::FolderNameOf;
using drv::HeldFile;
using e2e::Board;
using e2e::Narrow;

// Wine takes over a second to open a file dialog, many more on a busy machine.
constexpr DWORD kBoxMs = 15000;

::testing::AssertionResult HasBytes(const std::wstring& path, const std::string& expected)
{
    // A file that cannot be read fails with the expected size in the message, so a missing or
    // locked file reads differently from one with the wrong bytes.
    std::string got;
    if (!e2e::ReadFileBytes(path, got))
        return ::testing::AssertionFailure()
               << Narrow(path) << " cannot be read; expected " << expected.size() << " bytes";
    if (got == expected)
        return ::testing::AssertionSuccess();
    // The four-iterator std::mismatch stops at the end of the shorter range. If got is "abc" and
    // expected is "abcd", it reports byte 3, where got ends. Because equality was already ruled
    // out, some position always differs or one range runs out first.
    auto diff = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << Narrow(path) << " holds " << got.size() << " bytes, expected "
                                         << expected.size() << "; first difference at byte "
                                         << (diff.first - got.begin());
}

// Quotes each item for failure messages: {L"a", L"b"} becomes {"a", "b"}, and an empty vector
// becomes {}.
std::string Join(const std::vector<std::wstring>& items)
{
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "\"" : ", \"") + Narrow(s) + "\"";
    return "{" + out + "}";
}

// Shared steps for the file tests. Launch must run first, because every other helper uses m_app's
// window and compares against the m_board it records. Helpers that return a value report problems
// with ADD_FAILURE and return null or false, and the callers assert on that result.
class Files : public ::testing::Test
{
protected:
    // Starts the program and notes its board, which no file command may change.
    void Launch(const std::vector<std::wstring>& args = {})
    {
        // A fatal assertion in a void helper returns only from Launch. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE so that the test stops too.
        ASSERT_TRUE(m_app.Start(args)) << "no Velmor window with a readable board";
        std::string why;
        // This board is the reference that every later ExpectUnchanged and ExpectQuiet compares
        // against.
        ASSERT_TRUE(m_app.ReadBoard(m_board, &why)) << "the first board: " << why;
    }

    // The frame is brought to the front before the chord, so the keys cannot go to a window left
    // over from an earlier step. If SetForeground fails, no keys are sent.
    bool PressInFrame(WORD vk) { return drv::SetForeground(m_app.Frame()) && drv::KeyChord({VK_CONTROL}, vk); }

    // Ctrl+key in the main window; the dialog with that title that it opens, or null.
    HWND Command(WORD vk, const wchar_t* title, const std::string& step)
    {
        // gtest's ASSERT macros only work in functions that return void, so this helper returns
        // null and lets each caller assert on it.
        if (!PressInFrame(vk))
        {
            ADD_FAILURE() << step << ": the key did not reach the main window";
            return nullptr;
        }
        HWND box = nullptr;
        // The fourth argument receives some other window seen during the wait. The code below uses
        // it to tell "nothing came" apart from "a different box came", and shows that box's
        // caption and text.
        if (HWND dialog = drv::WaitFileDialog(m_app.Process().Pid(), title, kBoxMs, &box))
            return dialog;
        if (!box)
            ADD_FAILURE() << step << ": expected the " << Narrow(title) << " dialog, none came";
        else
            ADD_FAILURE() << step << ": expected the " << Narrow(title) << " dialog, got \"" << Narrow(drv::Text(box))
                          << "\" saying \"" << Narrow(drv::MessageBoxText(box)) << "\"";
        // Every caller asserts on this null.
        return nullptr;
    }

    // The name proposed in the dialog's file-name box, and for a path also its folder.
    void ExpectProposal(HWND dialog, const std::wstring& name, const std::wstring& folder, const std::string& step)
    {
        std::wstring got;
        // The lambda keeps the last text it read in got, so the failure message shows what the box
        // held at the end of the wait, not a fresh read.
        EXPECT_TRUE(drv::WaitUntil([&] { return (got = drv::Text(drv::FileNameBox(dialog))) == name; }))
            << step << ": the dialog proposes \"" << Narrow(got) << "\", expected \"" << Narrow(name) << "\"";
        // An empty folder skips the folder check. Callers pass one for a document without a path,
        // where the proposal is only "Untitled" or nothing.
        if (!folder.empty())
        {
            EXPECT_EQ(Narrow(drv::FileDialogFolder(dialog)), Narrow(folder)) << step << ": the folder the dialog shows";
        }
    }

    // Types a name over whatever the file-name box holds, as a user would, and presses Enter.
    bool Submit(HWND dialog, const std::wstring& name, const std::string& step)
    {
        std::wstring got;
        // When typing fails, got receives what the box holds, so the message can show both names.
        if (!drv::TypeFileName(dialog, name, &got))
        {
            ADD_FAILURE() << step << ": typing into the file-name box, it holds \"" << Narrow(got) << "\", expected \""
                          << Narrow(name) << "\"";
            return false;
        }
        // Enter submits the name. Callers then wait either for the dialog to close or for its
        // question to appear.
        return drv::Key(VK_RETURN);
    }

    // A box that the dialog shows itself, such as its question before replacing a file.
    HWND WaitBoxOver(HWND dialog, const std::string& step)
    {
        // The dialog is passed in so that the wait finds the box shown over it. The owner check
        // below tells the dialog's own boxes apart from the framework's messages over the main
        // window.
        HWND found = drv::WaitDialog(m_app.Process().Pid(), kBoxMs, dialog);
        if (!found)
            ADD_FAILURE() << step << ": expected a message box over the dialog, none came";
        else
            EXPECT_EQ(GetWindow(found, GW_OWNER), dialog) << step << ": the box belongs to the dialog";
        return found;
    }

    // The framework's own file error: caption "Velmor", the exclamation icon and the text.
    void ExpectFileError(const std::wstring& text, const std::string& step)
    {
        // The framework's message belongs to the program, not to a file dialog, so it is awaited
        // through m_app.
        HWND box = m_app.WaitBox(kBoxMs);
        // Without a box, the text, icon and answer checks below are meaningless, so this assertion
        // ends the helper. Callers wrap the helper in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(box, nullptr) << step << ": expected the message \"" << Narrow(text) << "\", none came";
        EXPECT_EQ(Narrow(drv::Text(box)), "Velmor") << step << ": the caption";
        EXPECT_EQ(Narrow(drv::MessageBoxText(box)), Narrow(text)) << step;
        // The box must be in front so that the Enter sent below reaches it.
        ASSERT_TRUE(drv::SetForeground(box)) << step;
        // Read off the screen, where a busy machine may not have drawn it yet.
        std::string icon;
        EXPECT_TRUE(drv::WaitUntil([&] { return (icon = drv::MessageBoxIconName(box)) == "exclamation"; }))
            << step << ": the icon is " << icon;
        // Closing the message here lets the following ExpectUnchanged find no box open.
        ASSERT_TRUE(drv::AnswerBox(box, VK_RETURN)) << step << ": Enter did not close the message";
    }

    // The board as it was, the caption "Velmor", and no box left open.
    void ExpectUnchanged(const std::string& step)
    {
        // Any box still open for the process means some step left a dialog or message behind.
        HWND box = drv::FindDialog(m_app.Process().Pid());
        // This asserts rather than expects, so the board is never read while a box still covers
        // the window.
        ASSERT_EQ(box, nullptr) << step << ": a box is open: \"" << Narrow(drv::Text(box)) << "\" saying \""
                                << Narrow(drv::MessageBoxText(box)) << "\"";
        ASSERT_TRUE(m_app.Process().Alive()) << step << ": the program has ended";
        EXPECT_EQ(Narrow(drv::Text(m_app.Frame())), "Velmor") << step << ": the caption";
        // got starts zeroed, so the message prints a defined board even if WaitBoard never fills
        // it.
        Board got{};
        // WaitBoard is given the recorded board, and the message prints both boards for
        // comparison.
        EXPECT_TRUE(drv::SetForeground(m_app.Frame()) && m_app.WaitBoard(m_board, &got))
            << step << ": the board is " << e2e::ToString(got) << ", expected " << e2e::ToString(m_board);
    }

    // No box came: the sentinel press moves a tile, which a box would have kept from moving.
    void ExpectQuiet(const std::string& step)
    {
        // Sentinel is not called when SetForeground fails, so why keeps this text for the message.
        std::string why = "the game did not come to the front";
        const bool moved = drv::SetForeground(m_app.Frame()) && m_app.Sentinel(m_board, &why);
        // A wait of 0 checks for a box only once, after the sentinel press has had its effect.
        HWND box = m_app.WaitBox(0);
        // Both conditions go into one expectation, so a single message reports the sentinel's
        // reason and any box together.
        EXPECT_TRUE(moved && !box) << step << ": expected no box: " << why << "; a box \"" << Narrow(drv::Text(box))
                                   << "\" saying \"" << Narrow(drv::MessageBoxText(box)) << "\"";
    }

    // Save As into a file that does not exist yet.
    void SaveAs(const std::wstring& path, const std::string& step)
    {
        // A path that does not exist yet opens no replace question, so the dialog should close
        // right after Enter.
        HWND dialog = Command('S', L"Save As", step);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(Submit(dialog, path, step));
        ASSERT_TRUE(drv::WaitGone(dialog)) << step << ": the dialog stayed open";
        // Saves in these tests always leave 0 bytes. A missing file gives a different size (-1, as
        // a later case expects), so this wait proves both that the file was created and that it is
        // empty.
        ASSERT_TRUE(drv::WaitUntil([&] { return FileSize(path) == 0; }))
            << step << ": expected an empty file, its size is " << FileSize(path);
        ExpectQuiet(step);
    }

    // Names an existing file in Save As and answers Yes to replacing it.
    void ReplaceThroughSaveAs(const std::wstring& path, const std::string& step)
    {
        HWND dialog = Command('S', L"Save As", step);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(Submit(dialog, path, step));
        // An existing name makes the dialog ask before replacing. WaitBoxOver also checks that the
        // question belongs to the dialog.
        HWND question = WaitBoxOver(dialog, step + ": Enter on an existing file");
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(drv::AnswerBox(question, 'Y')) << step << ": Yes did not close the question";
        // No size check follows, because the callers go on to expect either an error message or
        // the written file.
        ASSERT_TRUE(drv::WaitGone(dialog)) << step << ": Save As stayed open after Yes";
    }

    // Opens a file through the dialog. ExpectQuiet afterwards proves that loading showed no box,
    // whatever the file held.
    void Open(const std::wstring& path, const std::string& step)
    {
        HWND dialog = Command('O', L"Open", step);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(Submit(dialog, path, step));
        ASSERT_TRUE(drv::WaitGone(dialog)) << step << ": the dialog stayed open";
        ExpectQuiet(step);
    }

    // Ctrl+S that must empty the file without showing anything.
    void SaveAtOnce(const std::wstring& path, const std::string& step)
    {
        // An already-empty file would pass without any save at all, so the file must have bytes
        // that the save can remove.
        ASSERT_GT(FileSize(path), 0) << step << ": the file needs bytes for the save to remove";
        ASSERT_TRUE(PressInFrame('S')) << step;
        HWND seen = nullptr;
        // seen keeps the first dialog found at any check during the wait, so a dialog that opened
        // and closed again still fails the step.
        bool emptied = drv::WaitUntil([&] {
            if (!seen)
                seen = drv::FindDialog(m_app.Process().Pid());
            return FileSize(path) == 0;
        });
        EXPECT_EQ(seen, nullptr) << step << ": expected no dialog, got \"" << Narrow(drv::Text(seen)) << "\"";
        EXPECT_TRUE(emptied) << step << ": expected the file emptied again, its size is " << FileSize(path);
        ExpectQuiet(step);
    }

    // The program under test, started by Launch and driven by every helper.
    e2e::Velmor m_app;
    // The board read at launch, which no file command may change.
    Board m_board{};
};

// These empty subclasses only give the tests separate suite names, so each group can be run or
// filtered on its own.
class FilesNew : public Files
{};
class FilesOpen : public Files
{};
class FilesSave : public Files
{};
class FilesErrors : public Files
{};

TEST_F(FilesNew, KeepsTheBoardAndTheNextSaveProposesUntitled)
{
    // Two runs: one where the document came from the command line, and one where it was saved in
    // this run.
    struct Case
    {
        const char* name;
        bool fromCommandLine;
    };
    const Case cases[] = {{"a file named at start-up", true}, {"a file saved in this run", false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        e2e::TempDir dir;
        std::wstring path = dir.Path(L"before new.txt");
        // In the command-line case the file must hold bytes before the program starts. Otherwise
        // SaveAs creates it empty, and the bytes are written afterwards.
        if (k.fromCommandLine)
        {
            ASSERT_TRUE(e2e::WriteFileBytes(path, "user data"));
            ASSERT_NO_FATAL_FAILURE(Launch({path}));
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(Launch());
            ASSERT_NO_FATAL_FAILURE(SaveAs(path, "the save before Ctrl+N"));
            // Writing after the save gives the file content, so any later write by the program
            // would show as lost bytes.
            ASSERT_TRUE(e2e::WriteFileBytes(path, "user data"));
        }

        // Ctrl+N must show nothing and keep the board: ExpectQuiet checks for boxes, and
        // ExpectUnchanged checks the board against launch.
        ASSERT_TRUE(PressInFrame('N'));
        ExpectQuiet("Ctrl+N");
        ExpectUnchanged("Ctrl+N");

        HWND dialog = Command('S', L"Save As", "Ctrl+S after Ctrl+N");
        ASSERT_NE(dialog, nullptr);
        // After Ctrl+N the document has no path, so Save As proposes "Untitled" with no folder to
        // check.
        ExpectProposal(dialog, L"Untitled", L"", "Ctrl+S after Ctrl+N");
        ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE)) << "Esc did not close Save As";
        ExpectUnchanged("Esc in Save As");
        // The file still holds "user data", so neither Ctrl+N nor the cancelled Save As wrote to
        // it.
        EXPECT_TRUE(HasBytes(path, "user data")) << "the earlier file was written";
        // The program is closed at the end of each case, so the next case's Launch starts a fresh
        // one.
        EXPECT_TRUE(m_app.Close()) << "the program did not end on close";
    }
}

TEST_F(FilesOpen, OffersAllFilesOnlyAndCancelKeepsTheDocument)
{
    e2e::TempDir dir;
    std::wstring opened = dir.Path(L"opened.txt");
    std::wstring other = dir.Path(L"typed then cancelled.txt");
    ASSERT_TRUE(e2e::WriteFileBytes(opened, "opened"));
    ASSERT_TRUE(e2e::WriteFileBytes(other, "other"));
    ASSERT_NO_FATAL_FAILURE(Launch());

    HWND dialog = Command('O', L"Open", "Ctrl+O");
    ASSERT_NE(dialog, nullptr);
    // A fresh program proposes no name in Open.
    ExpectProposal(dialog, L"", L"", "Ctrl+O");
    auto types = drv::FileDialogTypes(dialog);
    EXPECT_EQ(types, std::vector<std::wstring>{L"All Files (*.*)"}) << "the file types offered: " << Join(types);
    // The read-only check box must be hidden, not merely unchecked.
    EXPECT_FALSE(IsWindowVisible(drv::ReadOnlyCheckBox(dialog))) << "the read-only check box shows";
    ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE)) << "Esc did not close Open";
    ExpectUnchanged("Esc in Open");

    // After this step "opened.txt" is the document that the later Save As must propose.
    ASSERT_NO_FATAL_FAILURE(Open(opened, "opening a file"));
    dialog = Command('O', L"Open", "the second Ctrl+O");
    ASSERT_NE(dialog, nullptr);
    HWND edit = drv::FileNameBox(dialog);
    RECT rc = drv::ClientRect(edit);
    // The name is typed by clicking the centre of the box and sending keys, as a user would, so a
    // cancelled dialog holds a name that Esc must discard.
    ASSERT_TRUE(drv::Click(edit, POINT{rc.right / 2, rc.bottom / 2}) && drv::TypeText(other));
    ASSERT_TRUE(drv::WaitUntil([&] { return drv::Text(edit) == other; })) << "typing the other name";
    ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE)) << "Esc did not close Open after typing";
    ExpectUnchanged("Esc in Open after typing a name");

    dialog = Command('S', L"Save As", "Ctrl+S after the cancelled Open");
    ASSERT_NE(dialog, nullptr);
    // The proposal is still "opened.txt" in its folder, so typing another name and then cancelling
    // did not switch the document.
    ExpectProposal(dialog, L"opened.txt", FolderNameOf(opened), "Ctrl+S after the cancelled Open");
    ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE));
    // Neither file was written by any of these steps.
    EXPECT_TRUE(HasBytes(opened, "opened"));
    EXPECT_TRUE(HasBytes(other, "other"));
}

TEST_F(FilesOpen, AnyContentOpensSilentlyAndStaysAsItWas)
{
    e2e::TempDir dir;
    // 8u << 20 is 8,388,608 bytes. The pattern gives i = 4096 the value 28,673, stored as its low
    // byte 0x01, so the content does not repeat every 256 bytes.
    std::string large(8u << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + (i >> 12));
    struct Case
    {
        const wchar_t* name;
        std::string bytes;
    };
    // The binary case passes an explicit length, so the embedded NUL bytes are kept, where the
    // char* constructor alone would stop at the first one. The last name uses letters outside
    // ASCII.
    const Case cases[] = {
        {L"binary.bin", std::string("\0\x01\xff\xfe\r\n\x1a tiles", 14)},
        {L"empty", std::string()},
        {L"large.dat", large},
        {L"\u041f\u043b\u0438\u0442\u043a\u0430 \u00e9\u00e8.vlm", std::string("x")},
    };
    // All the files exist before the program starts.
    for (const Case& k : cases)
        ASSERT_TRUE(e2e::WriteFileBytes(dir.Path(k.name), k.bytes));
    ASSERT_NO_FATAL_FAILURE(Launch());

    for (const Case& k : cases)
    {
        std::string name = Narrow(k.name);
        std::wstring path = dir.Path(k.name);
        ASSERT_NO_FATAL_FAILURE(Open(path, "opening " + name));
        ExpectUnchanged("after opening " + name);
        HWND dialog = Command('S', L"Save As", "Ctrl+S after opening " + name);
        ASSERT_NE(dialog, nullptr);
        // The proposal equals each file's own name and folder, so each open made that file the
        // document.
        ExpectProposal(dialog, k.name, FolderNameOf(path), "Ctrl+S after opening " + name);
        ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE));
        // Opening and cancelling Save As must leave every byte as written, the 8 MiB file
        // included.
        EXPECT_TRUE(HasBytes(path, k.bytes)) << name;
    }
}

TEST_F(FilesSave, FirstSaveAsksAndTheSecondRewritesAtOnce)
{
    e2e::TempDir dir;
    // No extension: one added by the dialog would leave this name unwritten.
    std::wstring path = dir.Path(L"saved");
    ASSERT_NO_FATAL_FAILURE(Launch());

    HWND dialog = Command('S', L"Save As", "the first Ctrl+S");
    ASSERT_NE(dialog, nullptr);
    // The first Save As proposes "Untitled", offers only "All Files (*.*)" and hides the read-only
    // check box, like Open.
    ExpectProposal(dialog, L"Untitled", L"", "the first Ctrl+S");
    auto types = drv::FileDialogTypes(dialog);
    EXPECT_EQ(types, std::vector<std::wstring>{L"All Files (*.*)"}) << "the file types offered: " << Join(types);
    EXPECT_FALSE(IsWindowVisible(drv::ReadOnlyCheckBox(dialog))) << "the read-only check box shows";
    ASSERT_TRUE(Submit(dialog, path, "naming the file"));
    ASSERT_TRUE(drv::WaitGone(dialog)) << "Save As stayed open after Enter";
    // The first save creates an empty file.
    EXPECT_TRUE(drv::WaitUntil([&] { return FileSize(path) == 0; }))
        << "expected a file of 0 bytes, its size is " << FileSize(path);
    ExpectQuiet("the first save");
    ExpectUnchanged("the first save");

    // New bytes give the second save something to remove, which SaveAtOnce requires.
    ASSERT_TRUE(e2e::WriteFileBytes(path, "put there by the test"));
    // The second Ctrl+S must write at once, with no dialog.
    ASSERT_NO_FATAL_FAILURE(SaveAtOnce(path, "the second Ctrl+S"));
    ExpectUnchanged("the second save");
}

TEST_F(FilesSave, AsksAgainWhenTheSavedFileIsGoneOrReadOnly)
{
    struct Case
    {
        const char* name;
        std::function<bool(const std::wstring&)> change;
        // The expected FileSize once Save As has been cancelled: -1 for the deleted file, and 4
        // for the read-only file's "kept".
        LONGLONG sizeAfter;
    };
    const Case cases[] = {
        {"deleted", [](const std::wstring& p) { return DeleteFileW(p.c_str()) != 0; }, -1},
        {"made read-only",
         [](const std::wstring& p) {
             // The bytes are written before the read-only bit is set, because writing afterwards
             // would be refused.
             return e2e::WriteFileBytes(p, "kept") && SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY);
         },
         4},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        e2e::TempDir dir;
        std::wstring path = dir.Path(L"saved once.txt");
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(SaveAs(path, "the first save"));
        ASSERT_TRUE(k.change(path));

        HWND dialog = Command('S', L"Save As", std::string("Ctrl+S after the file was ") + k.name);
        ASSERT_NE(dialog, nullptr);
        // Save As still proposes the saved file's name and folder, even though the file is gone or
        // read-only.
        ExpectProposal(dialog, FileNameOf(path), FolderNameOf(path), "Ctrl+S");
        ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE));
        ExpectUnchanged("Esc in Save As");
        // An unchanged size shows that the program wrote nothing without asking.
        EXPECT_EQ(FileSize(path), k.sizeAfter) << "the file was written without consent";
        EXPECT_TRUE(m_app.Close()) << "the program did not end on close";
    }
}

TEST_F(FilesSave, ReplacingAnExistingFileNeedsAYes)
{
    e2e::TempDir dir;
    std::wstring path = dir.Path(L"existing.txt");
    const std::string bytes = "the user's own bytes";
    ASSERT_TRUE(e2e::WriteFileBytes(path, bytes));
    ASSERT_NO_FATAL_FAILURE(Launch());

    HWND dialog = Command('S', L"Save As", "Ctrl+S");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Submit(dialog, path, "naming the existing file"));
    HWND question = WaitBoxOver(dialog, "Enter on an existing name");
    ASSERT_NE(question, nullptr);
    // No closes only the question. Save As stays open, and the file keeps its bytes.
    ASSERT_TRUE(drv::AnswerBox(question, 'N')) << "No did not close the question";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "No should lead back to Save As";
    EXPECT_TRUE(HasBytes(path, bytes)) << "after No";

    // Enter again submits the same name, because the box still holds it after No.
    ASSERT_TRUE(drv::SetForeground(dialog) && drv::Key(VK_RETURN));
    question = WaitBoxOver(dialog, "Enter again");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(drv::AnswerBox(question, 'Y')) << "Yes did not close the question";
    ASSERT_TRUE(drv::WaitGone(dialog)) << "Save As stayed open after Yes";
    EXPECT_TRUE(drv::WaitUntil([&] { return FileSize(path) == 0; }))
        << "after Yes: expected 0 bytes, the size is " << FileSize(path);
    ExpectQuiet("after Yes");
    ExpectUnchanged("after Yes");

    // The bytes are restored, so the following immediate save has something to empty.
    ASSERT_TRUE(e2e::WriteFileBytes(path, bytes));
    ASSERT_NO_FATAL_FAILURE(SaveAtOnce(path, "Ctrl+S after replacing"));
}

// A file that was opened holds the user's data: saving over it always asks.
TEST_F(FilesSave, OpenedFileIsReplacedOnlyWithConsent)
{
    enum class From
    {
        OpenKey,
        CommandLine,
        OpenAfterSave
    };
    struct Case
    {
        const char* name;
        From from;
    };
    const Case cases[] = {
        {"opened with Ctrl+O", From::OpenKey},
        {"named on the command line", From::CommandLine},
        {"opened with Ctrl+O after a save of this run", From::OpenAfterSave},
    };
    const std::string bytes = "the user's data";
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        e2e::TempDir dir;
        std::wstring path = dir.Path(L"user data.txt");
        ASSERT_TRUE(e2e::WriteFileBytes(path, bytes));
        // Only the command-line case passes the path at start-up. The others launch with no
        // arguments.
        ASSERT_NO_FATAL_FAILURE(
            Launch(k.from == From::CommandLine ? std::vector<std::wstring>{path} : std::vector<std::wstring>{}));
        if (k.from == From::OpenAfterSave)
        {
            // Here a different file is saved first, so the document already had a saved path when
            // the user's file is opened over it.
            ASSERT_NO_FATAL_FAILURE(SaveAs(dir.Path(L"saved first.txt"), "the save before opening"));
        }
        // The command-line case already has the file as its document, so it skips Open.
        if (k.from != From::CommandLine)
        {
            ASSERT_NO_FATAL_FAILURE(Open(path, "opening the file"));
        }

        HWND dialog = Command('S', L"Save As", "Ctrl+S on the opened file");
        ASSERT_NE(dialog, nullptr);
        ExpectProposal(dialog, L"user data.txt", FolderNameOf(path), "Ctrl+S on the opened file");
        // Enter on the proposed name must still ask, because an opened file counts as the user's
        // data.
        ASSERT_TRUE(drv::SetForeground(dialog) && drv::Key(VK_RETURN));
        HWND question = WaitBoxOver(dialog, "Enter on the proposed name");
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(drv::AnswerBox(question, 'N')) << "No did not close the question";
        EXPECT_TRUE(HasBytes(path, bytes)) << "after No";
        // After No, Save As is still open, and Esc closes it without writing.
        ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE)) << "Esc did not close Save As";
        ExpectUnchanged("No, then Esc");
        EXPECT_TRUE(HasBytes(path, bytes)) << "after No and Esc";

        // Declining once does not change anything: the next Ctrl+S opens the dialog again instead
        // of writing.
        dialog = Command('S', L"Save As", "Ctrl+S after declining");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE)) << "Esc did not close Save As";
        ExpectUnchanged("Esc at once");
        EXPECT_TRUE(HasBytes(path, bytes)) << "after Esc";

        dialog = Command('S', L"Save As", "Ctrl+S to replace");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(drv::SetForeground(dialog) && drv::Key(VK_RETURN));
        question = WaitBoxOver(dialog, "Enter to replace");
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(drv::AnswerBox(question, 'Y')) << "Yes did not close the question";
        ASSERT_TRUE(drv::WaitGone(dialog)) << "Save As stayed open after Yes";
        EXPECT_TRUE(drv::WaitUntil([&] { return FileSize(path) == 0; }))
            << "after Yes: expected 0 bytes, the size is " << FileSize(path);
        ExpectQuiet("after Yes");
        ExpectUnchanged("after Yes");
        // After a save with consent, the file counts as saved in this run, so the next Ctrl+S
        // writes at once.
        ASSERT_TRUE(e2e::WriteFileBytes(path, bytes));
        ASSERT_NO_FATAL_FAILURE(SaveAtOnce(path, "Ctrl+S once the file was saved in this run"));
        EXPECT_TRUE(m_app.Close()) << "the program did not end on close";
    }
}

TEST_F(FilesErrors, SavingToAHeldFileReportsASharingViolation)
{
    struct Case
    {
        const char* name;
        bool throughDialog;
    };
    const Case cases[] = {{"a first save, through Save As", true}, {"a second save, at once", false}};
    const std::string bytes = "held by the test";
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        e2e::TempDir dir;
        std::wstring path = dir.Path(L"held.txt");
        // The expected text uses the full path, which may differ from the path that TempDir
        // builds.
        const std::wstring message = L"A sharing violation occurred while accessing " + e2e::FullPath(path) + L".";
        ASSERT_NO_FATAL_FAILURE(Launch());
        // In the immediate-save case the file is saved first, so that its path is the document's
        // path.
        if (!k.throughDialog)
        {
            ASSERT_NO_FATAL_FAILURE(SaveAs(path, "the first save"));
        }
        ASSERT_TRUE(e2e::WriteFileBytes(path, bytes));
        // The bytes go in before the file is held, and the file stays held until Release below.
        HeldFile held(path);
        ASSERT_TRUE(held.Held());

        if (k.throughDialog)
        {
            ASSERT_NO_FATAL_FAILURE(ReplaceThroughSaveAs(path, "naming the held file"));
        }
        else
        {
            ASSERT_TRUE(PressInFrame('S'));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectFileError(message, "saving to the held file"));
        ExpectUnchanged("after the message");
        // The file is released before it is read back, so HasBytes can open it.
        held.Release();
        EXPECT_TRUE(HasBytes(path, bytes)) << "the held file changed";

        if (k.throughDialog)
        {
            // The failed save left the document without a path.
            HWND dialog = Command('S', L"Save As", "Ctrl+S after the failure");
            ASSERT_NE(dialog, nullptr);
            ExpectProposal(dialog, L"Untitled", L"", "Ctrl+S after the failure");
            ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE));
        }
        else
        {
            // Once the file is free, Ctrl+S writes at once, with no dialog.
            ASSERT_NO_FATAL_FAILURE(SaveAtOnce(path, "Ctrl+S once the file is free"));
        }
        ExpectUnchanged("the end");
        EXPECT_TRUE(m_app.Close()) << "the program did not end on close";
    }
}

TEST_F(FilesErrors, SavingOverAReadOnlyFileReportsItAndKeepsTheFile)
{
    e2e::TempDir dir;
    std::wstring path = dir.Path(L"read only.txt");
    const std::string bytes = "read only";
    ASSERT_TRUE(e2e::WriteFileBytes(path, bytes));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Writable again at the end however the test ends, so the folder can be removed.
    struct Writable
    {
        std::wstring path;
        // The destructor runs on every exit, a failed ASSERT included, so the read-only bit never
        // outlives the test.
        ~Writable() { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }
    } writable{path};
    ASSERT_NO_FATAL_FAILURE(Launch());

    ASSERT_NO_FATAL_FAILURE(ReplaceThroughSaveAs(path, "naming the read-only file"));
    ASSERT_NO_FATAL_FAILURE(
        ExpectFileError(L"Access to " + e2e::FullPath(path) + L" was denied.", "saving over the read-only file"));
    ExpectUnchanged("after the message");
    EXPECT_TRUE(HasBytes(path, bytes)) << "the read-only file changed";
    // The attribute is checked as well as the bytes, so the failed save did not clear the
    // read-only bit.
    EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "the file is no longer read-only";

    // Nothing was saved, so the next Ctrl+S asks again.
    HWND dialog = Command('S', L"Save As", "Ctrl+S after the failure");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE));
    EXPECT_TRUE(m_app.Close()) << "the program did not end on close";
}

TEST_F(FilesErrors, OpeningAHeldFileReportsItAndKeepsTheDocument)
{
    e2e::TempDir dir;
    std::wstring opened = dir.Path(L"opened first.txt");
    std::wstring heldPath = dir.Path(L"held.txt");
    ASSERT_TRUE(e2e::WriteFileBytes(opened, "opened"));
    ASSERT_TRUE(e2e::WriteFileBytes(heldPath, "held"));
    ASSERT_NO_FATAL_FAILURE(Launch());
    // "opened first.txt" becomes the document that the failed Open must leave in place.
    ASSERT_NO_FATAL_FAILURE(Open(opened, "opening the first file"));

    HeldFile held(heldPath);
    ASSERT_TRUE(held.Held());
    HWND dialog = Command('O', L"Open", "Ctrl+O");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Submit(dialog, heldPath, "naming the held file"));
    // The dialog accepts the held file and closes, and the error comes afterwards from the
    // framework's own attempt to read it.
    ASSERT_TRUE(drv::WaitGone(dialog)) << "Open stayed open";
    ASSERT_NO_FATAL_FAILURE(ExpectFileError(
        L"A sharing violation occurred while accessing " + e2e::FullPath(heldPath) + L".", "opening the held file"));
    ExpectUnchanged("after the message");

    dialog = Command('S', L"Save As", "Ctrl+S after the failed Open");
    ASSERT_NE(dialog, nullptr);
    // The proposal still names the first file, so the failed Open did not change the document.
    ExpectProposal(dialog, L"opened first.txt", FolderNameOf(opened), "Ctrl+S after the failed Open");
    ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE));
    held.Release();
    EXPECT_TRUE(HasBytes(opened, "opened"));
    EXPECT_TRUE(HasBytes(heldPath, "held"));
}

// Where the common dialogs' library cannot be loaded, Ctrl+O and Ctrl+S say so.
TEST_F(FilesErrors, WithoutTheDialogLibraryOpenAndSaveSaySo)
{
    // The library is switched off before Launch, so the program starts without it. It stays
    // switched off for the object's lifetime, which is the whole test.
    drv::DllSwitchedOff noDialogs(L"velmor.exe", L"comdlg32");
    ASSERT_TRUE(noDialogs.Ok()) << "could not switch the dialogs' library off";
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Both commands are tried in the same run, Open first, each with the same message.
    const std::pair<WORD, const char*> keys[] = {{'O', "Ctrl+O"}, {'S', "Ctrl+S"}};
    for (const auto& [vk, step] : keys)
    {
        ASSERT_TRUE(PressInFrame(vk)) << step;
        ASSERT_NO_FATAL_FAILURE(ExpectFileError(L"Failed to open the file dialog.", step));
        ExpectUnchanged(step);
    }
}

// Wine's dialogs refuse a folder or a file that does not exist themselves, with a box of
// their own, so the framework never sees such a name.
TEST_F(FilesErrors, MissingPlacesAreRefusedByTheDialog)
{
    e2e::TempDir dir;
    struct Case
    {
        WORD vk;
        const wchar_t* title;
        std::wstring path;
        // The path that must still not exist afterwards: the missing folder for the folder cases,
        // and the file itself for the missing-file case.
        std::wstring mustNotExist;
    };
    const Case cases[] = {
        {'S', L"Save As", dir.Path(L"no such folder\\new.txt"), dir.Path(L"no such folder")},
        {'O', L"Open", dir.Path(L"missing.txt"), dir.Path(L"missing.txt")},
        {'O', L"Open", dir.Path(L"no such folder\\missing.txt"), dir.Path(L"no such folder")},
    };
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const Case& k : cases)
    {
        std::string step = Narrow(k.title) + " of " + Narrow(k.path);
        SCOPED_TRACE(step);
        HWND dialog = Command(k.vk, k.title, step);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(Submit(dialog, k.path, step));
        HWND refusal = WaitBoxOver(dialog, step);
        ASSERT_NE(refusal, nullptr);
        // A caption other than "Velmor" shows that the box came from the dialog, not from the
        // framework.
        EXPECT_NE(Narrow(drv::Text(refusal)), "Velmor") << "the framework's message: it should never see this name";
        ASSERT_TRUE(drv::AnswerBox(refusal, VK_RETURN))
            << "Enter did not close \"" << Narrow(drv::MessageBoxText(refusal)) << "\"";
        // After a refusal the dialog stays open for another name, and Esc then closes it.
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog should stay open after refusing";
        ASSERT_TRUE(drv::AnswerBox(dialog, VK_ESCAPE));
        ExpectUnchanged(step);
        // INVALID_FILE_ATTRIBUTES means nothing was created at that path.
        EXPECT_EQ(GetFileAttributesW(k.mustNotExist.c_str()), INVALID_FILE_ATTRIBUTES)
            << Narrow(k.mustNotExist) << " was created";
    }
    // A normal save after the refusals shows the program still saves as before.
    ASSERT_NO_FATAL_FAILURE(SaveAs(dir.Path(L"after the refusals.txt"), "a save after the refusals"));
    ExpectUnchanged("the end");
}

}  // namespace
