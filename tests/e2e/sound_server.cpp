// Sound servers of a test's own in a folder of it, each playing into a null sink, and recordings
// of what that sink plays.
#include "sound_server.h"
#include "sound_stream.h"
#include "test_support.h"
#include <sched.h>
#include <stdexcept>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// However loaded the machine, a server that has not answered by then is not coming.
constexpr auto StartTime = 20s;

const std::string Sink = "quarri_sink";

std::string LogsOf(const fs::path& dir) {
    std::string logs;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".log") {
            const std::string log = ReadBytes(entry.path());
            logs += "\n--- " + entry.path().filename().string() + ":\n" +
                    log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        }
    }
    return logs;
}

// A desktop's sound server and its clients play at real-time priority, which RealtimeKit grants
// them; without it a machine busy with other work starves the server's graph of a cycle now and
// then, a gap in the sound of every client. Where the test may (as root), the servers and the
// games it starts get that priority the same way, by the limit they inherit.
void AllowRealtimePriority() {
    constexpr rlim_t DesktopLimit = 95;
    const rlimit limit{DesktopLimit, DesktopLimit};
    setrlimit(RLIMIT_RTPRIO, &limit);
}

// A PulseAudio server's main thread passes every request for frames from its graph to a client
// and every buffer back, and a desktop gives it a raised nice level only. On two cores shared
// with a parallel build it waited up to 12 ms for a processor, as long as a stream of the game
// keeps in hand, and the first tone after a device opened, while that thread was busy with the
// new client, lost 5 ms. Where the test may, it runs at the priority of the server's graph, so
// the test hears the game rather than how the server was scheduled.
void KeepMainThreadOnTime(pid_t server) {
    constexpr int GraphPriority = 5;
    sched_param param{};
    param.sched_priority = GraphPriority;
    sched_setscheduler(server, SCHED_RR, &param);
}

} // namespace

SoundServer::SoundServer(const fs::path& dir_) : dir(dir_) {
    AllowRealtimePriority();
    // Clients and servers find each other through these folders, so with its own ones the server
    // meets no other on the machine, nor a user's settings.
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    clients = {{"HOME", (dir / "home").string()},
               {"XDG_CONFIG_HOME", (dir / "home" / ".config").string()},
               {"XDG_STATE_HOME", (dir / "home" / ".state").string()},
               {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
               {"PULSE_RUNTIME_PATH", (dir / "runtime" / "pulse").string()}};
}

std::optional<std::string> SoundServer::Pactl(const std::vector<std::string>& args) const {
    std::vector<std::string> command = {"timeout", "10", "pactl"};
    command.insert(command.end(), args.begin(), args.end());
    const CommandResult result = RunCommand(command, clients);
    if (result.status != 0) {
        return std::nullopt;
    }
    return result.out;
}

void SoundServer::AwaitOrThrow(const std::function<bool()>& condition,
                               const std::string& what) const {
    if (!WaitUntil(condition, StartTime, 50ms)) {
        throw std::runtime_error(what + " did not happen in time" + LogsOf(dir));
    }
}

const std::vector<std::string> PulseAudioServer::Programs = {"pulseaudio", "pactl", "parec"};

PulseAudioServer::PulseAudioServer(const fs::path& dir_) : SoundServer(dir_) {
    const fs::path socket = dir / "native";
    clients["PULSE_SERVER"] = "unix:" + socket.string();
    // The sink before the socket: a server that answers has its sink and monitor.
    WriteBytes(dir / "default.pa", "load-module module-null-sink sink_name=" + Sink +
                                       " rate=48000 channels=1\nset-default-sink " + Sink +
                                       "\nload-module module-native-protocol-unix "
                                       "auth-anonymous=1 socket=" +
                                       socket.string() + "\n");
    Start();
}

void PulseAudioServer::Kill() {
    daemon->End(SIGKILL);
}

void PulseAudioServer::Freeze() {
    kill(daemon->Pid(), SIGSTOP);
}

void PulseAudioServer::Thaw() {
    kill(daemon->Pid(), SIGCONT);
}

// -n: none of the system's modules, only the script's; a server started as root warns and
// plays on, as it does for anyone else.
void PulseAudioServer::Start() {
    daemon.reset();
    daemon.emplace(std::vector<std::string>{"pulseaudio", "-n", "-F", (dir / "default.pa").string(),
                                            "--daemonize=no", "--exit-idle-time=-1",
                                            "--use-pid-file=no", "--log-target=stderr"},
                   clients, "/dev/null", dir / "pulseaudio.log");
    AwaitOrThrow([this] { return !!Pactl({"info"}); }, "PulseAudio answering");
    KeepMainThreadOnTime(daemon->Pid());
}

const std::vector<std::string> PipeWireServer::Programs = {
    "dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "pactl", "parec"};

PipeWireServer::PipeWireServer(const fs::path& dir_) : SoundServer(dir_) {
    const fs::path address = dir / "bus.address";
    bus.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         "--address=unix:path=" + (dir / "bus").string(),
                                         "--print-address=1"},
                clients, address, dir / "dbus.log");
    AwaitOrThrow([&] { return !ReadBytes(address).empty(); }, "the D-Bus session starting");
    clients["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir / "bus").string();
    clients["PIPEWIRE_RUNTIME_DIR"] = clients["XDG_RUNTIME_DIR"];
    clients["PULSE_SERVER"] = "unix:" + (dir / "runtime" / "pulse" / "native").string();

    pipewire.emplace(std::vector<std::string>{"pipewire"}, clients, "/dev/null",
                     dir / "pipewire.log");
    AwaitOrThrow([&] { return fs::exists(dir / "runtime" / "pipewire-0"); }, "PipeWire starting");
    sessionManager.emplace(std::vector<std::string>{"wireplumber"}, clients, "/dev/null",
                           dir / "wireplumber.log");
    pulse.emplace(std::vector<std::string>{"pipewire-pulse"}, clients, "/dev/null",
                  dir / "pipewire-pulse.log");
    AwaitOrThrow([this] { return !!Pactl({"info"}); }, "pipewire-pulse answering");
    KeepMainThreadOnTime(pulse->Pid());
    if (!Pactl(
            {"load-module", "module-null-sink", "sink_name=" + Sink, "rate=48000", "channels=1"})) {
        throw std::runtime_error("pipewire-pulse made no null sink" + LogsOf(dir));
    }
    // The session manager makes the sink the default, and it is the one that links streams to it.
    AwaitOrThrow(
        [this] {
            Pactl({"set-default-sink", Sink});
            const auto info = Pactl({"info"});
            return info && info->find("Default Sink: " + Sink + "\n") != std::string::npos;
        },
        "the null sink becoming the default");
}

// The recorder asks for a latency of its own that sets no pace: a server runs its graph at the
// shortest latency any client asks for, and the game's, not the test's, is the one to keep.
SinkRecording::SinkRecording(const SoundServer& server, const fs::path& file_)
    : file(file_), parec({"parec", "--device=" + Sink + ".monitor", "--raw", "--format=s16le",
                          "--rate=48000", "--channels=1", "--latency-msec=40"},
                         server.Clients(), file, file.string() + ".log") {
    // 10 ms recorded: the monitor is connected, and what the sink plays from now on is heard.
    if (!WaitUntil([this] { return fs::exists(file) && fs::file_size(file) >= 960; }, StartTime)) {
        throw std::runtime_error("parec recorded nothing: " + ReadBytes(file.string() + ".log"));
    }
}

std::vector<std::int16_t> SinkRecording::Samples() const {
    return ReadSamples(file);
}
