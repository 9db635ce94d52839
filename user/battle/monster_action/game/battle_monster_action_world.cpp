#include "user/battle/monster_action/game/battle_monster_action_world.h"

#include <cstring>

#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/battle/sound/battle_sound.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/special/expressions.h"
#include "user/rules/battle/special/small_overrides.h"

namespace btl {

namespace {
// The attack record (28 bytes).
constexpr u32 kHitFrame = 0, kHitPackage = 6, kHitNumber = 8, kSoundFrame = 12, kSoundGroup = 18, kSoundNumber = 20;
constexpr u32 kSettleFrame = 24, kResultFrame = 26;
// The effects info (72 bytes).
constexpr u32 kInfoMotion = 2, kInfoTrigger = 4, kInfoPackage = 8, kInfoSecondTrigger = 24, kInfoSounds = 44;
// The monster record's casting motion and the size record's effect scale.
constexpr u32 kCastingMotion = 148;
constexpr u32 kEffectScale = 80;
constexpr Fixed32 kUnit = 4096;
constexpr s32 kVolume = 127;
constexpr u16 kBlue = 0x7C00;
constexpr s32 kPlaneAlpha = 5;
constexpr u32 kPlaneFrames = 10;
constexpr s32 kShapeChangeFrames = 15;
constexpr s32 kWaterClass = BattleMonster::kExpressionKind;

s16 i16At(const u8* p, u32 offset)
{
    s16 v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

s32 i32At(const u8* p, u32 offset)
{
    s32 v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

BattleMonster* asMonster(BaseBattleCharacter& f) { return f.asMonster(); }
const BattleMonster* asMonster(const BaseBattleCharacter& f)
{
    return const_cast<BaseBattleCharacter&>(f).asMonster();
}

BattleQuorvel* waterClass(BaseBattleCharacter& f)
{
    BattleMonster* m = f.asMonster();
    return m && m->mbGetSpecialKind() == kWaterClass ? static_cast<BattleQuorvel*>(m) : nullptr;
}
}  // namespace

bool BattleMonsterActionWorld::attackRecord(s32 number, AttackRecord* out) const
{
    const u8* r = MonsterManager::instance().getTable2(number);
    if (!r) return false;
    out->hitFrame = i32At(r, kHitFrame);
    out->hitPackage = i16At(r, kHitPackage);
    out->hitNumber = i16At(r, kHitNumber);
    out->soundFrame = i32At(r, kSoundFrame);
    out->soundGroup = i16At(r, kSoundGroup);
    out->soundNumber = i16At(r, kSoundNumber);
    out->settleFrame = i16At(r, kSettleFrame);
    out->resultFrame = i16At(r, kResultFrame);
    return true;
}

bool BattleMonsterActionWorld::abilityEffects(u32 ability, s32 monsterId, AbilityEffects* out) const
{
    const u8* r = MonsterManager::instance().findBlock11(static_cast<s32>(ability), static_cast<u16>(monsterId));
    if (!r) return false;
    out->motion = i16At(r, kInfoMotion);
    out->triggerMotion[0] = i16At(r, kInfoTrigger);
    out->triggerFrame[0] = i16At(r, kInfoTrigger + 2);
    out->triggerMotion[1] = i16At(r, kInfoSecondTrigger);
    out->triggerFrame[1] = i16At(r, kInfoSecondTrigger + 2);
    out->package = i16At(r, kInfoPackage);
    out->soundGroups[0] = i16At(r, kInfoSounds);
    out->soundGroups[1] = i16At(r, kInfoSounds + 2);
    return true;
}

s32 BattleMonsterActionWorld::castingMotion(const BaseBattleCharacter& monster) const
{
    const MonsterParameter* record = monster.monsterRecord();
    return record ? i16At(reinterpret_cast<const u8*>(record), kCastingMotion) : -1;
}

Fixed32 BattleMonsterActionWorld::effectScale(const BaseBattleCharacter& monster) const
{
    const u8* size = MonsterManager::instance().findBlock4(static_cast<u32>(monster.getMonsterId()));
    return size ? i32At(size, kEffectScale) : kUnit;
}

s32 BattleMonsterActionWorld::abilityNameMessage(u32 ability) const
{
    const AbilityRecord* r = common::AbilityData::instance().findAbility(ability);
    return r ? static_cast<s32>(r->nameMessageId) : -1;
}

s32 BattleMonsterActionWorld::classType(const BaseBattleCharacter& monster) const
{
    const BattleMonster* m = asMonster(monster);
    return m ? m->mbGetSpecialKind() : 0;
}

bool BattleMonsterActionWorld::isTextureLoaderEmpty() const { return TexDivideLoader::instance().tdlIsEmpty(); }
bool BattleMonsterActionWorld::isFileLoaderIdle() const { return ds::g_FileDivideLoader.isIdle(); }

void BattleMonsterActionWorld::loadSEGroup(s32 group)
{
    if (m_sound && group >= 0) m_sound->loadSEGroup(group);
}

void BattleMonsterActionWorld::startLoadSEGroup(s32 group)
{
    if (m_sound && group >= 0) m_sound->startLoadSEGroup(group);
}

bool BattleMonsterActionWorld::isSEGroupLoading() const { return m_sound && m_sound->isSELoading(); }

void BattleMonsterActionWorld::playSE(s32 group, s32 number, bool stopSameFirst)
{
    if (m_sound && group >= 0) m_sound->playSE(group, number, stopSameFirst, kVolume, 0);
}

bool BattleMonsterActionWorld::isSEPlaying(s32 group, s32 number) const
{
    return m_sound && m_sound->isSEPlaying(group, number);
}

bool BattleMonsterActionWorld::hasMotion(const BaseBattleCharacter& monster, s32 motion) const
{
    FighterModels* models = fighterServices().models;
    return models && monster.getModelIndex() >= 0 && models->hasMotion(monster.getModelIndex(), motion);
}

void BattleMonsterActionWorld::startAttackMotion(BaseBattleCharacter& monster)
{
    if (BattleMonster* m = asMonster(monster)) m->mbPlayActionMotion();
}

bool BattleMonsterActionWorld::isAttackMotionOver(const BaseBattleCharacter& monster) const
{
    const BattleMonster* m = asMonster(monster);
    return !m || m->mbIsActionMotionEnd();
}

void BattleMonsterActionWorld::returnToIdle(BaseBattleCharacter& monster, s32 blendFrames)
{
    if (BattleMonster* m = asMonster(monster)) m->mbPlayIdleMotion(blendFrames);
}

void BattleMonsterActionWorld::setIdleMotion(BaseBattleCharacter& monster, s16 motion)
{
    if (BattleMonster* m = asMonster(monster)) m->idleMotionId = motion;
}

void BattleMonsterActionWorld::startColourPlane()
{
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(kColourPlane);
    plane.setEnable(true);
    plane.setVisible(true);
    plane.fadeColor(1, kBlue);
    plane.fadeAlpha(kPlaneFrames, kPlaneAlpha);
}

void BattleMonsterActionWorld::endColourPlane() { dgs::ColorPlane(kColourPlane).fadeAlpha(kPlaneFrames, 0); }

void BattleMonsterActionWorld::fadeOutWhite(s32 frames)
{
    for (u32 screen = 0; screen < 2; ++screen) dgs::FadeRecord(screen).fadeOut(static_cast<u32>(frames), true);
}

void BattleMonsterActionWorld::fadeIn(s32 frames)
{
    for (u32 screen = 0; screen < 2; ++screen) dgs::FadeRecord(screen).fadeIn(static_cast<u32>(frames));
}

bool BattleMonsterActionWorld::isFadedOut() const { return dgs::FadeRecord(0).isFadedOut(); }
bool BattleMonsterActionWorld::isFadedIn() const { return dgs::FadeRecord(0).isFadedIn(); }

void BattleMonsterActionWorld::replaceFormation(s32 formation)
{
    if (m_battle) m_battle->replaceFormation(formation);
}

void BattleMonsterActionWorld::resolveTargets(BaseBattleCharacter& monster, s32 targetType)
{
    if (m_battle) m_battle->resolveTargets(monster, targetType);
}

void BattleMonsterActionWorld::queueFirst(BaseBattleCharacter& monster)
{
    if (m_battle) m_battle->queueFirst(monster);
}

void BattleMonsterActionWorld::dropAction(BaseBattleCharacter& monster)
{
    if (m_battle) m_battle->dropAction(monster);
}

void BattleMonsterActionWorld::redrawParts(BaseBattleCharacter& monster)
{
    if (m_battle) m_battle->redrawParts(monster);
}

void BattleMonsterActionWorld::refreshMember(BaseBattleCharacter& player)
{
    if (m_battle) m_battle->refreshMember(player);
}

// The element words change on the class's shared master records as well (see the class).
void BattleMonsterActionWorld::completeShapeChange(BaseBattleCharacter& monster)
{
    BattleQuorvel* q = waterClass(monster);
    if (!q) return;
    q->startSink(kShapeChangeFrames);
    q->setCharacterVariable(1, 0);
    breakBarrier(monster);
}

void BattleMonsterActionWorld::enterWaterForm(BaseBattleCharacter& monster)
{
    BattleQuorvel* q = waterClass(monster);
    if (!q) return;
    q->addAbsorbBits(0x50);
    q->removeAbsorbBits(0x08);
    q->removeResistBits(0x58);
    q->removeWeakBits(0x50);
    q->addWeakBits(0x08);
}

void BattleMonsterActionWorld::breakBarrier(BaseBattleCharacter& monster)
{
    BattleQuorvel* q = waterClass(monster);
    if (!q) return;
    q->addAbsorbBits(0x40);
    q->removeAbsorbBits(0x10);
    q->removeResistBits(0x50);
    q->removeWeakBits(0x48);
    q->addWeakBits(0x10);
}

bool BattleMonsterActionWorld::createBodyEffect(BaseBattleCharacter& monster)
{
    BattleQuorvel* q = waterClass(monster);
    if (!q || q->auraEffect != -1) return false;
    q->createAura();
    return q->auraEffect != -1;
}

void BattleMonsterActionWorld::destroyBodyEffect(BaseBattleCharacter& monster)
{
    if (BattleQuorvel* q = waterClass(monster)) q->startSink(0);
}

void BattleMonsterActionWorld::changeModel(BaseBattleCharacter& monster, s32 monsterId, bool guardModel)
{
    BattleMonster* m = asMonster(monster);
    if (!m) return;
    if (guardModel) {
        monsterToDefencePosture(*m);
    } else {
        m->mbReleaseModel();
        m->mbCreateModel();
        m->mbApplyTransform();
    }
    // A missing master record leaves the monster's own.
    if (const MonsterParameter* record = MonsterManager::instance().findMonster(monsterId)) m->mbSetup(record);
}

}  // namespace btl
