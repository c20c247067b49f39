// Programs the tests start and end themselves, and waiting on what they do.
#pragma once
#include "test_support.h"
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

// Variables a program gets on top of the test's own environment.
using Environment = std::map<std::string, std::string>;

// The programs of the list that are not on PATH.
std::vector<std::string> MissingPrograms(const std::vector<std::string>& programs);

// A forked child's descriptor onto a file.
void Redirect(int fd, const char* path, int flags);

struct CommandResult {
    int status;
    std::string out;
};
// Runs a command to its end with its standard output caught and its errors thrown away.
CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& env);

// A program running beside the test, its output and errors in files. It is ended with the
// object, and killed with the test should the test itself die first.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                 const std::filesystem::path& out = "/dev/null",
                 const std::filesystem::path& err = "/dev/null");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    bool Running();
    // Sends the signal and waits for the end, killing the program if it lingers past the timeout.
    // The exit status, as a shell gives it.
    int End(int signal = SIGTERM, std::chrono::milliseconds timeout = 5s);

  private:
    pid_t pid = -1;
    std::optional<int> status;
};
