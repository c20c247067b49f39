// The tour dialogs: asking for a tour file to load, and for an editor level's parameters.
#pragma once

// Asks for a tour file until one opens, which becomes TourFileName, or until Esc; returns
// whether it was left with Esc.
bool LoadTourDialog();
// Asks for the line count and the three delays of one editor level; cannot be cancelled.
void LevelParamsDialog(int level);
