// Widgets that paint themselves register a callback drawn in the pass of their BG priority.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

using Emu2dDrawFunc = void (*)(s32 x, s32 y, s32 width, s32 height, std::uintptr_t user);

enum : u32 {
    EMU2D_CB_CLIP_BAND_V = 0x01,  // clip to the vertical band (and follow its scroll)
    EMU2D_CB_GROUP = 0x02,        // removed by Emu2dRemoveDrawCallbacks(true)
};

struct Emu2dDrawCallback {
    s32 x, y, width, height;
    u32 priority;
    u32 flags;
    std::uintptr_t user;
    Emu2dDrawCallback* next;
    Emu2dDrawCallback* prev;
    Emu2dDrawFunc func;
};

Emu2dDrawCallback* Emu2dAddDrawCallback(s32 x, s32 y, s32 width, s32 height, u32 priority, u32 flags,
                                        std::uintptr_t user, Emu2dDrawFunc func);
// Unlinks and frees the record; null does nothing.
void Emu2dRemoveDrawCallback(Emu2dDrawCallback* record);
void Emu2dRemoveDrawCallbacks(bool groupOnly);
void Emu2dDrawCallbacks(u32 priority);
// The first record in drawing order (follow next); for inspection.
const Emu2dDrawCallback* Emu2dFirstDrawCallback();
