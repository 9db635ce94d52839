/*
 * Records how each party member's field model stands, turns and moves and whether it is hidden,
 * then applies that again later. The records are filled by order but looked up by character id, so
 * members who change places in between still get their own pose. A save must come before the
 * restore.
 */
#include "user/world/state/user/menu/mss_party_poses.h"

#include "platform/base/panic.h"
#include "user/character/player/player.h"
#include "user/egs/character_mng.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss";
constexpr s32 kConditionDwarf = 6;
constexpr u32 kStandMotion = 1000;
constexpr FixedVec3 kUnitScale{4096, 4096, 4096};
// In units of 4096 to 1, about 1.3 wide and deep and 0.2 high.
constexpr FixedVec3 kShadowScale{5325, 819, 5325};
constexpr FixedVec3 kOffset{0, 4096, 0};

// Shared by save and restore; a characterId of -1 marks an unused record.
MenuPoseRecord g_poses[kPartyOrders];
}  // namespace

void mssSavePartyPoses()
{
    CCharacterMng& characters = CCharacterMng::instance();
    for (u32 order = 0; order < kPartyOrders; ++order) {
        MenuPoseRecord& r = g_poses[order];
        pl::Player* p = mssPresentMember(order);
        if (!p || p->getModelId() < 0) {
            // Wipes what an earlier save left here, so a stale id cannot match on restore.
            r = MenuPoseRecord{};
            continue;
        }
        const s32 model = p->getModelId();
        r.characterId = p->getCharacterId();
        characters.getPosition(model, &r.position);
        characters.getRotation(model, &r.rotation[0], &r.rotation[1], &r.rotation[2]);
        r.motionSpeed = characters.getMotionSpeed(model);
        r.hidden = characters.isHidden(model) ? 1 : 0;
        if (!characters.isViewClipped(model)) characters.setViewClip(model, false);
    }
}

void mssRestoreMemberPose(u32 order, const MenuPoseRecord& r)
{
    pl::Player* p = mssPresentMember(order);
    if (!p || p->getModelId() < 0) return;
    CCharacterMng& characters = CCharacterMng::instance();
    const s32 model = p->getModelId();
    p->setWeaponModelsVisible(true);
    characters.setPosition(model, &r.position);
    characters.setRotation(model, r.rotation[0], r.rotation[1], r.rotation[2]);
    // A member under condition 6 keeps the scale the model has now, since unit scale would undo
    // its size.
    if (!p->getConditions().test(kConditionDwarf)) {
        characters.setScale(model, &kUnitScale);
        characters.setShadowScale(model, &kShadowScale);
    }
    characters.setShadowType(model, 0);
    characters.startMotion(model, kStandMotion, true, 0);
    // Follows startMotion, so the saved speed goes to the standing motion.
    characters.setMotionSpeed(model, r.motionSpeed);
    characters.setHidden(model, r.hidden != 0);
    characters.setOffsetPosition(model, &kOffset);
    characters.setViewClip(model, true);
}

void mssRestorePartyPoses()
{
    for (u32 order = 0; order < kPartyOrders; ++order) {
        pl::Player* p = mssPresentMember(order);
        if (!p || p->getModelId() < 0) continue;
        const MenuPoseRecord* found = nullptr;
        // A member saved at order 0 and now at order 3 is still found in record 0.
        for (const MenuPoseRecord& r : g_poses)
            if (r.characterId == p->getCharacterId()) found = &r;
        // Reached when a member joined or got a model after the save.
        if (!found) ORV_PANIC(kSrc, "\n見つからないってことはありえない\n");
        mssRestoreMemberPose(order, *found);
    }
}

}  // namespace world
