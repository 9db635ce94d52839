/*
 * These script commands change how a cast character looks and how it collides, turns and is
 * detected, and they also fade the palettes of characters and the stage. Each handler reads its
 * operands in script order, leaves if the context has faulted, and only then looks up its target,
 * so a bad read changes nothing. Visual changes go through the model index held by the character
 * object to the shared model table or the character manager, while contact and talk settings are
 * written on the object itself. Scale and alpha act at once when the frame count is 0 and
 * otherwise hand the change to a task or strategy. The handlers become reachable by opcode once
 * registerCharacterLookCommands has filled the table.
 */
#include "user/event/cast/character_look_commands.h"

#include <cstdlib>

#include "platform/base/panic.h"
#include "system/ds/sys3d/model/ds_sys3d_model.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/cast/morvo_commands.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/script/script_machine.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/task/user/chr/character_tasks.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/character_look_commands";
constexpr u32 kOpaqueLevel = 32;
constexpr u32 kFullPercent = 100;
constexpr s32 kFirstFree = object::StrategyHolder::kFirstFreeOfFour;
constexpr u32 kCheckTurnType1 = 1;
constexpr u32 kCheckTurnType3 = 3;
// Indexed by the script's turn type minus 1, so the order of the entries is part of the script
// format.
constexpr u16 kCheckTurnBits[] = {object::kTalkNoTurn, object::kTalkTurnBack, object::kTalkSideMotions};

using object::CharacterObject;

object::CharacterModels& models() { return object::characterModels(); }

// Braces evaluate their initialisers from left to right, which fixes the read order as x, y, z.
// Passing the three reads as ordinary function arguments would not guarantee it.
FixedVec3 readVec(VMContext& c) { return {c.readS32(), c.readS32(), c.readS32()}; }
// The script tool's depth axis points the other way.
FixedVec3 readVecDepthFlipped(VMContext& c)
{
    const FixedVec3 v = readVec(c);
    // The negation is done unsigned because negating INT32_MIN as a signed value would overflow;
    // here it wraps back to INT32_MIN.
    return {v.x, v.y, static_cast<s32>(0u - static_cast<u32>(v.z))};
}

void setScale(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 scale = readVecDepthFlipped(c);
    const u16 frames = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    // The timed path takes the object rather than the model index and returns before the index is
    // checked. The immediate path below needs an index of 0 or more.
    if (frames != 0) {
        new world::WTChrScale(o, scale, frames);
        return;
    }
    if (o->modelIndex < 0) return;
    models().setScale(o->modelIndex, &scale);
    // The shadow gets the same scale as the body; a script that wants a different shadow size has
    // to send setShadowScale afterwards.
    models().setShadowScale(o->modelIndex, &scale);
}

// Shared body of the two alpha commands: Fader is the strategy used for a timed change and setNow
// the direct write used for 0 frames. For example, level 16 with 0 frames becomes 50 percent and
// is written at once, while 30 frames give the Fader a target of 50.0. The lambdas passed as
// setNow capture nothing, since they must convert to a plain function pointer.
template <typename Fader>
void fadeAlpha(VMContext& c, void (*setNow)(s32 model, u32 percent))
{
    const u16 castId = c.readU16();
    const u16 level = c.readU16();
    const u16 frames = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    const u32 percent = morvoAlphaPercent(level);
    if (frames != 0) {
        typename Fader::Parameter p;
        p.target = static_cast<f32>(percent);
        p.frames = frames;
        o->strategies.add(new Fader(o, p), kFirstFree);
        return;
    }
    if (o->modelIndex >= 0) setNow(o->modelIndex, percent);
}

void setAlpha(VMContext& c)
{
    fadeAlpha<object::OSAlphaFader>(c, [](s32 m, u32 p) { models().setAlpha(m, p); });
}

void setShadowAlpha(VMContext& c)
{
    fadeAlpha<object::OSShadowTransparencyFader>(c, [](s32 m, u32 p) { models().setShadowAlpha(m, static_cast<s32>(p)); });
}

