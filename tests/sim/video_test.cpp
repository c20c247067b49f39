// quarri-sim --play --video: the video of a replay, decoded back, has the streams it should, the
// replay's length, the run's last picture and the simulator's tones; a video that cannot be made
// is said in one line and leaves nothing.
#include "platform/replay.h"
#include "platform/speaker.h"
#include "screen_pictures.h"
#include "test_support.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

namespace fs = std::filesystem;

struct FormatClose {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// What a video file holds, as a player decodes it.
struct DecodedVideo {
    std::string videoCodec;
    std::string audioCodec;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    int sampleRate = 0;
    double durationMs = 0; // of the container
    int frames = 0;
    std::vector<std::uint8_t> lastRgb; // the last frame, RGB row by row
    std::vector<float> sound;          // mono
};

using Decoder = std::unique_ptr<AVCodecContext, CodecFree>;

Decoder OpenDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    Decoder decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return decoder;
}

std::vector<std::uint8_t> RgbOf(const AVFrame* frame) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame->width) * frame->height * 3);
    SwsContext* scaler = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    std::uint8_t* planes[4] = {rgb.data()};
    const int strides[4] = {frame->width * 3};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(scaler);
    return rgb;
}

void Take(const AVFrame* frame, bool isVideo, DecodedVideo& video) {
    if (isVideo) {
        ++video.frames;
        video.lastRgb = RgbOf(frame);
        return;
    }
    for (int i = 0; i < frame->nb_samples; ++i) {
        video.sound.push_back(frame->format == AV_SAMPLE_FMT_S16
                                  ? reinterpret_cast<const std::int16_t*>(frame->data[0])[i] /
                                        32768.0f
                                  : reinterpret_cast<const float*>(frame->data[0])[i]);
    }
}

void Drain(AVCodecContext* decoder, AVFrame* frame, bool isVideo, DecodedVideo& video) {
    while (avcodec_receive_frame(decoder, frame) == 0) {
        Take(frame, isVideo, video);
    }
}

// Every frame and sample of the file; a failure when it does not hold a picture and a sound.
DecodedVideo Decode(const fs::path& file) {
    DecodedVideo video;
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << file;
        return video;
    }
    std::unique_ptr<AVFormatContext, FormatClose> format(opened);
    avformat_find_stream_info(format.get(), nullptr);
    const int v = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (v < 0 || a < 0 || format->nb_streams != 2) {
        ADD_FAILURE() << file << " does not hold one picture and one sound";
        return video;
    }
    const AVStream* pictures = format->streams[v];
    const AVStream* sound = format->streams[a];
    video.videoCodec = avcodec_get_name(pictures->codecpar->codec_id);
    video.audioCodec = avcodec_get_name(sound->codecpar->codec_id);
    video.width = pictures->codecpar->width;
    video.height = pictures->codecpar->height;
    video.frameRate = pictures->avg_frame_rate;
    video.sampleRate = sound->codecpar->sample_rate;
    video.durationMs = static_cast<double>(format->duration) * 1000 / AV_TIME_BASE;
    Decoder decoders[2] = {OpenDecoder(pictures), OpenDecoder(sound)};
    if (!decoders[0] || !decoders[1]) {
        ADD_FAILURE() << "no decoder for " << file;
        return video;
    }
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const bool isVideo = packet->stream_index == v;
        AVCodecContext* decoder = decoders[isVideo ? 0 : 1].get();
        avcodec_send_packet(decoder, packet.get());
        av_packet_unref(packet.get());
        Drain(decoder, frame.get(), isVideo, video);
    }
    for (int i = 0; i < 2; ++i) {
        avcodec_send_packet(decoders[i].get(), nullptr);
        Drain(decoders[i].get(), frame.get(), i == 0, video);
    }
    return video;
}

// The sound of a WAV file of quarri-sim: mono, 16-bit, after its 44-byte header.
std::vector<float> WavSamples(const fs::path& file) {
    const std::string bytes = ReadBytes(file);
    std::vector<float> samples;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        const auto low = static_cast<std::uint8_t>(bytes[at]);
        const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
        samples.push_back(static_cast<std::int16_t>(low | high << 8) / 32768.0f);
    }
    return samples;
}

struct Tone {
    double startMs;
    double endMs;
};

