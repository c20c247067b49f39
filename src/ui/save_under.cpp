// The one picture buffer that the row collapse, the pause and the dialog box take in turn.
#include "ui/save_under.h"
#include "platform/graphics.h"
#include "platform/memory.h"

namespace {

// Each user gives it back within the same operation, so one buffer serves them all.
PictureBuffer saveUnder;

} // namespace

void SaveUnder(int x1, int y1, int x2, int y2) {
    saveUnder = PictureBuffer(ImageSize(x1, y1, x2, y2));
    GetImage(x1, y1, x2, y2, saveUnder);
}

void RestoreSaveUnder(int x, int y) {
    PutImage(x, y, saveUnder);
    saveUnder = PictureBuffer();
}

std::size_t SaveUnderBytes() {
    return saveUnder.size();
}
