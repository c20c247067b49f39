// Build-time tool: draws one block of the game and writes it as the desktop's icons, one PNG per
// size and a scalable one, and as the source of the window's own icon. All of them are the pixels
// the game drew, so the desktop shows the same block at every size.
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/screenshot.h"
#include "playfield/cell_drawing.h"
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// The block is drawn 16 pixels wide, so every icon size of the desktop's theme is a whole scale.
constexpr int Side = 16;
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

// Closes a file written, saying so when it could not be.
bool Finished(std::ofstream& out, const std::string& path) {
    out.close();
    if (out.fail()) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A colour of the palette as the screen shows it: red, green and blue of 0..255.
std::array<int, 3> ShownColour(int colour) {
    const RGB6& c = Palette[colour];
    return {WidenSixBits(c.r), WidenSixBits(c.g), WidenSixBits(c.b)};
}

// The block's pixels as red, green and blue bytes, row by row.
bool WriteIconSource(const std::string& path) {
    std::ofstream out(path);
    out << "// Written by tools/make_icon: the game's block, as the window's icon.\n"
           "#include \"platform/backend/sdl/private/sdl_icon.h\"\n\n"
           "const std::uint8_t IconRgb[IconSide * IconSide * 3] = {\n";
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            for (const int value : ShownColour(GetPixel(x, y))) {
                out << value << ", ";
            }
        }
        out << "\n";
    }
    out << "};\n";
    return Finished(out, path);
}

// The block's pixels as squares of a scalable picture, one path for each colour and in it a
// rectangle for each run of that colour along a row. Drawn with crisp edges, it shows the same
// pixels as the PNG of every whole scale; nothing lies behind the block.
bool WriteIconSvg(const std::string& path) {
    std::map<int, std::string> runs;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side;) {
            const int colour = GetPixel(x, y);
            int end = x + 1;
            while (end < Side && GetPixel(end, y) == colour) {
                ++end;
            }
            const std::string length = std::to_string(end - x);
            runs[colour] += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + length +
                            "v1h-" + length + "z";
            x = end;
        }
    }
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Side << "\" height=\"" << Side
        << "\" viewBox=\"0 0 " << Side << " " << Side << "\" shape-rendering=\"crispEdges\">\n";
    for (const auto& [colour, rectangles] : runs) {
        const std::array<int, 3> rgb = ShownColour(colour);
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        out << "<path fill=\"" << fill << "\" d=\"" << rectangles << "\"/>\n";
    }
    out << "</svg>\n";
    return Finished(out, path);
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
    const std::string svg = std::string(argv[1]) + "/quarri.svg";
    return WriteIconSvg(svg) && WriteIconSource(argv[2]) ? 0 : 1;
}