// Where the speaker sounds: each stretch in which no millisecond is quiet. A square wave stays at
// its height between its edges, which a lossy coding rounds and rings around, so a moment sounds
// where anything within half a millisecond reaches half the speaker's height.
std::vector<Tone> TonesOf(const std::vector<float>& samples, int rate) {
    const float half = static_cast<float>(SpeakerLoudness) / 32768 / 2;
    const int reach = rate / 2000;
    std::vector<Tone> tones;
    int lastLoud = -2 * reach - 1;
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
        if (std::fabs(samples[static_cast<std::size_t>(i)]) < half) {
            continue;
        }
        const double ms = 1000.0 * i / rate;
        if (i - lastLoud > 2 * reach) {
            tones.push_back({ms, ms});
        }
        tones.back().endMs = 1000.0 * (i + 1) / rate;
        lastLoud = i;
    }
    return tones;
}

// How far a video's frame is from the screenshot each of whose pixels it shows `scale` x `scale`:
// the mean difference of the channels, and the share of the pixels inside areas of one colour
// that are far off. Colours meet at the edges of the game's thin lines and letters, where the
// video's colour is shared by four pixels at scale 1; inside an area nothing is shared.
struct PictureDifference {
    double mean = 0;
    double farOffInAreas = 0;
};

PictureDifference DifferenceFrom(const std::vector<std::uint8_t>& frame, int scale,
                                 const std::vector<std::uint8_t>& shot) {
    const auto shotPixel = [&shot](int x, int y) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{shot[at], shot[at + 1], shot[at + 2]};
    };
    const auto inArea = [&shotPixel](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (shotPixel(std::clamp(x + dx, 0, 639), std::clamp(y + dy, 0, 479)) !=
                    shotPixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    double sum = 0;
    std::size_t areaPixels = 0, farOff = 0;
    for (int y = 0; y < 480 * scale; ++y) {
        for (int x = 0; x < 640 * scale; ++x) {
            const std::array<int, 3> expected = shotPixel(x / scale, y / scale);
            const std::size_t at =
                (static_cast<std::size_t>(y) * 640 * static_cast<std::size_t>(scale) +
                 static_cast<std::size_t>(x)) *
                3;
            int worst = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const int d = std::abs(frame[at + c] - expected[c]);
                sum += d;
                worst = std::max(worst, d);
            }
            if (inArea(x / scale, y / scale)) {
                ++areaPixels;
                farOff += worst > 24 ? 1 : 0;
            }
        }
    }
    return {sum / (static_cast<double>(frame.size())),
            static_cast<double>(farOff) /
                static_cast<double>(std::max<std::size_t>(areaPixels, 1))};
}

// A replay with a few tones and pictures: the menus answered, a piece moved and dropped onto the
// floor, the round given up, and its lose banner.
class VideoOfAReplay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new TempDir;
        const SimRun recorded =
            RunSim(folder->path(), "+150 Down Enter Enter +200 Left +50 PgDn +100 q", {"/nointro"},
                   {"--record", "run.qrp"});
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        lengthMs = recorded.dump["elapsed_ms"].get<std::uint64_t>();
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static fs::path Replay() { return folder->path() / "run.qrp"; }
    SimRun Play(std::vector<std::string> options, const FileSizeLimit& limit = {}) {
        std::vector<std::string> argv = {QUARRI_SIM_PATH, "--play", Replay().string(), "--dump",
                                         "dump.json"};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunCommand(dir.path(), argv, limit);
    }

    static TempDir* folder;
    static std::uint64_t lengthMs;
    TempDir dir;
};

TempDir* VideoOfAReplay::folder = nullptr;
std::uint64_t VideoOfAReplay::lengthMs = 0;

struct VideoCase {
    const char* name;
    int scale;
    const char* videoCodec;
    const char* audioCodec;
    int sampleRate;
};

