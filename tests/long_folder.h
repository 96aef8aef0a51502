// Folders nested under a base folder until the innermost one's path is longer than the classic
// MAX_PATH limit; made, and removed with the files inside the innermost one, through the
// extended form. Shared by the unit and the end-to-end tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testfs {

class LongFolder
{
public:
    explicit LongFolder(const std::wstring& base)
    {
        std::wstring path = base;
        for (int i = 0; path.size() <= MAX_PATH; ++i)
        {
            path += L"\\" + std::wstring(50, static_cast<wchar_t>(L'a' + i));
            m_folders.push_back(path);
            m_made = CreateDirectoryW(Extended(path).c_str(), nullptr) && m_made;
        }
    }
    ~LongFolder()
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(Extended(m_folders.back() + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                {
                    const std::wstring p = Extended(Path(fd.cFileName));
                    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(p.c_str());
                }
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            RemoveDirectoryW(Extended(*it).c_str());
    }
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;

    bool Made() const { return m_made; }
    // A name inside the innermost folder, in the plain form.
    std::wstring Path(const std::wstring& name) const { return m_folders.back() + L"\\" + name; }

    // The extended form of a full drive path: \\?\ in front.
    static std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

private:
    std::vector<std::wstring> m_folders;
    bool m_made = true;
};

}  // namespace testfs
