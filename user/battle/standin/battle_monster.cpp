/*
 * Loads a battle monster's model and keeps its place, motion and visibility in the character
 * manager. mbSetup() supplies the record, mbRequestModel() asks for the model, and repeated
 * mbUpdateModel() calls carry displayState from the request through model and motion loading to
 * ready. The model stays hidden until then, whatever visibility was asked for. modelIndex ties the
 * object to its manager entry and is -1 when there is none.
 */
#include "user/battle/battle_monster.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/character_mng.h"

namespace btl {

namespace {

constexpr const char* kSrc = "battle_monster";
constexpr u8 kClassTypes = 15;
constexpr u32 kSceneLayer = 0;
constexpr u32 kPolygonMode = 0;
constexpr u32 kNameSize = 32;
// The master record's model number and texture variant (i16 at bytes 4 and 6).
constexpr u32 kModelNumberAt = 0, kTextureVariantAt = 2;  // within MonsterParameter::battle4
// The display record: the model's scale and the shadow's x and z scale.
constexpr u32 kDisplayScaleAt = 68, kShadowScaleXAt = 72, kShadowScaleZAt = 76;

// Puts little-endian bytes together one at a time, so the data needs no alignment.
s16 ReadS16(const u8* p) { return static_cast<s16>(p[0] | (p[1] << 8)); }
s32 ReadS32(const u8* p)
{
    // Shifts as unsigned so that a high top byte does not overflow a signed value; bytes 00 10 00
    // 00 give 4096, or 1.0 in 20.12.
    return static_cast<s32>(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                            (static_cast<u32>(p[3]) << 24));
}

}  // namespace

BattleMonster::~BattleMonster() { mbReleaseModel(); }

void BattleMonster::mbInitialize()
{
    record = nullptr;
    active = 0;
    idleMotionId = kDefaultIdleMotion;
    // Asks for the model to be shown, which takes effect once it is ready.
    pendingModelState = 1;
}

// Keeps the pointer without copying, so the record has to outlive its use here.
void BattleMonster::mbSetup(const MonsterParameter* r) { record = r; }

s16 BattleMonster::modelNumber() const { return record ? ReadS16(record->battle4 + kModelNumberAt) : 0; }
s16 BattleMonster::textureVariant() const { return record ? ReadS16(record->battle4 + kTextureVariantAt) : 0; }

void BattleMonster::mbGetModelName(char* out, std::size_t size) const
{
    std::snprintf(out, size, "m%03d_00", modelNumber());
}

void BattleMonster::mbGetTextureName(char* out, std::size_t size) const
{
    // Model 12 gives "m012_00" with variant 0 and "m012_00_03" with variant 3.
    if (textureVariant() == 0) std::snprintf(out, size, "m%03d_00", modelNumber());
    else std::snprintf(out, size, "m%03d_00_%02d", modelNumber(), textureVariant());
}

void BattleMonster::mbGetMotionName(char* out, std::size_t size) const
{
    std::snprintf(out, size, "b_m%03d", modelNumber());
}

s32 BattleMonster::getMonsterId() const { return record ? record->id : -1; }

bool BattleMonster::mbRequestModel()
{
    // A request counts only while there is no model; otherwise it returns false and a load under
    // way goes on. The loading itself starts in mbUpdateModel().
    if (displayState != kNoModel) return false;
    displayState = kRequested;
    return true;
}

void BattleMonster::mbUpdateModel()
{
    CCharacterMng& mng = CCharacterMng::instance();
    // At most one state is passed per call, so this has to be called repeatedly until ready.
    switch (displayState) {
    case kRequested: {
        char model[kNameSize], texture[kNameSize];
        mbGetModelName(model, sizeof model);
        mbGetTextureName(texture, sizeof texture);
        modelIndex = mng.setCharacterAsyncFull(model, texture, model, kSceneLayer);
        if (modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", model);
        // Hidden from the start so that it is not seen without its motion, shadow and position.
        mng.setHidden(modelIndex, true);
        displayState = kLoadingModel;
        break;
    }
    case kLoadingModel:
        // The wait is on the whole manager, as the battle's is.
        if (mng.isAnyLoading()) break;
        mng.setPolygonMode(modelIndex, kPolygonMode);
        mng.setEmission(modelIndex, kEmissionWhite);
        displayState = kModelLoaded;
        break;
    case kModelLoaded: {
        char motion[kNameSize];
        mbGetMotionName(motion, sizeof motion);
        mng.addMotionAsync(modelIndex, motion);
        displayState = kLoadingMotion;
        break;
    }
    case kLoadingMotion:
        if (mng.isAnyMotionLoading()) break;
        // Set before applyModelState() below, which keeps the model hidden in any other state.
        displayState = kReady;
        mbPlayIdleMotion(0);
        mng.setShadowType(modelIndex, kShadowType);
        mng.setShadowHeight(modelIndex, kShadowHeight);
        mng.setShadowAlpha(modelIndex, kShadowAlpha);
        mbApplyTransform();
        applyModelState();
        break;
    default: break;
    }
}

void BattleMonster::mbReleaseModel()
{
    if (modelIndex >= 0) CCharacterMng::instance().deleteCharacter(modelIndex);
    // With the index back at -1 a second release, such as the destructor's, deletes nothing, and
    // the model can be requested again.
    modelIndex = -1;
    displayState = kNoModel;
}

void BattleMonster::mbApplyTransform()
{
    if (modelIndex < 0) return;
    CCharacterMng& mng = CCharacterMng::instance();
    mng.setPosition(modelIndex, &homePosition);
    mng.setRotation(modelIndex, 0, homeAngle, 0);
    FixedVec3 scale{kFixedOne, kFixedOne, kFixedOne};
    FixedVec3 shadow{kFixedOne, kFixedOne, kFixedOne};
    // Without a record or a display entry, model and shadow keep the scale 1.0 set above.
    if (const u8* display = record ? MonsterManager::instance().findBlock4(static_cast<u32>(record->id)) : nullptr) {
        const Fixed32 s = ReadS32(display + kDisplayScaleAt);
        scale = {s, s, s};
        // The shadow's y scale stays 1.0; the data gives only x and z.
        shadow = {ReadS32(display + kShadowScaleXAt), kFixedOne, ReadS32(display + kShadowScaleZAt)};
    }
    mng.setScale(modelIndex, &scale);
    mng.setShadowScale(modelIndex, &shadow);
}

void BattleMonster::mbPlayIdleMotion(s32 blendFrames)
{
    CCharacterMng& mng = CCharacterMng::instance();
    const u32 idle = static_cast<u32>(idleMotionId);
    if (!mng.isMotionRegistered(modelIndex, idle)) return;
    // An idle motion already playing is left alone, so its loop does not jump back to the start.
    if (mng.getMotionId(modelIndex) == idleMotionId) return;
    mng.startMotion(modelIndex, idle, true, blendFrames);
}

void BattleMonster::mbPlayActionMotion() { CCharacterMng::instance().startMotion(modelIndex, kActionMotion, false, 0); }

bool BattleMonster::mbIsActionMotionEnd() const
{
    const CCharacterMng& mng = CCharacterMng::instance();
    // The motion number is compared as well, so the end of some other motion does not count as the
    // action's end.
    return mng.getMotionId(modelIndex) == static_cast<s32>(kActionMotion) && mng.isMotionEnd(modelIndex);
}

void BattleMonster::requestModelState(u8 shown)
{
    // Remembered even without a model; mbUpdateModel() applies it when loading is done.
    pendingModelState = shown;
    applyModelState();
}

void BattleMonster::applyModelState()
{
    if (modelIndex < 0) return;
    // Only the value 1 shows the model; any other hides it.
    CCharacterMng::instance().setHidden(modelIndex, !(displayState == kReady && pendingModelState == 1));
}

// The class type is only checked against the limit, and the caller owns the new monster. Types of
// 15 and above give null.
BattleMonster* btlCreateMonster(u8 classType)
{
    if (classType >= kClassTypes) return nullptr;
    BattleMonster* m = new BattleMonster;
    m->mbInitialize();
    return m;
}

}  // namespace btl
