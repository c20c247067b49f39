// The PC speaker: one square-wave tone or silence.
#pragma once

constexpr unsigned LowestTone = 19;

// Requests below LowestTone Hz are ignored: the speaker goes on as before.
void ToneOn(unsigned hz);
void ToneOff();
