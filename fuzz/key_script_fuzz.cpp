// Fuzz target: quarri-sim's key scripts, read and then played into the keyboard on the clock.
//
// Input: the script text. One that reads must give events in time order, and the machine must
// hand its keys to the program code by code, in order, each no earlier than it is due.
#include "fuzz_support.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/keyboard.h"
#include <string>
#include <vector>

namespace {

void CheckEvents(const std::vector<ScriptEvent>& events) {
    std::uint64_t due = 0;
    for (const ScriptEvent& e : events) {
        if (e.dueMs < due) {
            Finding("an event is due before the one ahead of it");
        }
        due = e.dueMs;
        if (e.action == ScriptAction::Key && (e.codes.empty() || e.codes.size() > 2)) {
            Finding("a key of " + std::to_string(e.codes.size()) + " codes");
        }
        if (e.action != ScriptAction::Key && e.path.empty()) {
            Finding("a snapshot without a file name");
        }
    }
}

// Snapshots are left out: their names come from the input and could point anywhere.
void PlayKeys(const std::vector<ScriptEvent>& events) {
    std::vector<ScriptEvent> keys;
    std::vector<std::uint8_t> codes;
    std::vector<std::uint64_t> dues;
    for (const ScriptEvent& e : events) {
        if (e.action == ScriptAction::Key) {
            keys.push_back(e);
            for (std::uint8_t code : e.codes) {
                codes.push_back(code);
                dues.push_back(e.dueMs);
            }
        }
    }
    SetSimDumpWriter(nullptr);
    SimStart(12u * 3600 * 1000, UINT64_MAX / 2, keys);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::uint8_t code = 0;
        try {
            code = ReadKey();
        } catch (const SimStop& stop) {
            Finding("the machine stopped (" + stop.reason + ") with keys still to come");
        }
        if (code != codes[i]) {
            Finding("code " + std::to_string(i) + " came as " + std::to_string(code) + ", not " +
                    std::to_string(codes[i]));
        }
        if (SimElapsedMs() < dues[i]) {
            Finding("a key came before it was due");
        }
    }
    if (SimKeysLeft() != 0 || KeyPressed()) {
        Finding("keys left over after every scripted code was read");
    }
    try {
        ReadKey();
        Finding("a code came after the script ran out");
    } catch (const SimStop& stop) {
        if (stop.reason != "idle" || stop.status != 0) {
            Finding("the end of the script was not idle");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEvent> events;
    try {
        events = ParseKeyScript(text);
    } catch (const ScriptError&) {
        return 0;
    }
    CheckEvents(events);
    PlayKeys(events);
    return 0;
}
