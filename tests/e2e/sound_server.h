// Sound servers of a test's own in a folder of it, each playing into a null sink, and recordings
// of what that sink plays.
#pragma once
#include "child_process.h"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A server whose default sink is "quarri_sink", 48 kHz mono, playing into nothing; it answers
// once constructed, and it ends with the object.
class SoundServer {
  public:
    virtual ~SoundServer() = default;
    // What a client needs in its environment to find this server and no other.
    const Environment& Clients() const { return clients; }

  protected:
    explicit SoundServer(const std::filesystem::path& dir);
    // Runs pactl against the server; its standard output, or nothing when it failed.
    std::optional<std::string> Pactl(const std::vector<std::string>& args) const;
    // Throws, with the server's log, when the condition does not hold in time.
    void AwaitOrThrow(const std::function<bool()>& condition, const std::string& what) const;

    std::filesystem::path dir;
    Environment clients;
};

// PulseAudio itself, on a socket in the folder.
class PulseAudioServer : public SoundServer {
  public:
    static const std::vector<std::string> Programs;
    explicit PulseAudioServer(const std::filesystem::path& dir);
    // Gone at once, as a server that crashed.
    void Kill();
    // Stopped where it is, answering nothing but with its clients still connected, as a server
    // that hangs; and going on again.
    void Freeze();
    void Thaw();
    // A new server on the same socket.
    void Start();

  private:
    std::optional<ChildProcess> daemon;
};

// PipeWire with its session manager and its PulseAudio server, on a D-Bus session of their own.
class PipeWireServer : public SoundServer {
  public:
    static const std::vector<std::string> Programs;
    explicit PipeWireServer(const std::filesystem::path& dir);

  private:
    // Ended in the opposite order.
    std::optional<ChildProcess> bus, pipewire, sessionManager, pulse;
};

// What the server's sink plays from now on, as parec records its monitor into a file. The sink
// plays on in silence, so the recording grows with the sink's own clock.
class SinkRecording {
  public:
    SinkRecording(const SoundServer& server, const std::filesystem::path& file);
    std::vector<std::int16_t> Samples() const;

  private:
    std::filesystem::path file;
    ChildProcess parec;
};
