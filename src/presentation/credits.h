// The closing credits: the name built up the left edge, then lines shrinking as they rise.
#pragma once
#include <string>

// Runs the whole sequence; a key at any moment ends the program at once, leaving it unread.
void ShowCredits();
// One letter of the vertical name at (15, y), with its falling tone.
void CreditLetter(int y, const std::string& letter);
// One line from the bottom of the screen to the top, justified (LeftText, CenterText or
// RightText) against x 320.
void ScrollCredit(const std::string& text, int justification);
// Waits up to `hundredths`; a waiting key ends the program.
void CreditPause(unsigned hundredths);
