// The action-name presentation before a party member's command plays out: the name in the
// top window, an optional close-up of the actor on one of three camera paths chosen at
// random, the preparation motion and the command's opening effect and sound, then the
// battle camera again. One object, reused for every action.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "user/battle/player_action/player_action_world.h"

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

    explicit ActionPerformance(PlayerActionWorld& world) : m_world(world) {}

    // Binds the action; false (nothing bound) for no actor, command 13, or command 1 unless quick.
    bool start(BattleBehavior& playback, BaseBattleCharacter* actor, bool quick);
    // One frame; returns finished.
    bool update();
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

    PlayerActionWorld& m_world;
};

}  // namespace btl
