// Ending the program in order when it is asked to stop: Ctrl+C, a kill, a closed terminal.
#pragma once
#include <csignal>

// Throws ProgramEnd{0} once one of them has arrived, so the run ends through main like any other
// orderly end, the top-ten table saved.
void EndIfSignalled();

// While one lives, neither this thread nor those it makes take end signals (docs/backends.md).
class EndSignalsHeld {
  public:
    EndSignalsHeld();
    ~EndSignalsHeld();
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

  private:
    sigset_t saved;
};
