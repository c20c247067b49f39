// Build tool: turns the Hershey Roman Triplex and Roman Simplex .jhf files into the font tables.
#include "platform/font_data.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Hershey capitals stand on y = 9 and reach up to y = -12.
constexpr int HersheyBaseline = 9;
constexpr int MaxSegments = 65535;

struct Point {
    int x, y;
};

struct Segment {
    int x1, y1, x2, y2;
};

struct Glyph {
    int advance = 0;
    std::vector<Segment> segments;
};

// Glyph numbers count from the font's first character, the space.
bool IsCapital(std::size_t glyph) {
    const std::size_t c = glyph - 1 + FirstGlyphChar;
    return c >= 'A' && c <= 'Z';
}

// A capital keeps to its cap box: Q's tail, the one stroke of the capitals that hangs below the
// baseline, is laid along it instead. Text is swept and centred by that box, so a part hanging
// below it would be missed by the title's sweep and stand out of its line.
int FootY(std::size_t glyph, int y) {
    return IsCapital(glyph) ? std::min(y, 0) : y;
}

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// Reads one .jhf file glyph by glyph. A glyph's vertex pairs may wrap onto further lines, so the
// reader counts pairs and steps over line breaks inside them.
class JhfReader {
  public:
    JhfReader(std::string text, std::string path)
        : text_(std::move(text)), path_(std::move(path)) {}

    std::vector<Glyph> ReadAll() {
        std::vector<Glyph> glyphs;
        SkipLineBreaks();
        while (pos_ < text_.size()) {
            glyphs.push_back(ReadGlyph(glyphs.size() + 1));
            SkipLineBreaks();
        }
        if (glyphs.size() != GlyphCount) {
            throw std::runtime_error(path_ + ": holds " + std::to_string(glyphs.size()) +
                                     " glyphs, not " + std::to_string(GlyphCount));
        }
        return glyphs;
    }

  private:
    [[noreturn]] void Fail(std::size_t glyph, const std::string& what) const {
        throw std::runtime_error(path_ + ": glyph " + std::to_string(glyph) + ": " + what);
    }

    void SkipLineBreaks() {
        while (pos_ < text_.size() && IsLineBreak(text_[pos_])) {
            ++pos_;
        }
    }

    // A right-aligned decimal field: leading spaces, then at least one digit.
    int ReadNumber(std::size_t glyph, std::size_t width, const char* name) {
        if (pos_ + width > text_.size()) {
            Fail(glyph, std::string("file ends inside the ") + name);
        }
        std::string field = text_.substr(pos_, width);
        pos_ += width;
        std::size_t digits = field.find_first_not_of(' ');
        if (digits == std::string::npos ||
            field.find_first_not_of("0123456789", digits) != std::string::npos) {
            Fail(glyph, std::string("bad ") + name + " \"" + field + "\"");
        }
        return std::stoi(field.substr(digits));
    }

    char ReadDataChar(std::size_t glyph) {
        SkipLineBreaks();
        if (pos_ >= text_.size()) {
            Fail(glyph, "file ends before the glyph's last vertex");
        }
        char c = text_[pos_++];
        if (c < ' ' || c > '~') {
            Fail(glyph, "character code " + std::to_string(static_cast<unsigned char>(c)) +
                            " in the vertex data");
        }
        return c;
    }

