// The simulated speaker written as a WAV file: mono, 16-bit, 44.1 kHz square wave.
#include "platform/backend/sim/sim_wav.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/speaker.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>

static void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

static std::vector<std::uint8_t> WavHeader(std::uint32_t samples) {
    std::vector<std::uint8_t> h;
    auto tag = [&h](const char* t) {
        for (int i = 0; i < 4; ++i) {
            h.push_back(static_cast<std::uint8_t>(t[i]));
        }
    };
    tag("RIFF");
    PutLittleEndian(h, 36 + samples * 2, 4);
    tag("WAVE");
    tag("fmt ");
    PutLittleEndian(h, 16, 4);
    PutLittleEndian(h, 1, 2); // PCM
    PutLittleEndian(h, 1, 2); // mono
    PutLittleEndian(h, WavRate, 4);
    PutLittleEndian(h, WavRate * 2, 4);
    PutLittleEndian(h, 2, 2);
    PutLittleEndian(h, 16, 2);
    tag("data");
    PutLittleEndian(h, samples * 2, 4);
    return h;
}

void WriteSpeakerWav(const std::string& path, const std::vector<ToneEvent>& tones,
                     std::uint64_t endMs) {
    WholeFileWriter file(path);
    if (file.File() == nullptr) {
        throw RunTimeError(WriteError, "write the sound", path, errno);
    }
    // A WAV file counts its bytes in 32 bits; a longer run keeps its first four gigabytes.
    std::uint64_t samples = std::min<std::uint64_t>(endMs * WavRate / 1000, (0xFFFFFFFFu - 36) / 2);
    std::vector<std::uint8_t> out = WavHeader(static_cast<std::uint32_t>(samples));
    // The phase counts in 1/WavRate of a cycle, so the wave is exact integer arithmetic and
    // stays continuous where the pitch changes.
    std::uint64_t phase = 0;
    unsigned hz = 0;
    std::size_t next = 0;
    for (std::uint64_t n = 0; n < samples; ++n) {
        while (next < tones.size() && tones[next].atMs * WavRate <= n * 1000) {
            hz = tones[next++].hz;
            if (hz == 0) {
                phase = 0;
            }
        }
        std::int16_t value = 0;
        if (hz != 0) {
            value =
                phase < WavRate / 2 ? SpeakerLoudness : static_cast<std::int16_t>(-SpeakerLoudness);
            phase = (phase + hz) % WavRate;
        }
        PutLittleEndian(out, static_cast<std::uint16_t>(value), 2);
        if (out.size() >= (1u << 16)) {
            if (std::fwrite(out.data(), 1, out.size(), file.File()) != out.size()) {
                throw RunTimeError(WriteError, "write the sound", path, errno);
            }
            out.clear();
        }
    }
    if (std::fwrite(out.data(), 1, out.size(), file.File()) != out.size() || !file.Finish()) {
        throw RunTimeError(WriteError, "write the sound", path, errno);
    }
}
