// Endurance: a seeded random run of real input, with the board and the window checked
// after every batch. VELMOR_SOAK_EVENTS and VELMOR_SOAK_SEED repeat or lengthen a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "velmor_app.h"

#include <psapi.h>

namespace {

using e2e::Board;

unsigned EnvOr(const char* name, unsigned fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

SIZE_T PrivateBytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    return GetProcessMemoryInfo(process, &pmc, sizeof(pmc)) ? pmc.PagefileUsage : 0;
}

// Wine's GetGuiResources reports nothing, so the USER objects are counted as the windows
// the program owns, hidden ones and children included.
struct WindowCount { DWORD pid; int n; };

BOOL CALLBACK CountChild(HWND, LPARAM lp)
{
    ++reinterpret_cast<WindowCount*>(lp)->n;
    return TRUE;
}

BOOL CALLBACK CountTop(HWND w, LPARAM lp)
{
    auto* c = reinterpret_cast<WindowCount*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == c->pid)
    {
        ++c->n;
        EnumChildWindows(w, CountChild, lp);
    }
    return TRUE;
}

int CountWindows(DWORD pid)
{
    WindowCount count{pid, 0};
    EnumWindows(CountTop, reinterpret_cast<LPARAM>(&count));
    return count.n;
}

class Soak
{
public:
    Soak(e2e::Velmor& app, unsigned seed) : m_app(app), m_rng(seed) {}

    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    static constexpr int kKinds = 12;

