/*
 * Drives Wine's Open and Save As dialogs through the driver's window queries and input. A file
 * dialog is recognised by its caption plus an Edit at any depth. Its folder list, type list and
 * read-only box are reached by the common-dialog control ids cmb2, cmb1 and chx1. A name is
 * entered as real keystrokes and then confirmed by polling the box's text. HeldFile keeps an
 * exclusive handle until Release or destruction, and DllSwitchedOff writes a per-program override
 * key on construction and deletes that key's whole tree on destruction.
 */
#include "file_dialogs.h"

#include <dlgs.h>

namespace drv {

HWND FileNameBox(HWND dialog) { return FindDescendantByClass(dialog, L"Edit"); }

bool IsFileDialog(HWND window, const std::wstring& title)
{
    return Text(window) == title && FileNameBox(window) != nullptr;
}

HWND WaitFileDialog(DWORD pid, const std::wstring& title, DWORD ms, HWND* seen)
{
    HWND box = nullptr;
    // The assignment inside the lambda keeps each dialog found, including one that fails the
    // caption or box test, so after a timeout box is the last dialog seen.
    const bool made = WaitUntil([&] { return (box = FindDialog(pid)) != nullptr && IsFileDialog(box, title); }, ms);
    if (seen)
        *seen = box;
    return made ? box : nullptr;
}

std::wstring FileDialogFolder(HWND dialog) { return Text(GetDlgItem(dialog, cmb2)); }

std::vector<std::wstring> FileDialogTypes(HWND dialog) { return ComboItems(GetDlgItem(dialog, cmb1)); }

HWND ReadOnlyCheckBox(HWND dialog) { return GetDlgItem(dialog, chx1); }

bool TypeFileName(HWND dialog, const std::wstring& name, std::wstring* holds)
{
    HWND edit = FileNameBox(dialog);
    if (!edit)
        return false;
    const RECT rc = ClientRect(edit);
    // The click focuses the box, and Home then Shift+End selects all it holds so the typed name
    // replaces it. The && chain stops at the first step that fails.
    const bool typed = SetForeground(dialog) && Click(edit, POINT{rc.right / 2, rc.bottom / 2}) && Key(VK_HOME) &&
                       KeyChord({VK_SHIFT}, VK_END) && TypeText(name) &&
                       WaitUntil([&] { return Text(edit) == name; }, 10000);
    if (!typed && holds)
        *holds = Text(edit);
    return typed;
}

HeldFile::HeldFile(const std::wstring& path)
    : m_file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))
{}

HeldFile::~HeldFile() { Release(); }

void HeldFile::Release()
{
    if (Held())
        CloseHandle(m_file);
    // Resetting the handle means a second Release, or the destructor after an explicit Release,
    // closes nothing.
    m_file = INVALID_HANDLE_VALUE;
}

LONGLONG FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA fad;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fad))
        return -1;
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
    return (static_cast<LONGLONG>(fad.nFileSizeHigh) << 32) | fad.nFileSizeLow;
}

// With no backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes
// back.
std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// For "C:\games\a.sav" the prefix is "C:\games", whose last part is "games".
std::wstring FolderNameOf(const std::wstring& path) { return FileNameOf(path.substr(0, path.find_last_of(L'\\'))); }

DllSwitchedOff::DllSwitchedOff(const std::wstring& exeName, const std::wstring& dll)
    : m_key(L"Software\\Wine\\AppDefaults\\" + exeName)
{
    // Clearing first drops any override this program's key still holds from earlier.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (m_key + L"\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    // An empty value, rather than "native" or "builtin", means neither: the load fails.
    m_ok = RegSetValueExW(key, dll.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t)) ==
           ERROR_SUCCESS;
    // m_ok stays false if the value could not be written, though the key was created.
    RegCloseKey(key);
}

// Removes the whole program key whether or not the constructor managed to set the value.
DllSwitchedOff::~DllSwitchedOff() { RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str()); }

}  // namespace drv
