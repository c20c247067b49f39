// Ending the program in order when it is asked to stop: Ctrl+C, a kill, a closed terminal.
#pragma once
#include <csignal>

// The game thread's signal mask with the end signals open: a wait that passes it to ppoll takes
// an end signal that came before it or comes during it.
const sigset_t* EndSignalsOpen();
// For a wait that cannot open them (SDL's own): an end signal that came meanwhile is taken now.
void TakeWaitingEndSignal();

// From now on one of them ends the program at once, as it would have without the handlers: for
// the wait on a box the player may never close, when everything is kept already.
void LetEndSignalsEnd();
// Throws ProgramEnd{0} once one of them has arrived, so the run ends through main like any other
// orderly end, the top-ten table saved.
void EndIfSignalled();
