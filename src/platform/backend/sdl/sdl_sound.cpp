// The PC speaker on the real machine.
#include "platform/backend/backend.h"

void BackendTone(unsigned) {}
