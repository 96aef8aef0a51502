// The game on a system whose common dialogs' library cannot be loaded: the file commands
// say so instead of doing nothing.
#include <gtest/gtest.h>

#include "velmor_app.h"

namespace {

// Wine's per-program switch that keeps a DLL from loading, set for velmor.exe while the
// object lives: the game then runs as where comdlg32.dll is missing or broken.
class WithoutDialogLibrary
{
public:
    WithoutDialogLibrary()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        HKEY hKey = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kOverrides, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
            ERROR_SUCCESS)
            return;
        // An empty value disables the library.
        m_set = RegSetValueExW(hKey, L"comdlg32", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t)) ==
                ERROR_SUCCESS;
        RegCloseKey(hKey);
    }
    ~WithoutDialogLibrary() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    WithoutDialogLibrary(const WithoutDialogLibrary&) = delete;
    WithoutDialogLibrary& operator=(const WithoutDialogLibrary&) = delete;
    bool Set() const { return m_set; }

private:
    static constexpr const wchar_t* kKey = L"Software\\Wine\\AppDefaults\\velmor.exe";
    static constexpr const wchar_t* kOverrides = L"Software\\Wine\\AppDefaults\\velmor.exe\\DllOverrides";
    bool m_set = false;
};

} // namespace

TEST(FileDialogLibrary, MissingLibraryIsReportedByOpenAndSave)
{
    WithoutDialogLibrary missing;
    ASSERT_TRUE(missing.Set()) << "could not switch the library off";
    e2e::Velmor app;
    ASSERT_TRUE(app.Start()) << "no Velmor window without the dialog library";
    e2e::Board before;
    ASSERT_TRUE(app.ReadBoard(before));

    struct Case { WORD key; const char* name; };
    const Case cases[] = {{'O', "Ctrl+O"}, {'S', "Ctrl+S"}};
    for (const Case& k : cases)
    {
        ASSERT_TRUE(drv::SetForeground(app.Frame())) << k.name;
        ASSERT_TRUE(drv::KeyChord({VK_CONTROL}, k.key)) << k.name;
        HWND box = app.WaitBox();
        ASSERT_NE(box, nullptr) << k.name << " showed nothing";
        EXPECT_EQ(drv::Text(box), L"Velmor") << k.name;
        EXPECT_EQ(drv::MessageBoxText(box), L"Failed to open the file dialog.") << k.name;
        EXPECT_TRUE(drv::WaitUntil([&] { return drv::MessageBoxHasIcon(box); })) << k.name << ": no exclamation icon";
        ASSERT_TRUE(drv::SetForeground(box)) << k.name;
        ASSERT_TRUE(drv::Key(VK_RETURN)) << k.name;
        ASSERT_TRUE(drv::WaitUntil([&] { return !IsWindow(box); })) << k.name << ": Enter did not close the box";
        e2e::Board after;
        ASSERT_TRUE(app.ReadBoard(after)) << k.name;
        EXPECT_EQ(after, before) << k.name << " changed the board";
        EXPECT_EQ(drv::FindDialog(app.process().Pid()), nullptr) << k.name << " left a dialog open";
    }
    EXPECT_TRUE(app.Close());
}
