// quarri's sound on each kind of real device: sound servers of the test's own playing into a null
// sink, ALSA's null and file devices, SDL's own drivers. Where the device can be heard, what
// reached it is held to the tones the game played, measured in samples of the recording.
#include "platform/speaker.h"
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

// The threads of the game at a real-time priority: none asks for one, as on a busy machine they
// would take the processor from everything else and need not. With `onlyTheGames`, only the
// game's own thread is looked at: PipeWire's client library runs a thread of its own at such a
// priority.
std::string RealTimeThreads(pid_t pid, bool onlyTheGames) {
    std::string found;
    std::error_code error;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        const auto thread = static_cast<pid_t>(std::stol(task.path().filename().string()));
        const int policy = sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK;
        if ((thread == pid || !onlyTheGames) && (policy == SCHED_FIFO || policy == SCHED_RR)) {
            found += " " + std::to_string(thread) + " " + ReadBytes(task.path() / "comm");
        }
    }
    return found;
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
// silence between, and nothing else does; a device that writes a file has each tone exactly as
// long as the simulator's WAV of the same keys. No thread of the game runs at real-time
// priority, and the game ends in order with nothing on its standard error.
TEST_P(SoundDevice, PlaysEveryToneOfARound) {
    const DeviceCase& device = GetParam();
    const std::vector<std::string> args = {"/nointro", "/only", "1"};
    WriteBytes(simDir() / "QUAD.QTL", FourRowLevel());
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "QUAD.QTL", FourRowLevel());
    const std::string script = "+50 shot:menu.png Enter +50 shot:levels.png Down Enter "
                               "+50 shot:name.png text:quad Enter +50 shot:difficulty.png Enter "
                               "+50 shot:round.png PgDn +300 shot:cleared.png";
    auto expected =
        SimPictures(script, args, {"menu", "levels", "name", "difficulty", "round", "cleared"});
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
    Game game(*x, gameDir(), gameArgs, env);
    // Where the device can be heard, each key once the tone before it has been: a key that comes
    // while the game is still ahead of its tone's end starts the next tone right at that end, and
    // two tones with no silence between cannot be told apart to the sample.
    const auto heard = [&](std::size_t tones) {
        if (device.heard == Heard::Nothing) {
            return;
        }
        EXPECT_TRUE(WaitUntil(
            [&] {
                return TonesThenSilence(sink ? sink->Samples() : ReadSamples(recording), tones, 5);
            },
            10s))
            << tones << " tones not heard";
    };
    ExpectPicture(game, expected["menu"], "the main menu");
    game.Keys({"Return"});
    ExpectPicture(game, expected["levels"], "the tour menu");
    heard(1);
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["name"], "the name of a tour file asked for");
    heard(2);
    game.Type("quad");
    game.Keys({"Return"});
    ExpectPicture(game, expected["difficulty"], "the difficulty menu");
    game.Keys({"Return"});
    ExpectPicture(game, expected["round"], "the level with its first piece");
    heard(3);
    game.Keys({"Next"});
    // Asked while the sound device is open and the four-row tone may be sounding.
    EXPECT_EQ(RealTimeThreads(game.Pid(), env["SDL_AUDIODRIVER"] == "pipewire"), "")
        << "threads at real-time priority";
    ExpectPicture(game, expected["cleared"], "the next piece, once the four-row tone is over");
    if (sink) {
        EXPECT_TRUE(WaitUntil([&] { return HeardPast(sink->Samples(), 5); }, 10s))
            << "the server did not play the five tones";
    }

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
        EXPECT_EQ(tones[i].peak, SpeakerLoudness) << played[i].first << ": not at full loudness";
    }
    if (device.heard != Heard::File) {
        return;
    }
    // Given up after the clear, as the window was closed there, so that the ticks of the next
    // piece's fall are not all that follows.
    ASSERT_EQ(RunSim(simDir(), script + " q", args, {"--wav", "sound.wav"}).status, 0);
    const std::vector<Tone> written = Tones(ReadWavSamples(simDir() / "sound.wav"), WavRate / 100);
    ASSERT_GE(written.size(), tones.size()) << "the simulator's tones";
    for (std::size_t i = 0; i < tones.size(); ++i) {
        // Each length to within a sample of the simulator's, whose samples are shorter.
        EXPECT_NEAR(static_cast<double>(tones[i].Length()) / SoundRate,
                    static_cast<double>(written[i].Length()) / WavRate, 1.0 / WavRate)
            << played[i].first << ": " << tones[i].Length() << " samples at " << SoundRate
            << " Hz, " << written[i].Length() << " at " << WavRate << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SoundDevice,
    testing::Values(DeviceCase{"PulseAudio", Server::PulseAudio, Heard::Sink,
                               [](const fs::path&) { return Driver("pulseaudio"); }},
                    DeviceCase{"PipeWire", Server::PipeWire, Heard::Sink,
                               [](const fs::path& file) {
                                   return Joined(Driver("pipewire"),
                                                 SdlLeaksExcused(file.parent_path()));
                               }},
                    DeviceCase{"PulseAudioThroughPipeWire", Server::PipeWire, Heard::Sink,
                               [](const fs::path&) { return Driver("pulseaudio"); }},
                    DeviceCase{"AlsaThroughPulseAudio", Server::PulseAudio, Heard::Sink,
                               [](const fs::path&) {
                                   return Joined(Driver("alsa"), {{"AUDIODEV", "pulse"}});
                               }},
                    DeviceCase{
                        "SdlDiskDriver", Server::None, Heard::File,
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

struct ClocklessCase {
    const char* name;
    // Where the device writes what it is given, or nothing.
    bool writesFile;
};

void PrintTo(const ClocklessCase& device, std::ostream* out) {
    *out << device.name;
}

class ClocklessDevice : public WindowTest, public testing::WithParamInterface<ClocklessCase> {};

// ALSA's null and file devices take samples as fast as they are rendered and play nothing at the
// clock's pace, so their thread would never rest: the first tone's device is closed again, in one
// line the game plays on silent, and the device is given nothing more.
TEST_P(ClocklessDevice, IsClosedInOneLineAndTheGamePlaysOnSilent) {
    auto expected =
        SimPictures("+30 Down Enter +60 shot:difficulty.png", {"/nointro"}, {"difficulty"});
    ASSERT_FALSE(HasFailure());
    const fs::path file = dir.path() / "sound.raw";
    const std::string device = GetParam().writesFile ? "file:'" + file.string() + "',raw" : "null";
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"},
              Joined(Driver("alsa"), {{"AUDIODEV", device}}));
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["difficulty"], "the difficulty menu");
    const std::string told = "quarri: the sound device does not play at the clock's pace, "
                             "playing silent\n";
    ASSERT_TRUE(WaitUntil([&] { return game.Errors() == told; }, 10s)) << game.Errors();
    const auto written = GetParam().writesFile ? fs::file_size(file) : 0;
    EXPECT_TRUE(game.Running());
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), told);
    if (GetParam().writesFile) {
        EXPECT_EQ(fs::file_size(file), written) << "the device was given samples after the line";
    }
}

