// The clocks of the real machine: the steady clock that the waits keep, the time of day in
// hundredths of a second, and the moment the game has reached.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>

using WindowClock = std::chrono::steady_clock;

// A loop that reads only the clock still takes in events, at the pace of the clock.
constexpr std::chrono::milliseconds EventPace{10};

// The time of day as the game reads it: the machine's, less every time the game stood still.
timespec GameTimeOfDay();
// The same for a reading `real` of the machine's time of day, taken at `now`.
timespec GameTimeAt(const timespec& real, WindowClock::time_point now);
long long HundredthOf(const timespec& time);
// The moment the game's hundredth `hundredth` begins, on the steady clock that the sleeps keep.
WindowClock::time_point StartOfHundredth(long long hundredth);
// Local time in milliseconds since midnight.
std::uint32_t MsSinceMidnight(const timespec& time);

// The end of the time the game's waits have asked for.
WindowClock::time_point WaitDeadline();
// Owes a wait more, asked for at `now`; returns the new deadline.
WindowClock::time_point OweWait(WindowClock::time_point now, std::chrono::nanoseconds wait);
// The moment the game has reached: ahead of the steady clock while short waits are owed.
WindowClock::time_point GameMoment();
// Begins a timeline at the moment the game has reached, for the waits to count on from.
WindowClock::time_point StartTimeline();
// While held, a late wait never starts afresh from the present: the waits add up from the
// timeline's start, and the ones a late wake-up left owed return at once until it is caught up.
void HoldWaitsToTimeline(bool hold);
bool WaitsHeldToTimeline();

// From `now` on the game's time of day and its waits stand still (docs/backends.md); returns the
// moment the game had reached, which its tones have been stamped up to.
WindowClock::time_point StopGameClocks(WindowClock::time_point now);
// They go on at `now` from where they stood: the waits owed and the tones' timeline later by the
// time stood still. Returns the moment the game goes on from, on that timeline.
WindowClock::time_point RunGameClocks(WindowClock::time_point now);
bool GameClocksStopped();
// How far the run has gone at `now` on the game's own clock: the moment it has reached, less every
// time it stood still, counted from the run's start.
std::chrono::nanoseconds GameElapsedAt(WindowClock::time_point now);
