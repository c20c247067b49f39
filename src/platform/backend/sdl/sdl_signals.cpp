// Ending the program in order when it is asked to stop: Ctrl+C, a kill, a closed terminal.
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include <pthread.h>

namespace {

constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t endRequested = 0;
sigset_t openInWaits;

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

// Blocked from here on, in this thread and in every thread it makes, so an end signal is taken
// only inside a wait of the game thread that opens them (docs/backends.md).
void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : EndSignals) {
        sigaction(signal, &action, nullptr);
    }
    const sigset_t ends = EndSignalSet();
    pthread_sigmask(SIG_BLOCK, &ends, &openInWaits);
    for (int signal : EndSignals) {
        sigdelset(&openInWaits, signal);
    }
}

void LetEndSignalsEnd() {
    for (int signal : EndSignals) {
        std::signal(signal, SIG_DFL);
    }
    const sigset_t ends = EndSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
}

const sigset_t* EndSignalsOpen() {
    return &openInWaits;
}

void TakeWaitingEndSignal() {
    const sigset_t ends = EndSignalSet();
    const timespec now{};
    if (sigtimedwait(&ends, nullptr, &now) > 0) {
        endRequested = 1;
    }
}

void EndIfSignalled() {
    if (endRequested != 0) {
        ViewerEndsReplay();
        throw ProgramEnd{0};
    }
}
