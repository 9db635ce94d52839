// Binding of a texture record for the immediate-mode vertex commands.
#pragma once

#include "platform/base/types.h"

struct TexRecord;

// With a record that holds a decoded texture: texturing on, its slot bound, wraps from the
// repeat bits (bit 0 S, bit 1 T) and the texture-coordinate scales 1/(8 << size code); without:
// texturing off and both scales 0.
void Emu3dBindTexture(const TexRecord* handle, u32 sizeCodeS, u32 sizeCodeT, u32 repeat);
