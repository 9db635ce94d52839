// Small world tasks that change a character, an effect, a sprite or the upper screen's blend
// over some frames and then finish: a red flash, a transparency fade, a scale change, an
// effect that follows a character, two alpha fades.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/task/world_task.h"

namespace object {
class CharacterObject;
}
namespace sys2d {
class Sprite;
}

namespace world {

// Red fading to normal over 16 frames (levels 0, 2, ..., 30), then lights off and white.
class WTCharacterFlash : public WorldTask {
public:
    static constexpr s8 kLevelStep = 2;
    static constexpr s8 kLevelEnd = 31;

    // Null or a character without a model is fatal. The task keeps the model's handle, not
    // the object, so it outlives the object safely.
    explicit WTCharacterFlash(object::CharacterObject* character);
    ~WTCharacterFlash() override;
    void wtUpdateTask() override;
    s8 level() const { return m_level; }
    // The owner's pointer to this task, cleared when the task goes.
    void setOwnerSlot(WorldTask** slot) { m_owner = slot; }

private:
    void restore();
    s32 m_model;
    WorldTask** m_owner = nullptr;
    s8 m_level = 0;
};

class WTCharacterTransparencyFader : public WorldTask {
public:
    // frames < 1 sets the target at once.
    WTCharacterTransparencyFader(s32 index, s32 targetPercent, s32 frames);
    void wtUpdateTask() override;

private:
    s32 m_index;
    s32 m_current = 0;
    s32 m_target;
    s32 m_framesLeft;
    Fixed32 m_step = 0;  // percent per frame
};

class WTChrScale : public WorldTask {
public:
    // A null character is fatal.
    WTChrScale(object::CharacterObject* character, const FixedVec3& target, s32 frames);
    void wtUpdateTask() override;
    object::CharacterObject* character() const { return m_character; }
    const FixedVec3& target() const { return m_target; }
    s32 frames() const { return m_frames; }

private:
    void apply(const FixedVec3& s);
    object::CharacterObject* m_character;
    FixedVec3 m_target;
    FixedVec3 m_start{};
    FixedVec3 m_step{};
    s32 m_frames;
    s32 m_frame = 0;
};

class WTFollowCharacterEffect : public WorldTask {
public:
    WTFollowCharacterEffect(s32 index, s32 effectSlot, const FixedVec3& offset);
    void wtUpdateTask() override;

private:
    s32 m_index;
    s32 m_effectSlot;
    FixedVec3 m_offset;
};

// The upper screen's two blend coefficients from one pair of values to another.
class WTBGAlphaFader : public WorldTask {
public:
    WTBGAlphaFader(s32 from1, s32 to1, s32 frames1, s32 from2, s32 to2, s32 frames2);
    void wtUpdateTask() override;

private:
    s32 m_from1, m_to1, m_frames1, m_frame1 = 0;
    s32 m_from2, m_to2, m_frames2, m_frame2 = 0;
};

class WTSpriteAlphaFade : public WorldTask {
public:
    // A null sprite or an alpha above 31 is fatal; frames 0 sets the target and finishes.
    WTSpriteAlphaFade(sys2d::Sprite* sprite, s32 from, s32 to, u32 frames);
    void wtUpdateTask() override;

private:
    sys2d::Sprite* m_sprite;
    u32 m_frames;
    u32 m_frame = 0;
    s32 m_from, m_to;
    s32 m_step = 0;  // alpha per frame, 24 fraction bits
};

// The sprite's alpha, hidden at 0 and shown otherwise.
void setSpriteAlphaShown(sys2d::Sprite* sprite, s32 alpha);

static_assert(sizeof(WTCharacterFlash) <= kWorldTaskUnitSize);
static_assert(sizeof(WTCharacterTransparencyFader) <= kWorldTaskUnitSize);
static_assert(sizeof(WTChrScale) <= kWorldTaskUnitSize);
static_assert(sizeof(WTFollowCharacterEffect) <= kWorldTaskUnitSize);
static_assert(sizeof(WTBGAlphaFader) <= kWorldTaskUnitSize);
static_assert(sizeof(WTSpriteAlphaFade) <= kWorldTaskUnitSize);

}  // namespace world
