// Endurance: a seeded random run of real input, with the board and the window checked
// after every batch. VELMOR_SOAK_EVENTS and VELMOR_SOAK_SEED repeat or lengthen a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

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
struct WindowCount
{
    DWORD pid;
    int n;
};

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
        RECT frame = drv::WindowRect(m_app.Frame());
        switch (kind)
        {
        case 0:
        case 1:
        case 2:
        case 3: Sent(drv::QuickClick(view, m_app.CellPoint(Pick(kCellCount)), 0, 1)); return "press on a cell";
        case 4:
        {
            // Within the frame but not above the view: the board, its edge, the status bar and
            // the frame's border. A press on the menu bar would drop a menu whose Exit the next
            // press could hit, and ending the game is not what this run is about. None lands
            // outside: there, on Wine's desktop, it would go to another thread, so it could
            // overtake keys the game had not yet taken, and Wine's menus, unlike Windows', stay
            // open through it, over the board, for the next presses to choose from.
            POINT top = drv::ClientToScreenPt(view, POINT{0, 0});
            POINT p{frame.left + Pick(frame.right - frame.left), top.y + Pick(frame.bottom - top.y)};
            ScreenToClient(view, &p);
            Sent(drv::QuickClick(view, p, Pick(3), 1));
            return "press of any button in the frame";
        }
        case 5: Sent(drv::QuickClick(view, m_app.CellPoint(Pick(kCellCount)), 0, 2)); return "double click";
        case 6: Menu('F', 'S'); return "File > Scramble";
        case 7:
        {
            const WORD items[] = {'I', 'P', 'A'};
            Menu('H', items[Pick(3)]);
            CloseBox();
            return "a Help box";
        }
        case 8:
        {
            struct Chord
            {
                WORD mod, vk;
            };
            const Chord chords[] = {{VK_CONTROL, 'N'},     {VK_CONTROL, 'Z'},       {VK_CONTROL, 'X'},
                                    {VK_CONTROL, 'C'},     {VK_CONTROL, 'V'},       {VK_MENU, VK_BACK},
                                    {VK_SHIFT, VK_DELETE}, {VK_CONTROL, VK_INSERT}, {VK_SHIFT, VK_INSERT},
                                    {VK_SHIFT, VK_F6}};
            const Chord& c = chords[Pick(10)];
            Sent(drv::KeyChord({c.mod}, c.vk));
            return "an accelerator";
        }
        case 9: Sent(drv::Key(Pick(2) ? VK_F6 : VK_F1)); return "F6 or F1";
        case 10:
            Sent(drv::KeyChord({VK_CONTROL}, Pick(2) ? 'O' : 'S'));
            // Wine may take seconds over a file dialog, and one missed here would take the
            // keys that follow as a file name.
            CloseBox(10000);
            return "a file dialog, cancelled";
        default:
        {
            // Minimize from the system menu, typed as a keyboard user types it, so that it
            // waits its turn behind the input sent before it: a posted minimise would go ahead,
            // and a waiting Ctrl+N would show the frame again at once. Then a posted restore,
            // with nothing left to overtake.
            if (!Minimise())
                m_fault = "the system menu's Minimize did not minimise the game";
            else if (!m_app.Restore(SIZE{120, 180}))
                m_fault = "the game did not restore";
            else if (!drv::SetForeground(m_app.Frame()))
                m_fault = "the game did not come to the front after minimise and restore";
            return "minimise and restore";
        }
        }
    }

    // Alt, Left to the system menu, Down to open it, N for Minimize, each once the one
    // before has shown; no key held.
    bool Minimise()
    {
        const HWND frame = m_app.Frame();
        const DWORD thread = GetWindowThreadProcessId(frame, nullptr);
        const bool typed = drv::SetForeground(frame) && drv::Key(VK_MENU) &&
                           drv::WaitUntil([&] { return drv::InMenuMode(frame); }) && drv::Key(VK_LEFT) &&
                           drv::Key(VK_DOWN) && drv::WaitUntil([&] { return drv::MenuPopup(thread) != nullptr; }) &&
                           drv::Key('N');
        Sent(typed);
        return typed && drv::WaitUntil([&] { return IsIconic(frame) != 0; });
    }

    // The box in front, which a key would reach: an enabled dialog of the game.
    HWND FrontBox() const
    {
        for (HWND w : drv::TopWindows(m_app.Process().Pid()))
            if (drv::ClassName(w) == drv::kDialogClass && IsWindowEnabled(w))
                return w;
        return nullptr;
    }

    // Closes the game's boxes as a user would: a key to the box in front once it is the
    // foreground window (one only just shown may not take keys yet), then Esc to whatever is
    // still open. Enter can answer one box with another, such as the question before a file
    // is replaced, and Esc then backs out of each in turn.
    void CloseBox(DWORD waitMs = 2000, bool pickKey = true)
    {
        if (!m_app.WaitBox(waitMs))
            return;
        const WORD first = pickKey && Pick(2) ? VK_RETURN : VK_ESCAPE;
        for (int press = 0; press < 6; ++press)
        {
            HWND box = nullptr;
            if (!drv::WaitUntil([&] { return (box = FrontBox()) != nullptr || !m_app.WaitBox(0); }, 2000) || !box)
                break;
            if (drv::SetForeground(box))
                Sent(drv::Key(press == 0 ? first : VK_ESCAPE));
            drv::WaitUntil([&] { return !IsWindow(box) || !IsWindowEnabled(box); }, 2000);
        }
        if (m_app.WaitBox(0))
            m_fault = "a box of the game would not close";
        // Keys sent while the activation is still on its way back from the box are lost.
        else if (!drv::SetForeground(m_app.Frame()))
            m_fault = "the game did not become the foreground window after its box closed";
    }

    // Why the run cannot go on, once an action could not be completed as a user would.
    const char* m_fault = nullptr;
    // Input calls made, and those the system took; a menu command counts as taken only once
    // its menu opened and its item's key was sent.
    unsigned m_sent = 0, m_delivered = 0;
    // Why the last input that was not taken failed, where the helper says.
    std::string m_why;

    void Sent(bool delivered)
    {
        ++m_sent;
        m_delivered += delivered;
    }

    void Menu(WORD title, WORD item) { Sent(drv::MenuCommand(m_app.Frame(), title, item, &m_why)); }

    // Records an action for the failure report, which names the last few.
    void Note(unsigned event, const char* what)
    {
        m_last[m_next++ % kKept] = "event " + std::to_string(event) + ": " + what;
    }

    std::string LastActions() const
    {
        std::string out;
        for (unsigned i = m_next > kKept ? m_next - kKept : 0; i < m_next; ++i)
            out += "\n  " + m_last[i % kKept];
        return out;
    }

