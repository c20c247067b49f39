// The PC speaker: one square-wave tone or silence.
#include "platform/speaker.h"
#include "platform/backend/backend.h"

void ToneOn(unsigned hz) {
    if (hz >= LowestTone) {
        BackendTone(hz);
    }
}

void ToneOff() {
    BackendTone(0);
}
