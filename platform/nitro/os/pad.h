// The pad word as the game reads it from the handheld's key register.
#pragma once

#include "platform/base/types.h"

// The pad word the frame presents to the game this step.
u16 ReadPadKeys();
