// The release as a player meets it: the player's text beside the exe in a zip, and the game
// installed by its package. tests/dist/check-*.sh make the files and name them here:
//   VELMOR_DIST_README, VELMOR_DIST_EXE   a zip's "Read me.txt" and velmor.exe (ReadMe.*)
//   VELMOR_DIST_EXE, VELMOR_DIST_VERSION  the exe and version that were installed (Installed.*)
//   VELMOR_DIST_URL                       the release's address the package was made with, or none
//   VELMOR_DIST_INSTALLDIR                the folder given as INSTALLDIR, when one was (Installed.*)
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <msi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cwctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../framework/afxres.h"
#include "../../res/resource.h"
#include "../driver/driver.h"
#include "../e2e/velmor_app.h"
#include "../icon_pixels.h"

#if !defined(VELMOR_SOURCE_DIR) || !defined(VELMOR_RES_DIR)
#error "VELMOR_SOURCE_DIR and VELMOR_RES_DIR must name the source tree and its res folder"
#endif

namespace {

using e2e::Narrow;

std::wstring Env(const wchar_t* name)
{
    wchar_t buf[4096];
    DWORD n = GetEnvironmentVariableW(name, buf, 4096);
    return n > 0 && n < 4096 ? std::wstring(buf, n) : std::wstring();
}

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string ReadAll(const std::wstring& path)
{
    std::string bytes;
    return e2e::ReadFileBytes(path, bytes) ? bytes : std::string();
}

std::wstring Lower(std::wstring s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return std::towlower(c); });
    return s;
}

// --- Keys -------------------------------------------------------------------------------

// The name a player reads for a virtual key, as the texts spell it.
std::string KeyName(WORD vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return std::string(1, static_cast<char>(vk));
    char buf[16];
    if (vk >= VK_F1 && vk <= VK_F24)
    {
        std::snprintf(buf, sizeof buf, "F%d", vk - VK_F1 + 1);
        return buf;
    }
    static const std::map<WORD, std::string> kNames = {
        {VK_BACK, "Backspace"}, {VK_DELETE, "Delete"}, {VK_INSERT, "Insert"}, {VK_RETURN, "Enter"},
        {VK_ESCAPE, "Esc"},     {VK_TAB, "Tab"},       {VK_SPACE, "Space"},   {VK_LEFT, "Left"},
        {VK_RIGHT, "Right"},    {VK_UP, "Up"},         {VK_DOWN, "Down"},     {VK_HOME, "Home"},
        {VK_END, "End"},        {VK_PRIOR, "PageUp"},  {VK_NEXT, "PageDown"},
    };
    auto it = kNames.find(vk);
    if (it != kNames.end())
        return it->second;
    std::snprintf(buf, sizeof buf, "VK_0x%02X", vk);
    return buf;
}

// The keys of accelerator table IDR_MAINFRAME, read from the file's resource as Windows
// stores it: per entry the flags, the key, the command and a pad word, 0x80 on the last.
std::set<std::string> AcceleratorKeys(const std::wstring& exe, std::string* why)
{
    std::set<std::string> keys;
    HMODULE mod = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!mod)
    {
        *why = "cannot load " + Narrow(exe) + " as data, error " + std::to_string(GetLastError());
        return keys;
    }
    HRSRC res = FindResourceW(mod, MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(9));  // RT_ACCELERATOR
    const WORD* words = res ? static_cast<const WORD*>(LockResource(LoadResource(mod, res))) : nullptr;
    DWORD entries = res ? SizeofResource(mod, res) / 8 : 0;
    if (!words || entries == 0)
        *why = "no accelerator table " + std::to_string(IDR_MAINFRAME) + " in " + Narrow(exe);
    for (DWORD i = 0; i < entries; ++i)
    {
        const WORD flags = words[i * 4], key = words[i * 4 + 1];
        if (!(flags & FVIRTKEY))
            *why = "entry " + std::to_string(i) + " is not given as a virtual key";
        std::string name = (flags & FCONTROL ? "Ctrl+" : "") + std::string(flags & FALT ? "Alt+" : "") +
                           (flags & FSHIFT ? "Shift+" : "") + KeyName(key);
        keys.insert(name);
        if (flags & 0x80)
            break;
    }
    FreeLibrary(mod);
    return keys;
}

