// Sine, cosine and arc tangents of the handheld's 16-bit angles, computed (no tables) and
// rounded half away from zero.
#pragma once

#include "platform/nitro/math/fx32.h"

// sin(a * 2pi / 65536) * 4096 rounded half away from zero. AngleSin(16384) = 4096,
// AngleSin(49152) = -4096 (bit pattern 0xF000).
Fixed16 AngleSin(AngleIndex a);
Fixed16 AngleCos(AngleIndex a);

// atan2(y, x) as an angle in -32768..32768 (not reduced; callers take the low 16 bits).
// AngleAtan2(0, 0) = 0.
s32 AngleAtan2(Fixed32 y, Fixed32 x);
// atan(t / 4096) as an angle in -16384..16384.
s32 AngleAtan(Fixed32 t);
