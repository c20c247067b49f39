// A replay's run made a video as it plays: the pictures the frames keep, each shown until the
// next, sampled at the display's pace, and the speaker's wave, encoded with FFmpeg's libraries
// into a hidden file that takes its name only once it is whole.
#include "app/sim/sim_video.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/backend/sim/sim_wav.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/graphics.h"
#include "platform/replay.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FormatFree {
    void operator()(AVFormatContext* format) const { avformat_free_context(format); }
};
struct IoFree {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using Option = std::pair<const char*, const char*>;

// The encoders of a container, set to keep well ahead of the game's pace on two cores: the
// picture stands still for most frames, which cost next to nothing, and a change is mostly a few
// cells of flat colour.
struct Container {
    const char* format; // libavformat's name of it
    const char* videoEncoder;
    std::vector<Option> videoOptions;
    const char* audioEncoder;
    std::int64_t audioBitRate;
};

const Container WebM = {"webm",
                        "libvpx-vp9",
                        {{"deadline", "realtime"},
                         {"cpu-used", "8"},
                         {"row-mt", "1"},
                         {"lag-in-frames", "0"},
                         {"tune-content", "screen"},
                         {"crf", "24"},
                         {"b", "0"}},
                        "libopus",
                        64000};
const Container Mp4 = {"mp4", "libx264", {{"preset", "ultrafast"}, {"crf", "20"}}, "aac", 96000};

const Container& ContainerOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && strcasecmp(path.c_str() + dot, ".mp4") == 0 ? Mp4 : WebM;
}

std::string AvText(int result) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    return text;
}

const AVCodec* FindEncoder(const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (codec == nullptr) {
        throw VideoError(std::string("this machine's libavcodec has no ") + name + " encoder");
    }
    return codec;
}

// The sound in floats, which both sound encoders take, mono, so that planar or not is the same.
AVSampleFormat FloatFormatOf(const AVCodec* codec) {
    for (const AVSampleFormat* format = codec->sample_fmts; format && *format != AV_SAMPLE_FMT_NONE;
         ++format) {
        if (*format == AV_SAMPLE_FMT_FLT || *format == AV_SAMPLE_FMT_FLTP) {
            return *format;
        }
    }
    throw VideoError(std::string(codec->name) + " takes no sound in floats");
}

// The simulator's own rate where the encoder takes it, so the wave is its WAV's sample for sample;
// otherwise the rate every sound encoder takes.
int SampleRateOf(const AVCodec* codec) {
    for (const int* rate = codec->supported_samplerates; rate && *rate != 0; ++rate) {
        if (*rate == static_cast<int>(WavRate)) {
            return *rate;
        }
    }
    return 48000;
}

// A context that failed to open has forgotten its encoder.
void OpenEncoder(AVCodecContext* context, const AVCodec* codec,
                 const std::vector<Option>& options) {
    AVDictionary* settings = nullptr;
    for (const auto& [name, value] : options) {
        av_dict_set(&settings, name, value, 0);
    }
    const int opened = avcodec_open2(context, codec, &settings);
    av_dict_free(&settings);
    if (opened < 0) {
        throw VideoError(std::string(codec->name) + " does not start (" + AvText(opened) + ")");
    }
}

struct Stream {
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    AVStream* stream = nullptr;
};

} // namespace

struct SimVideo::Encoding {
    Encoding(const std::string& target, int scale, std::uint64_t length, bool progressShown);
    ~Encoding();
    void Start(const Container& container, int scale);
    Stream AddStream(const AVCodec* codec, const std::function<void(AVCodecContext*)>& set,
                     const std::vector<Option>& options);
    [[noreturn]] void Fail(int result) const;
    void Check(int result) const {
        if (result < 0) {
            Fail(result);
        }
    }
    static int WriteIntoFile(void* opaque, std::uint8_t* bytes, int size);
    static std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence);
    void Send(Stream& to, AVFrame* frame);
    void TakePicture();
    void SendFrames(std::int64_t frames);
    void SoundUntil(std::uint64_t ms, bool last);
    void Picture(std::uint64_t atMs);
    void Finish(std::uint64_t endMs);
    void Progress(std::uint64_t ms);
    void EraseProgress();

    std::string path;
    std::uint64_t lengthMs;
    bool progress;
    WholeFileWriter file;
    int writeErrno = 0; // of the last write into the file that failed
    std::unique_ptr<AVIOContext, IoFree> io;
    std::unique_ptr<AVFormatContext, FormatFree> format;
    Stream video;
    Stream audio;
    std::unique_ptr<AVFrame, FrameFree> picture{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFree> sound{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScalerFree> scaler;
    SpeakerWave wave{WavRate};
    std::int64_t framesSent = 0;
    std::uint64_t samplesSent = 0;
    std::optional<RunTimeError> failure;
    std::uint64_t shownSecond = 0;
    bool progressShown = false;
};

int SimVideo::Encoding::WriteIntoFile(void* opaque, std::uint8_t* bytes, int size) {
    auto* encoding = static_cast<Encoding*>(opaque);
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(size), encoding->file.File()) !=
        static_cast<std::size_t>(size)) {
        encoding->writeErrno = errno;
        return AVERROR(errno);
    }
    return size;
}

