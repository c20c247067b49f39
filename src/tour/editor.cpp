// The tour editor: up to 50 levels drawn block by block, given parameters and saved.
#include "tour/editor.h"
#include "core/colours.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "playfield/cell_drawing.h"
#include "tour/dialogs.h"
#include "tour/editor_levels.h"
#include "tour/tour_file.h"
#include "ui/dialog_box.h"
#include <cstring>
#include <string>

namespace {

// Lets the player build a tour in the well. TourEditor prepares the boards in the shared editor
// tables, swaps the panel's labels for the key help, and runs EditLevels again after each save
// until Esc ends it. EditLevels takes one key code at a time, passes it to ActOnKey and then draws
// the cursor frame. The cursor is a frame over a cell whose picture was taken beforehand, so a
// move puts that picture back, steps, and takes the picture of the next cell before the frame is
// drawn there.
struct HelpLine {
    int y;
    const char* text;
};

// Six pairs, each key 18 pixels above the text that explains it and 48 pixels above the next key.
// The doubled backslash prints as one.
const HelpLine KeyHelp[12] = {
    {150, "SPACE"}, {168, "place\\remove blocks"}, {198, "ENTER"}, {216, "save tour"},
    {246, "N\\P"},  {264, "next\\previous level"}, {294, "M"},     {312, "modify parameters"},
    {342, "C"},     {360, "clear the screen"},     {390, "ESC"},   {408, "exit"},
};

const int PointsLabelRows[4] = {180, 250, 320, 390};

// Lives through all passes of EditLevels, which sets the level, label and cursor back at the start
// of each.
struct EditorState {
    int level = 1;
    int column = 0;
    int row = FieldRows - 1;
    std::string shownLabel;
    PictureBuffer cursorPicture; // the cell under the cursor, without the frame
};

// Boards are stored column by column: with 22 rows, column 3, row 21 is byte 22 * 3 + 21 = 87. The
// reference lets ToggleBlock write through it. Levels count from 1.
std::uint8_t& BoardCell(int level, int column, int row) {
    return editor.EditorBoards[level][FieldRows * column + row];
}

int CellLeft(int column) {
    return geometry.FieldLeft + settings.CellWidth * column;
}
int CellTop(int row) {
    return settings.CellHeight * row;
}

void DrawPointsLabels(int colour) {
    SetColor(colour);
    SetTextStyle(TriplexFont, HorizDir, 3);
    SetTextJustify(CenterText, CenterText);
    for (int i = 0; i < 4; ++i) {
        OutTextXY(geometry.PanelX, PointsLabelRows[i], PointsLabels[i]);
    }
}

// Sets no justification of its own: the centring comes from DrawPointsLabels, which TourEditor
// calls first. Drawing again in the panel colour removes the text.
void DrawKeyHelp(int colour) {
    SetColor(colour);
    SetTextStyle(SmallFont, HorizDir, 6);
    for (const HelpLine& line : KeyHelp) {
        OutTextXY(geometry.PanelX, line.y, line.text);
    }
}

// A file that ends before its last level, and before 50 records, stops the program.
void ReadTour() {
    RecordFile file;
    file.Open(tour.TourFileName, sizeof(TourRecord));
    for (int s = 1; s <= EditorLevels; ++s) {
        file.Read(&tour.TourBuffer);
        std::memcpy(editor.EditorBoards[s], tour.TourBuffer.Blocks, sizeof tour.TourBuffer.Blocks);
        // The leading 1 marks the level as defined, so a loaded level can be left or saved without
        // its parameters being asked for again.
        editor.EditorParams[s] =
            EditorLevelParams{1, tour.TourBuffer.MinLines, tour.TourBuffer.Easy,
                              tour.TourBuffer.Normal, tour.TourBuffer.Difficult};
        if (tour.TourBuffer.LastLevel == 1) {
            break;
        }
    }
    file.Close();
}

// Fills from the top of the well out to its dark grey outline. The level label stands inside the
// well and is lost too, so whoever calls this must see that it is drawn again.
void BlackOutWell() {
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(320, 0, Colour::DarkGrey);
}

void DrawBoard(int level) {
    for (int row = 0; row < FieldRows; ++row) {
        for (int column = 0; column < FieldColumns; ++column) {
            if (BoardCell(level, column, row) == 1) {
                DrawCell(Colors[0], column, row);
            }
        }
    }
}

void TakeCursorPicture(EditorState& state) {
    const int x = CellLeft(state.column), y = CellTop(state.row);
    // Drops the old picture before the new one is made, so that both are not held at once.
    state.cursorPicture = PictureBuffer();
    // The picture has the same corners as the outer cursor frame, so putting it back removes the
    // whole frame. It must be taken while no frame is on the cell.
    state.cursorPicture =
        PictureBuffer(ImageSize(x, y, x + settings.CellWidth, y + settings.CellHeight));
    GetImage(x, y, x + settings.CellWidth, y + settings.CellHeight, state.cursorPicture);
}

void PutCursorPictureBack(const EditorState& state) {
    PutImage(CellLeft(state.column), CellTop(state.row), state.cursorPicture);
}

void DrawCursorFrame(const EditorState& state) {
    const int x = CellLeft(state.column), y = CellTop(state.row);
    SetColor(Colour::LightRed);
    Rectangle(x, y, x + settings.CellWidth, y + settings.CellHeight);
    Rectangle(x + 2, y + 2, x + settings.CellWidth - 2, y + settings.CellHeight - 2);
}

void ShowLabel(EditorState& state) {
    const std::string text = "Level " + std::to_string(state.level);
    // Called before every key, so an unchanged label is left alone. A label wiped by other drawing
    // is therefore not restored here while the text stays the same.
    if (text == state.shownLabel) {
        return;
    }
    SetTextStyle(SmallFont, HorizDir, settings.CellWidth / 3 + 1);
    SetColor(Colour::Black);
    OutTextXY(323, 2 * settings.CellHeight, state.shownLabel);
    SetColor(Colour::LightCyan);
    OutTextXY(323, 2 * settings.CellHeight, text);
    state.shownLabel = text;
}

void ToggleBlock(EditorState& state) {
    std::uint8_t& cell = BoardCell(state.level, state.column, state.row);
    if (cell == 0) {
        DrawCell(Colors[0], state.column, state.row);
    } else {
        EraseCell(static_cast<std::uint8_t>(state.column), static_cast<std::uint8_t>(state.row));
    }
    cell = static_cast<std::uint8_t>((cell + 1) % 2);
    // Taken again so that the next move puts back the cell as it is now, not as it was before the
    // toggle.
    TakeCursorPicture(state);
}

// The cursor wraps around within columns 0..9 and rows 4..21.
void MoveCursor(EditorState& state, int columns, int rows) {
    constexpr int cursorRows = FieldRows - MouthRows;
    PutCursorPictureBack(state);
    state.column = (state.column + columns + FieldColumns) % FieldColumns;
    // The remainder is taken over the 18 rows below the mouth. Up from row 4 gives 4 + (0 - 1 +
    // 18) % 18 = 21, and down from row 21 gives 4 + 36 % 18 = 4. Adding 18 keeps the left side of
    // % from going negative.
    state.row = MouthRows + (state.row - MouthRows + rows + cursorRows) % cursorRows;
    TakeCursorPicture(state);
}

// A level cannot be left until its parameters are entered.
void ChangeLevel(EditorState& state, int step) {
    if (editor.EditorParams[state.level].Defined == 0) {
        LevelParamsDialog(state.level);
    }
    // ActOnKey checks the limits before calling, so the level stays within 1..50.
    state.level += step;
    BlackOutWell();
    state.column = 0;
    state.row = FieldRows - 1;
    DrawBoard(state.level);
    TakeCursorPicture(state);
}

void ClearLevel(EditorState& state) {
    BlackOutWell();
    SetTextStyle(SmallFont, HorizDir, settings.CellWidth / 3 + 1);
    SetColor(Colour::LightCyan);
    // The label is written here because the level has not changed, and ShowLabel would take it as
    // still shown.
    OutTextXY(323, 2 * settings.CellHeight, state.shownLabel);
    state.column = 0;
    state.row = FieldRows - 1;
    std::memset(editor.EditorBoards[state.level], 0, sizeof editor.EditorBoards[state.level]);
    TakeCursorPicture(state);
}

void ActOnKey(EditorState& state, std::uint8_t code) {
    // Enter and Esc fall through to the default; EditLevels deals with them after this returns.
    switch (code) {
    case ' ':
        ToggleBlock(state);
        break;
    case ScanUp:
        MoveCursor(state, 0, -1);
        break;
    case ScanDown:
        MoveCursor(state, 0, 1);
        break;
    case ScanLeft:
        MoveCursor(state, -1, 0);
        break;
    case ScanRight:
        MoveCursor(state, 1, 0);
        break;
    case 'n':
        if (state.level < EditorLevels) {
            ChangeLevel(state, 1);
        }
        break;
    case 'p':
        if (state.level > 1) {
            ChangeLevel(state, -1);
        }
        break;
    case 'm':
        LevelParamsDialog(state.level);
        break;
    case 'c':
        ClearLevel(state);
        break;
    default:
        break;
    }
}

// Writes levels 1 to the current one, the current one marked last; cannot be cancelled.
void SaveTour(int currentLevel) {
    // Only the current level can still lack parameters: the lower ones were all left through
    // ChangeLevel, which asks for them.
    if (editor.EditorParams[currentLevel].Defined == 0) {
        LevelParamsDialog(currentLevel);
    }
    editor.EditorParams[currentLevel].Defined = 1;
    OpenDialogBox("Enter file name", "without any extension");
    const std::string name = ReadFileName(false).text;
    CloseDialogBox();
    // Written whole and renamed over the old tour, so a full disk or a kill never costs it.
    std::string tourBytes;
    // Levels above the current one are not written: with five levels drawn, Enter on level 3 saves
    // three records, the third marked last. The others stay in memory.
    for (int s = 1; s <= currentLevel; ++s) {
        std::memcpy(tour.TourBuffer.Blocks, editor.EditorBoards[s], sizeof tour.TourBuffer.Blocks);
        tour.TourBuffer.Easy = editor.EditorParams[s].Easy;
        tour.TourBuffer.Normal = editor.EditorParams[s].Normal;
        tour.TourBuffer.Difficult = editor.EditorParams[s].Difficult;
        tour.TourBuffer.MinLines = editor.EditorParams[s].MinLines;
        tour.TourBuffer.LastLevel = s == currentLevel ? 1 : 0;
        tourBytes.append(reinterpret_cast<const char*>(&tour.TourBuffer), sizeof tour.TourBuffer);
    }
    SaveWholeFile(name + TourFileEnding, tourBytes, false);
}

// One pass of the level loop; returns false when the editor is left with Esc.
bool EditLevels(EditorState& state) {
    state.level = 1;
    // Forgetting the label makes ShowLabel draw it on the blackened well. Otherwise a save made on
    // level 1 would come back to a well without "Level 1".
    state.shownLabel.clear();
    BlackOutWell();
    DrawBoard(state.level);
    state.column = 0;
    state.row = FieldRows - 1;
    TakeCursorPicture(state);
    DrawCursorFrame(state);
    for (;;) {
        ShowLabel(state);
        // Every code is taken by itself: an arrow's 0 does nothing, its scan code moves.
        const std::uint8_t code = ReadKey();
        ActOnKey(state, code);
        // Drawn after every key, since most actions leave the cursor's cell without its frame.
        DrawCursorFrame(state);
        if (code == 13) {
            SaveTour(state.level);
            return true;
        }
        if (code == 27) {
            return false;
        }
    }
}

} // namespace

void TourEditor(bool loaded) {
    for (int s = 1; s <= EditorLevels; ++s) {
        // Cleared for a loaded tour as well; ReadTour then sets it for the levels the file holds,
        // and any level after them asks for its parameters.
        editor.EditorParams[s].Defined = 0;
    }
    if (!loaded) {
        std::memset(editor.EditorBoards, 0, sizeof editor.EditorBoards);
    } else {
        ReadTour();
    }
    DrawPointsLabels(Number(Colour::Panel));
    DrawKeyHelp(Colors[9]);
    EditorState state;
    // After a save the editor starts again at level 1 with the boards as they were.
    while (EditLevels(state)) {
    }
    state.cursorPicture = PictureBuffer();
    DrawKeyHelp(Number(Colour::Panel));
    DrawPointsLabels(Colors[9]);
}
