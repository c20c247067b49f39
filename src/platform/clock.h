// Time of day and millisecond waits.
#pragma once

struct TimeOfDay {
    unsigned hour, minute, second, hundredth;
};

TimeOfDay GetTimeOfDay();
// Returns after ms milliseconds; 0 returns at once.
void Wait(unsigned ms);
// For a loop that polls the keyboard and the clock and knows that nothing but a key can matter
// before `hundredths` hundredths of a second after its last clock read: the machine may sleep
// until then or until a key comes. It may also return at once; the loop looks again either way.
void IdleForHundredths(unsigned hundredths);
