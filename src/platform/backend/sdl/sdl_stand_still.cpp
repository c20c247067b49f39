// When the game stands still.
#include "platform/backend/sdl/private/sdl_stand_still.h"

bool StandsStill(const Whereabouts& where) {
    return (where.pauseOnFocusLoss && (where.focusLost || where.minimised)) || where.replayPaused ||
           where.controlsShown;
}
