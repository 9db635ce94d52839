// The action-name presentation before a party member's command plays out: the name in the
// top window, an optional close-up of the actor on one of three camera paths chosen at
// random, the preparation motion and the command's opening effect and sound, then the
// battle camera again. One object, reused for every action. Its fixed variant presents the
// paging (command 82) with a visiting character as the subject instead of a fighter.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "user/battle/player_action/player_action_world.h"
#include "user/battle/player_action/presented_symbol.h"

namespace btl {

class BattleBehavior;
class BaseBattleCharacter;

// out = a + ((b - a) * t) >> 12 per component, the product in 64 bits, shifted arithmetically.
void FixedLerp3(FixedVec3* out, const FixedVec3& a, const FixedVec3& b, Fixed32 t);

class ActionPerformance {
public:
    enum State : u32 { kIdle = 0, kWaiting = 1, kShowing = 2, kClosing = 3 };
    static constexpr u32 kFlagMotionDone = 0x1;
    static constexpr u32 kFlagQuick = 0x2;
    static constexpr s32 kDuration = 24;
    static constexpr s32 kQuickDuration = 15;
    static constexpr u32 kCommandFight = 1;
    static constexpr u32 kCommandItem = 4;
    static constexpr u32 kCommandNever = 13;
    static constexpr u32 kCommandGuard = 18;
    static constexpr u32 kCommandMagic = 17;
    static constexpr u32 kCommandPairMagic = 65;
    static constexpr u32 kCommandElixirCount = 166;
    static constexpr s32 kElixirItem = 5001;
    static constexpr s32 kMessageQuickName = 70251;
    static constexpr s32 kMessageElixirCount = 70501;
    static constexpr s32 kFlagNoCloseUp = 22;
    static constexpr s32 kFlagInCloseUp = 40;
    static constexpr s32 kFlagCloseUpShown = 49;
    static constexpr s32 kFlagTemporaryForm = 39;
    static constexpr s32 kStateFlagCloseUp = 9;
    // The fixed variant: the paging's record and name, its camera height, the symbol's motion.
    static constexpr u32 kCommandPaging = 82;
    static constexpr s32 kFixedHeight = 5;
    static constexpr s32 kFixedMotion = 117;
    static constexpr s32 kSymbolOpaque = 31;

    explicit ActionPerformance(PlayerActionWorld& world) : m_world(world) {}

    // Binds the action; false (nothing bound) for no actor, command 13, or command 1 unless quick.
    bool start(BattleBehavior& playback, BaseBattleCharacter* actor, bool quick);
    // The fixed variant over a symbol: record, command, ability and item 82; `value` is kept
    // as the target height (the fixed steps use 5); `wordSlotName` shows the name through
    // word slot 0; the symbol ends at `fixedTarget`'s home. False without a symbol.
    bool startFixed(BattleBehavior& playback, PresentedSymbol* symbol, s32 value, u8 wordSlotName,
                    BaseBattleCharacter* fixedTarget);
    // One frame; returns finished.
    bool update();
    // One frame of the fixed variant; returns finished.
    bool updateFixed();
    s32 nameMessage() const;
    void moveCamera(u8 path, Fixed32 t, s32 height);

    s8 path = -1;
    u32 flags = 0;
    u32 state = kIdle;
    u32 command = 0;
    u32 ability = 0;
    u32 item = 0;
    BaseBattleCharacter* actor = nullptr;
    BattleBehavior* behaviour = nullptr;
    s32 counter = 0;
    u8 finished = 0;
    s32 effects[2] = {-1, -1};
    CommandPresentation record;
    s32 targetHeight = 9;
    u8 fixed = 0;
    BaseBattleCharacter* fixedTarget = nullptr;
    PresentedSymbol* symbol = nullptr;

private:
    bool quick() const { return (flags & kFlagQuick) != 0; }
    bool isCloseUpAllowed() const;
    bool isPopUpBusy() const;
    BaseBattleCharacter* partner() const;
    s32 preparationMotion() const;
    void begin();
    void beginCloseUp();
    void placeCloseUpCamera();
    void placePairCamera();
    void endCloseUp();
    void startEffect(s32 slot, BaseBattleCharacter& fighter);
    void placeEffect(s32 handle, BaseBattleCharacter& fighter, s32 anchor);
    void followEffects();
    void showAll(u8 state);
    // The camera 60.0 behind and 12.0 above the point along the yaw, looking at 9.0 above it.
    void placeCameraAt(const FixedVec3& at, AngleIndex yaw);
    void showName();
    void beginFixed();
    void endFixed();

    PlayerActionWorld& m_world;
};

}  // namespace btl
