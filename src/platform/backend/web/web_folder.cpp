// The game's folder in IndexedDB, and the end of the game in the page.
#include "platform/backend/web/web_page.h"
#include "platform/errors.h"
#include <emscripten.h>
#include <unistd.h>

namespace {

// The page keeps the folder in step with IndexedDB (page.js: every write, rename or removal
// there is followed by a save of the folder).
EM_ASYNC_JS(void, MountGameFolder, (const char* folder),
            { await Module.quarriPage.mountFolder(FS, IDBFS, UTF8ToString(folder)); });

EM_JS(void, EndedInPage, (int status), { Module.quarriPage.ended(status); });

constexpr const char* GameFolder = "/quarrifex";

} // namespace

void EnterGameFolder() {
    MountGameFolder(GameFolder);
    if (chdir(GameFolder) != 0) {
        throw RunTimeError(PathNotFound, "enter the folder", GameFolder);
    }
}

void ShowProgramEnded(int status) {
    EndedInPage(status);
}
