// The tour editor's levels, kept for the whole run.
#include "tour/editor_levels.h"

Editor editor;
