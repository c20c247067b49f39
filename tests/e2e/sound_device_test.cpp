// quarri's sound on each kind of real device: sound servers of the test's own playing into a null
// sink, ALSA's null and file devices, SDL's own drivers. Where the device can be heard, what
// reached it is held to the tones the game played, measured in samples of the recording.
#include "sound_server.h"
#include "sound_stream.h"
#include "window_fixture.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sched.h>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class Server { None, PulseAudio, PipeWire };

// How the test hears the device: not at all; by the file it writes, complete once the game has
// ended; or by recording the server's sink as it plays.
enum class Heard { Nothing, File, Sink };

struct DeviceCase {
    const char* name;
    Server server;
    Heard heard;
    // The driver and device the game is given; `file` is where a device that writes one does.
    Environment (*device)(const fs::path& file);
};

// The case's name in test names, which would otherwise show its bytes.
void PrintTo(const DeviceCase& device, std::ostream* out) {
    *out << device.name;
}

std::vector<std::string> ProgramsOf(Server server) {
    switch (server) {
    case Server::PulseAudio:
        return PulseAudioServer::Programs;
    case Server::PipeWire:
        return PipeWireServer::Programs;
    case Server::None:
        break;
    }
    return {};
}

std::unique_ptr<SoundServer> StartServer(Server server, const fs::path& dir) {
    switch (server) {
    case Server::PulseAudio:
        return std::make_unique<PulseAudioServer>(dir);
    case Server::PipeWire:
        return std::make_unique<PipeWireServer>(dir);
    case Server::None:
        break;
    }
    return nullptr;
}

Environment Joined(Environment env, const Environment& more) {
    env.insert(more.begin(), more.end());
    return env;
}

Environment Driver(const char* name) {
    return {{"SDL_AUDIODRIVER", name}};
}

// SDL 2.26 frees a PipeWire device's mixer lock before it stops the device's stream, so a
// callback that PipeWire's thread began as the device closed fails to unlock it; the error SDL
// keeps for that thread, which SDL did not start, is never freed. Only what SDL allocated itself
// is excused, in a copy of the suppressions next to the case's files: the game's own leaks are
// still found.
Environment SdlLeaksExcused(const fs::path& dir) {
    const char* given = std::getenv("LSAN_OPTIONS");
    std::string options = given != nullptr ? given : "";
    const std::string key = "suppressions=";
    const std::size_t at = options.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t from = at + key.size();
    const std::size_t to = std::min(options.find(':', from), options.size());
    const fs::path excused = dir / "lsan.supp";
    WriteBytes(excused, ReadBytes(options.substr(from, to - from)) + "leak:libSDL2-2.0.so.0\n");
    options.replace(from, to - from, excused.string());
    return {{"LSAN_OPTIONS", options}};
}

// The processor time the process has used so far, all its threads, from /proc.
std::chrono::milliseconds ProcessorTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the name, which may hold spaces and brackets itself; the state is
    // field 3, user and system time fields 14 and 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) {
            ticks += std::stol(field);
        }
    }
    return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

// The game may raise its thread to real-time priority as root or with the limit that lets it.
bool RealTimeGranted() {
    rlimit limit{};
    return geteuid() == 0 || (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0);
}

// A thread's scheduling policy, without the flag that children start at none.
int PolicyOf(pid_t thread) {
    return sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK;
}

// The recording has gone on 100 ms past the tones: a server plays what it was given a latency
// later, and a device closed before then would take the end of the last tone with it.
bool HeardPast(const std::vector<std::int16_t>& samples, std::size_t count) {
    const std::vector<Tone> tones = Tones(samples, SoundRate / 100);
    return tones.size() >= count &&
           samples.size() >= tones.back().Start() + tones.back().Length() + SoundRate / 10;
}

class SoundDevice : public WindowTest, public testing::WithParamInterface<DeviceCase> {
  protected:
    std::vector<std::string> MorePrograms() const override { return ProgramsOf(GetParam().server); }
};

