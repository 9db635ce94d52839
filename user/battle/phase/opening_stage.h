// What the battle opening shows and moves: fades, the opening and boss cameras, the top
// window, the mark effects, and the party's arrival. The battle installs one over the
// display, the HUD, the effect manager and the battle players; tests record.
#pragma once

#include "platform/base/types.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

class OpeningStage {
public:
    static constexpr u32 kSlots = 5;
    // How a placed player is turned: not at all, away from the monsters (minus its home
    // angle), or round (its home angle + 0x8000).
    enum Turn : u32 { kNoTurn = 0, kTurnAway = 1, kTurnRound = 2 };

    virtual ~OpeningStage() = default;

    virtual u32 openingKind() const = 0;
    // The boss opening record of the encounter; false when none.
    virtual bool findBoss(BossOpening* out) const = 0;
    // The monster number and first message of the boss record's monster.
    virtual s32 bossMonsterNumber(const BossOpening& boss) const = 0;
    virtual s32 bossFirstMessage(const BossOpening& boss) const = 0;

    virtual void fadeIn() = 0;
    virtual bool isFadedIn() const = 0;

    virtual void startOpeningCamera() = 0;
    virtual bool isCameraReady() const = 0;
    virtual void standardCamera() = 0;
    virtual void setBossCamera(const BossOpening& boss) = 0;
    virtual void startBossCameraMove(const BossOpening& boss) = 0;
    virtual bool isCameraMoveEnded() const = 0;

    virtual void showTopMessage(s32 message) = 0;
    virtual void hideTopWindow() = 0;
    // The effect manager drops and releases its effects.
    virtual void releaseEffects() = 0;

    virtual void loadMarkEffect(bool async) = 0;
    virtual void markPlayers() = 0;
    virtual void markMonsters() = 0;
    virtual bool marksEnded() const = 0;

    // Slot `s` holds a present player / one able to act.
    virtual bool isPresent(u32 slot) const = 0;
    virtual bool isAble(u32 slot) const = 0;
    // Motion request 41 (able players) and model state request 1 (present ones).
    virtual void walkIn(u32 slot, bool able) = 0;
    virtual bool hasArrived(u32 slot) const = 0;
    // Turned to face the monsters, standby motion.
    virtual void settle(u32 slot) = 0;
    virtual void placeAtHome(u32 slot, Turn turn) = 0;
    // Turned to face the monsters, motion 1132.
    virtual void startTurnBack(u32 slot) = 0;
    virtual bool isMotionEnd(u32 slot) const = 0;
    virtual void requestMotion(u32 slot, s32 motion) = 0;

    // A back attack: the formation toggles and the players take their new rows.
    virtual void swapRows() = 0;
};

}  // namespace btl
