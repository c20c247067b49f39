// Writes the screen, or a part of it, as it looks through the palette to a PNG file.
#include "platform/screenshot.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/graphics.h"
#include <cerrno>
#include <cstdio>
#include <png.h>
#include <vector>

// The caller says what failed, in the program's own words: libpng's line would be a second one.
[[noreturn]] static void QuietPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

static void QuietPngWarning(png_structp, png_const_charp) {}

// libpng reports failure by a long jump back here, so nothing in this frame needs destroying.
static bool EncodeRgbRows(png_structp png, png_infop info, std::FILE* file, int width, int height,
                          const std::vector<png_byte>& rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, &rows[static_cast<std::size_t>(y) * width * 3]);
    }
    png_write_end(png, nullptr);
    return true;
}

void WritePicturePng(const std::string& path, int left, int top, int width, int height, int scale) {
    WholeFileWriter file(path);
    if (file.File() == nullptr) {
        throw RunTimeError(file.MakingFailure(), "write the picture", path, errno);
    }
    const int outWidth = width * scale, outHeight = height * scale;
    std::vector<png_byte> rows(static_cast<std::size_t>(outWidth) * outHeight * 3);
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            const RGB6& c = Palette[GetPixel(left + x / scale, top + y / scale)];
            png_byte* p = &rows[(static_cast<std::size_t>(y) * outWidth + x) * 3];
            p[0] = WidenSixBits(c.r);
            p[1] = WidenSixBits(c.g);
            p[2] = WidenSixBits(c.b);
        }
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded =
        info != nullptr && EncodeRgbRows(png, info, file.File(), outWidth, outHeight, rows);
    png_destroy_write_struct(&png, &info);
    if (!encoded || !file.Finish()) {
        throw RunTimeError(WriteError, "write the picture", path, errno);
    }
}

void WriteScreenPng(const std::string& path) {
    WritePicturePng(path, 0, 0, ScreenWidth, ScreenHeight, 1);
}
