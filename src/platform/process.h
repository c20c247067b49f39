// Command-line arguments, standard output and the end of the program.
#pragma once
#include <string>
#include <vector>

void SetArguments(std::vector<std::string> arguments);
int ParamCount();
// Argument i, counted from 1; empty when there is none.
std::string ParamStr(int i);
// Writes text and a line feed to standard output, byte for byte.
void WriteLine(const std::string& text);
// Ends the program with this exit status.
[[noreturn]] void Halt(int status);
