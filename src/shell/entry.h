// The program's start-up and end.
#pragma once
#include <string>
#include <vector>

// Graphics on and the well's walls and floor in place: with the settings in use, the start as
// far as the first picture.
void StartGraphics();
// The start-up sequence and everything after it, to the orderly end.
void RunProgram();
// What a program's --version prints: its name and version, then the game's own version line as
// the title shows it.
std::string VersionText(const std::string& program);
// Runs the program with these arguments and turns how it ended into the exit status: 0 for an
// orderly end, the code of a run-time error after its line is reported to the player
// (ReportFailure).
int RunAndReport(std::vector<std::string> arguments);
// What the program that runs the game keeps of every run, however it ended: called once with the
// status, after the top-ten table is saved and the window closed and before the player is told of
// a failure, and also when the program must end at once. It reports its own failures.
void SetEndOfRun(void (*atEnd)(int status));
