// The simulated speaker as a sound: its square wave, and written as a WAV file.
#include "platform/backend/sim/sim_wav.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/speaker.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>

// Appends the low byte first and drops what lies above `bytes`: 0x1234 in 2 bytes goes out as 34,
// then 12.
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
    // The size counts what follows this field: the other 36 bytes of the 44-byte header, then two
    // bytes a sample.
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

std::int16_t SpeakerWave::Next(const std::vector<ToneEvent>& tones) {
    // Both sides are scaled to avoid a division: at 44100 a tone at 10 ms starts with sample 441,
    // as 10 * 44100 = 441 * 1000. Of several changes due by one sample the last wins. nextTone_ is
    // kept between calls, so each call needs the same log, in time order.
    while (nextTone_ < tones.size() && tones[nextTone_].atMs * rate_ <= sample_ * 1000) {
        hz_ = tones[nextTone_++].hz;
        if (hz_ == 0) {
            // After silence a tone starts at the top of its cycle; a change from pitch to pitch
            // keeps the phase.
            phase_ = 0;
        }
    }
    ++sample_;
    if (hz_ == 0) {
        return 0;
    }
    const std::int16_t value =
        phase_ < rate_ / 2 ? SpeakerLoudness : static_cast<std::int16_t>(-SpeakerLoudness);
    // At 441 Hz and 44100 samples a second the phase returns to 0 after 100 samples, 50 high and
    // 50 low.
    phase_ = (phase_ + hz_) % rate_;
    return value;
}

void WriteSpeakerWav(const std::string& path, const std::vector<ToneEvent>& tones,
                     std::uint64_t endMs) {
    WholeFileWriter file(path);
    if (file.File() == nullptr) {
        throw RunTimeError(file.MakingFailure(), "write the sound", path, errno);
    }
    SpeakerWave wave(WavRate);
    // A WAV file counts its bytes in 32 bits; a longer run keeps its first four gigabytes.
    std::uint64_t samples =
        std::min<std::uint64_t>(wave.SamplesBefore(endMs), (0xFFFFFFFFu - 36) / 2);
    std::vector<std::uint8_t> out = WavHeader(static_cast<std::uint32_t>(samples));
    for (std::uint64_t n = 0; n < samples; ++n) {
        PutLittleEndian(out, static_cast<std::uint16_t>(wave.Next(tones)), 2);
        // Written out in pieces of about 64 KB, so a long run is never held whole in memory; the
        // header leaves with the first piece.
        if (out.size() >= (1u << 16)) {
            if (std::fwrite(out.data(), 1, out.size(), file.File()) != out.size()) {
                throw RunTimeError(WriteError, "write the sound", path, errno);
            }
            out.clear();
        }
    }
    // The remainder, which for a run of no samples is the header alone. Finish is called only once
    // this last write has succeeded.
    if (std::fwrite(out.data(), 1, out.size(), file.File()) != out.size() || !file.Finish()) {
        throw RunTimeError(WriteError, "write the sound", path, errno);
    }
}
