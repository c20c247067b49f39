// What the platform layer asks of the machine it runs on: the SDL window or the virtual machine.
#pragma once
#include <cstdint>
#include <string>

void BackendOpenScreen();
void BackendCloseScreen();
// Takes in what the keyboard gave and presents a changed screen; never waits for a key (though the
// window's backend, in this as in every call, stays in it while the window is away).
void BackendPollKeys();
// Called by ReadKey when the buffer is empty: returns once a code has been pushed.
void BackendWaitForKey();
// Milliseconds since midnight.
std::uint32_t BackendTimeOfDayMs();
void BackendWait(unsigned ms);
// Sleeps until the hundredth `hundredths` after that of the last clock read begins, or until the
// keyboard gives a code; returning sooner is allowed.
void BackendIdle(unsigned hundredths);
// Milliseconds since the run began on the machine's own clock, the moment each input is kept
// with in a replay so that it plays back at its own pace.
std::uint64_t BackendElapsedMs();
// Holds the run until elapsedMs after its start, or returns at once when that moment is past: a
// replay's inputs come no sooner than they came when it was recorded.
void BackendReachMoment(std::uint64_t elapsedMs);
// Square wave of hz, or silence for 0, from the present moment on.
void BackendTone(unsigned hz);
// After standard error has the lines of what stopped the program: shows them where a player who
// does not read standard error sees them, if the machine has such a place.
void BackendShowFailure(const std::string& lines);
