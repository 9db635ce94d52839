// Display set-up that scenes call when they start: 2D plane visibility and priorities, 3D
// reset, display memory.
#pragma once

#include "platform/base/types.h"

namespace ds {

// Resets the 3D matrix stack and switches 3D drawing on.
void init3D();
// Main screen: BG0, BG1 and BG3 visible; priorities BG0 2, BG1 1, BG2 3, BG3 0; blending reset.
void initDisplay2D();
void setBgPriorities(u32 bg0, u32 bg1, u32 bg2, u32 bg3);
void setSubBgPriorities(u32 bg0, u32 bg1, u32 bg2, u32 bg3);
// Bit 0-3 BG0-BG3, bit 4 objects.
void setVisiblePlanes(bool bg0, bool bg1, bool bg2, bool bg3, bool obj);
void setSubVisiblePlanes(bool bg0, bool bg1, bool bg2, bool bg3, bool obj);
// The handheld's VRAM bank release and display-memory clearing: nothing drawn changes here.
void resetVram();
void clearDisplayMemory();

}  // namespace ds