// Keys the texts name that are not in the table: the menu bar's (Alt+F, Alt+H, F10), the
// system's close (Alt+F4), and F1, which the texts list among the keys that do nothing.
const std::set<std::string> kKeysBesideTheTable = {"Alt+F", "Alt+H", "F10", "Alt+F4", "F1"};

bool IsKeyName(const std::string& k)
{
    if (k.size() == 1)
        return (k[0] >= 'A' && k[0] <= 'Z') || (k[0] >= '0' && k[0] <= '9');
    if (k.size() >= 2 && k[0] == 'F' && std::all_of(k.begin() + 1, k.end(), ::isdigit))
        return true;
    static const std::set<std::string> kWords = {"Backspace", "Delete", "Insert", "Enter",  "Esc",
                                                 "Tab",       "Space",  "Left",   "Right",  "Up",
                                                 "Down",      "Home",   "End",    "PageUp", "PageDown"};
    return kWords.count(k) > 0;
}

// The key chords a text names: "Ctrl+S", "F6", and the README's short forms "Ctrl+Z/X/C/V"
// (one modifier, several keys), "Del" and "Ins". Anything else is prose.
std::set<std::string> KeysNamedIn(const std::string& text)
{
    static const std::map<std::string, std::string> kShort = {{"Del", "Delete"}, {"Ins", "Insert"}};
    std::set<std::string> keys;
    std::string token;
    std::istringstream in(text);
    auto word = [](std::string t) {
        while (!t.empty() && std::string(",;.()*|").find(t.back()) != std::string::npos)
            t.pop_back();
        while (!t.empty() && std::string("(*|").find(t.front()) != std::string::npos)
            t.erase(t.begin());
        return t;
    };
    while (in >> token)
    {
        token = word(token);
        size_t plus = token.rfind('+');
        std::string mods = plus == std::string::npos ? "" : token.substr(0, plus + 1);
        std::string rest = plus == std::string::npos ? token : token.substr(plus + 1);
        bool modsOk = true;
        for (size_t p = 0; p < mods.size();)
        {
            size_t q = mods.find('+', p);
            std::string m = mods.substr(p, q - p);
            modsOk = modsOk && (m == "Ctrl" || m == "Alt" || m == "Shift");
            p = q + 1;
        }
        if (!modsOk)
            continue;
        std::vector<std::string> names;
        for (size_t p = 0; p <= rest.size();)
        {
            size_t q = rest.find('/', p);
            names.push_back(rest.substr(p, q == std::string::npos ? std::string::npos : q - p));
            if (q == std::string::npos)
                break;
            p = q + 1;
        }
        for (std::string& n : names)
        {
            if (kShort.count(n))
                n = kShort.at(n);
            // Alone, only a function key is a key; a letter or a word needs its modifier.
            const bool prose = mods.empty() && !(n.size() >= 2 && n[0] == 'F');
            if (!prose && IsKeyName(n))
                keys.insert(mods + n);
        }
    }
    return keys;
}

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The player's "Keys" section: from its underlined heading to the next heading.
std::string ReadmeKeysSection(const std::string& text)
{
    std::vector<std::string> lines = Lines(text);
    std::string section;
    bool in = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        const bool heading = lines[i + 1].size() >= 3 && lines[i + 1].find_first_not_of('-') == std::string::npos;
        if (heading)
        {
            if (in)
                break;
            in = lines[i] == "Keys";
            ++i;
            continue;
        }
        if (in)
            section += lines[i] + "\n";
    }
    return section;
}

// The first column of the developers' keys table in README.md, under "### Keys".
std::string DevelopersKeysColumn(const std::string& text)
{
    std::string column;
    bool in = false;
    for (const std::string& line : Lines(text))
    {
        if (line == "### Keys")
            in = true;
        else if (in && !line.empty() && line[0] == '#')
            break;
        else if (in && line.size() > 1 && line[0] == '|' && line.find("---") == std::string::npos)
            column += line.substr(1, line.find('|', 1) - 1) + "\n";
    }
    return column;
}

std::string Describe(const std::set<std::string>& keys)
{
    std::string s;
    for (const std::string& k : keys)
        s += (s.empty() ? "" : ", ") + k;
    return s.empty() ? "(none)" : s;
}

