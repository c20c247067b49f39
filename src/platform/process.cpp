// Command-line arguments, standard output and the end of the program.
#include "platform/process.h"
#include "platform/errors.h"
#include <cstdio>
#include <unistd.h>

static std::vector<std::string> Arguments;

void SetArguments(std::vector<std::string> arguments) {
    Arguments = std::move(arguments);
}

int ParamCount() {
    return static_cast<int>(Arguments.size());
}

std::string ParamStr(int i) {
    if (i < 1 || i > ParamCount()) {
        return "";
    }
    return Arguments[static_cast<std::size_t>(i - 1)];
}

void WriteLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Halt(int status) {
    throw ProgramEnd{status};
}

static void (*UrgentSave)() = nullptr;

void SetUrgentSave(void (*save)()) {
    UrgentSave = save;
}

void EndAtOnce(const RunTimeError& error) {
    void (*save)() = UrgentSave;
    UrgentSave = nullptr;
    if (save != nullptr) {
        try {
            save();
        } catch (const RunTimeError& failed) {
            std::fprintf(stderr, "%s\n", DescribeRunTimeError(failed).c_str());
        }
    }
    std::fprintf(stderr, "%s\n", DescribeRunTimeError(error).c_str());
    std::fflush(stderr);
    _exit(error.code);
}
