/*
 * Starts queued motions in order, at most one per update(), with the previous entry's wait
 * deciding when the next may begin.
 */
#include "user/world/object/stock_motion.h"

#include "user/world/object/character_models.h"

namespace object {

void StockMotionPlayer::update()
{
    if (modelIndex < 0 || next < 0 || next >= kEntries) return;
    CharacterModels& cm = characterModels();
    const s32 n = next;
    if (n > 0) {
        // next is left alone, so an entry filled in later still gets its turn.
        if (entries[n].motionId == -1) return;  // the queue has run out
        Entry& previous = entries[n - 1];
        if (previous.wait == 0) {
            if (!cm.isMotionEnd(modelIndex)) return;
        } else {
            // A wait of 3 holds back two calls and lets the third through.
            previous.wait -= 1;
            if (previous.wait > 0) return;
        }
    }
    const Entry& e = entries[n];
    if (e.motionId == -1) {
        next = kEntries;
        return;
    }
    if (e.motionId != 0) cm.startMotion(modelIndex, static_cast<u32>(e.motionId), e.loop != 0, e.blendFrames);
    next = n + 1;
}

}  // namespace object
