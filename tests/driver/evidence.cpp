// A picture of the screen at the first failed assertion of each failing case, taken while its
// windows are still there: the case's tear-down closes them, and a failure's message cannot
// show which window was wrong. Linked into every test program and registered before main, so
// that the programs that use gtest_main take their pictures too. Nothing is done unless a
// case fails and the run names a folder for its evidence (VELMOR_EVIDENCE_DIR).
#include "evidence.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// An uncompressed picture is about a megabyte: a run in which everything fails keeps the
// first few, which show what the rest would.
constexpr int kMaxPictures = 10;
constexpr DWORD kSettleMs = 250;

std::uint32_t Crc32(const std::string& bytes)
{
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    PutBigEndian(out, Crc32(body));
}

// The rows as a zlib stream of stored deflate blocks: no compression library, and a picture
// is written only when a case fails.
std::string StoredZlib(const std::string& raw)
{
    std::string z = "\x78\x01";
    size_t pos = 0;
    do
    {
        const size_t n = std::min<size_t>(raw.size() - pos, 0xFFFF);
        z += static_cast<char>(pos + n == raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(z, (b << 16) | a);
    return z;
}

// The whole screen as an RGB PNG, or empty when it cannot be read.
std::string ScreenPng()
{
    // Real pixels whatever this program's own DPI awareness: the screen as the player sees it.
    using SetThreadContextFn = HANDLE(WINAPI*)(HANDLE);
    auto setContext = reinterpret_cast<SetThreadContextFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
    const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
    const HANDLE before = setContext ? setContext(perMonitorV2) : nullptr;

    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    std::string rows;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bmp = w > 0 && h > 0 ? CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (bmp && bits)
    {
        HGDIOBJ old = SelectObject(mem, bmp);
        if (BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY))
        {
            GdiFlush();
            const auto* px = static_cast<const std::uint32_t*>(bits);
            rows.reserve(static_cast<size_t>(w * 3 + 1) * h);
            for (int row = 0; row < h; ++row)
            {
                rows += '\0';  // filter: none
                for (int col = 0; col < w; ++col)
                {
                    const std::uint32_t p = px[static_cast<size_t>(row) * w + col];
                    rows += static_cast<char>((p >> 16) & 0xFF);
                    rows += static_cast<char>((p >> 8) & 0xFF);
                    rows += static_cast<char>(p & 0xFF);
                }
            }
        }
        SelectObject(mem, old);
        DeleteObject(bmp);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    if (setContext)
        setContext(before);
    if (rows.empty())
        return {};

    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(w));
    PutBigEndian(header, static_cast<std::uint32_t>(h));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits a channel, RGB
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(rows));
    PutChunk(png, "IEND", "");
    return png;
}

// A case's name as a file name: parameterised cases hold slashes.
std::string FileStem(const std::string& name)
{
    std::string stem;
    for (char c : name)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        stem += plain ? c : '_';
    }
    return stem;
}

std::mutex g_lock;
int g_pictures = 0;

// Takes the picture at the first failed assertion of a case, and at the first failure outside
// any case (a suite's set-up).
class Evidence : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { m_taken = false; }
    void OnTestEnd(const ::testing::TestInfo&) override { m_taken = false; }
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed() || m_taken.exchange(true))
            return;
        const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
        if (const ::testing::TestInfo* info = unit->current_test_info())
            evidence::SaveScreen(std::string(info->test_suite_name()) + "." + info->name());
        else if (const ::testing::TestSuite* suite = unit->current_test_suite())
            evidence::SaveScreen(std::string(suite->name()) + ".outside-a-case");
        else
            evidence::SaveScreen("outside-a-case");
    }

    std::atomic<bool> m_taken{false};
};

// Before main, so that gtest_main needs no change; GoogleTest owns the listener.
const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Evidence);
    return true;
}();

}  // namespace

namespace evidence {

bool SaveScreen(const std::string& name)
{
    wchar_t dir[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"VELMOR_EVIDENCE_DIR", dir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_pictures == kMaxPictures)
    {
        std::printf("evidence: no picture of %s: the first %d failures have theirs\n", name.c_str(), kMaxPictures);
        std::fflush(stdout);
        return false;
    }
    // Other programs' windows that were shown a moment ago, a dialog's controls above all, are
    // still being drawn; this program's own messages wait, so that the case runs on unchanged.
    Sleep(kSettleMs);
    const std::string png = ScreenPng();
    if (png.empty())
    {
        std::printf("evidence: the screen could not be read for %s (error %lu)\n", name.c_str(), GetLastError());
        std::fflush(stdout);
        return false;
    }
    // A name taken already, by a program run before this one in the same entry, gets a number.
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string shown;
    for (int n = 1; n <= 100 && file == INVALID_HANDLE_VALUE; ++n)
    {
        shown = FileStem(name) + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        const std::wstring path = std::wstring(dir) + L"\\" + std::wstring(shown.begin(), shown.end());
        file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    DWORD written = 0;
    const bool saved = file != INVALID_HANDLE_VALUE &&
                       WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) &&
                       written == png.size();
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (saved)
        std::printf("evidence: the screen at this failure is %s\n", shown.c_str());
    else
        std::printf("evidence: cannot write %s (error %lu)\n", shown.c_str(), error);
    std::fflush(stdout);
    if (saved)
        ++g_pictures;
    return saved;
}

}  // namespace evidence
