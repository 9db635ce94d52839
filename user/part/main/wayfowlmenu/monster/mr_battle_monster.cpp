/*
 * Puts one battle monster on the book's view and takes it off again. mcCreate builds it from its
 * master and reference records and only requests the model, so mcFrameStep has to run each frame
 * until mcIsNotLoading turns true; the caller starts the idle motion after that. mcRelease must
 * come before another mcCreate, and a frame step, a motion start or a release without a monster
 * does nothing.
 */
#include "user/part/main/wayfowlmenu/monster/mr_battle_monster.h"

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/character_mng.h"
#include "user/character/monster/book/mr_data.h"

namespace {

constexpr const char* kSrc = "user/part/main/wayfowlmenu/monster/mr_character";
constexpr s32 kXOffset = 12 * 4096;
// 65536 / 360 in 32.32 fixed point.
constexpr s64 kDegreesToAngle = 0xB60B60B60BLL;

}  // namespace

// 90 degrees arrive as 368640 (90 * 4096); the product's upper half is 67108863, which rounds to
// 16384, a quarter turn of 65536.
u16 mcAngleFromDegrees(s32 degrees)
{
    // Formed modulo 2^64, so that a far-out angle in the file wraps instead of overflowing.
    const s64 product = static_cast<s64>(static_cast<u64>(static_cast<s64>(degrees)) * static_cast<u64>(kDegreesToAngle));
    const s64 high = static_cast<s32>(product >> 32);
    // Adding 2048, half of 4096, rounds to the nearest index; the cast wraps negative angles, so
    // -90 degrees gives 49152.
    return static_cast<u16>((high + 2048) >> 12);
}

void MCBattleMonster::mcCreate(s16 id)
{
    if (monster_) ORV_PANIC(kSrc, "\nMiss! Invalid Flow.\n");
    const MonsterParameter* master = MonsterManager::instance().findMonster(id);
    if (!master) ORV_PANIC(kSrc, "\nMiss! Not Find Out. Monster Parameter Data.: %d\n", id);
    const u16 group = ds::CHeap::get_group_id_app();
    // The models and the monster are created under this heap group; the caller's group is put back
    // right after, so later allocations don't use it.
    ds::CHeap::set_group_id_app(kCreateHeapGroup);
    if (master->battleClass >= btl::kClassTypeCount) ORV_PANIC(kSrc, "\nMiss! Monster Party.\n");
    models_ = std::make_unique<btl::ScopedMonsterModels>();
    monster_ = btl::createBattleMonsterPlain(master->battleClass);
    ds::CHeap::set_group_id_app(group);
    if (!monster_) ORV_PANIC(kSrc, "\nMiss! Monster Party.\n");
    MonsterReferenceRecord r{};
    if (!mrDecodeRecord(mrReferFind(id), &r)) ORV_PANIC(kSrc, "\nMiss! Not Find Out. Monster Reference Data.: %d\n", id);
    monster_->homeAngle = mcAngleFromDegrees(r.angle);
    monster_->homePosition = {r.x - kXOffset, r.y, r.z};
    monster_->mbSetup(master);
    monster_->active = 1;
    monster_->showModel(1);
    monster_->mbRequestModel();
}

void MCBattleMonster::mcRelease()
{
    if (!monster_) return;
    // The model goes first, while models_ still holds the operations it was loaded through.
    monster_->mbReleaseModel();
    delete monster_;
    monster_ = nullptr;
    models_.reset();
}

void MCBattleMonster::mcFrameStep()
{
    if (!monster_) return;
    monster_->mbUpdateModel();
    // An attack thus falls back to idle by itself, blended over 10 frames, and a finished idle
    // motion starts anew.
    if (!monster_->isModelLoading() && monster_->canAct() &&
        CCharacterMng::instance().isMotionEnd(monster_->getCharacterIndex()))
        monster_->mbPlayIdleMotion(kIdleBlendFrames);
}

void MCBattleMonster::mcStartIdle()
{
    if (monster_) monster_->mbPlayIdleMotion(0);
}

void MCBattleMonster::mcStartAttack()
{
    if (!monster_) return;
    const s32 id = monster_->getMonsterId();
    MonsterReferenceRecord r{};
    if (!mrDecodeRecord(mrReferFind(static_cast<s16>(id)), &r)) ORV_PANIC(kSrc, "\nMiss!! Not Found. ID : %d\n", id);
    if (r.flags & kMonsterReferNoAttack) return;
    const s32 character = monster_->getCharacterIndex();
    if (CCharacterMng::instance().isMotionRegistered(character, btl::BattleMonster::kActionMotion)) {
        monster_->mbPlayActionMotion();
    } else {
        OS_OutputDebugFormat("MCBattleMonster::startAttackMotion() -> no motion,\n");
        OS_OutputDebugFormat("monster id : %d, character : %d\n", id, character);
    }
}

// No monster counts as loaded, so waiting on this can't hang after a release.
bool MCBattleMonster::mcIsNotLoading() const { return !monster_ || !monster_->isModelLoading(); }
s32 MCBattleMonster::mcCharacterIndex() const { return monster_ ? monster_->getCharacterIndex() : -1; }
s32 MCBattleMonster::mcMonsterId() const { return monster_ ? monster_->getMonsterId() : -1; }
