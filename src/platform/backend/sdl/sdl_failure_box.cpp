// What stopped the game shown in a message box as well, for a player who started it from the
// desktop and never sees its standard error.
#include "platform/backend/backend.h"
#include <SDL.h>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

// QUARRI_ERROR_BOX=no keeps it to standard error, for scripts (and tests) that read that and
// would otherwise wait on a box nobody closes.
static bool BoxWanted() {
    const char* wanted = std::getenv("QUARRI_ERROR_BOX");
    return isatty(STDERR_FILENO) == 0 && (wanted == nullptr || std::string_view(wanted) != "no");
}

void BackendShowFailure(const std::string& lines) {
    if (!BoxWanted()) {
        return;
    }
    // Without a display the box cannot open, and the lines on standard error are all there is.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quarrifex", lines.c_str(), nullptr);
}
