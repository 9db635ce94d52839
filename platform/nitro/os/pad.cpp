/*
 * Narrows the pad word presented by the frame to 16 bits.
 */
#include "platform/nitro/os/pad.h"

#include "platform/frame/input.h"

u16 ReadPadKeys() { return static_cast<u16>(frame::OS_GetPresentedPadWord()); }
