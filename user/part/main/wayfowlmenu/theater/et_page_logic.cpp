/*
 * Turns one frame's touched and decided widget ids into a single choice, which the caller carries
 * out, and keeps the selected index. A play or a cancel latches leaving_, after which input
 * answers kNone. ETResume decides from flag 700 and the next part's id whether the list position
 * is kept.
 */
#include "user/part/main/wayfowlmenu/theater/et_page_logic.h"

#include "user/state/flags/flag_manager.h"

namespace et {

ETChoice ETPageLogic::input(u32 touchedId, u32 decidedId)
{
    ETChoice choice;
    if (leaving_) return choice;
    // Touching an item other than the selected one just moves the cursor: with item 0 selected and
    // five unlocked, id 0x10003 selects 3. The return below skips the decided id, so an item has
    // to be the selection before it can play.
    if (touchedId >= kItemIdBase && touchedId < kItemIdEnd &&
        static_cast<s32>(touchedId - kItemIdBase) != selection_) {
        // Only items that exist on the page can be touched.
        if (touchedId - kItemIdBase < list_->unlockedCount) {
            selection_ = static_cast<s32>(touchedId - kItemIdBase);
            choice.action = ETAction::kSelect;
        }
        return choice;
    }
    if (selection_ >= 0 && decidedId == kItemIdBase + static_cast<u32>(selection_)) {
        TheaterRecord rec;
        if (theaterDataGet(list_, static_cast<u32>(selection_), &rec) && evt::FlagManager::isValid(0, rec.flagIndex) &&
            evt::FlagManager::isOn(0, rec.flagIndex)) {
            choice = {ETAction::kPlay, rec.first, rec.second};
            leaving_ = true;
        } else {
            choice.action = ETAction::kLocked;
        }
        return choice;
    }
    if (decidedId == kCancelId) {
        evt::FlagManager::clear(0, kTheatreOpenFlag);
        choice.action = ETAction::kCancel;
        leaving_ = true;
    }
    return choice;
}

void ETResume::onStart()
{
    // A cancel clears the flag and a play leaves it on, so the offset survives a replay.
    if (!evt::FlagManager::isOn(0, kTheatreOpenFlag)) listOffset = 0;
}

void ETResume::onEnd(s32 nextPart, s32 offset, s32 sel)
{
    if (nextPart == kCutScenePartId) {
        listOffset = static_cast<u16>(offset);
        selection = static_cast<u16>(sel);
    } else {
        listOffset = 0;
        selection = 0;
    }
}

}  // namespace et
