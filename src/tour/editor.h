// The tour editor: up to 50 levels drawn block by block, given parameters and saved.
#pragma once

// Starts from empty boards, or from the tour TourFileName when `loaded`. Returns on Esc with
// the last level still on screen.
void TourEditor(bool loaded);
