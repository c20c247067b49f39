// The PC character set as UTF-8, and the help texts as a terminal that reads UTF-8 gets them.
#include "platform/cp437.h"
#include "shell/options.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <iconv.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The C library's own converter, an independent reading of the same code page.
std::string LibraryUtf8(std::string text) {
    const iconv_t converter = iconv_open("UTF-8", "CP437");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP437";
    std::string out(text.size() * 4, '\0');
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Cp437, EveryByteOfTheUpperHalfIsTheCharacterTheCLibraryReads) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Cp437ToUtf8(one), LibraryUtf8(one)) << "byte " << std::hex << byte;
    }
}

TEST(Cp437, TheNewFunctionsHelpShowsFullBlocksAndKeepsItsLetters) {
    EXPECT_EQ(Cp437Character(0xDB), U'\u2588');
    EXPECT_EQ(Cp437ToUtf8(NewFunctionsHelp[17]),
              std::string(18, ' ') + "space bar \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588");
    for (const std::string& line : SyntaxHelp) {
        EXPECT_EQ(Cp437ToUtf8(line), line);
    }
}

// quarri-sim with its standard output on a terminal of its own, which passes bytes unchanged.
std::string OutputOnATerminal(const std::vector<std::string>& arguments, const std::string& lang) {
    termios raw{};
    cfmakeraw(&raw);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
    if (child == 0) {
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        setenv("LANG", lang.c_str(), 1);
        std::vector<std::string> argv = {QUARRI_SIM_PATH, "--"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        execv(argv[0].c_str(), ArgvOf(argv).data());
        _exit(127);
    }
    // Once the program has ended and its output is read, the terminal gives EIO.
    const std::string out = ReadAll(terminal);
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return out;
}

std::string Lines(const std::string* lines, std::size_t count, bool utf8) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (utf8 ? Cp437ToUtf8(lines[i]) : lines[i]) + "\n";
    }
    return text;
}

TEST(HelpOnATerminal, IsUtf8OnlyWhereTheLocaleReadsIt) {
    TempDir dir;
    const std::string nf = OutputOnATerminal({"/nf"}, "C.UTF-8");
    EXPECT_EQ(nf, Lines(NewFunctionsHelp, std::size(NewFunctionsHelp), true));
    EXPECT_NE(nf.find("\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"), std::string::npos);
    EXPECT_EQ(OutputOnATerminal({"/nf"}, "C"),
              Lines(NewFunctionsHelp, std::size(NewFunctionsHelp), false));
}

} // namespace