class EachContainer : public VideoOfAReplay, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(EachContainer, HoldsTheRunsPicturesAtTheDisplaysPaceAndItsTones) {
    const VideoCase& c = GetParam();
    const std::string name = std::string("run.") + c.name;
    const SimRun played = Play({"--video", name, "--video-scale", std::to_string(c.scale),
                                "--screenshot", "end.png", "--wav", "end.wav"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(FilesIn(dir.path()),
              (std::vector<std::string>{"dump.json", "end.png", "end.wav", name}));
    const DecodedVideo video = Decode(dir / name);
    EXPECT_EQ(video.videoCodec, c.videoCodec);
    EXPECT_EQ(video.audioCodec, c.audioCodec);
    EXPECT_EQ(video.width, 640 * c.scale);
    EXPECT_EQ(video.height, 480 * c.scale);
    EXPECT_EQ(av_cmp_q(video.frameRate, AVRational{60, 1}), 0)
        << video.frameRate.num << "/" << video.frameRate.den;
    EXPECT_EQ(video.sampleRate, c.sampleRate);

    const double runMs = played.dump["elapsed_ms"].get<double>();
    EXPECT_EQ(video.frames, static_cast<int>(runMs * 60 / 1000) + 1)
        << "a frame for each sixtieth of a second the run went on";
    EXPECT_NEAR(video.durationMs, runMs, 1000.0 / 60);
    EXPECT_NEAR(1000.0 * static_cast<double>(video.sound.size()) / c.sampleRate, runMs, 25);

    const std::vector<std::uint8_t> shot = ReadShotRgb(dir / "end.png");
    ASSERT_EQ(video.lastRgb.size(), shot.size() * static_cast<std::size_t>(c.scale * c.scale));
    const PictureDifference off = DifferenceFrom(video.lastRgb, c.scale, shot);
    EXPECT_LT(off.mean, 4.0) << "the last frame is the picture the run ended with";
    EXPECT_LT(off.farOffInAreas, 0.001);

    const std::vector<Tone> expected = TonesOf(WavSamples(dir / "end.wav"), 44100);
    const std::vector<Tone> heard = TonesOf(video.sound, video.sampleRate);
    ASSERT_GE(expected.size(), 3u);
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i].endMs - heard[i].startMs, expected[i].endMs - expected[i].startMs, 3)
            << "tone " << i;
        EXPECT_NEAR(heard[i].startMs, expected[i].startMs, 3) << "tone " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, EachContainer,
                         ::testing::Values(VideoCase{"webm", 1, "vp9", "opus", 48000},
                                           VideoCase{"mp4", 1, "h264", "aac", 44100},
                                           VideoCase{"mp4", 2, "h264", "aac", 44100}),
                         [](const auto& tested) {
                             return std::string(tested.param.name) + "AtScale" +
                                    std::to_string(tested.param.scale);
                         });

// A target that cannot be written, each made in the folder of the run: the target's name, the
// status and the start of the one line said, and what is left in the folder.
struct TargetCase {
    const char* what;
    void (*make)(const fs::path& dir);
    const char* target;
    FileSizeLimit limit;
    int status;
    const char* says;
    std::vector<std::string> left;
};

std::ostream& operator<<(std::ostream& out, const TargetCase& c) {
    return out << c.what;
}

class UnwritableTarget : public VideoOfAReplay, public ::testing::WithParamInterface<TargetCase> {};

// The names in a folder, links not followed, hidden ones too.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(UnwritableTarget, IsSaidInOneLineAndLeavesNothing) {
    const TargetCase& c = GetParam();
    c.make(dir.path());
    const SimRun played = Play({"--video", c.target}, c.limit);
    EXPECT_EQ(played.status, c.status) << played.err;
    EXPECT_EQ(played.err.rfind(std::string("quarri-sim: ") + c.says +
                                   " while trying to write the "
                                   "video " +
                                   (dir / c.target).string() + "\n",
                               0),
              0u)
        << played.err;
    EXPECT_EQ(std::count(played.err.begin(), played.err.end(), '\n'), 1) << played.err;
    EXPECT_EQ(NamesIn(dir.path()), c.left);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableTarget,
    ::testing::Values(
        TargetCase{"a folder",
                   [](const fs::path& dir) { fs::create_directory(dir / "out.webm"); },
                   "out.webm",
                   {},
                   5,
                   "run-time error 5 (access denied)",
                   {"out.webm"}},
        // Written beside it and renamed over it, a device would be replaced by a file.
        TargetCase{"a device",
                   [](const fs::path& dir) { fs::create_symlink("/dev/full", dir / "full.mp4"); },
                   "full.mp4",
                   {},
                   5,
                   "run-time error 5 (access denied)",
                   {"full.mp4"}},
        TargetCase{"in a folder that is not there",
                   [](const fs::path&) {},
                   "none/out.webm",
                   {},
                   2,
                   "run-time error 2 (file not found)",
                   {}},
        // The game plays to its end, and its other outputs are written.
        TargetCase{"on a full disk",
                   [](const fs::path&) {},
                   "out.webm",
                   {.bytes = 64 * 1024},
                   101,
                   "run-time error 101 (disk write error)",
                   {"dump.json"}}));