// The keys a text names must be exactly the table's and the few beside it.
void ExpectSameKeys(const std::set<std::string>& named, const std::set<std::string>& table, const char* where)
{
    std::set<std::string> expected = table;
    expected.insert(kKeysBesideTheTable.begin(), kKeysBesideTheTable.end());
    std::set<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), named.begin(), named.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(named.begin(), named.end(), expected.begin(), expected.end(),
                        std::inserter(extra, extra.end()));
    EXPECT_TRUE(missing.empty() && extra.empty())
        << where << ": keys the program has but the text does not name: " << Describe(missing)
        << "; keys the text names that the program does not have: " << Describe(extra);
}

TEST(KeyNames, ChordsAreFoundInProseAndInTheShortForms)
{
    struct Case
    {
        const char* text;
        std::set<std::string> keys;
    };
    const Case cases[] = {
        {"  Ctrl+N               a new, untitled document", {"Ctrl+N"}},
        {"| Ctrl+Z/X/C/V, Alt+Backspace, Shift+Del, Ctrl+Ins, F6 |",
         {"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Alt+Backspace", "Shift+Delete", "Ctrl+Insert", "F6"}},
        {"Alt+F, Alt+H, F10 open the menus (**S**cramble)", {"Alt+F", "Alt+H", "F10"}},
        {"A Delete of the Insert; F is no key, Win+R neither", {}},
        {"save: writes (Ctrl+S).", {"Ctrl+S"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeysNamedIn(c.text), c.keys) << c.text;
}

TEST(KeyNames, TheDevelopersReadmeNamesTheAcceleratorsOfTheBuild)
{
    std::string why;
    std::set<std::string> table = AcceleratorKeys(VELMOR_EXE_PATH, &why);
    ASSERT_TRUE(why.empty()) << why;
    std::string readme = ReadAll(Widen(VELMOR_SOURCE_DIR "/README.md"));
    ASSERT_FALSE(readme.empty()) << "cannot read README.md";
    std::string column = DevelopersKeysColumn(readme);
    ASSERT_FALSE(column.empty()) << "README.md has no table under \"### Keys\"";
    ExpectSameKeys(KeysNamedIn(column), table, "README.md");
}

// --- The player's text --------------------------------------------------------------------

class ReadMe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_readmePath = Env(L"VELMOR_DIST_README");
        m_exePath = Env(L"VELMOR_DIST_EXE");
        if (m_readmePath.empty() || m_exePath.empty())
            GTEST_SKIP() << "run by tests/dist/check-dist.sh, which names a zip's files";
        m_text = ReadAll(m_readmePath);
        ASSERT_FALSE(m_text.empty()) << "cannot read " << Narrow(m_readmePath);
    }

    std::wstring m_readmePath;
    std::wstring m_exePath;
    std::string m_text;
};

// Notepad before Windows 10 1809 shows a text whose lines end in LF alone as one line.
TEST_F(ReadMe, IsPlainAsciiWithCrlfLineEnds)
{
    int line = 1;
    size_t column = 0;
    for (size_t i = 0; i < m_text.size(); ++i)
    {
        const unsigned char c = m_text[i];
        if (c == '\r')
        {
            ASSERT_TRUE(i + 1 < m_text.size() && m_text[i + 1] == '\n') << "a CR without LF on line " << line;
            ++i;
            ++line;
            column = 0;
            continue;
        }
        ASSERT_NE(c, '\n') << "line " << line << " ends in LF alone";
        ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " on line " << line << " is not plain ASCII";
        ASSERT_LT(++column, 80u) << "line " << line << " is longer than 79 characters";
    }
    EXPECT_TRUE(m_text.size() >= 2 && m_text.substr(m_text.size() - 2) == "\r\n") << "the last line has no CRLF";
}

TEST_F(ReadMe, KeysAgreeWithTheAcceleratorsOfTheExeBesideIt)
{
    std::string why;
    std::set<std::string> table = AcceleratorKeys(m_exePath, &why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_FALSE(table.empty());
    std::string section = ReadmeKeysSection(m_text);
    ASSERT_FALSE(section.empty()) << "no \"Keys\" section in " << Narrow(m_readmePath);
    ExpectSameKeys(KeysNamedIn(section), table, "Read me.txt");
}

// --- The installed game -------------------------------------------------------------------

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring out;
    if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK)
        out = path;
    CoTaskMemFree(path);
    return out;
}

