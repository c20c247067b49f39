// A replay's run made a video as it plays: the picture of every moment at the display's pace and
// the speaker's wave as the sound track, in WebM (VP9 and Opus) or MP4 (H.264 and AAC) as the
// file's name ends.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The window presents at the monitor's pace, so a frame of the video is a picture a player saw.
constexpr int VideoFramesPerSecond = 60;

// This machine cannot encode the video: its FFmpeg lacks an encoder, or one refused to start.
class VideoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SimVideo {
  public:
    // Starts the video of the run about to begin, in a hidden file beside `path`, each pixel of
    // the game's `scale` x `scale` of the video's. `lengthMs`, how long the run is to go, is the
    // whole of the progress line shown with `progress`. Throws RunTimeError when the file cannot
    // be made there, VideoError when it cannot be encoded.
    SimVideo(const std::string& path, int scale, std::uint64_t lengthMs, bool progress);
    // A video not finished leaves nothing.
    ~SimVideo();
    SimVideo(const SimVideo&) = delete;
    SimVideo& operator=(const SimVideo&) = delete;
    // The run ended at endMs: the picture it ended with, the sound up to then, and the file under
    // its name. Throws RunTimeError when a part of it could not be written, then or earlier.
    void Finish(std::uint64_t endMs);

  private:
    struct Encoding;
    std::unique_ptr<Encoding> encoding_;
};