    Glyph ReadGlyph(std::size_t glyph) {
        ReadNumber(glyph, 5, "glyph number");
        int vertices = ReadNumber(glyph, 3, "vertex count");
        if (vertices < 1) {
            Fail(glyph, "no margin pair");
        }
        char leftCode = ReadDataChar(glyph);
        char rightCode = ReadDataChar(glyph);
        int left = leftCode - 'R';
        int right = rightCode - 'R';
        if (leftCode == ' ' || rightCode == ' ' || right < left) {
            Fail(glyph, "bad margins");
        }
        Glyph result;
        result.advance = right - left;
        std::vector<Point> stroke; // the pen's points since it last went down
        auto endStroke = [&] {
            for (std::size_t p = 1; p < stroke.size(); ++p) {
                result.segments.push_back(
                    {stroke[p - 1].x, stroke[p - 1].y, stroke[p].x, stroke[p].y});
            }
            if (stroke.size() == 1) {
                result.segments.push_back({stroke[0].x, stroke[0].y, stroke[0].x, stroke[0].y});
            }
            stroke.clear();
        };
        for (int i = 1; i < vertices; ++i) {
            char xCode = ReadDataChar(glyph);
            char yCode = ReadDataChar(glyph);
            if (xCode == ' ' && yCode == 'R') {
                endStroke();
            } else if (xCode == ' ') {
                Fail(glyph, "vertex " + std::to_string(i) + " is neither a point nor pen-up");
            } else {
                stroke.push_back({xCode - 'R' - left, FootY(glyph, yCode - 'R' - HersheyBaseline)});
            }
        }
        endStroke();
        if (pos_ < text_.size() && !IsLineBreak(text_[pos_])) {
            Fail(glyph, "the data runs on past its vertex count");
        }
        return result;
    }

    std::string text_;
    std::string path_;
    std::size_t pos_ = 0;
};

std::vector<Glyph> ReadFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return JhfReader(text.str(), path).ReadAll();
}

void WriteTable(std::ostream& out, const std::string& name, const std::vector<Glyph>& glyphs) {
    out << "\nconst FontSegment " << name << "Segments[] = {\n";
    std::size_t total = 0;
    for (const Glyph& glyph : glyphs) {
        for (const Segment& s : glyph.segments) {
            out << (total % 6 == 0 ? "    " : " ") << '{' << s.x1 << ", " << s.y1 << ", " << s.x2
                << ", " << s.y2 << "},";
            if (++total % 6 == 0) {
                out << '\n';
            }
        }
    }
    if (total > MaxSegments) {
        throw std::runtime_error(name + ": too many segments for the table");
    }
    out << (total % 6 == 0 ? "" : "\n") << "};\n\nconst FontGlyph " << name << "Glyphs[] = {\n";
    std::size_t first = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        out << "    {" << glyphs[i].advance << ", " << first << ", " << glyphs[i].segments.size()
            << "}, // " << FirstGlyphChar + i << '\n';
        first += glyphs[i].segments.size();
    }
    out << "};\n";
}

const char* const Header =
    "// Generated by tools/make_font from the Hershey Roman Triplex and Roman Simplex fonts.\n"
    "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the\n"
    "// U. S. National Bureau of Standards. The format of the font data they were converted\n"
    "// from was originally created by James Hurt, Cognition, Inc., 900 Technology Park Drive,\n"
    "// Billerica, MA 01821 (mit-eddie!ci-dandelion!hurt).\n"
    "#include \"platform/font_data.h\"\n"
    "\nnamespace {\n";

const char* const Footer = "\n} // namespace\n"
                           "\nconst StrokeFont TriplexStrokes = {TriplexGlyphs, TriplexSegments};\n"
                           "const StrokeFont SmallStrokes = {SmallGlyphs, SmallSegments};\n";

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_font ROWMANT.jhf ROWMANS.jhf OUT.cpp\n");
        return 2;
    }
    try {
        std::ostringstream source;
        source << Header;
        WriteTable(source, "Triplex", ReadFont(argv[1]));
        WriteTable(source, "Small", ReadFont(argv[2]));
        source << Footer;
        // The build names a file in a folder of its own that may not exist yet.
        std::filesystem::path outPath = argv[3];
        if (outPath.has_parent_path()) {
            std::filesystem::create_directories(outPath.parent_path());
        }
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        out << source.str();
        out.close();
        if (!out) {
            throw std::runtime_error(std::string(argv[3]) + ": cannot be written");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_font: %s\n", error.what());
        return 1;
    }
    return 0;
}