private:
    static constexpr unsigned kKept = 8;
    e2e::Velmor& m_app;
    std::mt19937 m_rng;
    std::string m_last[kKept];
    unsigned m_next = 0;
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
    } folder(dir.Path());
    e2e::Velmor app;
    ASSERT_TRUE(app.Start()) << "seed " << seed;
    Soak soak(app, seed);
    // Every kind of action once first, so the libraries the dialogs load on first use
    // are in place before memory is measured.
    for (int kind = 0; kind < Soak::kKinds; ++kind)
        soak.Note(0, soak.Step(kind));
    ASSERT_FALSE(soak.m_fault) << soak.m_fault << "; seed " << seed << ", after" << soak.LastActions();
    SIZE_T firstBatch = 0;
    int firstWindows = 0;
    // Batches after which the board differed from the one before: input that moves nothing
    // would leave this at nought.
    unsigned changes = 0;
    Board lastBoard{};  // all blanks until the first batch: no board at all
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
        soak.Note(i, what);
        ASSERT_FALSE(soak.m_fault) << soak.m_fault << " (" << soak.m_why << "); seed " << seed << ", after"
                                   << soak.LastActions();
        ASSERT_EQ(soak.m_delivered, soak.m_sent) << "an input was not taken, the last action's: " << soak.m_why
                                                 << "; seed " << seed << ", after" << soak.LastActions();
        // A program that ended is reported as such, with what led up to it.
        DWORD code = 0;
        ASSERT_FALSE(app.Process().WaitExit(0, &code))
            << "the program ended with exit code " << code << "; seed " << seed << ", after" << soak.LastActions();
        // No action leaves a menu open once its input has been taken; one that stays open would
        // take the presses that follow.
        ASSERT_TRUE(drv::WaitUntil([&] { return !drv::InMenuMode(app.Frame()); }, 2000))
            << "a menu loop was left running; seed " << seed << ", after" << soak.LastActions();
        if ((i + 1) % batch != 0 && i + 1 != events)
            continue;
        // Whatever the last step left open is closed before looking at the board.
        for (int open = 0; open < 3 && app.WaitBox(0); ++open)
            soak.CloseBox(0, false);
        ASSERT_FALSE(soak.m_fault) << soak.m_fault << "; seed " << seed << ", after" << soak.LastActions();
        drv::SetForeground(app.Frame());
        RECT r = drv::WindowRect(app.Frame());
        ASSERT_EQ(r.right - r.left, 120) << "seed " << seed << ", event " << i;
        ASSERT_EQ(r.bottom - r.top, 180) << "seed " << seed << ", event " << i;
        ASSERT_EQ(drv::Text(app.Frame()), L"Velmor") << "seed " << seed << ", event " << i;
        Board b{};
        std::string why;
        ASSERT_TRUE(drv::WaitUntil([&] { return app.ReadBoard(b, &why); }, 3000))
            << "board unreadable: " << why << "; the program " << (app.Process().Alive() ? "runs" : "ended")
            << ", its frame " << (IsWindow(app.Frame()) ? "is" : "is no longer") << " a window; seed " << seed
            << ", after" << soak.LastActions();
        ASSERT_TRUE(e2e::IsSolvableArrangement(b)) << e2e::ToString(b) << "; seed " << seed << ", event " << i;
        changes += b != lastBoard;
        lastBoard = b;
        SIZE_T bytes = PrivateBytes(app.Process().Handle());
        int windows = CountWindows(app.Process().Pid());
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
            std::printf("endurance: %u events in %.1f s, %u inputs taken, the board changed in %u of %u batches\n",
                        events, (GetTickCount64() - started) / 1000.0, soak.m_delivered, changes,
                        (events + batch - 1) / batch);
            EXPECT_GT(changes, 0u) << "nothing ever moved; seed " << seed;
            for (int k = 0; k < Soak::kKinds; ++k)
                if (count[k])
                    std::printf("endurance: %6u x %-38s %8.1f ms each\n", count[k], names[k],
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

}  // namespace