// The object a character-only command acts on; any other kind of object is fatal.
CharacterObject* characterOnly(u16 castId)
{
    // An id that does not resolve gives null, and the callers then do nothing. The kind check has
    // to come before the static_cast, which does no checking of its own.
    const s32 id = morvoResolveCastId(castId);
    if (id < 0) return nullptr;
    object::MapObject* o = morvoGetCastObject(id);
    if (!o->moIsKindOf(CharacterObject::classTypeId())) ORV_PANIC(kSrc, "Failed assertion kind of CharacterObject");
    return static_cast<CharacterObject*>(o);
}

void setShadowScale(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 scale = readVecDepthFlipped(c);
    // These two operands are not used but still have to be read, so that the script position moves
    // past the whole command.
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    CharacterObject* o = characterOnly(castId);
    if (o && o->modelIndex >= 0) models().setShadowScale(o->modelIndex, &scale);
}

void setOffset(VMContext& c)
{
    const u16 castId = c.readU16();
    // Unlike the scales, the offset keeps the sign of its z operand.
    const FixedVec3 offset = readVec(c);
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (o && o->modelIndex >= 0) models().setOffsetPosition(o->modelIndex, &offset);
}

void setModelParams(VMContext& c)
{
    const u16 castId = c.readU16();
    u32 v[6];
    for (u32& x : v) x = c.readU32();
    if (c.faulted()) return;
    CharacterObject* o = characterOnly(castId);
    if (!o || o->modelIndex < 0) return;
    // The six leading 16-bit fields of the model are its box (place and size); the
    // resource bytes themselves are never written.
    ds::sys3d::CModel* model = CCharacterMng::instance().getModel(o->modelIndex);
    if (!model) return;
    s16* fields[6] = {&model->box.x, &model->box.y, &model->box.z, &model->box.width, &model->box.height,
                      &model->box.depth};
    // Only the low 16 bits count, read as a signed value: 0xFFFF stores -1 and 0x10005 stores 5.
    for (int i = 0; i < 6; ++i) *fields[i] = static_cast<s16>(v[i] & 0xFFFF);
}

// A palette fade of one character's model; nothing for a model without a texture.
void fadeModel(s32 index, u16 a, u16 b, u16 cc)
{
    CCharacterMng& m = CCharacterMng::instance();
    ds::sys3d::CModel* model = m.getModel(index);
    ds::sys3d::CModelTexture* texture = m.getTextureResource(index);
    if (!model || !texture) return;
    GreyFadeList::field().add(model->model, texture->texture(), a, b, cc);
}

void paletteFadeCharacter(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 a = c.readU16();
    const u16 b = c.readU16();
    const u16 cc = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (o && o->modelIndex >= 0) fadeModel(o->modelIndex, a, b, cc);
}

void paletteFadeAllCharacters(VMContext& c)
{
    const u16 a = c.readU16();
    const u16 b = c.readU16();
    const u16 cc = c.readU16();
    if (c.faulted()) return;
    CCharacterMng& m = CCharacterMng::instance();
    // Walks the indices below maximum() without checking them first; fadeModel skips those that
    // have no model or no texture.
    for (s32 i = 0; i < m.maximum(); ++i) fadeModel(i, a, b, cc);
}

void paletteFadeStage(VMContext& c)
{
    const u16 a = c.readU16();
    const u16 b = c.readU16();
    const u16 cc = c.readU16();
    if (c.faulted()) return;
    ds::sys3d::CModel& model = CStageMng::instance().modelSet().getModel();
    // The stage model carries its own texture, so it is tested with hasTexture() instead of going
    // through the character manager as fadeModel does.
    if (model.hasTexture()) GreyFadeList::field().add(model.model, model.texture, a, b, cc);
}

// Bits is fixed per opcode at registration, so one body serves four commands. With Bits = 5 the
// loop visits 1, 2 and 4, applies 1 and 4, and stops at 8. The test for 0 ends the loop for a mask
// that contains 0x8000, where the next shift drops out of 16 bits.
template <u16 Bits>
void setCollisionBits(VMContext& c)
{
    const u16 castId = c.readU16();
    const u32 on = c.readU32();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    // One bit after the other, each exactly set or cleared.
    for (u16 bit = 1; bit != 0 && bit <= Bits; bit = static_cast<u16>(bit << 1))
        if (Bits & bit) o->setCollisionFlag(bit, on != 0);
}

