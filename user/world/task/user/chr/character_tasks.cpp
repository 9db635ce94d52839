/*
 * Each task here changes one visual property a little per wtUpdateTask call and marks itself
 * finished when done. Most of them take a start value and a length in the constructor, and some
 * work out a fixed-point step there, so an update only has to apply the current frame's value.
 * Models are addressed by handle through CCharacterMng, with alpha and scale going through
 * CharacterModels. The effect follower has no length of its own and ends with its effect, and the
 * flash also undoes its changes if it is deleted early.
 */
#include "user/world/task/user/chr/character_tasks.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/task/user/chr/character_tasks";
constexpr u16 kWhite = 0x7FFF;

// Five bits per channel with red lowest; nothing is masked, so each component must be 0..31. For
// example rgb(31, 10, 10) is 31 + 320 + 10240 = 0x295F.
constexpr u16 rgb(s32 r, s32 g, s32 b) { return static_cast<u16>(r | (g << 5) | (b << 10)); }

CCharacterMng& mng() { return CCharacterMng::instance(); }

bool modelExists(s32 index) { return index >= 0 && mng().getName(index) != nullptr; }
}  // namespace

// ---- flash

WTCharacterFlash::WTCharacterFlash(object::CharacterObject* character)
    : WorldTask(nullptr), m_model(character ? character->getModelIndex() : -1)
{
    if (!character) ORV_PANIC(kSrc, "Pointer must not be NULL (p_)");
    if (m_model == -1) ORV_PANIC(kSrc, "ctrl invalid");
    mng().enableLights(m_model);
}

// Clears the owner's slot only if it still points here, so a newer task stored there is left
// alone. Lights that are still on mean the flash was cut short and the colours must be put back;
// after a normal finish restore has already turned them off. The model is checked first because it
// may be gone by now.
WTCharacterFlash::~WTCharacterFlash()
{
    if (m_owner && *m_owner == this) *m_owner = nullptr;
    if (modelExists(m_model) && mng().isLightEnabled(m_model)) restore();
}

void WTCharacterFlash::restore()
{
    const s32 index = m_model;
    mng().disableLights(index);
    mng().setDiffuse(index, kWhite);
    mng().setAmbient(index, kWhite);
    mng().setEmission(index, kWhite);
    mng().setSpecular(index, kWhite);
}

void WTCharacterFlash::wtUpdateTask()
{
    const s32 index = m_model;
    if (!modelExists(index)) ORV_PANIC(kSrc, "ctrl invalid");
    if (m_level < kLevelEnd) {
        const s32 c = m_level;
        mng().setDiffuse(index, rgb(31, c, c));
        mng().setAmbient(index, rgb(c, c, c));
        mng().setEmission(index, rgb(31, c, c));
        mng().setSpecular(index, rgb(c, c, c));
        m_level = static_cast<s8>(m_level + kLevelStep);
        return;
    }
    restore();
    wtSetFinished(this);
}

// ---- transparency

WTCharacterTransparencyFader::WTCharacterTransparencyFader(s32 index, s32 targetPercent, s32 frames)
    : WorldTask(nullptr), m_index(index), m_target(targetPercent), m_framesLeft(frames)
{
    object::CharacterModels& models = object::characterModels();
    if (frames < 1) {
        // The task is not finished here: its first update finds no frames left, writes the same
        // target and finishes.
        models.setAlpha(index, static_cast<u32>(targetPercent));
        return;
    }
    m_current = models.getAlphaPercent(index);
    m_step = static_cast<Fixed32>((static_cast<s64>(m_target - m_current) << 12) / frames);
}

void WTCharacterTransparencyFader::wtUpdateTask()
{
    object::CharacterModels& models = object::characterModels();
    if (m_framesLeft-- > 0) {
        // Only the whole percents of the step are added, so the sum can miss the target and the
        // final write is needed. From 0 to 100 in 30 frames the step is 13653, which adds 3 a
        // frame and reaches 90 before the last call sets 100.
        m_current += m_step >> 12;
        models.setAlpha(m_index, static_cast<u32>(m_current));
        return;
    }
    models.setAlpha(m_index, static_cast<u32>(m_target));
    wtSetFinished(this);
}

// ---- scale

WTChrScale::WTChrScale(object::CharacterObject* character, const FixedVec3& target, s32 frames)
    : WorldTask(nullptr), m_character(character), m_target(target), m_frames(frames)
{
    if (!character) ORV_PANIC(kSrc, "Pointer must not be NULL (chr_)");
    mng().getScale(character->getModelIndex(), &m_start);
    if (frames == 0) return;  // the first update applies the target
    const Fixed32 f = frames << 12;
    m_step = {FixedDiv(target.x - m_start.x, f), FixedDiv(target.y - m_start.y, f), FixedDiv(target.z - m_start.z, f)};
}

