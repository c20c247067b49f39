// The clock of the real machine: time of day in hundredth steps, and waits against a deadline.
#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/sdl/sdl_video.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <thread>

namespace {

// A wait that starts later than this after the last one ended was not part of a run of steps:
// its deadline starts afresh instead of making up for the time the caller spent.
constexpr std::chrono::milliseconds CallerSlack{5};

long long lastHundredth = -1;
WindowClock::time_point waitDeadline;

timespec RealTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

long long HundredthOf(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 100 + time.tv_nsec / 10'000'000;
}

void SleepUntilHundredth(long long hundredth) {
    const timespec target{static_cast<time_t>(hundredth / 100),
                          static_cast<long>(hundredth % 100) * 10'000'000};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}

std::uint32_t MsSinceMidnight(const timespec& time) {
    tm local{};
    localtime_r(&time.tv_sec, &local);
    // A leap second counts as the last second of its minute, so the day never passes 24 hours.
    const unsigned seconds = (local.tm_hour * 60u + local.tm_min) * 60u +
                             static_cast<unsigned>(std::min(local.tm_sec, 59));
    return seconds * 1000u + static_cast<std::uint32_t>(time.tv_nsec / 1'000'000);
}

// Sleeps in SDL's event wait, so the window stays alive and changed pictures are presented.
void SleepUntil(WindowClock::time_point deadline) {
    for (;;) {
        ServiceWindow();
        const auto now = WindowClock::now();
        if (now >= deadline) {
            return;
        }
        const auto wake = std::min(deadline, NextPresentDue());
        const auto wholeMs = std::chrono::floor<std::chrono::milliseconds>(wake - now).count();
        SDL_Event event;
        if (!WindowIsOpen() || wholeMs < 1) {
            std::this_thread::sleep_until(wake);
        } else if (SDL_WaitEventTimeout(&event, static_cast<int>(wholeMs)) != 0) {
            HandleEvent(event);
        }
    }
}

} // namespace

// The game polls the clock in hundredths of a second; a read in the same hundredth as the
// previous one first sleeps into the next, so a polling loop cannot spin the processor.
std::uint32_t BackendTimeOfDayMs() {
    ServiceWindow();
    timespec now = RealTime();
    if (HundredthOf(now) == lastHundredth) {
        SleepUntilHundredth(lastHundredth + 1);
        now = RealTime();
    }
    lastHundredth = HundredthOf(now);
    return MsSinceMidnight(now);
}

// Steps of a few milliseconds in a row (a tone sweep) each end on the previous step's deadline
// plus their length, so the time the caller spends between them does not add up.
void BackendWait(unsigned ms) {
    const auto now = WindowClock::now();
    if (now - waitDeadline > CallerSlack) {
        waitDeadline = now;
    }
    waitDeadline += std::chrono::milliseconds(ms);
    SleepUntil(waitDeadline);
}
