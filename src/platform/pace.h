// The pace the machines keep with the game: the time of day read in steps of a hundredth of a
// second, and the picture presented at most 60 times a second. Pure: each machine reads its own
// clock and sleeps its own way, and asks these only how far to sleep and whether a picture is
// due (docs/backends.md).
#pragma once
#include <chrono>
#include <optional>

// A sleep from the start of hundredth `from` until the start of hundredth `until`, both counted
// on the time of day the game reads, not wrapped at midnight.
struct HundredthSpan {
    long long from;
    long long until;
    bool operator==(const HundredthSpan&) const = default;
};

// The hundredths of the game's reads of the time of day: a read in the same hundredth as the
// last one first sleeps until the next begins, so that a polling loop runs a hundred times a
// second instead of keeping a core busy.
class HundredthSteps {
  public:
    // What a read in `hundredth` must sleep first: from the last read's hundredth to the next,
    // when it is that hundredth again; nothing otherwise, nor before the first read.
    std::optional<HundredthSpan> BeforeRead(long long hundredth) const;
    // The game read the time of day in `hundredth`.
    void Read(long long hundredth);
    // A polling loop's idle time in one sleep instead of one a hundredth: from the last read's
    // hundredth to `hundredths` after it; nothing before the first read.
    std::optional<HundredthSpan> Idle(unsigned hundredths) const;

  private:
    std::optional<long long> last;
};

// Presenting more often than a display refreshes would only cost processor time.
constexpr std::chrono::nanoseconds PresentInterval{1'000'000'000 / 60};

// When a changed screen is presented: at most every PresentInterval, and at once after a restart
// (the screen opened, or the game took a key: its answer begins a new run of pictures). What the
// game drew before it sleeps is whole (Due); a call that does not sleep may come in the middle of
// a picture, and shows only a change that the game has gone on drawing for a whole interval
// (Overdue), so that no picture is shown in part an interval before its rest. The times are a
// machine's steady clock, counted from any start; before the first picture one is due at once.
class PresentPace {
  public:
    // The next picture is due at once from `now`.
    void Restart(std::chrono::nanoseconds now);
    void Presented(std::chrono::nanoseconds now);
    // The screen was seen changed at `now`: the first sighting after a picture dates the change.
    void SeenChanged(std::chrono::nanoseconds now);
    // When the next picture is due, should the screen have changed: what a sleep wakes for.
    std::chrono::nanoseconds NextDue() const;
    // Whether an interval has passed since the last picture, or the pace was restarted since.
    bool Due(std::chrono::nanoseconds now) const;
    // Whether a call that does not sleep presents: a change seen an interval ago or more.
    bool Overdue(std::chrono::nanoseconds now) const;

  private:
    std::chrono::nanoseconds last = -PresentInterval;
    std::optional<std::chrono::nanoseconds> changedAt;
};
