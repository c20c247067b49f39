// The pace the machines keep with the game: the hundredth steps of the time of day and the
// pictures' pace.
#include "platform/pace.h"

std::optional<HundredthSpan> HundredthSteps::BeforeRead(long long hundredth) const {
    // Before the first read `last` is empty, and an empty optional differs from any number, so
    // this one test covers both cases that need no sleep.
    if (last != hundredth) {
        return std::nullopt;
    }
    return HundredthSpan{hundredth, hundredth + 1};
}

void HundredthSteps::Read(long long hundredth) {
    last = hundredth;
}

std::optional<HundredthSpan> HundredthSteps::Idle(unsigned hundredths) const {
    if (!last) {
        return std::nullopt;
    }
    // `last` stays where it was: 5 hundredths after a read in 700 gives 700 to 705.
    return HundredthSpan{*last, *last + hundredths};
}

void PresentPace::Restart(std::chrono::nanoseconds now) {
    // One interval back, so that NextDue gives exactly `now`. A change already sighted keeps its
    // date.
    last = now - PresentInterval;
}

void PresentPace::Presented(std::chrono::nanoseconds now) {
    last = now;
    changedAt.reset();
}

void PresentPace::SeenChanged(std::chrono::nanoseconds now) {
    // Later sightings must not move the date, or steady drawing would put off Overdue for ever.
    if (!changedAt) {
        changedAt = now;
    }
}

std::chrono::nanoseconds PresentPace::NextDue() const {
    return last + PresentInterval;
}

bool PresentPace::Due(std::chrono::nanoseconds now) const {
    return now >= NextDue();
}

bool PresentPace::Overdue(std::chrono::nanoseconds now) const {
    return changedAt && now >= *changedAt + PresentInterval;
}
