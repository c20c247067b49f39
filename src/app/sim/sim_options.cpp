// The command line of quarri-sim: its own options, then "--" and the game's arguments.
#include "app/sim/sim_options.h"
#include <cctype>
#include <charconv>
#include <strings.h>

const char* const SimUsage =
    "usage: quarri-sim [--keys FILE] [--time HH:MM:SS.CC] [--max-time SECONDS]\n"
    "                  [--screenshot FILE.png] [--dump FILE.json] [--wav FILE.wav]\n"
    "                  [--record FILE.qrp] [--frames DIR] -- [game arguments]\n"
    "       quarri-sim --play FILE.qrp [--max-time SECONDS] [--screenshot FILE.png]\n"
    "                  [--dump FILE.json] [--wav FILE.wav] [--frames DIR]\n"
    "                  [--video FILE.webm|FILE.mp4] [--video-scale N]\n"
    "       quarri-sim --help | --version\n";

// Reads the digits at `at` and `at + 1`, which the caller must know to be inside the text. The
// limit itself is refused: with 60, "59" passes and "60" does not, though value is set in both
// cases.
static bool TwoDigits(const std::string& text, std::size_t at, unsigned limit, unsigned& value) {
    if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
        return false;
    }
    value = static_cast<unsigned>((text[at] - '0') * 10 + (text[at + 1] - '0'));
    return value < limit;
}

std::optional<std::uint32_t> ParseTimeOfDay(const std::string& text) {
    unsigned h, m, s, c;
    // The length is tested first, as the indexing after it relies on all eleven characters being
    // there.
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.' ||
        !TwoDigits(text, 0, 24, h) || !TwoDigits(text, 3, 60, m) || !TwoDigits(text, 6, 60, s) ||
        !TwoDigits(text, 9, 100, c)) {
        return std::nullopt;
    }
    // "12:34:56.78" is 754 minutes, then 45296 seconds, then 45296780 ms. The latest time,
    // 23:59:59.99, is 86399990, well within 32 bits.
    return ((h * 60 + m) * 60 + s) * 1000 + c * 10;
}

// Whole or decimal seconds, at most ten days' worth, as milliseconds.
static std::optional<std::uint64_t> ParseSeconds(const std::string& text) {
    double seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number must take up the whole text, so "5s" is refused. The test is written as !(seconds
    // >= 0) because it also turns away NaN, which seconds < 0 would let through.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) ||
        seconds > 864000) {
        return std::nullopt;
    }
    // The half rounds to the nearest millisecond where the cast alone would cut: 0.0006 seconds
    // gives 1, 0.0004 gives 0.
    return static_cast<std::uint64_t>(seconds * 1000 + 0.5);
}

// Ignores case, and wants something before the ending: "RUN.MP4" passes, ".mp4" alone does not.
// The length test also keeps the pointer from starting before the text.
static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() &&
           strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

static int ParseVideoScale(const std::string& text) {
    int scale = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    // An empty text or a number too big for an int comes back as an error, and "2x" leaves
    // characters unread; all are refused like a scale out of range.
    if (error != std::errc() || end != text.data() + text.size() || scale < 1 ||
        scale > MaxVideoScale) {
        throw UsageError("--video-scale takes a whole number from 1 to " +
                         std::to_string(MaxVideoScale) + ", not '" + text + "'");
    }
    return scale;
}

// A video is made of a replay, in a container its name says.
static void CheckVideo(const SimOptions& options, bool scaleGiven) {
    if (options.video.empty()) {
        // The flag is needed because videoScale has a default, so its value cannot tell whether
        // the option was given.
        if (scaleGiven) {
            throw UsageError("--video-scale is the scale of a --video");
        }
        return;
    }
    if (options.play.empty()) {
        throw UsageError("--video makes a video of a replay: it needs --play");
    }
    // The encoder takes any name not ending in .mp4 as WebM, so another ending has to be stopped
    // here.
    if (!EndsWith(options.video, ".webm") && !EndsWith(options.video, ".mp4")) {
        throw UsageError("--video takes a name ending in .webm or .mp4, not '" + options.video +
                         "'");
    }
}

// Goes through the arguments once, then checks the options against each other, so their order does
// not matter. An option given twice keeps its last value.
SimOptions ParseSimArguments(const std::vector<std::string>& arguments) {
    SimOptions options;
    bool scaleGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // What follows goes to the game unread, even a word that is also an option here.
        if (option == "--") {
            options.gameArguments.assign(arguments.begin() + static_cast<long>(i) + 1,
                                         arguments.end());
            break;
        }
        if (option == "--help") {
            // Reading goes on after this, so a mistake later in the line is still reported instead
            // of the help.
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        // A name added here needs its own branch or arm below, or its value ends up in
        // options.frames.
        if (option != "--keys" && option != "--time" && option != "--max-time" &&
            option != "--screenshot" && option != "--dump" && option != "--wav" &&
            option != "--record" && option != "--play" && option != "--frames" &&
            option != "--video" && option != "--video-scale") {
            throw UsageError("unknown option '" + option + "'");
        }
        if (i + 1 >= arguments.size()) {
            throw UsageError(option + " needs a value");
        }
        // The value is taken whatever it looks like, so "--" right after an option is that
        // option's value and not the end of the options.
        const std::string& value = arguments[++i];
        // An empty name means "not given" to the code that uses these options, so it would
        // silently drop what was asked for.
        if (value.empty() && (option == "--record" || option == "--play" || option == "--frames" ||
                              option == "--video")) {
            throw UsageError(option + " needs a name, not an empty one");
        }
        if (option == "--time") {
            auto ms = ParseTimeOfDay(value);
            if (!ms) {
                throw UsageError("--time takes HH:MM:SS.CC, not '" + value + "'");
            }
            options.startMs = *ms;
        } else if (option == "--max-time") {
            auto ms = ParseSeconds(value);
            if (!ms) {
                throw UsageError("--max-time takes seconds from 0 to 864000, not '" + value + "'");
            }
            options.maxTimeMs = *ms;
            // Playback needs to know this: without the option it runs under its own ten-day limit,
            // not the hour that maxTimeMs starts with.
            options.maxTimeGiven = true;
        } else if (option == "--video-scale") {
            options.videoScale = ParseVideoScale(value);
            scaleGiven = true;
        } else {
            std::string& target = option == "--keys"         ? options.keysFile
                                  : option == "--screenshot" ? options.screenshot
                                  : option == "--dump"       ? options.dump
                                  : option == "--wav"        ? options.wav
                                  : option == "--record"     ? options.record
                                  : option == "--play"       ? options.play
                                  : option == "--video"      ? options.video
                                                             : options.frames;
            target = value;
        }
        if (option == "--time") {
            // The start time defaults to noon, so only this flag tells a given time from none, for
            // the --play check below.
            options.timeGiven = true;
        }
    }
    // A replay brings its own keys, start time and game arguments.
    if (!options.play.empty() && (!options.keysFile.empty() || options.timeGiven ||
                                  !options.record.empty() || !options.gameArguments.empty())) {
        // --max-time and the output options stay allowed with --play, as they do not change what
        // is played.
        throw UsageError("--play takes no --keys, --time, --record or game arguments: the replay "
                         "holds them");
    }
    // Has to wait until the loop is done, as --video may come before the --play it needs.
    CheckVideo(options, scaleGiven);
    return options;
}
