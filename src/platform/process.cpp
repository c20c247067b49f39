// Command-line arguments, standard output and the end of the program.
#include "platform/process.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include <csignal>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>
#include <string_view>
#include <unistd.h>

static std::vector<std::string> Arguments;

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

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

// Asked of the locale the environment names without making it the program's own, so that nothing
// else the program formats or reads changes with it.
static bool LocaleIsUtf8() {
    const locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (chosen == static_cast<locale_t>(nullptr)) {
        return false;
    }
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, chosen)) == "UTF-8";
    freelocale(chosen);
    return utf8;
}

// A terminal that reads UTF-8 shows the PC's characters only as UTF-8; anywhere else (a pipe, a
// file) the bytes stay the game's own.
static bool WritesUtf8() {
    static const bool utf8 = isatty(STDOUT_FILENO) == 1 && LocaleIsUtf8();
    return utf8;
}

void WriteLine(const std::string& text) {
    const std::string written = WritesUtf8() ? Cp437ToUtf8(text) : text;
    std::fwrite(written.data(), 1, written.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Halt(int status) {
    throw ProgramEnd{status};
}

static void (*UrgentSave)(int status) = nullptr;

void SetUrgentSave(void (*save)(int status)) {
    UrgentSave = save;
}

void EndAtOnce(const RunTimeError& error) {
    void (*save)(int status) = UrgentSave;
    UrgentSave = nullptr;
    if (save != nullptr) {
        try {
            save(error.code);
        } catch (const RunTimeError& failed) {
            std::fprintf(stderr, "%s\n", DescribeRunTimeError(failed).c_str());
        }
    }
    std::fprintf(stderr, "%s\n", DescribeRunTimeError(error).c_str());
    std::fflush(stderr);
    _exit(error.code);
}
