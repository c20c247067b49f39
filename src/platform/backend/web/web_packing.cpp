// The inputs of a .qrp file packed into a zlib stream by the browser, whose compression streams
// of the 'deflate' format are zlib's (page.js: passThrough).
#include "platform/replay_packing.h"
#include "platform/replay_records.h"
#include <cmath>
#include <emscripten.h>
#include <new>

namespace {

// Runs the bytes through the browser's stream, packing or unpacking, and keeps what comes out
// for TakePassed, stopping once more than `most` bytes came: the count that came, or -1 where
// the stream failed.
EM_ASYNC_JS(double, PassThroughStream, (int unpack, const char* bytes, double size, double most), {
    return await Module.quarriPage.passThrough(!!unpack, HEAPU8.slice(bytes, bytes + size), most);
});

EM_JS(void, TakePassed, (char* out), { Module.quarriPage.takePassed(HEAPU8, out); });

std::string Passed(double count) {
    std::string out(static_cast<std::size_t>(count), '\0');
    TakePassed(out.data());
    return out;
}

} // namespace

// The page runs only where the browser has the streams (page.js: missing), so a pack fails only
// where memory does.
std::string PackInputs(const std::string& inputs) {
    const double count =
        PassThroughStream(0, inputs.data(), static_cast<double>(inputs.size()), INFINITY);
    if (count < 0) {
        throw std::bad_alloc();
    }
    return Passed(count);
}

std::string UnpackInputs(std::string_view packed, std::uint32_t length) {
    const double count = PassThroughStream(1, packed.data(), static_cast<double>(packed.size()),
                                           static_cast<double>(length) + 1);
    if (count != length) {
        Damaged("its inputs do not unpack");
    }
    return Passed(count);
}
