// The PC speaker: one square-wave tone or silence.
#include "platform/speaker.h"
#include "platform/replay.h"

void ToneOn(unsigned hz) {
    if (hz >= LowestTone) {
        MachineTone(hz);
    }
}

void ToneOff() {
    MachineTone(0);
}
