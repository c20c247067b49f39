// What the web page's program asks of its page beyond the machine: the game's folder kept in the
// browser, a hook at every wait for a key, the end of the game said in the page, and a replay
// shown there.
#pragma once
#include "platform/replay_pace.h"
#include <optional>
#include <string>

// The folder the game plays in, kept in the browser's IndexedDB: read back from it, made the
// current directory, and written back to it after every change. A browser whose storage cannot
// be used is told in the page; the game then plays in a folder that lasts for the page's life.
void EnterGameFolder();
// Called whenever the game waits for a key, before it sleeps: the page may be closed at any
// moment after, without the orderly end that a window's close gives.
void SetKeyWaitHook(void (*hook)());
// The page says that the game has ended, and how.
void ShowProgramEnded(int status);

// The bytes of the replay that the player chose to watch, as the page hands them over; none
// when the page is to play the game.
std::optional<std::string> ReplayToWatch();
// Where the replay handed over is to be shown from, as the page hands it over with it after a
// jump back (ReplayStartText); empty for its start.
std::string ReplayStartToWatch();
// From now on the page shows a replay, from `start`: the player's keys steer it (Space pauses,
// Right doubles the speed, Left halves it, PgDn, PgUp, Home and Tab jump, Esc ends it) and never
// reach the game; its line says where it is. A jump back throws ReplayJumpBack out of the game.
void ShowReplayInPage(const ReplayTimes& times, const ReplayStart& start);
// The page starts afresh on the same replay, to show it from `start` (ReplayStartText).
void WatchAgainFrom(const std::string& start);
// Whether the player ended the replay shown (Esc) before its end.
bool ReplayEndedByViewer();
// The page says that the replay has ended, with the game's status, or why it could not be
// played or followed (`problem`, in the words every program says it with).
void ShowReplayEnded(int status, const std::string& problem);