    // How often each kind of action comes, out of kWeightSum: the file dialogs are rare
    // because Wine takes two seconds to open one, and a long run should spend its time on
    // the board.
    static constexpr int kWeight[kKinds] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 4};
    static constexpr int kWeightSum = [] {
        int sum = 0;
        for (int w : kWeight)
            sum += w;
        return sum;
    }();

    int PickKind()
    {
        int n = Pick(kWeightSum);
        int kind = 0;
        while (n >= kWeight[kind])
            n -= kWeight[kind++];
        return kind;
    }

    // One user action of the given kind; returns a short name for the failure report.
    const char* Step(int kind)
    {
        HWND view = m_app.View();
        RECT rc = drv::ClientRect(view);
        // Not above the view: a press on the menu bar would drop a menu whose Exit the
        // next press could hit, and ending the game is not what this run is about.
        POINT p{Pick(rc.right + 20) - 10, Pick(rc.bottom + 10)};
        switch (kind)
        {
        case 0: case 1: case 2: case 3:
            drv::QuickClick(view, m_app.CellPoint(Pick(e2e::kCells)), 0, 1);
            return "press on a cell";
        case 4:
            // In and around the view: the board, its edge, the status bar, the frame, the desktop.
            drv::QuickClick(view, p, Pick(3), 1);
            return "press of any button anywhere";
        case 5:
            drv::QuickClick(view, m_app.CellPoint(Pick(e2e::kCells)), 0, 2);
            return "double click";
        case 6:
            drv::KeyChord({VK_MENU}, 'F');
            drv::Key('S');
            return "File > Scramble";
        case 7:
        {
            const WORD items[] = {'I', 'P', 'A'};
            drv::KeyChord({VK_MENU}, 'H');
            drv::Key(items[Pick(3)]);
            CloseBox();
            return "a Help box";
        }
        case 8:
        {
            struct Chord { WORD mod, vk; };
            const Chord chords[] = {{VK_CONTROL, 'N'}, {VK_CONTROL, 'Z'}, {VK_CONTROL, 'X'}, {VK_CONTROL, 'C'},
                                    {VK_CONTROL, 'V'}, {VK_MENU, VK_BACK}, {VK_SHIFT, VK_DELETE},
                                    {VK_CONTROL, VK_INSERT}, {VK_SHIFT, VK_INSERT}, {VK_SHIFT, VK_F6}};
            const Chord& c = chords[Pick(10)];
            drv::KeyChord({c.mod}, c.vk);
            return "an accelerator";
        }
        case 9:
            drv::Key(Pick(2) ? VK_F6 : VK_F1);
            return "F6 or F1";
        case 10:
            drv::KeyChord({VK_CONTROL}, Pick(2) ? 'O' : 'S');
            // Wine may take seconds over a file dialog, and one missed here would take the
            // keys that follow as a file name.
            CloseBox(10000);
            return "a file dialog, cancelled";
        default:
            PostMessageW(m_app.Frame(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            drv::WaitUntil([&] { return IsIconic(m_app.Frame()) != 0; }, 1000);
            PostMessageW(m_app.Frame(), WM_SYSCOMMAND, SC_RESTORE, 0);
            drv::WaitUntil([&] { return !IsIconic(m_app.Frame()); }, 1000);
            drv::SetForeground(m_app.Frame());
            return "minimise and restore";
        }
    }

    void CloseBox(DWORD waitMs = 2000)
    {
        HWND box = m_app.WaitBox(waitMs);
        if (!box)
            return;
        drv::SetForeground(box);
        drv::Key(Pick(2) ? VK_ESCAPE : VK_RETURN);
        drv::WaitUntil([&] { return !IsWindow(box); }, 2000);
        if (IsWindow(box))
            drv::Key(VK_ESCAPE);
        drv::WaitUntil([&] { return !IsWindow(box); }, 2000);
    }

private:
    e2e::Velmor& m_app;
    std::mt19937 m_rng;
};

TEST(Endurance, RandomInputKeepsTheGameWhole)
{
    // A fixed seed by default, so a failure in the test run repeats exactly.
    const unsigned seed = EnvOr("VELMOR_SOAK_SEED", 20261216);
    const unsigned events = EnvOr("VELMOR_SOAK_EVENTS", 3000);
    const unsigned batch = 50;
    std::printf("endurance: seed %u, %u events\n", seed, events);

    // The game starts in a folder of its own, so that whatever a file dialog might save in
    // its current folder lands there and goes with it.
    e2e::TempDir dir;
    struct CurrentFolder
    {
        wchar_t saved[MAX_PATH] = {};
        explicit CurrentFolder(const std::wstring& path)
        {
            GetCurrentDirectoryW(MAX_PATH, saved);
            SetCurrentDirectoryW(path.c_str());
        }
        ~CurrentFolder() { SetCurrentDirectoryW(saved); }
    } folder(dir.path());
    e2e::Velmor app;
    ASSERT_TRUE(app.Start()) << "seed " << seed;
    Soak soak(app, seed);
    // Every kind of action once first, so the libraries the dialogs load on first use
    // are in place before memory is measured.
    for (int kind = 0; kind < Soak::kKinds; ++kind)
        soak.Step(kind);
    SIZE_T firstBatch = 0;
    int firstWindows = 0;
    // Time per kind of action, so a long run's report says where its hours went.
    ULONGLONG spentMs[Soak::kKinds] = {}, started = GetTickCount64();
    unsigned count[Soak::kKinds] = {};
    const char* names[Soak::kKinds] = {};
    for (unsigned i = 0; i < events; ++i)
    {
        int kind = soak.PickKind();
        ULONGLONG t = GetTickCount64();
        const char* what = soak.Step(kind);
        spentMs[kind] += GetTickCount64() - t;
        ++count[kind];
        names[kind] = what;
        if ((i + 1) % batch != 0 && i + 1 != events)
            continue;
        // Whatever the last step left open is closed before looking at the board.
        while (HWND box = app.WaitBox(0))
        {
            drv::SetForeground(box);
            drv::Key(VK_ESCAPE);
            drv::WaitUntil([&] { return !IsWindow(box); }, 2000);
        }
        drv::SetForeground(app.Frame());
        ASSERT_TRUE(app.process().Alive()) << "the program died; seed " << seed << ", event " << i << " (" << what << ")";
        RECT r = drv::WindowRect(app.Frame());
        ASSERT_EQ(r.right - r.left, 120) << "seed " << seed << ", event " << i;
        ASSERT_EQ(r.bottom - r.top, 180) << "seed " << seed << ", event " << i;
        ASSERT_EQ(drv::Text(app.Frame()), L"Velmor") << "seed " << seed << ", event " << i;
        Board b{};
        std::string why;
        ASSERT_TRUE(drv::WaitUntil([&] { return app.ReadBoard(b, &why); }, 3000))
            << "board unreadable: " << why << "; seed " << seed << ", event " << i;
        ASSERT_TRUE(e2e::IsSolvableArrangement(b)) << e2e::ToString(b) << "; seed " << seed << ", event " << i;
        SIZE_T bytes = PrivateBytes(app.process().Handle());
        int windows = CountWindows(app.process().Pid());
        if (firstBatch == 0)
        {
            firstBatch = bytes;
            firstWindows = windows;
        }
        // A long run says how it is going, so that even a run cut short leaves figures.
        if ((i + 1) % 5000 == 0)
        {
            std::printf("endurance: %u events, %.0f s, private bytes %llu, %d windows\n", i + 1,
                        (GetTickCount64() - started) / 1000.0, static_cast<unsigned long long>(bytes), windows);
            std::fflush(stdout);
        }
        if (i + 1 == events)
        {
            std::printf("endurance: private bytes %llu after the first batch, %llu at the end\n",
                        static_cast<unsigned long long>(firstBatch), static_cast<unsigned long long>(bytes));
            std::printf("endurance: %d windows after the first batch, %d at the end\n", firstWindows, windows);
            EXPECT_LE(windows, firstWindows) << "windows left behind; seed " << seed;
            std::printf("endurance: %u events in %.1f s\n", events, (GetTickCount64() - started) / 1000.0);
            for (int k = 0; k < Soak::kKinds; ++k)
                if (count[k])
                    std::printf("endurance: %6u x %-28s %8.1f ms each\n", count[k], names[k],
                                static_cast<double>(spentMs[k]) / count[k]);
            // Slack for warming up: with file dialogs among the other input, Wine's libraries
            // grow by up to about 320 KB over the first few thousand events and then stay flat
            // (8 KiB more over the 95,000 events after the first 5,000 of a long run). A leak
            // per event passes it soon, a leaked GDI object as much as a lost block, since
            // either costs the process memory.
            EXPECT_LE(bytes, firstBatch + 512 * 1024) << "memory grew; seed " << seed;
        }
    }
}

} // namespace
