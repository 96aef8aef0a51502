// The end-to-end tests' entry point, with a watchdog: a test that hangs is named and
// the run ends, instead of waiting for the test runner's timeout.
#include <gtest/gtest.h>

#include "../driver/evidence.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Ordinary tests take seconds; the endurance run takes up to a second an event by design.
constexpr ULONGLONG kTestLimitMs = 240 * 1000;

ULONGLONG EnduranceLimitMs()
{
    const char* v = std::getenv("VELMOR_SOAK_EVENTS");
    ULONGLONG events = v && *v ? std::strtoull(v, nullptr, 10) : 3000;
    return (events + 300) * 1000;
}

std::atomic<ULONGLONG> g_started{0};
std::atomic<ULONGLONG> g_limit{kTestLimitMs};
std::string g_name;
CRITICAL_SECTION g_lock;

class Watchdog : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        EnterCriticalSection(&g_lock);
        g_name = std::string(info.test_suite_name()) + "." + info.name();
        LeaveCriticalSection(&g_lock);
        g_limit = std::string(info.test_suite_name()) == "Endurance" ? EnduranceLimitMs() : kTestLimitMs;
        g_started = GetTickCount64();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_started = 0; }
};

void Watch()
{
    for (;;)
    {
        Sleep(1000);
        ULONGLONG started = g_started;
        if (started && GetTickCount64() - started > g_limit)
        {
            EnterCriticalSection(&g_lock);
            std::fprintf(stderr, "watchdog: %s did not finish within %llu s\n", g_name.c_str(),
                         static_cast<unsigned long long>(g_limit / 1000));
            std::fflush(stderr);
            // The windows the case waits on, as they are now: they go with this process.
            evidence::SaveScreen(g_name + ".watchdog");
            // Velmor processes started by the test are ended with the job below.
            ExitProcess(3);
        }
    }
}

}  // namespace

// The tests see the screen in real pixels, as the game does at any scale: otherwise
// Windows would report the game's windows to them shrunk to 96 dots per inch.
void SeeRealPixels()
{
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
    if (!setContext || !setContext(perMonitorV2))
        SetProcessDPIAware();
}

int main(int argc, char** argv)
{
    InitializeCriticalSection(&g_lock);
    SeeRealPixels();
    // Every program the tests start belongs to this job and ends with this process.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job && SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
        AssignProcessToJobObject(job, GetCurrentProcess());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    std::thread(Watch).detach();
    return RUN_ALL_TESTS();
}