// Three menu answers on the way into a tour file's level, a landing and a four-row clear: every
// tone reaches the device whole, at its pitch and to the millisecond in its length, with
// silence between, and nothing else does. The device's thread sleeps while it waits for the
// device, also on one that swallows samples as fast as they come (ALSA's null device), and the
// game ends in order with nothing on its standard error.
TEST_P(SoundDevice, PlaysEveryToneOfARound) {
    const DeviceCase& device = GetParam();
    const std::vector<std::string> args = {"/nointro", "/only", "1"};
    WriteBytes(simDir() / "QUAD.QTL", FourRowLevel());
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "QUAD.QTL", FourRowLevel());
    auto expected = SimPictures("+50 shot:menu.png Enter +50 shot:levels.png Down Enter "
                                "+50 shot:name.png text:quad Enter +50 shot:difficulty.png Enter "
                                "+50 shot:round.png PgDn +300 shot:cleared.png",
                                args, {"menu", "levels", "name", "difficulty", "round", "cleared"});
    ASSERT_FALSE(HasFailure());

    const std::unique_ptr<SoundServer> server = StartServer(device.server, dir.path() / "server");
    const fs::path recording = dir.path() / "sound.raw";
    std::optional<SinkRecording> sink;
    if (device.heard == Heard::Sink) {
        sink.emplace(*server, recording);
    }
    Environment env = device.device(recording);
    if (server) {
        env = Joined(env, server->Clients());
    }
    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    const auto started = std::chrono::steady_clock::now();
    Game game(*x, gameDir(), gameArgs, env);
    ExpectPicture(game, expected["menu"], "the main menu");
    game.Keys({"Return"});
    ExpectPicture(game, expected["levels"], "the tour menu");
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["name"], "the name of a tour file asked for");
    game.Type("quad");
    game.Keys({"Return"});
    ExpectPicture(game, expected["difficulty"], "the difficulty menu");
    game.Keys({"Return"});
    ExpectPicture(game, expected["round"], "the level with its first piece");
    game.Keys({"Next"});
    // The game's thread is the process's main thread, whose id is the process's.
    if (RealTimeGranted()) {
        EXPECT_TRUE(WaitUntil([&] { return PolicyOf(game.Pid()) == SCHED_FIFO; }, 5s, 2ms))
            << "the game's thread kept normal priority while its tones sounded";
    }
    ExpectPicture(game, expected["cleared"], "the next piece, once the four-row tone is over");
    EXPECT_EQ(PolicyOf(game.Pid()), SCHED_OTHER)
        << "the game's thread kept real-time priority after its tones";
    if (sink) {
        EXPECT_TRUE(WaitUntil([&] { return HeardPast(sink->Samples(), 5); }, 10s))
            << "the server did not play the five tones";
    }
    const auto cpu = ProcessorTime(game.Pid());
    const auto wall = std::chrono::steady_clock::now() - started;
    // The game needs a few hundredths of the time; a device thread that spins while the tones
    // sound takes half.
    EXPECT_LT(cpu, wall / 4) << "the game kept the processor busy";

    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    if (device.heard == Heard::Nothing) {
        return;
    }
    const std::vector<Tone> tones = Tones(ReadSamples(recording), SoundRate / 100);
    const std::pair<const char*, Sweep> played[] = {
        {"Many Levels", FallingTone}, {"Load Tour", FallingTone}, {"Easy", FallingTone},
        {"the landing", FallingTone}, {"the clear", FourRowTone},
    };
    ASSERT_EQ(tones.size(), std::size(played)) << "not the tones the game played";
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(SweepFault(tones[i], played[i].second), "") << played[i].first;
        EXPECT_EQ(tones[i].peak, 8000) << played[i].first << ": not at full loudness";
        // A device left waiting between tones writes only a few buffers of silence there, though
        // the flash before the clear alone lasts 400 ms.
        if (device.heard == Heard::File && i > 0) {
            EXPECT_LT(tones[i].Start() - (tones[i - 1].Start() + tones[i - 1].Length()),
                      SoundRate / 10)
                << "the device played the silence before " << played[i].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SoundDevice,
    testing::Values(
        DeviceCase{"PulseAudio", Server::PulseAudio, Heard::Sink,
                   [](const fs::path&) { return Driver("pulseaudio"); }},
        DeviceCase{"PipeWire", Server::PipeWire, Heard::Sink,
                   [](const fs::path& file) {
                       return Joined(Driver("pipewire"), SdlLeaksExcused(file.parent_path()));
                   }},
        DeviceCase{"PulseAudioThroughPipeWire", Server::PipeWire, Heard::Sink,
                   [](const fs::path&) { return Driver("pulseaudio"); }},
        DeviceCase{"AlsaNullDevice", Server::None, Heard::Nothing,
                   [](const fs::path&) {
                       return Joined(Driver("alsa"), {{"AUDIODEV", "null"}});
                   }},
        DeviceCase{
            "AlsaFileDevice", Server::None, Heard::File,
            [](const fs::path& file) {
                return Joined(Driver("alsa"), {{"AUDIODEV", "file:'" + file.string() + "',raw"}});
            }},
        DeviceCase{"SdlDiskDriver", Server::None, Heard::File,
                   [](const fs::path& file) {
                       return Joined(Driver("disk"), {{"SDL_DISKAUDIOFILE", file.string()}});
                   }},
        DeviceCase{"SdlDummyDriver", Server::None, Heard::Nothing,
                   [](const fs::path&) { return Driver("dummy"); }}),
    CaseName<DeviceCase>);

