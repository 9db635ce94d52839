/*
 * Keeps the model of one held item and ties it to a hand or forearm of its owner. A load stores
 * the item id and creates a character for it; loadSync also sets palette and whip motion in the
 * same call, while loadAsync leaves those steps to update(), which walks through the load states
 * and then calls follow() to place the item. attachToOwner() has to come after a load, because
 * starting a load clears the owner and the hand. The item shows only when the load state is idle,
 * the caller wants it visible and the owner is not clipped.
 */
#include "user/character/player/weapon_model.h"

#include <cstdio>

#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "user/character/player/equipment.h"
#include "user/character/player/player_party.h"
#include "user/common/condition/common_parameter.h"
#include "user/egs/character_mng.h"
#include "user/item/data/item_manager.h"

namespace pl {

namespace {
constexpr u32 kKindArmWeapon = 10;  // hangs from the arm joint like a shield
// Owner motions that a whip copies under the same number; for others it falls back to its own
// loop.
constexpr u32 kWhipMotions[] = {2000, 2004, 50, 51, 52};

CCharacterMng& mng() { return CCharacterMng::instance(); }

// Rotations from the attach records pass through here, since placement() takes 16-bit angles where
// 65536 is a full turn.
u16 angleOf(s32 degrees)
{
    common::PositionParameter p;
    p.direction = degrees;
    return p.getAngle();
}

// R = rotation about X, then Y, then Z (row vectors), with T as its translation row.
void placement(FixedMatrix43* m, const u16 angles[3], const s32 translation[3])
{
    Matrix43Identity(m);
    FixedMatrix43 r;
    Matrix43RotX(&r, AngleSin(angles[0]), AngleCos(angles[0]));
    Matrix43Concat(m, &r, m);
    Matrix43RotY(&r, AngleSin(angles[1]), AngleCos(angles[1]));
    Matrix43Concat(m, &r, m);
    Matrix43RotZ(&r, AngleSin(angles[2]), AngleCos(angles[2]));
    Matrix43Concat(m, &r, m);
    // Written after the rotations: concatenating a turn onto a matrix that already held the offset
    // would turn the offset too.
    m->m[3][0] = translation[0];
    m->m[3][1] = translation[1];
    m->m[3][2] = translation[2];
}
}  // namespace

// Gives -1 for an empty slot or an unknown item, which both loads take as "no model to create".
s32 WeaponModelSlot::modelNumber() const
{
    const ItemRecord* r = m_itemId >= 0 ? ItemManager::instance().findItem(static_cast<s16>(m_itemId)) : nullptr;
    return r ? r->param10 : -1;
}

bool WeaponModelSlot::isWhip() const
{
    const WeaponRecord* w = m_itemId >= 0 ? ItemManager::instance().findWeapon(static_cast<s16>(m_itemId)) : nullptr;
    return w && w->getKindIndex() == Equipment::kKindWhip;
}

// Forgets the model id without deleting the character, so a slot that still holds a model goes
// through release().
void WeaponModelSlot::reset()
{
    *this = WeaponModelSlot();
}

void WeaponModelSlot::release()
{
    if (m_modelId >= 0) mng().deleteCharacter(m_modelId);
    reset();
}

void WeaponModelSlot::startLoad(s32 itemId)
{
    // The same id gets here only when its model is not there, so there is nothing to delete and
    // the known category can stay.
    if (itemId != m_itemId) {
        if (m_modelId >= 0) mng().deleteCharacter(m_modelId);
        m_modelId = -1;
        // A new item brings its own category (a kept one would hang a sword from the arm).
        m_category = -1;
    }
    if (m_category == -1) m_category = ItemManager::instance().getCategory(static_cast<s16>(itemId));
    m_clipped = 0;
    m_visible = 1;
    m_ownerModel = -1;
    m_hand = -1;
    m_loadState = kIdle;
    m_itemId = itemId;
}

void WeaponModelSlot::setUp()
{
    // A zero scale removes the item's own shadow. With its own view clipping off, the item is
    // hidden by follow() when the owner is clipped.
    const FixedVec3 none = {0, 0, 0};
    mng().setShadowType(m_modelId, 2);
    mng().setShadowScale(m_modelId, &none);
    mng().setViewClip(m_modelId, false);
}

void WeaponModelSlot::loadSync(s32 itemId)
{
    // Ids are cast to s16 for the lookups, so the limit keeps 0x8000 from turning into -32768. A
    // refused id leaves the present model as it was.
    if (itemId < 0 || itemId > 0x7FFF) return;
    if (itemId == m_itemId && m_modelId >= 0) return;
    startLoad(itemId);
    // Needs startLoad() first, because the number is looked up through m_itemId.
    const s32 number = modelNumber();
    if (number < 0) return;
    char name[16];
    char palette[24];
    std::snprintf(name, sizeof name, "w%03d", number);
    // Items can share a model and differ in palette: model 7 with item 123 gives "w007" and
    // "w007_0123".
    std::snprintf(palette, sizeof palette, "w%03d_%04d", number, itemId);
    m_modelId = mng().setCharacterSameName(name, 1);
    if (m_modelId < 0) return;
    mng().setPaletteTexture(m_modelId, palette);
    setUp();
    applyVisibility();
    if (isWhip()) {
        mng().addMotion(m_modelId, "b_whip");
        mng().startMotion(m_modelId, kWhipMotion, true, 0);
    }
}

void WeaponModelSlot::loadAsync(s32 itemId)
{
    if (itemId < 0 || itemId > 0x7FFF) return;
    if (itemId == m_itemId && m_modelId >= 0) return;
    startLoad(itemId);
    const s32 number = modelNumber();
    char name[16];
    std::snprintf(name, sizeof name, "w%03d", number);
    std::printf("アイテムモデル名 %s\n", name);
    if (number < 0) return;
    m_modelId = mng().setCharacterAsyncSameName(name, 1);
    if (m_modelId < 0) return;
    m_loadState = kLoadingModel;
    // Hidden directly, since applyVisibility() does nothing until the state is idle again.
    mng().setHidden(m_modelId, true);
}

const char* WeaponModelSlot::getJointName(u32 hand) const
{
    static const char* const kJoints[4] = {"R_wepon", "L_wepon", "R_ude", "L_ude"};
    const WeaponRecord* w = m_itemId >= 0 ? ItemManager::instance().findWeapon(static_cast<s16>(m_itemId)) : nullptr;
    const bool arm = m_category == 2 || (w && w->getKindIndex() == kKindArmWeapon);
    // Bit 0 picks the side and the arm adds 2, so a left-hand shield gives 1 + 2 = 3, "L_ude".
    return kJoints[(hand & 1) + (arm ? 2 : 0)];
}

bool WeaponModelSlot::attachToOwner(u32 ownerModel, u32 hand)
{
    // Owner and hand are kept even when the joint cannot be registered; the result only reports
    // it.
    m_ownerModel = static_cast<s32>(ownerModel);
    m_hand = static_cast<s32>(hand & 1);
    return mng().registerJoint(m_ownerModel, getJointName(hand));
}

void WeaponModelSlot::applyVisibility()
{
    // While loading, the flags are just stored; update() applies them once it reaches the idle
    // state.
    if (m_modelId < 0 || m_loadState != kIdle) return;
    mng().setHidden(m_modelId, !(m_visible && !m_clipped));
}

void WeaponModelSlot::setVisible(bool visible)
{
    m_visible = visible ? 1 : 0;
    applyVisibility();
}

void WeaponModelSlot::setPosition(const FixedVec3* position)
{
    if (m_modelId >= 0) mng().setPosition(m_modelId, position);
}

void WeaponModelSlot::setAlpha(u32 percent)
{
    if (m_modelId >= 0) mng().setAlpha(m_modelId, percent);
}

void WeaponModelSlot::onOwnerMotion(u32 motionId, s32 loop, s32 blend)
{
    if (m_modelId < 0 || !isWhip()) return;
    for (u32 m : kWhipMotions) {
        if (m == motionId && mng().isMotionRegistered(m_modelId, motionId)) {
            mng().startMotion(m_modelId, motionId, loop != 0, blend);
            return;
        }
    }
    // Starts the loop only if another motion is playing, so it does not jump back to its first
    // frame at each change of the owner's motion.
    if (mng().isMotionRegistered(m_modelId, kWhipMotion) && mng().getMotionId(m_modelId) != static_cast<s32>(kWhipMotion))
        mng().startMotion(m_modelId, kWhipMotion, true, blend);
}

void WeaponModelSlot::update()
{
    if (m_modelId < 0) return;
    char name[24];
    switch (m_loadState) {
    case kLoadingModel:
        // The question names no model, so loads of other characters can hold this one back too.
        if (mng().isAnyLoading()) return;
        std::snprintf(name, sizeof name, "w%03d_%04d", modelNumber(), m_itemId);
        std::printf("アイテムパレット名 %s\n", name);
        mng().setPaletteTextureAsync(m_modelId, name);
        setUp();
        m_loadState = kLoadingPalette;
        return;
    case kLoadingPalette:
        if (!mng().isPaletteTextureReady(m_modelId)) return;
        if (isWhip()) {
            mng().addMotionAsync(m_modelId, "b_whip");
            m_loadState = kLoadingMotion;
            return;
        }
        // The state has to be idle before applyVisibility(), which would otherwise return without
        // showing the model.
        m_loadState = kIdle;
        applyVisibility();
        break;
    case kLoadingMotion:
        if (!mng().isMotionReady(m_modelId)) return;
        mng().startMotion(m_modelId, kWhipMotion, true, 0);
        m_loadState = kIdle;
        applyVisibility();
        break;
    default: break;
    }
    follow();
}

void WeaponModelSlot::follow()
{
    if (m_ownerModel < 0 || m_hand == -1 || m_modelId < 0) return;
    const FixedVec3 none = {0, 0, 0};
    mng().setShadowScale(m_modelId, &none);
    FixedMatrix43 joint;
    // Clipping has its own flag, so the caller's wish in m_visible survives until the owner is
    // back in view.
    if (mng().isViewClipped(m_ownerModel) || !mng().getJointMatrix(m_ownerModel, getJointName(static_cast<u32>(m_hand)), &joint, false)) {
        m_clipped = 1;
        applyVisibility();
        return;
    }
    m_clipped = 0;
    applyVisibility();

    u16 angles[3] = {0, 0, 0};
    s32 translation[3] = {0, 0, 0};
    const WeaponRecord* w = ItemManager::instance().findWeapon(static_cast<s16>(m_itemId));
    if (m_category == 2) {
        // Shields sit on the forearm at fixed angles.
        const bool right = m_hand == 0;
        // Full turn 65536: 2730 is about 15 degrees and 62805 the same the other way; 910 and
        // 64626 are about 5 and -5. The offset 2457 / 4096 is about 0.6.
        angles[0] = right ? 62805 : 2730;
        angles[1] = right ? 64626 : 910;
        translation[0] = right ? -2457 : 2457;
        translation[1] = 204;
    } else if (w) {
        // Without a record, angles and offset stay zero and the item sits exactly on the joint.
        if (const WeaponAttachRecord* a = PlayerParty::instance().getWeaponAttach(w->getKindIndex())) {
            const s32* t = m_hand == 0 ? a->rightTranslation : a->leftTranslation;
            const s32* r = m_hand == 0 ? a->rightRotation : a->leftRotation;
            for (u32 i = 0; i < 3; ++i) {
                translation[i] = t[i];
                angles[i] = angleOf(r[i]);
            }
        }
    }
    FixedMatrix43 local;
    placement(&local, angles, translation);
    FixedMatrix43 world;
    // With row vectors the local placement comes first, so the offset is measured along the
    // joint's axes.
    Matrix43Concat(&local, &joint, &world);
    mng().setMatrix(m_modelId, &world);
}

void plGetFieldModelName(char* out, s32 characterId)
{
    // Character 14 takes the name "f40"; others use their own number, so 3 gives "f03". The
    // caller's array must hold 16 bytes.
    if (characterId == 14) std::snprintf(out, 16, "f40");
    else std::snprintf(out, 16, "f%02d", characterId);
}
void plGetModelNameP25(char* out) { std::snprintf(out, 16, "p25_00"); }
void plGetModelNameP41(char* out) { std::snprintf(out, 16, "p41_00"); }
void plGetFrogFieldModelName(char* out) { std::snprintf(out, 16, "f_flog001"); }
void plGetPigFieldModelName(char* out) { std::snprintf(out, 16, "f_pig001"); }

void plGetCharacterScale(s32 characterId, FixedVec3* out)
{
    // 4096 is 1.0, so 4588 is about 1.12.
    const s32 s = characterId == 14 ? 4588 : 4096;
    *out = {s, s, s};
}

// About 1.3 wide and deep but 0.2 high, whatever the character.
void plGetShadowScale(s32, FixedVec3* out) { *out = {5325, 819, 5325}; }

}  // namespace pl
