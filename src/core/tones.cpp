// The game's one sound effect: a tone falling in pitch, step by step, then silence.
#include "core/tones.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/speaker.h"

void ToneSweep(std::uint16_t from, std::uint16_t to, std::uint16_t stepDelayMs,
               std::uint16_t divisor) {
    if (settings.SoundOn && from >= to) {
        for (unsigned i = from;; --i) {
            ToneOn(i / divisor);
            Wait(stepDelayMs);
            if (i == to) {
                break;
            }
        }
    }
    ToneOff();
}
