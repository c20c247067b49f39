// The window that shows the screen: presenting it, and when the next picture is due.
#pragma once
#include <chrono>

using WindowClock = std::chrono::steady_clock;

bool WindowIsOpen();
// Presents the screen if it changed and a frame's time has passed since the last picture.
void PresentIfDue();
// When PresentIfDue will next have work: never while the screen is unchanged or no window is open.
WindowClock::time_point NextPresentDue();
// Shows the last presented picture again, after the window was uncovered or resized.
void RepaintWindow();
