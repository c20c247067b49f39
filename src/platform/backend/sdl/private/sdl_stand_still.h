// When the game stands still: the rule alone, apart from the window's events that feed it.
#pragma once

struct Whereabouts {
    bool pauseOnFocusLoss = true; // the player's setting
    bool focusLost = false;       // a focus the window had and lost
    bool minimised = false;
    bool replayPaused = false;
    bool controlsShown = false; // the controls screen over the game
};

// While the window is away (its focus lost, or minimised) when the player wants that, and while
// the replay it shows is paused or the controls screen is over it, whatever the window.
bool StandsStill(const Whereabouts& where);