void WTChrScale::apply(const FixedVec3& s)
{
    object::CharacterModels& models = object::characterModels();
    models.setScale(m_character->getModelIndex(), &s);
    models.setShadowScale(m_character->getModelIndex(), &s);
}

// Frames 1 to m_frames - 1 are computed from the start scale, so rounding does not build up, and
// the last one applies the exact target. The shadow is scaled with the model each time.
void WTChrScale::wtUpdateTask()
{
    ++m_frame;
    if (m_frame < m_frames) {
        FixedVec3 s;
        VectorMultAdd(m_frame << 12, &m_step, &m_start, &s);
        apply(s);
        return;
    }
    apply(m_target);
    wtSetFinished(this);
}

// ---- follow effect

WTFollowCharacterEffect::WTFollowCharacterEffect(s32 index, s32 effectSlot, const FixedVec3& offset)
    : WorldTask("chr_foll_eff"), m_index(index), m_effectSlot(effectSlot), m_offset(offset)
{
}

void WTFollowCharacterEffect::wtUpdateTask()
{
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    const u32 slot = static_cast<u32>(m_effectSlot);
    // The sign is tested first because a negative slot would become a huge unsigned index. The
    // task only moves the effect, so it ends as soon as the effect does.
    if (m_effectSlot < 0 || !effects.isEffectActive(slot) || !effects.isEffectRunning(slot)) {
        wtSetFinished(this);
        return;
    }
    FixedVec3 p{};
    mng().getPosition(m_index, &p);
    effects.setEffectPosition(slot, p.x + m_offset.x, p.y + m_offset.y, p.z + m_offset.z);
}

// ---- upper-screen blend

WTBGAlphaFader::WTBGAlphaFader(s32 from1, s32 to1, s32 frames1, s32 from2, s32 to2, s32 frames2)
    : WorldTask(nullptr), m_from1(from1), m_to1(to1), m_frames1(frames1), m_from2(from2), m_to2(to2), m_frames2(frames2)
{
    Main2dChangeBlendAlpha(from1, from2);
}

namespace {
// from + ((to − from) × 4096 × t + 2048) >> 24, t = frame / frames as a fixed-point ratio.
s32 blendStep(s32 from, s32 to, s32 frame, s32 frames)
{
    // A length of 0 counts as complete, which also avoids dividing by zero. Going from 0 to 16 at
    // frame 4 of 8, t is 2048 and the result is 8.
    const Fixed32 t = frames != 0 ? FixedDiv(frame << 12, frames << 12) : 4096;
    return from + static_cast<s32>((static_cast<s64>(to - from) * 4096 * t + 2048) >> 24);
}
}  // namespace

void WTBGAlphaFader::wtUpdateTask()
{
    Main2dChangeBlendAlpha(blendStep(m_from1, m_to1, m_frame1, m_frames1), blendStep(m_from2, m_to2, m_frame2, m_frames2));
    ++m_frame1;
    ++m_frame2;
    if (m_frame1 >= m_frames1 && m_frame2 >= m_frames2) wtSetFinished(this);
}

// ---- sprite alpha

void setSpriteAlphaShown(sys2d::Sprite* sprite, s32 alpha)
{
    sprite->alpha = static_cast<u8>(alpha);
    if (alpha == 0) sprite->flags |= sys2d::SPRITE_HIDDEN;
    else sprite->flags &= ~static_cast<u32>(sys2d::SPRITE_HIDDEN);
}

WTSpriteAlphaFade::WTSpriteAlphaFade(sys2d::Sprite* sprite, s32 from, s32 to, u32 frames)
    : WorldTask(nullptr), m_sprite(sprite), m_frames(frames), m_from(from), m_to(to)
{
    if (!sprite) ORV_PANIC(kSrc, "Pointer must not be NULL (sprite_)");
    if (from > 31 || to > 31) ORV_PANIC(kSrc, "invalid alpha value");
    if (frames == 0) {
        setSpriteAlphaShown(sprite, to);
        wtSetFinished(this);
        return;
    }
    // The step keeps 24 fraction bits and is multiplied by the frame number each time, so
    // truncation does not pile up. From 0 to 30 in 4 frames the alphas are 7, 15, 22 and then the
    // target 30.
    m_step = static_cast<s32>((static_cast<s64>(to - from) << 24) / static_cast<s64>(frames));
    setSpriteAlphaShown(sprite, from);
}

void WTSpriteAlphaFade::wtUpdateTask()
{
    ++m_frame;
    if (m_frame >= m_frames) {
        setSpriteAlphaShown(m_sprite, m_to);
        wtSetFinished(this);
        return;
    }
    const s64 product = static_cast<s64>(m_step) * static_cast<s64>(m_frame);
    // The added 2048 makes up for the truncated step. From 0 to 10 in 30 frames, frame 3 gives
    // 16777215, one short of a whole level, and would otherwise show 0 instead of 1.
    setSpriteAlphaShown(m_sprite, m_from + static_cast<s32>((product + 2048) >> 24));
}

}  // namespace world
