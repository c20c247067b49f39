// Command-line arguments, standard output and the end of the program.
#pragma once
#include "platform/errors.h"
#include <string>
#include <vector>

void SetArguments(std::vector<std::string> arguments);
int ParamCount();
// Argument i, counted from 1; empty when there is none.
std::string ParamStr(int i);
// Writes text and a line feed to standard output, byte for byte; on a terminal whose locale reads
// UTF-8, the PC character set's bytes as the UTF-8 of the characters they show.
void WriteLine(const std::string& text);
// A line that cannot be written (standard error a pipe whose reader has gone) is dropped, and the
// program goes on to keep what it must: no signal ends it for that.
void IgnoreBrokenPipes();
// Ends the program with this exit status.
[[noreturn]] void Halt(int status);

// Where the program must end at once, with no way back to main (the window system's library ends
// the process when the display is lost), this is done first: the program registers the saving
// of what must not be lost, which is given the status the program ends with. It may throw
// RunTimeError, whose line is then written.
void SetUrgentSave(void (*save)(int status));
// Runs the registered save, at most once, writes the line of the error that ends the program,
// and ends it with the error's code.
[[noreturn]] void EndAtOnce(const RunTimeError& error);
