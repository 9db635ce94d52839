/*
 * Decides, in a single pass over ids 0 to 10, which fighters enter the action queue. The pass
 * moves a fighter from ready to acting as it goes, so what one fighter does is already visible
 * when a later id is examined.
 */
#include "user/battle/phase/ready_queue.h"

#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr u32 kEventModeRunning = 1;
constexpr s32 kMaxId = 10;
}  // namespace

void queueReadyCharacters(const FighterRoster& roster, ReadyQueue& queue, u32 eventMode)
{
    if (eventMode == kEventModeRunning) return;
    for (s32 id = 0; id <= kMaxId; ++id) {
        BaseBattleCharacter* f = roster.findCharacter(id);
        if (!f || !f->canAct() || queue.isQueued(f)) continue;
        if (f->actionState == BaseBattleCharacter::kActing) {
            const BattlePlayer* p = f->asPlayer();
            if (p && f->isBattleFlag(flag::kJumping) && p->jumpTimer >= BattlePlayer::kJumpTimeLimit &&
                !f->isBattleFlag(kFlagJumpQueued)) {
                f->setBattleFlag(kFlagJumpQueued);
                queue.enqueue(f);
            }
        } else if (f->actionState == BaseBattleCharacter::kReady) {
            const BattleAction& a = f->actions[0];
            // Skipping here leaves the fighter ready, so a later call tests it again. When both
            // partners hold the pair command, the lower id is queued and becomes acting, which
            // keeps the other out.
            if (a.command == kPairCommand && (!a.partner || a.partner->actionState != BaseBattleCharacter::kReady)) {
                continue;
            }
            if (f->holding == 0 && a.command != kNoQueueCommand) queue.enqueue(f);
            f->actionState = BaseBattleCharacter::kActing;
        }
    }
}

}  // namespace btl