TEST_F(VideoOfAReplay, OfADamagedReplayIsNoneAndTheReplaySaysWhy) {
    const std::string replay = ReadBytes(Replay());
    WriteBytes(folder->path() / "cut.qrp", replay.substr(0, replay.size() - 1));
    const SimRun played =
        RunCommand(dir.path(), {QUARRI_SIM_PATH, "--play", (folder->path() / "cut.qrp").string(),
                                "--video", "out.webm"});
    EXPECT_EQ(played.status, 2);
    EXPECT_EQ(played.err, "quarri-sim: " + (folder->path() / "cut.qrp").string() + ": cut short\n");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{});
}

// What a program shows on a terminal of its own, and how it ended.
struct TerminalRun {
    int status = -1;
    std::string shown;
};

// Runs the command in `dir` with its standard error (and in and out) on a terminal; once it shows
// a progress line, `signal` (when not 0) is sent to it.
TerminalRun RunOnTerminal(const fs::path& dir, std::vector<std::string> argv, int signal = 0) {
    TerminalRun run;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        const std::vector<char*> args = ArgvOf(argv);
        if (chdir(dir.c_str()) == 0) {
            execv(args[0], args.data());
        }
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "no terminal";
        return run;
    }
    bool signalled = signal == 0;
    char buffer[4096];
    for (ssize_t got;
         (got = read(terminal, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);) {
        run.shown.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (!signalled && run.shown.find("video: ") != std::string::npos) {
            kill(child, signal);
            signalled = true;
        }
    }
    close(terminal);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    run.status = StatusOf(wstatus);
    return run;
}

// The lines a terminal was shown, each from the start of the line, and what was shown after them
// all.
std::pair<std::vector<std::string>, std::string> LinesShown(const std::string& shown) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end;
         shown[at] == '\r' && (end = shown.find('\r', at + 1)) != std::string::npos && end > at + 1;
         at = end + 1) {
        lines.push_back(shown.substr(at + 1, end - at - 1));
    }
    return {lines, shown.substr(at)};
}

// "video: 0:01.00 of 0:07.55", the cursor back at its start, once a second of the video; erased
// at the end.
TEST_F(VideoOfAReplay, ShowsHowFarItHasComeOnATerminalAndErasesTheLine) {
    const TerminalRun run =
        RunOnTerminal(dir.path(), {QUARRI_SIM_PATH, "--play", Replay().string(), "--video",
                                   "run.webm", "--video-scale", "1"});
    EXPECT_EQ(run.status, 0) << run.shown;
    const auto [lines, after] = LinesShown(run.shown);
    ASSERT_EQ(lines.size(), lengthMs / 1000 + 1) << run.shown;
    for (std::size_t second = 0; second < lines.size(); ++second) {
        const std::string start = "video: 0:0" + std::to_string(second) + ".";
        EXPECT_TRUE(lines[second].starts_with(start) &&
                    lines[second].ends_with(" of " + MomentText(lengthMs)))
            << lines[second];
    }
    EXPECT_EQ(after, "\r\x1b[K");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"run.webm"});
}

// A video of five minutes in the menu, ended by Ctrl+C as it is made.
TEST_F(VideoOfAReplay, EndedPartWayBySignalLeavesNothing) {
    const SimRun recorded =
        RunSim(dir.path(), "+30000 Enter", {"/nointro"}, {"--record", "long.qrp"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    fs::create_directory(dir / "out");
    const TerminalRun run = RunOnTerminal(dir / "out",
                                          {QUARRI_SIM_PATH, "--play", (dir / "long.qrp").string(),
                                           "--video", "long.webm", "--video-scale", "1"},
                                          SIGINT);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.shown;
    EXPECT_TRUE(run.shown.ends_with("\r\x1b[K")) << "the progress line is erased: " << run.shown;
    EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{});
}

} // namespace