void setFixedTurn(VMContext& c)
{
    const u16 castId = c.readU16();
    const u32 on = c.readU32();
    if (c.faulted()) return;
    // moveWithFacing in the movement commands tests this flag: while it is set, a move adds no
    // turn toward the destination.
    if (CharacterObject* o = morvoGetCastCharacter(castId)) o->setTalkFlag(object::kTalkKeepFacing, on != 0);
}

void setCheckTurnType(VMContext& c)
{
    const u16 castId = c.readU16();
    const u32 type = c.readU32();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    // Types outside 1 to 3 are ignored, which also keeps the table index below within 0 to 2.
    if (!o || type < kCheckTurnType1 || type > kCheckTurnType3) return;
    o->setTalkFlag(kCheckTurnBits[type - kCheckTurnType1], true);
}

void setBoxRadius(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 v = readVec(c);
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    // |INT_MIN| does not fit: it stays the largest extent there is.
    auto absolute = [](s32 x) { return x == INT32_MIN ? INT32_MAX : std::abs(x); };
    // The operands are half extents, measured from the centre, so 0x3000 on x makes a box 0x6000
    // wide. Negative operands count by their size.
    o->bodyBox.half = {absolute(v.x), absolute(v.y), absolute(v.z)};
}

void setSphereRadius(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 r = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    // Whole units become fixed point with 12 fraction bits: 3 becomes 0x3000. The largest operand,
    // 65535, still fits in an s32 after the shift.
    o->touchSphere.radius = s32{r} << 12;
    // The top is an absolute height, worked out from the character's y at the moment the command
    // runs.
    o->touchTop = o->moGetPosition().y + (s32{r} << 12);
}

void setDetectionRadius(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 r = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    o->talkSphere.radius = s32{r} << 12;
    // Built like touchTop in setSphereRadius, but for the talk sphere, so the two distances can be
    // set independently.
    o->talkTop = o->moGetPosition().y + (s32{r} << 12);
}
}  // namespace

u32 morvoAlphaPercent(u32 level)
{
    // Raising level 0 to 1 avoids a division by zero and makes 3 percent the lowest result, never
    // 0. Both divisions drop the remainder, so the steps are coarse: level 8 gives 32 / 8 = 4 and
    // 25 percent, levels 11 to 16 give 50, and 17 or more give 100. Above 32 the quotient is 0 and
    // is raised to 1.
    const u32 l = level > 0 ? level : 1;
    const u32 q = kOpaqueLevel / l;
    return kFullPercent / (q > 0 ? q : 1);
}

void registerCharacterLookCommands(CommandTable& t)
{
    t.rows[kOpPaletteFadeCharacter] = paletteFadeCharacter;
    t.rows[kOpPaletteFadeStage] = paletteFadeStage;
    t.rows[kOpPaletteFadeAllCharacters] = paletteFadeAllCharacters;
    t.rows[kOpSetModelParams] = setModelParams;
    t.rows[kOpSetScale] = setScale;
    t.rows[kOpSetCheckTurnType] = setCheckTurnType;
    // This opcode switches all three collision kinds together; the three after it switch one kind
    // each and leave the others as they are.
    t.rows[kOpSetCollision] = setCollisionBits<object::kCollideWalls | object::kCollideGround | object::kCollideContact>;
    t.rows[kOpSetGroundCollision] = setCollisionBits<object::kCollideGround>;
    t.rows[kOpSetWallCollision] = setCollisionBits<object::kCollideWalls>;
    t.rows[kOpSetCharaCollision] = setCollisionBits<object::kCollideContact>;
    t.rows[kOpSetFixedTurn] = setFixedTurn;
    t.rows[kOpSetAlpha] = setAlpha;
    t.rows[kOpSetShadowAlpha] = setShadowAlpha;
    t.rows[kOpSetDetectionRadius] = setDetectionRadius;
    t.rows[kOpSetSphereRadius] = setSphereRadius;
    t.rows[kOpSetBoxRadius] = setBoxRadius;
    t.rows[kOpSetOffset] = setOffset;
    t.rows[kOpSetShadowScale] = setShadowScale;
}

}  // namespace evt
