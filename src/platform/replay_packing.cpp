// The inputs of a .qrp file packed with zlib.
#include "platform/replay_packing.h"
#include "platform/replay_records.h"
#include <algorithm>
#include <new>
#include <zlib.h>

std::string PackInputs(const std::string& inputs) {
    uLongf size = compressBound(static_cast<uLong>(inputs.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(inputs.data()), static_cast<uLong>(inputs.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(size);
    return packed;
}

// The buffer grows only as bytes come, so a short file that claims a huge length takes no more
// memory than it really unpacks to.
std::string UnpackInputs(std::string_view packed, std::uint32_t length) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw std::bad_alloc();
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    int result = Z_OK;
    while (out.size() <= length) {
        const std::size_t done = out.size();
        out.resize(std::min<std::size_t>(done + (256u << 10), std::size_t{length} + 1));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = static_cast<uInt>(out.size() - done);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
        // An error, the end, or packed bytes that ran out before it.
        if (result != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0)) {
            break;
        }
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && out.size() == length;
    inflateEnd(&stream);
    if (!whole) {
        Damaged("its inputs do not unpack");
    }
    return out;
}
