// Build-time tool: draws one block of the game and writes it as the desktop's icons, one PNG per
// size, and as the source of the window's own icon.
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/screenshot.h"
#include "playfield/cell_drawing.h"
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The block is drawn 16 pixels wide, so every icon size of the desktop's theme is a whole scale.
constexpr int Side = 16;
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

// The block's pixels as red, green and blue bytes, row by row.
bool WriteIconSource(const std::string& path) {
    std::ofstream out(path);
    out << "// Written by tools/make_icon: the game's block, as the window's icon.\n"
           "#include \"platform/backend/sdl/private/sdl_icon.h\"\n\n"
           "const std::uint8_t IconRgb[IconSide * IconSide * 3] = {\n";
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const RGB6& c = Palette[GetPixel(x, y)];
            out << int{WidenSixBits(c.r)} << ", " << int{WidenSixBits(c.g)} << ", "
                << int{WidenSixBits(c.b)} << ", ";
        }
        out << "\n";
    }
    out << "};\n";
    out.close();
    return !out.fail();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon ICON_FOLDER ICON_SOURCE.cpp\n");
        return 2;
    }
    SimStart(0, 1000, {});
    int driver = 0;
    int mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    // The block of the I piece as the small cells draw it.
    DrawBlock(4, 0, 0, Side - 1, Side - 1, BlockSeeds{3, 1, 3, 2, 14, 14});
    try {
        for (const int size : IconSizes) {
            WritePicturePng(std::string(argv[1]) + "/quarri-" + std::to_string(size) + ".png", 0, 0,
                            Side, Side, size / Side);
        }
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "%s\n", DescribeRunTimeError(error).c_str());
        return 1;
    }
    if (!WriteIconSource(argv[2])) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
