// The tour dialogs: asking for a tour file to load, and for an editor level's parameters.
#include "tour/dialogs.h"
#include "core/colours.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "tour/editor_levels.h"
#include "tour/tour_file.h"
#include "ui/dialog_box.h"

// Runs two dialogs in the shared dialog box and leaves their answers in shared state: a file name
// in tour, a level's line count and delays in editor. The file dialog stores each typed name, with
// the tour ending added, before it tries to open it, so after Esc the last name that failed is
// still in TourFileName. Opening is only a test that the file is there: it is closed again without
// a record being read. The parameter dialog asks for its four numbers through one NumberEntry,
// changing the captions and wiping the digits between prompts.
bool LoadTourDialog() {
    OpenDialogBox("Enter file name", "without any extension");
    bool cancelled = false;
    for (;;) {
        const TypedName name = ReadFileName(true);
        if (name.cancelled) {
            cancelled = true;
            break;
        }
        tour.TourFileName = name.text + TourFileEnding;
        RecordFile file;
        if (file.TryOpen(tour.TourFileName, sizeof(TourRecord))) {
            file.Close();
            break;
        }
        // The fill runs out to the dark grey outline, so the typed name goes whatever its length
        // and the message has the line to itself.
        SetFillStyle(SolidFill, Colour::Black);
        FloodFill(InputX, InputY, Colour::DarkGrey);
        SetColor(Colour::LightRed);
        OutTextXY(InputX, InputY, "file not found");
        ReadKey();
        SetColor(Colour::Black);
        OutTextXY(InputX, InputY, "file not found");
    }
    CloseDialogBox();
    return cancelled;
}

namespace {

// Enter is the only way on, and only with a number in range; a rejected Enter shows nothing.
std::uint8_t AskNumber(NumberEntry& entry, int low, int high) {
    // The key is read before the test because entry.key still holds the Enter that ended the
    // previous prompt. The callers' highest limit is 255, so the result fits the byte.
    do {
        EditNumberKey(entry);
    } while (entry.key != 13 || entry.text.empty() || entry.value < low || entry.value > high);
    return static_cast<std::uint8_t>(entry.value);
}

// Wipes the number typed for the previous prompt before the next one.
void ClearNumber(NumberEntry& entry) {
    SetColor(Colour::Black);
    SetTextStyle(SmallFont, HorizDir, 6);
    OutTextXY(InputX, InputY, entry.text);
    entry.text.clear();
}

void SwapFirstCaption(const std::string& from, const std::string& to) {
    SetTextStyle(TriplexFont, HorizDir, 1);
    SetColor(Colour::Panel);
    OutTextXY(CaptionX, Caption1Y, from);
    SetColor(Colour::LightMagenta);
    OutTextXY(CaptionX, Caption1Y, to);
}

} // namespace

void LevelParamsDialog(int level) {
    const std::string forLevel = "for level " + std::to_string(level);
    const std::string linesQuestion = forLevel + " ? [1-255]";
    const std::string delayQuestion = forLevel + " ? [0-100]";
    EditorLevelParams& params = editor.EditorParams[level];
    const KeysUsedFor typing(KeyUse::Typing);
    OpenDialogBox("Min. number of lines", linesQuestion);
    NumberEntry entry;
    SetTextStyle(SmallFont, HorizDir, 6);
    params.MinLines = AskNumber(entry, 1, 255);
    SetTextStyle(TriplexFont, HorizDir, 1);
    SetColor(Colour::Panel);
    OutTextXY(CaptionX, Caption1Y, "Min. number of lines");
    OutTextXY(CaptionX, Caption2Y, linesQuestion);
    SetColor(Colour::LightMagenta);
    OutTextXY(CaptionX, Caption1Y, "Easy Rallenty");
    OutTextXY(CaptionX, Caption2Y, delayQuestion);
    // Only the text is cleared, and entry.value may still hold the last answer; AskNumber's test
    // for an empty text keeps a bare Enter from accepting it. This also follows each caption
    // change because it puts the small font back in force.
    ClearNumber(entry);
    params.Easy = AskNumber(entry, 0, 100);
    SwapFirstCaption("Easy Rallenty", "Normal Rallenty");
    ClearNumber(entry);
    params.Normal = AskNumber(entry, 0, 100);
    SwapFirstCaption("Normal Rallenty", "Difficult Rallenty");
    ClearNumber(entry);
    params.Difficult = AskNumber(entry, 0, 100);
    params.Defined = 1;
    CloseDialogBox();
}
