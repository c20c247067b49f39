// What stopped the game shown in a message box as well, for a player who started it from the
// desktop and never sees its standard error.
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <string_view>
#include <sys/prctl.h>
#include <unistd.h>

// QUARRI_ERROR_BOX=no keeps it to standard error, for scripts (and tests) that read that and
// would otherwise wait on a box nobody closes.
static bool BoxWanted() {
    const char* wanted = std::getenv("QUARRI_ERROR_BOX");
    return isatty(STDERR_FILENO) == 0 && (wanted == nullptr || std::string_view(wanted) != "no");
}

// SDL shows the box from a child process of its own, which must not outlive the game: it is
// ended with the game, however the game ends.
static pid_t boxOwner = 0;

static void EndWithTheOwner() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxOwner) {
        _exit(1);
    }
}

void BackendShowFailure(const std::string& lines) {
    if (!BoxWanted()) {
        return;
    }
    // The run has ended and kept what it must: a box nobody closes must not outlast an end signal.
    LetEndSignalsEnd();
    if (boxOwner == 0) {
        boxOwner = getpid();
        pthread_atfork(nullptr, nullptr, EndWithTheOwner);
    }
    // Without a display the box cannot open, and the lines on standard error are all there is.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quarrifex", lines.c_str(), nullptr);
}