class LostSoundServer : public WindowTest {
  protected:
    std::vector<std::string> MorePrograms() const override { return PulseAudioServer::Programs; }
};

// A sound server that dies under the game costs one line on standard error, and the game plays
// on silent. Once a server is back on the same socket, the first answer 3 s after the loss finds
// it and sounds whole.
TEST_F(LostSoundServer, CostsOneLineAndIsFoundAgain) {
    auto expected =
        SimPictures("+30 Down Enter +60 shot:difficulty.png Esc +60", {"/nointro"}, {"difficulty"});
    ASSERT_FALSE(HasFailure());
    PulseAudioServer server(dir.path() / "server");
    std::optional<SinkRecording> before(std::in_place, server, dir.path() / "before.raw");
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"},
              Joined(Driver("pulseaudio"), server.Clients()));
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["difficulty"], "the difficulty menu");
    ASSERT_TRUE(WaitUntil([&] { return HeardPast(before->Samples(), 1); }, 10s))
        << "the answer did not sound";
    before.reset();

    server.Kill();
    const std::string lost = "quarri: the sound device was lost, playing silent";
    ASSERT_TRUE(WaitUntil([&] { return game.Errors().find(lost) != std::string::npos; }, 10s))
        << "the loss was not told: " << game.Errors();
    const auto told = std::chrono::steady_clock::now();
    EXPECT_TRUE(game.Running());
    server.Start();
    SinkRecording after(server, dir.path() / "after.raw");
    // The loss came before it was told, so this is more than the 3 s before the game tries again.
    std::this_thread::sleep_until(told + 3500ms);
    game.Keys({"Escape"});
    ExpectPicture(game, expected["final"], "the main menu again");
    EXPECT_TRUE(WaitUntil([&] { return HeardPast(after.Samples(), 1); }, 10s))
        << "the answer after the server came back did not sound";

    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    const std::string errors = game.Errors();
    EXPECT_EQ(errors.find(lost), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    const std::string rest = errors.substr(std::min(errors.size(), lost.size()));
    EXPECT_TRUE(rest == "\n" || (rest.rfind(" (", 0) == 0 && rest.ends_with(")\n"))) << errors;
    const std::vector<Tone> tones = Tones(after.Samples(), SoundRate / 100);
    ASSERT_EQ(tones.size(), 1u) << "not one tone after the server came back";
    EXPECT_EQ(SweepFault(tones.front(), FallingTone), "");
}

} // namespace
