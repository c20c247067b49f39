// Programs the tests start and end themselves, and waiting on what they do.
#include "child_process.h"
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// With PATH unset or empty the loop has no folder to try, so the answer is false.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

void AddEnvironment(const Environment& env) {
    for (const auto& [name, value] : env) {
        setenv(name.c_str(), value.c_str(), 1);
    }
}

} // namespace

std::vector<std::string> MissingPrograms(const std::vector<std::string>& programs) {
    std::vector<std::string> missing;
    for (const std::string& program : programs) {
        if (!OnPath(program)) {
            missing.push_back(program);
        }
    }
    return missing;
}

// If the file cannot be opened, the descriptor stays as it was. The mode matters only when the
// flags include O_CREAT.
void Redirect(int fd, const char* path, int flags) {
    const int opened = open(path, flags, 0644);
    if (opened >= 0) {
        dup2(opened, fd);
        close(opened);
    }
}

CommandResult RunCommand(const std::vector<std::string>& command, const Environment& env) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("no pipe");
    }
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        close(out[1]);
        Redirect(STDERR_FILENO, "/dev/null", O_WRONLY);
        AddEnvironment(env);
        std::vector<std::string> argv = command;
        // execvp searches the PATH of the environment just set, so a PATH in env also decides
        // which program is found.
        execvp(argv[0].c_str(), ArgvOf(argv).data());
        // Reached only when execvp fails. _exit skips the exit handlers and the buffered output
        // that the fork copied from the test.
        _exit(127);
    }
    // The pipe reports its end only once every write end is closed, this copy included.
    close(out[1]);
    // Read before waiting: a child that fills the pipe blocks until someone reads, and would never
    // end.
    CommandResult result{0, ReadAll(out[0])};
    close(out[0]);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    result.status = StatusOf(wstatus);
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& command, const Environment& env,
                           const std::filesystem::path& out, const std::filesystem::path& err) {
    pid = fork();
    if (pid < 0) {
        throw std::runtime_error("cannot start " + command.front());
    }
    if (pid == 0) {
        // The setting survives the exec. Linux sends the signal when the thread that forked ends,
        // so the object should be made in a thread that outlives its use.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        Redirect(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        Redirect(STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        AddEnvironment(env);
        std::vector<std::string> argv = command;
        execvp(argv[0].c_str(), ArgvOf(argv).data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    End();
}

// A child can be reaped only once, so its status is kept and the pid is not asked about again.
bool ChildProcess::Running() {
    if (!status) {
        int wstatus = 0;
        if (waitpid(pid, &wstatus, WNOHANG) == pid) {
            status = StatusOf(wstatus);
        }
    }
    return !status;
}

// A second call, such as the destructor's after an explicit one, sends nothing and returns the
// kept status.
int ChildProcess::End(int signal, std::chrono::milliseconds timeout) {
    if (Running()) {
        kill(pid, signal);
        if (!WaitUntil([this] { return !Running(); }, timeout, 10ms)) {
            kill(pid, SIGKILL);
            int wstatus = 0;
            // This wait has no timeout, as SIGKILL cannot be caught or ignored.
            waitpid(pid, &wstatus, 0);
            status = StatusOf(wstatus);
        }
    }
    return *status;
}
