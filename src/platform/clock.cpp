// Time of day and millisecond waits.
#include "platform/clock.h"
#include "platform/backend/backend.h"
#include "platform/keyboard.h"

TimeOfDay GetTimeOfDay() {
    std::uint32_t ms = BackendTimeOfDayMs();
    return TimeOfDay{ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms / 10 % 100};
}

void Wait(unsigned ms) {
    if (ms > 0) {
        BackendWait(ms);
    }
}

void IdleForHundredths(unsigned hundredths) {
    if (hundredths > 0 && !CodeBuffered()) {
        BackendIdle(hundredths);
    }
}
