// How a run of the program stops: an orderly end or a run-time error, both carried to main.
#pragma once
#include <stdexcept>
#include <string>

// Thrown by Halt and by a closed window; main turns it into the exit status.
struct ProgramEnd {
    int status;
};

// Run-time error codes, which are also the exit status of a run that one of them stops.
enum RunTimeCode : int {
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    ReadError = 100,
    WriteError = 101,
    FileNotOpen = 103,
    OutOfMemory = 203,
    GraphicsError = 210,
};

class RunTimeError : public std::runtime_error {
  public:
    RunTimeError(int code, std::string operation, std::string file, int cause = 0);
    int code;
    std::string operation;
    std::string file;
    int cause; // the system's errno behind it, 0 when there is none
};

// The code of a file operation that failed with the system's `error`; `otherwise` where none
// says more than that it failed.
int RunTimeCodeOf(int error, int otherwise);

// The one line main prints for a run-time error of the game, e.g.
// "quarri: run-time error 100 (read past end of file) reading TopTen.dat".
std::string DescribeRunTimeError(const RunTimeError& error);
// The same without the program's name, for a program around the game to say of its own files.
std::string RunTimeErrorText(const RunTimeError& error);

// Tells the player what stopped the program: the lines, one or more, on standard error as they
// are, and, where the backend has more ways to reach a player who does not see standard error, by
// those too.
void ReportFailure(const std::string& lines);
