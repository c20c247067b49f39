// The page's controls panel (page.js: controls) asks the game for its rows and hands it the keys
// pressed there and the text the browser kept, so that the page restates none of the rules.
#include "platform/backend/web/web_controls_page.h"
#include "platform/backend/web/web_controls.h"
#include <emscripten.h>
#include <string>
#include <utility>

namespace {

WebBindings bindings;
std::string answer;

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

bool IsGameKeyRow(int row) {
    return row >= 0 && row < static_cast<int>(GameKeyCount);
}

} // namespace

std::vector<std::uint8_t> PageKeyCodes(const WebKeyDown& key) {
    return WebGameCodes(bindings, key, CurrentKeyUse());
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* QuarriControlRows() {
    return Answer(ControlRows(bindings));
}

EMSCRIPTEN_KEEPALIVE const char* QuarriAddControlKey(int row, const char* key) {
    return Answer(IsGameKeyRow(row) ? AddWebKey(bindings, static_cast<GameKeyId>(row), key) : "");
}

EMSCRIPTEN_KEEPALIVE const char* QuarriRemoveControlKey(int row) {
    return Answer(IsGameKeyRow(row) ? RemoveWebKey(bindings, static_cast<GameKeyId>(row)) : "");
}

EMSCRIPTEN_KEEPALIVE const char* QuarriKeptControls() {
    return Answer(KeptBindings(bindings));
}

// The keys kept replace those of the page, or the line says why none were taken.
EMSCRIPTEN_KEEPALIVE const char* QuarriTakeKeptControls(const char* kept) {
    BindingsTaken taken = TakeKeptBindings(kept);
    bindings = std::move(taken.bindings);
    return Answer(taken.problem);
}
}
