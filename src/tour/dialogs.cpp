// The dialog box over the lower middle of the screen and the line editors that run in it.
#include "tour/dialogs.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "round/line_clear.h"
#include "tour/editor.h"
#include "tour/tour_file.h"

std::uint8_t DialogCancelled = 0;

namespace {

constexpr int CaptionX = 323, Caption1Y = 370, Caption2Y = 390;
constexpr int InputX = 323, InputY = 423;

void ShowInput(const std::string& previous, const std::string& text) {
    SetColor(0);
    OutTextXY(InputX, InputY, previous);
    SetColor(11);
    OutTextXY(InputX, InputY, text);
}

bool IsNameCharacter(std::uint8_t code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z');
}

} // namespace

void OpenDialogBox(const std::string& caption1, const std::string& caption2) {
    SaveUnder = PictureBuffer(ImageSize(202, 357, 438, 462));
    GetImage(202, 357, 438, 462, SaveUnder);
    SetColor(13);
    Rectangle(202, 357, 438, 462);
    SetFillStyle(SolidFill, 5);
    FloodFill(203, 358, 13);
    SetLineStyle(0, 0, 3);
    SetColor(8);
    Rectangle(204, 359, 436, 460);
    Rectangle(222, 408, 418, 442);
    SetLineStyle(0, 0, 1);
    SetFillStyle(SolidFill, 0);
    FloodFill(224, 410, 8);
    SetColor(13);
    SetTextStyle(TriplexFont, HorizDir, 1);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(CaptionX, Caption1Y, caption1);
    OutTextXY(CaptionX, Caption2Y, caption2);
}

void CloseDialogBox() {
    PutImage(202, 357, SaveUnder);
    SaveUnder = PictureBuffer();
}

// Each code is judged alone, so an extended key's 0 is ignored and its scan code typed: the
// arrows give H, P, K and M.
std::string ReadFileName(bool escCancels) {
    std::string text;
    SetTextStyle(SmallFont, HorizDir, 6);
    for (;;) {
        const std::string previous = text;
        const std::uint8_t code = ReadKey();
        if (code != 13) {
            if (code == 8) {
                if (!text.empty()) {
                    text.pop_back();
                }
            } else if (code == 27 && escCancels) {
                DialogCancelled = 1;
            } else if (text.size() < 8 && IsNameCharacter(code)) {
                text += static_cast<char>(code);
            }
            ShowInput(previous, text);
        }
        if ((code == 13 && !text.empty()) || (escCancels && DialogCancelled == 1)) {
            return text;
        }
    }
}

void LoadTourDialog() {
    OpenDialogBox("Enter file name", "without any extension");
    for (;;) {
        const std::string name = ReadFileName(true);
        if (DialogCancelled == 1) {
            break;
        }
        TourFileName = name + ".qtl";
        RecordFile file;
        if (file.TryOpen(TourFileName, sizeof(TourRecord))) {
            file.Close();
            break;
        }
        SetFillStyle(SolidFill, 0);
        FloodFill(InputX, InputY, 8);
        SetColor(12);
        OutTextXY(InputX, InputY, "file not found");
        ReadKey();
        SetColor(0);
        OutTextXY(InputX, InputY, "file not found");
    }
    CloseDialogBox();
}

void EditNumberKey(NumberEntry& entry) {
    entry.previous = entry.text;
    entry.key = ReadKey();
    if (entry.key != 13) {
        if (entry.key == 8) {
            if (!entry.text.empty()) {
                entry.text.pop_back();
            }
        } else if (entry.key >= '0' && entry.key <= '9' && entry.text.size() < 3) {
            entry.text += static_cast<char>(entry.key);
        }
        ShowInput(entry.previous, entry.text);
    }
    entry.value = 0;
    for (char digit : entry.text) {
        entry.value = static_cast<std::uint16_t>(entry.value * 10 + (digit - '0'));
    }
}

namespace {

// Enter is the only way on, and only with a number in range; a rejected Enter shows nothing.
std::uint8_t AskNumber(NumberEntry& entry, int low, int high) {
    do {
        EditNumberKey(entry);
    } while (entry.key != 13 || entry.text.empty() || entry.value < low || entry.value > high);
    return static_cast<std::uint8_t>(entry.value);
}

// Wipes the number typed for the previous prompt before the next one.
void ClearNumber(NumberEntry& entry) {
    SetColor(0);
    SetTextStyle(SmallFont, HorizDir, 6);
    OutTextXY(InputX, InputY, entry.text);
    entry.text.clear();
}

void SwapFirstCaption(const std::string& from, const std::string& to) {
    SetTextStyle(TriplexFont, HorizDir, 1);
    SetColor(5);
    OutTextXY(CaptionX, Caption1Y, from);
    SetColor(13);
    OutTextXY(CaptionX, Caption1Y, to);
}

} // namespace

void LevelParamsDialog(int level) {
    const std::string forLevel = "for level " + std::to_string(level);
    const std::string linesQuestion = forLevel + " ? [1-255]";
    const std::string delayQuestion = forLevel + " ? [0-100]";
    EditorLevelParams& params = EditorParams[level];
    OpenDialogBox("Min. number of lines", linesQuestion);
    NumberEntry entry;
    SetTextStyle(SmallFont, HorizDir, 6);
    params.MinLines = AskNumber(entry, 1, 255);
    SetTextStyle(TriplexFont, HorizDir, 1);
    SetColor(5);
    OutTextXY(CaptionX, Caption1Y, "Min. number of lines");
    OutTextXY(CaptionX, Caption2Y, linesQuestion);
    SetColor(13);
    OutTextXY(CaptionX, Caption1Y, "Easy Rallenty");
    OutTextXY(CaptionX, Caption2Y, delayQuestion);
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
