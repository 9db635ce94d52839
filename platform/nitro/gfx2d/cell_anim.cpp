#include "platform/nitro/gfx2d/cell_anim.h"

#include <cstdint>

namespace {

void UpdateCell(CellAnimation* anim)
{
    anim->cell = anim->frame ? Emu2dGetCell(anim->bank, anim->frame->cellIndex) : nullptr;
}

void Start(CellAnimation* anim, const AnimSequence* sequence)
{
    anim->sequence = sequence;
    anim->frameIndex = 0;
    anim->frame = (sequence && sequence->frameCount) ? &sequence->frames[0] : nullptr;
    anim->time = 0;
    anim->active = 1;
    Emu2dTickCellAnimation(anim, 0);
}

}  // namespace

void Emu2dInitCellAnimation(CellAnimation* anim, const AnimSequence* sequence, const CellBank* bank)
{
    *anim = CellAnimation{};
    anim->bank = bank;
    Start(anim, sequence);
}

void Emu2dSetCellAnimationSequence(CellAnimation* anim, const AnimSequence* sequence) { Start(anim, sequence); }

void Emu2dTickCellAnimation(CellAnimation* anim, s32 frames)
{
    if (!anim->frame || !anim->sequence) return;
    const AnimSequence& seq = *anim->sequence;
    const u32 loopStart = seq.loopStart < seq.frameCount ? seq.loopStart : 0;
    s64 time = static_cast<s64>(anim->time) + frames;
    // Frames of duration 0 are passed over while time is left; a whole lap of them would never
    // use any up, so the walk stops there and the animation holds its frame.
    u32 emptyRun = 0;
    while (time > static_cast<s64>(anim->frame->duration) * 4096) {
        const s64 length = static_cast<s64>(anim->frame->duration) * 4096;
        time -= length;
        emptyRun = length ? 0 : emptyRun + 1;
        if (emptyRun > seq.frameCount) {
            time = 0;
            anim->active = 0;
            break;
        }
        if (++anim->frameIndex >= seq.frameCount) {
            anim->active = 0;
            anim->frameIndex = loopStart;
        }
        if (anim->frameIndex + 1 == seq.frameCount) anim->active = 0;
        anim->frame = &seq.frames[anim->frameIndex];
    }
    if (time < INT32_MIN) time = INT32_MIN;  // only rewinding can go this low
    anim->time = static_cast<s32>(time);
    UpdateCell(anim);
}
