// STAND-IN for the battle's monster classes and monster factory, until the battle is built
// (orv_standin_battle_monster). Only what a screen outside the battle needs to show a monster
// is here: the factory by class type, the set-up from the master record, the model loaded over
// several frames through the character manager under the battle's file names, its placement,
// and the idle and action motions. Every class type 0-14 makes a plain monster; the boss
// classes' own models, fighting, gauges and conditions come with the battle.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

struct MonsterParameter;

namespace btl {

class BattleMonster {
public:
    // Load state of the model (`displayState`).
    enum ModelState : s32 {
        kNoModel = 0,
        kReady = 4,
        kRequested = 5,
        kLoadingModel = 6,
        kModelLoaded = 7,
        kLoadingMotion = 8,
    };
    static constexpr s16 kDefaultIdleMotion = 101;
    static constexpr u32 kActionMotion = 201;
    static constexpr u16 kEmissionWhite = 0x7FFF;
    static constexpr s32 kShadowType = 1;
    static constexpr Fixed32 kShadowHeight = 2048;
    static constexpr s32 kShadowAlpha = 31;

    BattleMonster() = default;
    BattleMonster(const BattleMonster&) = delete;
    BattleMonster& operator=(const BattleMonster&) = delete;
    // Deletes the model.
    virtual ~BattleMonster();

    void mbInitialize();
    // Takes the record (kept, not copied: the master data outlives the monster).
    void mbSetup(const MonsterParameter* record);
    // Starts the load: true when there was no model, false while one loads or is ready.
    bool mbRequestModel();
    // One step of the load; called every frame.
    void mbUpdateModel();
    void mbReleaseModel();
    // Home position, home facing (y) and the display record's scale on the model.
    void mbApplyTransform();
    // Loops the idle motion when the model has it and is not playing it already.
    void mbPlayIdleMotion(s32 blendFrames);
    // Motion 201 once, no blending.
    void mbPlayActionMotion();
    bool mbIsActionMotionEnd() const;

    // "m%03d_00"; the texture "m%03d_00" or "m%03d_00_%02d" with a texture variant; "b_m%03d".
    void mbGetModelName(char* out, std::size_t size) const;
    void mbGetTextureName(char* out, std::size_t size) const;
    void mbGetMotionName(char* out, std::size_t size) const;

    // The record's monster id, -1 before set-up.
    s32 getMonsterId() const;
    s32 getCharacterIndex() const { return modelIndex; }
    // A load under way (neither no model nor ready).
    bool isModelLoading() const { return displayState != kNoModel && displayState != kReady; }
    bool canAct() const { return active != 0; }
    // 1 shown, 0 hidden: applied at once to a ready model, else when the load ends.
    void requestModelState(u8 shown);

    u16 homeAngle = 0;
    FixedVec3 homePosition{};
    u8 active = 0;
    s16 idleMotionId = kDefaultIdleMotion;
    const MonsterParameter* record = nullptr;
    s32 modelIndex = -1;
    s32 displayState = kNoModel;
    u8 pendingModelState = 1;

private:
    void applyModelState();
    s16 modelNumber() const;
    s16 textureVariant() const;
};

// The monster factory: a new monster of that class type (0-14), initialised; null for any
// other type. The caller deletes it.
BattleMonster* btlCreateMonster(u8 classType);

}  // namespace btl