INSTANTIATE_TEST_SUITE_P(Alsa, ClocklessDevice,
                         testing::Values(ClocklessCase{"NullDevice", false},
                                         ClocklessCase{"FileDevice", true}),
                         CaseName<ClocklessCase>);

struct StoppedCase {
    const char* name;
    // Whether a tone has opened the device before the server stops.
    bool toneFirst;
};

void PrintTo(const StoppedCase& stopped, std::ostream* out) {
    *out << stopped.name;
}

class StoppedSoundServer : public WindowTest, public testing::WithParamInterface<StoppedCase> {
  protected:
    std::vector<std::string> MorePrograms() const override { return PulseAudioServer::Programs; }
};

// A sound server that stops answering holds every call into it; none is made on the game's
// thread, so the game plays on with its keys and pictures: past the moment its idle device is
// closed, or with the first device still opening. An end signal then ends it in order, while the
// server is still stopped.
TEST_P(StoppedSoundServer, NeitherHoldsTheGameNorItsEnd) {
    auto expected = SimPictures("+30 Down Enter +60 shot:difficulty.png Esc +60 shot:menu.png "
                                "Down +60 shot:moved.png",
                                {"/nointro"}, {"difficulty", "menu", "moved"});
    ASSERT_FALSE(HasFailure());
    PulseAudioServer server(dir.path() / "server");
    std::optional<SinkRecording> heard;
    if (GetParam().toneFirst) {
        heard.emplace(server, dir.path() / "heard.raw");
    } else {
        server.Freeze();
    }
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"},
              Joined(Driver("pulseaudio"), server.Clients()));
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["difficulty"], "the difficulty menu");
    if (GetParam().toneFirst) {
        ASSERT_TRUE(WaitUntil([&] { return HeardPast(heard->Samples(), 1); }, 10s))
            << "the answer did not sound";
        heard.reset();
        server.Freeze();
        // Past the 5 s of silence after which the device is closed, the close the server holds.
        Pause(6s);
    }
    game.Keys({"Escape"});
    ExpectPicture(game, expected["menu"], "the main menu, its tone asked of a stopped server");
    game.Keys({"Down"});
    ExpectPicture(game, expected["moved"], "the second entry chosen");
    game.Signal(SIGTERM);
    const std::optional<int> status = game.Wait();
    server.Thaw();
    EXPECT_EQ(status, std::optional<int>(0)) << game.Errors();
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedSoundServer,
                         testing::Values(StoppedCase{"AfterATone", true},
                                         StoppedCase{"BeforeAnyTone", false}),
                         CaseName<StoppedCase>);

} // namespace
