// The simulator's key script: keys and snapshots on one timeline.
#include "platform/backend/sim/key_script.h"
#include "platform/keyboard.h"
#include <charconv>
#include <map>
#include <sstream>

// Turns the text of a key script into a list of events, each stamped with its moment in
// milliseconds from the start of the run. Lines are split into tokens at whitespace, and one
// reader takes them in turn, so its running time carries over from line to line. Only a delay
// token moves that time on; the others append events at it, which leaves the list in order of time
// without sorting. The first token that cannot be read ends the parse with an exception.
static const std::map<std::string, std::vector<std::uint8_t>>& NamedKeys() {
    static const std::map<std::string, std::vector<std::uint8_t>> keys = [] {
        std::map<std::string, std::vector<std::uint8_t>> k = {
            {"Enter", {13}},
            {"Esc", {27}},
            {"Space", {32}},
            {"Backspace", {8}},
            {"Tab", {9}},
            {"Hash", {'#'}},
            {"Plus", {'+'}},
            {"Up", {0, ScanUp}},
            {"Down", {0, ScanDown}},
            {"Left", {0, ScanLeft}},
            {"Right", {0, ScanRight}},
            {"PgUp", {0, ScanPgUp}},
            {"PgDn", {0, ScanPgDn}},
            {"Home", {0, ScanHome}},
            {"End", {0, ScanEnd}},
            {"Ins", {0, ScanIns}},
            {"Del", {0, ScanDel}},
            {"CtrlPgUp", {0, ScanCtrlPgUp}},
            {"AltF10", {0, ScanAltF10}},
        };
        // The scan codes of F1 to F10 are consecutive, so F3 gets ScanF1 + 2.
        for (int f = 1; f <= 10; ++f) {
            std::string name = "F";
            name += std::to_string(f);
            k[name] = {0, static_cast<std::uint8_t>(ScanF1 + f - 1)};
        }
        return k;
    }();
    return keys;
}

static bool ParseNumber(const std::string& digits, std::uint64_t limit, std::uint64_t& value) {
    // Twelve digits stay far below what 64 bits hold; leading zeros count towards them.
    if (digits.empty() || digits.size() > 12) {
        return false;
    }
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Reading stops at the first character that is no digit, so "12x" ends early and is refused.
    return error == std::errc() && end == digits.data() + digits.size() && value <= limit;
}

static bool StartsWith(const std::string& token, const char* prefix, std::string& rest) {
    std::string p = prefix;
    if (token.compare(0, p.size(), p) != 0) {
        return false;
    }
    rest = token.substr(p.size());
    return true;
}

namespace {
class ScriptReader {
  public:
    void Token(const std::string& token, int line);
    std::vector<ScriptEvent> events;

  private:
    void Add(ScriptAction action, std::vector<std::uint8_t> codes, std::string path = "") {
        events.push_back(ScriptEvent{due_, action, std::move(codes), std::move(path)});
    }
    [[noreturn]] static void Fail(int line, const std::string& token, const char* why) {
        throw ScriptError("line " + std::to_string(line) + ": " + why + ": '" + token + "'");
    }
    std::uint64_t due_ = 0;
};
} // namespace

void ScriptReader::Token(const std::string& token, int line) {
    std::string rest;
    std::uint64_t number = 0;
    const auto& named = NamedKeys();
    if (token.size() == 1) {
        unsigned char c = static_cast<unsigned char>(token[0]);
        // A lone + would be a delay without digits, so that key is written Plus.
        if (c == '+' || c < 33 || c > 126) {
            Fail(line, token, "not a key");
        }
        Add(ScriptAction::Key, {c});
    } else if (auto key = named.find(token); key != named.end()) {
        Add(ScriptAction::Key, key->second);
    } else if (token[0] == '+') {
        if (!ParseNumber(token.substr(1), 100000000, number)) {
            Fail(line, token, "a delay is + and hundredths of a second");
        }
        // Hundredths become milliseconds on top of the time so far: "+150" and then "+50" put the
        // next event at 2000.
        due_ += number * 10;
    } else if (StartsWith(token, "code:", rest)) {
        if (!ParseNumber(rest, 255, number)) {
            Fail(line, token, "a raw code is 0..255");
        }
        Add(ScriptAction::Key, {static_cast<std::uint8_t>(number)});
    } else if (StartsWith(token, "text:", rest)) {
        if (rest.empty()) {
            Fail(line, token, "text: needs the characters to type");
        }
        // Each byte becomes a key event of its own, all due at the same moment.
        for (char c : rest) {
            Add(ScriptAction::Key, {static_cast<std::uint8_t>(c)});
        }
    } else if (StartsWith(token, "shot:", rest) || StartsWith(token, "dump:", rest)) {
        if (rest.empty()) {
            Fail(line, token, "a snapshot needs a file name");
        }
        Add(token[0] == 's' ? ScriptAction::Shot : ScriptAction::Dump, {}, rest);
    } else {
        Fail(line, token, "unknown token");
    }
}

std::vector<ScriptEvent> ParseKeyScript(const std::string& text) {
    ScriptReader reader;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Everything from # on is dropped before the split, even inside a text: or a path, hence
        // the name Hash for that key. Without a #, find gives npos and the whole line stays.
        std::istringstream tokens(line.substr(0, line.find('#')));
        std::string token;
        while (tokens >> token) {
            reader.Token(token, number);
        }
    }
    return reader.events;
}
