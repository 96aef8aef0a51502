// Wine's Open and Save As dialogs as a user drives them, and the files a test holds or
// measures around them. As in the driver, every wait is bounded, and a helper that gives
// up returns false, nullptr or an empty value for the caller to fail naming the step.
#pragma once

#include "driver.h"

#include <string>
#include <vector>

namespace drv {

// The file-name box to type into. Wine shows it as an Edit inside the ComboBoxEx cmb13, or
// as the Edit edt1 alone in some modes, so the Edit at any depth is the one.
HWND FileNameBox(HWND dialog);
// A dialog with that caption and a file-name box: Open or Save As rather than a message.
bool IsFileDialog(HWND window, const std::wstring& title);
// The process's Open or Save As dialog with that caption, once it is made: on a loaded machine
// the first dialog seen can be one still being made, with no caption and no file-name box yet.
// Null after ms; then *seen is the dialog seen last, or null when none came.
HWND WaitFileDialog(DWORD pid, const std::wstring& title, DWORD ms, HWND* seen = nullptr);
// The folder the dialog shows, as its folder list names it: the folder's own name.
std::wstring FileDialogFolder(HWND dialog);
// The file types the dialog offers, as its type list names them.
std::vector<std::wstring> FileDialogTypes(HWND dialog);
// The "Open as read-only" check box, there whether it shows or not.
HWND ReadOnlyCheckBox(HWND dialog);
// Types name over whatever the file-name box holds, as a user would (a click into the box,
// Home, Shift+End, then the name), and waits until the box holds it. False when the keys
// could not be sent or the box holds something else, which *holds then gets.
bool TypeFileName(HWND dialog, const std::wstring& name, std::wstring* holds = nullptr);

// A file held open by the test, sharing nothing, so that every open of it by another
// program fails with a sharing violation. Run as root, Wine writes read-only files all the
// same, so holding a file is the way to make a write fail. Released on destruction.
class HeldFile
{
public:
    explicit HeldFile(const std::wstring& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const { return m_file != INVALID_HANDLE_VALUE; }
    void Release();

private:
    HANDLE m_file;
};

// Wine's per-program switch that keeps a DLL from loading, set while the object lives: a
// program started meanwhile runs as where that library is missing or broken.
class DllSwitchedOff
{
public:
    // exeName as Wine names the program ("velmor.exe"), dll without its extension.
    DllSwitchedOff(const std::wstring& exeName, const std::wstring& dll);
    ~DllSwitchedOff();
    DllSwitchedOff(const DllSwitchedOff&) = delete;
    DllSwitchedOff& operator=(const DllSwitchedOff&) = delete;

    bool Ok() const { return m_ok; }

private:
    std::wstring m_key;
    bool m_ok = false;
};

// The size of a file, asked by its path without opening it, since an open here could spoil
// another program's exclusive one; -1 when there is no such file.
LONGLONG FileSize(const std::wstring& path);
// The last part of a path, and the name of the folder it lies in.
std::wstring FileNameOf(const std::wstring& path);
std::wstring FolderNameOf(const std::wstring& path);

}  // namespace drv