// The folder given to the install as INSTALLDIR, or the package's own.
std::wstring InstallDir()
{
    std::wstring given = Env(L"VELMOR_DIST_INSTALLDIR");
    return given.empty() ? KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Velmor" : given;
}
std::wstring ShortcutPath() { return KnownFolder(FOLDERID_Programs) + L"\\Velmor.lnk"; }

std::vector<COLORREF> IconPicture(HICON icon) { return IconPixels(icon, 32); }

std::vector<COLORREF> GameIconPicture()
{
    HICON icon = static_cast<HICON>(
        LoadImageW(nullptr, Widen(VELMOR_RES_DIR "/velmor.ico").c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    std::vector<COLORREF> px = IconPicture(icon);
    DestroyIcon(icon);
    return px;
}

// The first large icon of a file at an index, as the shell shows it.
std::vector<COLORREF> FileIconPicture(const std::wstring& file, int index)
{
    HICON icon = nullptr;
    if (ExtractIconExW(file.c_str(), index, &icon, nullptr, 1) != 1)
        return {};
    std::vector<COLORREF> px = IconPicture(icon);
    DestroyIcon(icon);
    return px;
}

std::wstring RegString(HKEY key, const wchar_t* name)
{
    wchar_t buf[2048];
    DWORD size = sizeof buf, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return L"";
    return std::wstring(buf, size / sizeof(wchar_t)).c_str();
}

struct UninstallEntry
{
    std::wstring where, productCode;
    std::wstring name, publisher, version, icon, size, installLocation, aboutLink, helpLink;
    DWORD estimatedKb = 0;
};

// Every uninstall entry named "Velmor": Windows keeps a per-user package's under HKCU, Wine
// under HKLM, so both are read.
std::vector<UninstallEntry> VelmorEntries()
{
    std::vector<UninstallEntry> found;
    const wchar_t* kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    for (auto [root, rootName] : {std::pair{HKEY_CURRENT_USER, L"HKCU"}, std::pair{HKEY_LOCAL_MACHINE, L"HKLM"}})
    {
        HKEY list = nullptr;
        if (RegOpenKeyExW(root, kUninstall, 0, KEY_READ, &list) != ERROR_SUCCESS)
            continue;
        wchar_t sub[256];
        for (DWORD i = 0;; ++i)
        {
            DWORD len = 256;
            if (RegEnumKeyExW(list, i, sub, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            HKEY key = nullptr;
            if (RegOpenKeyExW(list, sub, 0, KEY_READ, &key) != ERROR_SUCCESS)
                continue;
            UninstallEntry e;
            e.name = RegString(key, L"DisplayName");
            if (e.name == L"Velmor")
            {
                e.where = std::wstring(rootName) + L"\\...\\Uninstall\\" + sub;
                e.productCode = sub;
                e.publisher = RegString(key, L"Publisher");
                e.version = RegString(key, L"DisplayVersion");
                e.icon = RegString(key, L"DisplayIcon");
                e.size = RegString(key, L"Size");
                e.installLocation = RegString(key, L"InstallLocation");
                e.aboutLink = RegString(key, L"URLInfoAbout");
                e.helpLink = RegString(key, L"HelpLink");
                DWORD size = sizeof e.estimatedKb, type = 0;
                if (RegQueryValueExW(key, L"EstimatedSize", nullptr, &type, reinterpret_cast<BYTE*>(&e.estimatedKb),
                                     &size) != ERROR_SUCCESS ||
                    type != REG_DWORD)
                    e.estimatedKb = 0;
                found.push_back(e);
            }
            RegCloseKey(key);
        }
        RegCloseKey(list);
    }
    return found;
}

// "path,index" or "path", as DisplayIcon and a link's icon location give it.
std::pair<std::wstring, int> IconLocation(std::wstring location)
{
    int index = 0;
    size_t comma = location.rfind(L',');
    if (comma != std::wstring::npos && comma + 1 < location.size() &&
        std::all_of(location.begin() + comma + 1, location.end(), [](wchar_t c) { return c == L'-' || iswdigit(c); }))
    {
        index = std::stoi(location.substr(comma + 1));
        location.resize(comma);
    }
    if (location.size() >= 2 && location.front() == L'"' && location.back() == L'"')
        location = location.substr(1, location.size() - 2);
    return {location, index};
}

class Installed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exe = Env(L"VELMOR_DIST_EXE");
        m_version = Env(L"VELMOR_DIST_VERSION");
        if (m_exe.empty() || m_version.empty())
            GTEST_SKIP() << "run by tests/dist/check-installer.sh after an install";
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    }
    void TearDown() override
    {
        if (!m_exe.empty() && !m_version.empty())
            CoUninitialize();
    }

    std::wstring m_exe;
    std::wstring m_version;
};

TEST_F(Installed, TheFolderHoldsTheExeTheReadMeAndTheLicenceAlone)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((InstallDir() + L"\\*").c_str(), &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << "no folder " << Narrow(InstallDir());
    do
        if (std::wstring(fd.cFileName) != L"." && std::wstring(fd.cFileName) != L"..")
            names.insert(fd.cFileName);
    while (FindNextFileW(find, &fd));
    FindClose(find);
    EXPECT_EQ(names, (std::set<std::wstring>{L"velmor.exe", L"Read me.txt", L"License.txt"}));
    std::string installed = ReadAll(InstallDir() + L"\\velmor.exe");
    std::string given = ReadAll(m_exe);
    ASSERT_FALSE(given.empty()) << "cannot read " << Narrow(m_exe);
    EXPECT_TRUE(installed == given) << "the installed velmor.exe (" << installed.size()
                                    << " bytes) is not the packaged one (" << given.size() << " bytes)";
}

TEST_F(Installed, TheStartMenuShortcutStartsTheInstalledExe)
{
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    IPersistFile* file = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    ASSERT_EQ(file->Load(ShortcutPath().c_str(), STGM_READ), S_OK) << "no shortcut " << Narrow(ShortcutPath());
    wchar_t target[MAX_PATH] = L"", args[MAX_PATH] = L"", dir[MAX_PATH] = L"", icon[MAX_PATH] = L"";
    int iconIndex = -1;
    EXPECT_EQ(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH), S_OK);
    EXPECT_EQ(link->GetArguments(args, MAX_PATH), S_OK);
    EXPECT_EQ(link->GetWorkingDirectory(dir, MAX_PATH), S_OK);
    EXPECT_EQ(link->GetIconLocation(icon, MAX_PATH, &iconIndex), S_OK);
    file->Release();
    link->Release();

    EXPECT_EQ(Lower(target), Lower(InstallDir() + L"\\velmor.exe"));
    EXPECT_EQ(std::wstring(args), L"");
    // Windows Installer's folder properties end in a backslash.
    EXPECT_EQ(Lower(dir), Lower(InstallDir() + L"\\"));
    // With no icon of its own a shortcut shows its target's first icon.
    std::wstring iconFile = icon[0] ? icon : target;
    std::vector<COLORREF> shown = FileIconPicture(iconFile, icon[0] ? iconIndex : 0);
    ASSERT_FALSE(shown.empty()) << "no icon in " << Narrow(iconFile) << "," << iconIndex;
    EXPECT_TRUE(shown == GameIconPicture())
        << "the shortcut's icon " << Narrow(iconFile) << "," << iconIndex << " is not the game's";
}

TEST_F(Installed, OneUninstallEntryNamesTheGameItsMakerVersionIconSizeFolderAndLinks)
{
    std::vector<UninstallEntry> entries = VelmorEntries();
    ASSERT_EQ(entries.size(), 1u) << "uninstall entries named Velmor";
    const UninstallEntry& e = entries[0];
    EXPECT_EQ(e.publisher, L"Velmor Works") << Narrow(e.where);
    EXPECT_EQ(e.version, m_version) << Narrow(e.where);
    // The folder as Windows Installer gives a directory property, with its final backslash;
    // Settings > Apps and winget read it.
    EXPECT_EQ(Lower(e.installLocation), Lower(InstallDir() + L"\\")) << "InstallLocation in " << Narrow(e.where);
    // The release's address, or no link at all when the package was made without one.
    const std::wstring url = Env(L"VELMOR_DIST_URL");
    EXPECT_EQ(e.aboutLink, url) << "URLInfoAbout in " << Narrow(e.where);
    EXPECT_EQ(e.helpLink, url) << "HelpLink in " << Narrow(e.where);
    // Windows shows the product icon that the package registers (ARPPRODUCTICON), and writes it
    // as DisplayIcon too; Wine registers the product icon alone.
    wchar_t productIcon[MAX_PATH] = L"";
    DWORD len = MAX_PATH;
    ASSERT_EQ(MsiGetProductInfoW(e.productCode.c_str(), INSTALLPROPERTY_PRODUCTICON, productIcon, &len), 0u)
        << "no product icon for " << Narrow(e.productCode);
    for (const std::wstring& location : {std::wstring(productIcon), e.icon})
    {
        if (location.empty())
            continue;
        auto [iconFile, index] = IconLocation(location);
        std::vector<COLORREF> shown = FileIconPicture(iconFile, index);
        ASSERT_FALSE(shown.empty()) << "\"" << Narrow(location) << "\" shows no icon";
        EXPECT_TRUE(shown == GameIconPicture()) << "\"" << Narrow(location) << "\" is not the game's icon";
    }
    // The size in KiB (the package's ARPSIZE: Windows shows it as EstimatedSize, Wine writes it
    // as Size) covers the three files, and no more than cluster rounding adds.
    const size_t bytes = ReadAll(m_exe).size() + ReadAll(InstallDir() + L"\\Read me.txt").size() +
                         ReadAll(InstallDir() + L"\\License.txt").size();
    const DWORD shownKb = e.estimatedKb ? e.estimatedKb : static_cast<DWORD>(_wtoi(e.size.c_str()));
    EXPECT_GE(shownKb * 1024ull, bytes) << "the size in " << Narrow(e.where);
    EXPECT_LT(shownKb * 1024ull, bytes + 64 * 1024) << "the size in " << Narrow(e.where);
}

BOOL CALLBACK FindGameFrame(HWND w, LPARAM out)
{
    if (IsWindowVisible(w) && drv::ClassName(w) == AFX_WNDCLASS_FRAME_OF(IDR_MAINFRAME))
    {
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
    }
    return TRUE;
}

// The game's frame window, whichever process shows it, or null.
HWND AnyGameFrame()
{
    HWND found = nullptr;
    EnumWindows(FindGameFrame, reinterpret_cast<LPARAM>(&found));
    return found;
}

// As Explorer does when the shortcut is clicked: the shell opens the link itself, and may
// start the target through a process of its own, so the game is found by its window.
TEST_F(Installed, TheGameStartedFromTheShortcutShowsItsBoard)
{
    ASSERT_EQ(AnyGameFrame(), nullptr) << "a game runs already";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    std::wstring lnk = ShortcutPath();
    info.lpFile = lnk.c_str();
    info.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExW(&info)) << "ShellExecuteEx on " << Narrow(lnk) << ": error " << GetLastError();
    if (info.hProcess)
        CloseHandle(info.hProcess);

    HWND frame = nullptr;
    ASSERT_TRUE(drv::WaitUntil([&] { return (frame = AnyGameFrame()) != nullptr; }, 20000))
        << "no Velmor window appeared";
    DWORD pid = 0;
    GetWindowThreadProcessId(frame, &pid);
    HANDLE game = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    ASSERT_NE(game, nullptr) << "cannot open the game's process " << pid;
    wchar_t image[MAX_PATH];
    DWORD len = MAX_PATH;
    EXPECT_TRUE(QueryFullProcessImageNameW(game, 0, image, &len));
    EXPECT_EQ(Lower(image), Lower(InstallDir() + L"\\velmor.exe"));

    drv::SetForeground(frame);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    e2e::Board board{};
    std::string why;
    EXPECT_TRUE(drv::WaitUntil([&] { return e2e::ReadBoardOf(view, board, &why); }, 5000))
        << "no board in the view: " << why;
    EXPECT_TRUE(e2e::IsSolvableArrangement(board)) << e2e::ToString(board);
    EXPECT_EQ(drv::Text(frame), L"Velmor");
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(game, 10000), WAIT_OBJECT_0) << "the game did not end on WM_CLOSE";
    TerminateProcess(game, 1);
    CloseHandle(game);
}

}  // namespace
