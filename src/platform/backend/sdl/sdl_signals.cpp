// Ending the program in order when it is asked to stop: Ctrl+C, a kill, a closed terminal.
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include <csignal>
#include <pthread.h>

namespace {

constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t endRequested = 0;

void OnEndSignal(int) {
    endRequested = 1;
}

sigset_t EndSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress returns early, and the caller looks at the flag.
    action.sa_flags = 0;
    for (int signal : EndSignals) {
        sigaction(signal, &action, nullptr);
    }
}

void EndIfSignalled() {
    if (endRequested != 0) {
        throw ProgramEnd{0};
    }
}

EndSignalsHeld::EndSignalsHeld() : saved() {
    const sigset_t held = EndSignalSet();
    pthread_sigmask(SIG_BLOCK, &held, &saved);
}

EndSignalsHeld::~EndSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}
