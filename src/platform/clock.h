// Time of day and millisecond waits.
#pragma once

struct TimeOfDay {
    unsigned hour, minute, second, hundredth;
};

TimeOfDay GetTimeOfDay();
// Returns after ms milliseconds; 0 returns at once.
void Wait(unsigned ms);
