// Tests of the pace the machines keep: the hundredth steps of the time of day and the pictures'
// pace, each a table of what came before and what is asked now.
#include "platform/pace.h"
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct ReadCase {
    const char* name;
    std::vector<long long> readsBefore;
    long long hundredth;
    std::optional<HundredthSpan> sleep;
};

// A read in the hundredth of the read before sleeps from there into the next; any other read
// sleeps not at all, one after the clock went back included.
TEST(HundredthSteps, ARepeatedHundredthSleepsIntoTheNext) {
    const ReadCase cases[] = {
        {"the first read", {}, 500, std::nullopt},
        {"the same hundredth", {500}, 500, HundredthSpan{500, 501}},
        {"the next hundredth", {500}, 501, std::nullopt},
        {"hundredths later", {500}, 740, std::nullopt},
        {"an earlier hundredth", {500}, 499, std::nullopt},
        {"the same as the latest read", {500, 501}, 501, HundredthSpan{501, 502}},
        {"the same as an older read", {500, 501}, 500, std::nullopt},
        {"hundredth 0", {0}, 0, HundredthSpan{0, 1}},
        {"past midnight, not wrapped", {8'640'000}, 8'640'000, HundredthSpan{8'640'000, 8'640'001}},
    };
    for (const ReadCase& c : cases) {
        HundredthSteps reads;
        for (long long before : c.readsBefore) {
            reads.Read(before);
        }
        EXPECT_EQ(reads.BeforeRead(c.hundredth), c.sleep) << c.name;
    }
}

struct IdleCase {
    const char* name;
    std::vector<long long> readsBefore;
    unsigned hundredths;
    std::optional<HundredthSpan> sleep;
};

// A polling loop's idle time runs from the last read's hundredth; before any read there is none.
TEST(HundredthSteps, IdleTimeRunsFromTheLastRead) {
    const IdleCase cases[] = {
        {"before the first read", {}, 3, std::nullopt},
        {"three hundredths", {500}, 3, HundredthSpan{500, 503}},
        {"one hundredth", {500}, 1, HundredthSpan{500, 501}},
        {"none at all", {500}, 0, HundredthSpan{500, 500}},
        {"from the latest read", {500, 620}, 5, HundredthSpan{620, 625}},
        {"the longest", {0}, 4'294'967'295u, HundredthSpan{0, 4'294'967'295}},
    };
    for (const IdleCase& c : cases) {
        HundredthSteps reads;
        for (long long before : c.readsBefore) {
            reads.Read(before);
        }
        EXPECT_EQ(reads.Idle(c.hundredths), c.sleep) << c.name;
    }
}

TEST(PresentPace, IsAtMostSixtyTimesASecond) {
    EXPECT_EQ(PresentInterval, 16'666'666ns);
}

enum class Before { Nothing, Restart, Presented };

struct PresentCase {
    const char* name;
    Before before;
    std::chrono::nanoseconds at;
    std::chrono::nanoseconds now;
    bool due;
};

// After a picture the next is due one interval later, to the nanosecond; a screen that was just
// opened, or one never presented, is due at once.
TEST(PresentPace, AChangedScreenIsDueAnIntervalAfterTheLastPicture) {
    const PresentCase cases[] = {
        {"never presented, at the clock's start", Before::Nothing, 0ns, 0ns, true},
        {"never presented, later", Before::Nothing, 0ns, 5s, true},
        {"just opened", Before::Restart, 5s, 5s, true},
        {"opened a while ago", Before::Restart, 5s, 6s, true},
        {"presented just now", Before::Presented, 5s, 5s, false},
        {"a nanosecond short", Before::Presented, 5s, 5s + PresentInterval - 1ns, false},
        {"one interval later", Before::Presented, 5s, 5s + PresentInterval, true},
        {"long after", Before::Presented, 5s, 7s, true},
    };
    for (const PresentCase& c : cases) {
        PresentPace pace;
        if (c.before == Before::Restart) {
            pace.Restart(c.at);
        } else if (c.before == Before::Presented) {
            pace.Presented(c.at);
        }
        EXPECT_EQ(pace.Due(c.now), c.due) << c.name;
        if (c.before == Before::Presented) {
            EXPECT_EQ(pace.NextDue(), c.at + PresentInterval) << c.name;
        } else {
            EXPECT_LE(pace.NextDue(), c.now) << c.name;
        }
    }
}

enum class Step { Restart, Presented, SeenChanged };

struct PaceCase {
    const char* name;
    std::vector<std::pair<Step, std::chrono::nanoseconds>> steps;
    std::chrono::nanoseconds now;
    bool dueAtSleep;
    bool dueWithoutSleep;
};

// A sleep presents as soon as the interval since the last picture allows, and at once after a
// restart (a key taken just after a picture); a call that does not sleep presents only a change
// first seen an interval ago, whenever the last picture was.
TEST(PresentPace, ASleepPresentsWhatChangedAndACallThatDoesNotOnlyAChangeAFrameOld) {
    using enum Step;
    const PaceCase cases[] = {
        {"changed just now, the last picture long ago",
         {{Presented, 5s}, {SeenChanged, 7s}},
         7s,
         true,
         false},
        {"changed a frame ago",
         {{Presented, 5s}, {SeenChanged, 7s}},
         7s + PresentInterval,
         true,
         true},
        {"changed a nanosecond short of a frame ago",
         {{Presented, 5s}, {SeenChanged, 7s}},
         7s + PresentInterval - 1ns,
         true,
         false},
        {"the first sighting dates the change",
         {{Presented, 5s}, {SeenChanged, 7s}, {SeenChanged, 7s + 10ms}},
         7s + PresentInterval,
         true,
         true},
        {"seen changed before the last picture",
         {{SeenChanged, 5s}, {Presented, 6s}},
         7s,
         true,
         false},
        {"changed just after a picture",
         {{Presented, 5s}, {SeenChanged, 5s + 1ms}},
         5s + 2ms,
         false,
         false},
        {"a key taken just after a picture",
         {{Presented, 5s}, {Restart, 5s + 1ms}, {SeenChanged, 5s + 1ms}},
         5s + 2ms,
         true,
         false},
    };
    for (const PaceCase& c : cases) {
        PresentPace pace;
        for (const auto& [step, at] : c.steps) {
            if (step == Restart) {
                pace.Restart(at);
            } else if (step == Presented) {
                pace.Presented(at);
            } else {
                pace.SeenChanged(at);
            }
        }
        EXPECT_EQ(pace.Due(c.now), c.dueAtSleep) << c.name;
        EXPECT_EQ(pace.Overdue(c.now), c.dueWithoutSleep) << c.name;
    }
}

} // namespace
