// Time of day and millisecond waits.
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/replay.h"

TimeOfDay GetTimeOfDay() {
    std::uint32_t ms = MachineTimeOfDayMs();
    return TimeOfDay{ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms / 10 % 100};
}

void Wait(unsigned ms) {
    if (ms > 0) {
        MachineWait(ms);
    }
}

void IdleForHundredths(unsigned hundredths) {
    if (hundredths > 0 && !CodeBuffered()) {
        MachineIdle(hundredths);
    }
}
