// Build-time tool: draws one block of the game and writes it as the 64 x 64 desktop icon.
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/screenshot.h"
#include "playfield/cell_drawing.h"
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.png\n");
        return 2;
    }
    SimStart(0, 1000, {});
    int driver = 0;
    int mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    // The block of the I piece as the small cells draw it, four times enlarged.
    DrawBlock(4, 0, 0, 15, 15, BlockSeeds{3, 1, 3, 2, 14, 14});
    try {
        WritePicturePng(argv[1], 0, 0, 16, 16, 4);
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "%s\n", DescribeRunTimeError(error).c_str());
        return 1;
    }
    return 0;
}
