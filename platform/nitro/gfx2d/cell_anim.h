// Stepping of cell animations (sequences of cells with durations in frames).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/cell_data.h"

struct CellAnimation {
    const AnimFrame* frame = nullptr;  // current frame
    u32 active = 0;                    // 1 after set-up, 0 once the last frame was reached
    s32 time = 0;                      // Fixed32 frames into the current frame
    const AnimSequence* sequence = nullptr;
    const Cell* cell = nullptr;  // current cell
    const CellBank* bank = nullptr;
    u32 frameIndex = 0;
};

// Clears anim, stores bank and sequence, starts at the first frame and steps by 0.
void Emu2dInitCellAnimation(CellAnimation* anim, const AnimSequence* sequence, const CellBank* bank);
// The same without clearing and without changing the bank.
void Emu2dSetCellAnimationSequence(CellAnimation* anim, const AnimSequence* sequence);
// Advances by frames (20.12; 4096 = one frame). Every sequence loops back to its loop start.
// A sequence whose frames all last 0 frames stops on its current frame (inactive).
void Emu2dTickCellAnimation(CellAnimation* anim, s32 frames);
