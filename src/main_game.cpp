// main() of quarri: the game in a window.
#include "shell/entry.h"

int main(int argc, char** argv) {
    return RunAndReport(std::vector<std::string>(argv + 1, argv + argc));
}