// The containers go back to their start for what they learn at the end: the lengths, an index.
std::int64_t SimVideo::Encoding::SeekInFile(void* opaque, std::int64_t offset, int whence) {
    std::FILE* file = static_cast<Encoding*>(opaque)->file.File();
    struct stat info {};
    if (whence & AVSEEK_SIZE) {
        return std::fflush(file) == 0 && fstat(fileno(file), &info) == 0 ? info.st_size
                                                                         : AVERROR(errno);
    }
    if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0) {
        return AVERROR(errno);
    }
    return ftello(file);
}

// Back to the start of the line, and the line cleared.
constexpr char EraseLine[] = "\r\033[K";

// Ended by a signal part-way, as by Ctrl+C at the terminal, the video leaves nothing either: the
// handler has only the calls a signal allows, on the name kept for it.
static char HiddenName[4096];
static bool ErasesLine = false;
constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};
static struct sigaction Before[std::size(EndSignals)];

static void RemoveAndEnd(int signal) {
    unlink(HiddenName);
    if (ErasesLine) {
        (void)!write(STDERR_FILENO, EraseLine, sizeof EraseLine - 1);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

static void RemoveWhenEnded(const std::string& hidden, bool erasesLine) {
    std::snprintf(HiddenName, sizeof HiddenName, "%s", hidden.c_str());
    ErasesLine = erasesLine;
    struct sigaction removing {};
    removing.sa_handler = RemoveAndEnd;
    sigemptyset(&removing.sa_mask);
    for (std::size_t i = 0; i < std::size(EndSignals); ++i) {
        sigaction(EndSignals[i], &removing, &Before[i]);
    }
}

static void EndAsBefore() {
    for (std::size_t i = 0; i < std::size(EndSignals); ++i) {
        sigaction(EndSignals[i], &Before[i], nullptr);
    }
}

SimVideo::Encoding::Encoding(const std::string& target, int scale, std::uint64_t length,
                             bool progressShown_)
    : path(target), lengthMs(length), progress(progressShown_), file(target) {
    if (file.File() == nullptr) {
        throw RunTimeError(RunTimeCodeOf(errno, WriteError), "write the video", path, errno);
    }
    RemoveWhenEnded(file.HiddenPath(), progress);
    try {
        if (!picture || !sound || !packet) {
            throw RunTimeError(OutOfMemory, "make the video", path);
        }
        Start(ContainerOf(path), scale);
    } catch (...) {
        EndAsBefore();
        throw;
    }
}

void SimVideo::Encoding::Fail(int result) const {
    const int cause = writeErrno != 0 ? writeErrno : AVUNERROR(result);
    throw RunTimeError(RunTimeCodeOf(cause, WriteError), "write the video", path, cause);
}

Stream SimVideo::Encoding::AddStream(const AVCodec* codec,
                                     const std::function<void(AVCodecContext*)>& set,
                                     const std::vector<Option>& options) {
    Stream made{std::unique_ptr<AVCodecContext, CodecFree>(avcodec_alloc_context3(codec))};
    if (!made.codec) {
        throw RunTimeError(OutOfMemory, "make the video", path);
    }
    set(made.codec.get());
    if (format->oformat->flags & AVFMT_GLOBALHEADER) {
        made.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    OpenEncoder(made.codec.get(), codec, options);
    made.stream = avformat_new_stream(format.get(), nullptr);
    if (made.stream == nullptr) {
        throw RunTimeError(OutOfMemory, "make the video", path);
    }
    made.stream->time_base = made.codec->time_base;
    Check(avcodec_parameters_from_context(made.stream->codecpar, made.codec.get()));
    return made;
}

void SimVideo::Encoding::Start(const Container& container, int scale) {
    const AVCodec* videoEncoder = FindEncoder(container.videoEncoder);
    const AVCodec* audioEncoder = FindEncoder(container.audioEncoder);
    constexpr int BufferBytes = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
    io.reset(buffer ? avio_alloc_context(buffer, BufferBytes, 1, this, nullptr, WriteIntoFile,
                                         SeekInFile)
                    : nullptr);
    AVFormatContext* made = nullptr;
    if (!io) {
        av_free(buffer);
    } else {
        avformat_alloc_output_context2(&made, nullptr, container.format, nullptr);
    }
    format.reset(made);
    if (!format) {
        throw RunTimeError(OutOfMemory, "make the video", path);
    }
    format->pb = io.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int width = ScreenWidth * scale, height = ScreenHeight * scale;
    video = AddStream(
        videoEncoder,
        [&](AVCodecContext* codec) {
            codec->width = width;
            codec->height = height;
            codec->pix_fmt = AV_PIX_FMT_YUV420P;
            codec->time_base = {1, VideoFramesPerSecond};
            codec->framerate = {VideoFramesPerSecond, 1};
            codec->gop_size = 10 * VideoFramesPerSecond;
            // as many threads as the cores this process may use
            codec->thread_count = 0;
            codec->color_range = AVCOL_RANGE_MPEG;
            codec->colorspace = AVCOL_SPC_SMPTE170M;
            codec->color_primaries = AVCOL_PRI_SMPTE170M;
            codec->color_trc = AVCOL_TRC_SMPTE170M;
        },
        container.videoOptions);
    audio = AddStream(audioEncoder,
                      [&](AVCodecContext* codec) {
                          codec->sample_fmt = FloatFormatOf(audioEncoder);
                          codec->sample_rate = SampleRateOf(audioEncoder);
                          codec->time_base = {1, codec->sample_rate};
                          codec->bit_rate = container.audioBitRate;
                          av_channel_layout_default(&codec->ch_layout, 1);
                      },
                      {});
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    Check(av_frame_get_buffer(picture.get(), 0));
    sound->format = audio.codec->sample_fmt;
    sound->sample_rate = audio.codec->sample_rate;
    sound->nb_samples = audio.codec->frame_size;
    Check(av_channel_layout_copy(&sound->ch_layout, &audio.codec->ch_layout));
    Check(av_frame_get_buffer(sound.get(), 0));
    wave = SpeakerWave(static_cast<unsigned>(audio.codec->sample_rate));
    // Whole pixels: each of the game's is a square of the video's, its colour unmixed.
    scaler.reset(sws_getContext(ScreenWidth, ScreenHeight, AV_PIX_FMT_PAL8, width, height,
                                AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) {
        throw VideoError("swscale cannot turn the screen into the video's pictures");
    }
    Check(avformat_write_header(format.get(), nullptr));
    TakePicture();
}

void SimVideo::Encoding::Send(Stream& to, AVFrame* frame) {
    Check(avcodec_send_frame(to.codec.get(), frame));
    for (;;) {
        const int received = avcodec_receive_packet(to.codec.get(), packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        Check(received);
        if (&to == &video) {
            // a frame shows for one sixtieth: MP4 keeps a last frame of no length as none
            packet->duration = 1;
        }
        av_packet_rescale_ts(packet.get(), to.codec->time_base, to.stream->time_base);
        packet->stream_index = to.stream->index;
        Check(av_interleaved_write_frame(format.get(), packet.get()));
        Check(io->error);
    }
}

// The screen as it stands, through its palette, into the picture the next frames show.
void SimVideo::Encoding::TakePicture() {
    Check(av_frame_make_writable(picture.get()));
    std::uint32_t palette[256] = {};
    for (int colour = 0; colour < 16; ++colour) {
        const RGB6& c = Palette[colour];
        palette[colour] = 0xFF000000u | std::uint32_t{WidenSixBits(c.r)} << 16 |
                          std::uint32_t{WidenSixBits(c.g)} << 8 | WidenSixBits(c.b);
    }
    const std::uint8_t* const planes[4] = {&Screen[0][0],
                                           reinterpret_cast<const std::uint8_t*>(palette)};
    const int strides[4] = {ScreenWidth, 0, 0, 0};
    sws_scale(scaler.get(), planes, strides, 0, ScreenHeight, picture->data, picture->linesize);
}

// The picture as the next frames, up to the count of frames from the start.
void SimVideo::Encoding::SendFrames(std::int64_t frames) {
    while (framesSent < frames) {
        picture->pts = framesSent++;
        Send(video, picture.get());
        Progress(static_cast<std::uint64_t>(framesSent) * 1000 / VideoFramesPerSecond);
    }
}

// How many frames of the video end by the moment ms.
static std::int64_t FramesEndingBy(std::uint64_t ms) {
    return static_cast<std::int64_t>(ms * VideoFramesPerSecond / 1000);
}

// The wave before the moment ms, in the encoder's frames; the last may be shorter.
void SimVideo::Encoding::SoundUntil(std::uint64_t ms, bool last) {
    const std::uint64_t end = wave.SamplesBefore(ms);
    const auto size = static_cast<std::uint64_t>(audio.codec->frame_size);
    while (samplesSent + size <= end || (last && samplesSent < end)) {
        const int count = static_cast<int>(std::min(size, end - samplesSent));
        Check(av_frame_make_writable(sound.get()));
        sound->nb_samples = count;
        auto* samples = reinterpret_cast<float*>(sound->data[0]);
        for (int i = 0; i < count; ++i) {
            samples[i] = static_cast<float>(wave.Next(SimToneLog())) / 32768.0f;
        }
        sound->pts = static_cast<std::int64_t>(samplesSent);
        samplesSent += static_cast<std::uint64_t>(count);
        Send(audio, sound.get());
    }
}

// A new picture at atMs. A frame shows the picture that stands at its end, as a display shows
// what was drawn before its refresh: the frames that end by then show the one before, and the
// sound goes with them. The run goes to its end whatever befalls the video, as its other outputs
// are still due.
void SimVideo::Encoding::Picture(std::uint64_t atMs) {
    if (failure) {
        return;
    }
    try {
        SendFrames(FramesEndingBy(atMs));
        SoundUntil(atMs, false);
        TakePicture();
    } catch (const RunTimeError& error) {
        failure = error;
    }
}

// The frame under way at the end shows the picture the run ended with, the last frame of all.
void SimVideo::Encoding::Finish(std::uint64_t endMs) {
    if (failure) {
        throw *failure;
    }
    SendFrames(FramesEndingBy(endMs) + 1);
    SoundUntil(endMs, true);
    Send(video, nullptr);
    Send(audio, nullptr);
    Check(av_write_trailer(format.get()));
    avio_flush(io.get());
    Check(io->error);
    if (!file.Finish()) {
        throw RunTimeError(RunTimeCodeOf(errno, WriteError), "write the video", path, errno);
    }
    EraseProgress();
}

// One line on the terminal, written over at each second of the video, the cursor left at its
// start: a line said meanwhile (the replay ends early, the game fails) is longer, and so covers it
// whole.
void SimVideo::Encoding::Progress(std::uint64_t ms) {
    if (!progress || (progressShown && ms / 1000 == shownSecond)) {
        return;
    }
    shownSecond = ms / 1000;
    progressShown = true;
    std::fprintf(stderr, "\rvideo: %s of %s\r", MomentText(ms).c_str(),
                 MomentText(lengthMs).c_str());
    std::fflush(stderr);
}

void SimVideo::Encoding::EraseProgress() {
    if (progressShown) {
        std::fputs(EraseLine, stderr);
        std::fflush(stderr);
        progressShown = false;
    }
}

// A line said since covers the progress and ends, so this erases an empty line then.
SimVideo::Encoding::~Encoding() {
    EraseProgress();
}

SimVideo::SimVideo(const std::string& path, int scale, std::uint64_t lengthMs, bool progress) {
    // The libraries' own lines would be a second one beside the program's.
    av_log_set_level(AV_LOG_QUIET);
    encoding_ = std::make_unique<Encoding>(path, scale, lengthMs, progress);
    SimWatchFrames([encoding = encoding_.get()](std::uint64_t atMs) { encoding->Picture(atMs); });
}

SimVideo::~SimVideo() {
    SimWatchFrames({});
    EndAsBefore();
}

void SimVideo::Finish(std::uint64_t endMs) {
    SimTakeFrame();
    SimWatchFrames({});
    encoding_->Finish(endMs);
}
