/*
 * Carries out what the monster behaviours and the equipment change ask of the running game. Data
 * records are read at fixed byte offsets and turned into plain structures, while battle, sound,
 * model and fade requests go on to the service that handles them. The battle and sound pointers
 * may be null: such calls then do nothing or give a neutral answer, chosen so that waiting callers
 * can go on. Calls for one kind of monster narrow the fighter first and ignore the rest.
 */
#include "user/battle/monster_action/game/battle_monster_action_world.h"
#include "user/battle/stage/battle_screen_tint.h"

#include <cstring>

#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/battle/sound/battle_sound.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/rules/battle/special/arm_parts.h"
#include "user/rules/battle/special/expressions.h"
#include "user/rules/battle/special/many_legs.h"
#include "user/rules/battle/special/small_overrides.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {
// The attack record (28 bytes).
constexpr u32 kHitFrame = 0, kHitPackage = 6, kHitNumber = 8, kSoundFrame = 12, kSoundGroup = 18, kSoundNumber = 20;
// Two 16-bit fields, which end the record at byte 28.
constexpr u32 kSettleFrame = 24, kResultFrame = 26;
// The effects info (72 bytes).
constexpr u32 kInfoMotion = 2, kInfoTrigger = 4, kInfoPackage = 8, kInfoSecondTrigger = 24, kInfoSounds = 44;
// The monster record's casting motion and the size record's effect scale.
constexpr u32 kCastingMotion = 148;
constexpr u32 kEffectScale = 80;
// Scale 1.0 in fixed point with 12 fraction bits, used when a monster has no size record.
constexpr Fixed32 kUnit = 4096;
constexpr s32 kVolume = 127;
constexpr s32 kShapeChangeFrames = 15;
constexpr s32 kWaterClass = BattleMonster::kExpressionKind;

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. The value is
// signed: bytes FF FF read as -1, which callers take as "none" for ids such as a package.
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
    // asMonster is called on a non-const fighter, so the const is cast away for the call and put
    // back on the result.
    return const_cast<BaseBattleCharacter&>(f).asMonster();
}

// The kind test is what makes the static_cast valid; a fighter of another kind, or one that is no
// monster, gives null. The water form and barrier functions below all start from this check.
BattleQuorvel* waterClass(BaseBattleCharacter& f)
{
    BattleMonster* m = f.asMonster();
    return m && m->mbGetSpecialKind() == kWaterClass ? static_cast<BattleQuorvel*>(m) : nullptr;
}
}  // namespace

// On false the output is left untouched, so the caller must not read it. The hit and sound frames
// are 32-bit fields; the other six are 16-bit and are widened with their sign.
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
    // The monster id is cut to 16 bits for the lookup, so -1 would search for 65535.
    const u8* r = MonsterManager::instance().findBlock11(static_cast<s32>(ability), static_cast<u16>(monsterId));
    if (!r) return false;
    out->motion = i16At(r, kInfoMotion);
    // Each trigger is a pair, a motion followed two bytes later by its frame: the first at 4 and
    // 6, the second at 24 and 26. The two sound groups lie at 44 and 46 in the same way.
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
    // A fighter without a monster record has no casting motion, reported as -1.
    return record ? i16At(reinterpret_cast<const u8*>(record), kCastingMotion) : -1;
}

Fixed32 BattleMonsterActionWorld::effectScale(const BaseBattleCharacter& monster) const
{
    const u8* size = MonsterManager::instance().findBlock4(static_cast<u32>(monster.getMonsterId()));
    // A stored 6144 means one and a half times the size; without a record the scale is 4096, the
    // plain size.
    return size ? i32At(size, kEffectScale) : kUnit;
}

s32 BattleMonsterActionWorld::abilityNameMessage(u32 ability) const
{
    const AbilityRecord* r = common::AbilityData::instance().findAbility(ability);
    // The -1 for an unknown ability lets callers skip the name display, as
    // MABEnemySummon::babStart does.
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
    // A negative group means there is nothing to load, so callers can pass a record's value on
    // without testing it.
    if (m_sound && group >= 0) m_sound->loadSEGroup(group);
}

void BattleMonsterActionWorld::startLoadSEGroup(s32 group)
{
    if (m_sound && group >= 0) m_sound->startLoadSEGroup(group);
}

// Without sound nothing counts as loading, so a caller waiting for the group is not held up.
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
    // The model index is tested first, since a monster whose model is released may have none.
    return models && monster.getModelIndex() >= 0 && models->hasMotion(monster.getModelIndex(), motion);
}

void BattleMonsterActionWorld::startAttackMotion(BaseBattleCharacter& monster)
{
    if (BattleMonster* m = asMonster(monster)) m->mbPlayActionMotion();
}

bool BattleMonsterActionWorld::isAttackMotionOver(const BaseBattleCharacter& monster) const
{
    const BattleMonster* m = asMonster(monster);
    // A fighter that is no monster counts as finished, so a wait for its motion ends at once.
    return !m || m->mbIsActionMotionEnd();
}

void BattleMonsterActionWorld::returnToIdle(BaseBattleCharacter& monster, s32 blendFrames)
{
    if (BattleMonster* m = asMonster(monster)) m->mbPlayIdleMotion(blendFrames);
}

void BattleMonsterActionWorld::setIdleMotion(BaseBattleCharacter& monster, s16 motion)
{
    // Stores the id and starts nothing; returnToIdle is the call that plays the idle motion.
    if (BattleMonster* m = asMonster(monster)) m->idleMotionId = motion;
}

void BattleMonsterActionWorld::startColourPlane() { startBlueTint(); }

void BattleMonsterActionWorld::endColourPlane() { endBlueTint(); }

void BattleMonsterActionWorld::fadeOutWhite(s32 frames)
{
    // Both screens get the same length, which is why isFadedOut and isFadedIn can ask screen 0
    // alone.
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

// The body of separate parts shows the parts that stand now; other monsters have no such look.
void BattleMonsterActionWorld::redrawParts(BaseBattleCharacter& monster)
{
    BattleMonster* m = monster.asMonster();
    // The kind is compared before the static_cast, which would be invalid for a monster of another
    // class.
    if (m && m->mbGetSpecialKind() == BattleMonster::kMainBodyKind) static_cast<BattleMotherHalbrick*>(m)->updatePartsLook();
}

void BattleMonsterActionWorld::refreshMember(BaseBattleCharacter& player)
{
    if (m_battle) m_battle->refreshMember(player);
}

// ---- attack and display behaviours

namespace {
constexpr u32 kLegLayoutTable = 6;
// Byte offsets of two 16-bit element masks in the monster record, one bit for each element.
constexpr u32 kAbsorbAt = 84, kWeakAt = 100;
constexpr s32 kBestiaryEntries = 256;

BattleBrumhold* manyLegs(const BaseBattleCharacter& f)
{
    // Unlike waterClass this asks for the real type instead of the kind. dynamic_cast of null
    // gives null, so a fighter that is no monster needs no test of its own.
    return dynamic_cast<BattleBrumhold*>(const_cast<BaseBattleCharacter&>(f).asMonster());
}

bool isModel(s32 model) { return model >= 0; }
}  // namespace

bool BattleMonsterActionWorld::legLayout(s32 legs, s32 leg, LegLayout* out) const
{
    // Checked before the narrowing to 8 bits: 256 legs would otherwise become 0 and find the wrong
    // row.
    if (legs < 0 || legs > 0xFF || leg < 0 || leg > 0xFF) return false;
    const u8* r = MonsterManager::instance().findBlock6(static_cast<u8>(legs), static_cast<u8>(leg));
    return r && readLegLayout(r, MonsterManager::kRecordSizes[kLegLayoutTable], out);
}

s32 BattleMonsterActionWorld::legModel(const BaseBattleCharacter& monster, s32 slot) const
{
    const BattleBrumhold* b = manyLegs(monster);
    // The -1 for a bad slot or another class can go straight to the model functions below, which
    // ignore negative models.
    if (!b || slot < 0 || slot >= static_cast<s32>(BattleBrumhold::kLegCount)) return -1;
    return b->legModels[slot];
}

void BattleMonsterActionWorld::releaseLegsFrom(BaseBattleCharacter& monster, s32 keep)
{
    // A negative keep releases from the first leg. Cast without the clamp, -1 would become
    // 4294967295, an index past every leg.
    if (BattleBrumhold* b = manyLegs(monster)) b->eraseLegsFrom(keep < 0 ? 0u : static_cast<u32>(keep));
}

s32 BattleMonsterActionWorld::modelAlpha(s32 model) const
{
    return isModel(model) ? CCharacterMng::instance().getAlphaPercent(model) : 0;
}

void BattleMonsterActionWorld::setModelAlpha(s32 model, s32 percent)
{
    // Negative percentages are raised to 0 before the cast, which would turn -5 into a huge value.
    if (isModel(model)) CCharacterMng::instance().setAlpha(model, static_cast<u32>(percent < 0 ? 0 : percent));
}

FixedVec3 BattleMonsterActionWorld::modelPosition(s32 model) const
{
    // Starts at zero, so a missing model gives the origin instead of an undefined position.
    FixedVec3 p{};
    if (isModel(model)) CCharacterMng::instance().getPosition(model, &p);
    return p;
}

void BattleMonsterActionWorld::placeModel(s32 model, const FixedVec3& position)
{
    if (isModel(model)) CCharacterMng::instance().setPosition(model, &position);
}

// Angles are 16-bit steps; the words carry them in their low bits.
void BattleMonsterActionWorld::rotateModel(s32 model, const FixedVec3& r)
{
    if (!isModel(model)) return;
    // The cast keeps the low 16 bits, so angles wrap at a full turn of 65536: 81920 becomes 16384,
    // a quarter turn, and -16384 becomes 49152, the same quarter turn backwards.
    CCharacterMng::instance().setRotation(model, static_cast<u16>(r.x), static_cast<u16>(r.y), static_cast<u16>(r.z));
}

void BattleMonsterActionWorld::moveHome(BaseBattleCharacter& monster, const FixedVec3& home)
{
    // Moves the place the monster belongs to; its model stays where it is until placed by another
    // call.
    if (BattleMonster* m = asMonster(monster)) m->homePosition = home;
}

void BattleMonsterActionWorld::clearBestiaryBits(s32 monsterId, u16 mask)
{
    u16* book = mmGetMonsterMania();
    // The id indexes the book directly, so it must be within 0..255. Bits outside the mask stay:
    // an entry of 0x0007 with mask 0x0002 becomes 0x0005.
    if (book && monsterId >= 0 && monsterId < kBestiaryEntries) book[monsterId] &= static_cast<u16>(~mask);
}

u16 BattleMonsterActionWorld::weakElements(const BaseBattleCharacter& monster) const
{
    const MonsterParameter* record = monster.monsterRecord();
    // The mask passes through a signed read, so the cast back to u16 is needed to keep its top bit
    // from spreading: 0x8000 is read as -32768 and returned as 0x8000.
    return record ? static_cast<u16>(i16At(reinterpret_cast<const u8*>(record), kWeakAt)) : 0;
}

// The record the monster keeps is the program's master copy: the change stays for later
// battles with that monster, as the bestiary's forgotten weakness does.
void BattleMonsterActionWorld::setBarrierElements(BaseBattleCharacter& monster, u16 weak, u16 absorb)
{
    BattleMonster* m = asMonster(monster);
    if (!m) return;
    if (const MonsterParameter* record = m->monsterRecord()) {
        u8* bytes = const_cast<u8*>(reinterpret_cast<const u8*>(record));
        std::memcpy(bytes + kWeakAt, &weak, sizeof weak);
        std::memcpy(bytes + kAbsorbAt, &absorb, sizeof absorb);
    }
    // The monster's own blocks are set as well as the record, because the current battle works
    // with these copies. They change even when the monster has no record.
    m->baseMagicBlock.weakElements = weak;
    m->baseDefenceBlock.absorbElements = absorb;
}

void BattleMonsterActionWorld::toggleEyes(BaseBattleCharacter& monster)
{
    if (BattleMonster* m = asMonster(monster)) monsterToggleEyeColour(*m);
}

// The element words change on the class's shared master records as well (see the class).
void BattleMonsterActionWorld::completeShapeChange(BaseBattleCharacter& monster)
{
    BattleQuorvel* q = waterClass(monster);
    if (!q) return;
    // Starts the sink over 15 frames and clears variable 1. The elements change at once through
    // breakBarrier, not at the end of the sink.
    q->startSink(kShapeChangeFrames);
    q->setCharacterVariable(1, 0);
    breakBarrier(monster);
}

void BattleMonsterActionWorld::enterWaterForm(BaseBattleCharacter& monster)
{
    BattleQuorvel* q = waterClass(monster);
    if (!q) return;
    // Works on the bits 0x08, 0x10 and 0x40. Afterwards 0x10 and 0x40 are absorbed, 0x08 is the
    // weakness and none of the three is resisted. Each bit added to one mask is removed from the
    // opposite one, so no element is both absorbed and weak.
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
    // After enterWaterForm this turns absorb 0x50 into 0x40 and weak 0x08 into 0x10. Bit 0x08 then
    // stands in neither mask, so the former weakness is gone and one formerly absorbed element
    // takes its place.
    q->addAbsorbBits(0x40);
    q->removeAbsorbBits(0x10);
    q->removeResistBits(0x50);
    q->removeWeakBits(0x48);
    q->addWeakBits(0x10);
}

bool BattleMonsterActionWorld::createBodyEffect(BaseBattleCharacter& monster)
{
    BattleQuorvel* q = waterClass(monster);
    // An aura that already exists is kept and false returned, so a repeated call does not create a
    // second one and lose the first handle.
    if (!q || q->auraEffect != -1) return false;
    q->createAura();
    // True only when a new aura really came into being; -1 means the creation failed.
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
        // The guard posture handles the model itself. In the other branch the old model is
        // released before the new one is created, and the transform is applied last because it has
        // to reach the new model.
        monsterToDefencePosture(*m);
    } else {
        m->mbReleaseModel();
        m->mbCreateModel();
        m->mbApplyTransform();
    }
    // A missing master record leaves the monster's own.
    if (const MonsterParameter* record = MonsterManager::instance().findMonster(monsterId)) m->mbSetup(record);
}

// ---- paging and equipment change

void BattleMonsterActionWorld::stepAside(bool partySide)
{
    if (m_battle) m_battle->stepAside(partySide);
}

void BattleMonsterActionWorld::stepBack(bool partySide)
{
    if (m_battle) m_battle->stepBack(partySide);
}

s32 BattleMonsterActionWorld::stanceId(const BaseBattleCharacter& player) const
{
    // Without a battle each stance is -1, so a comparison before and after a change finds no
    // difference and no motions are reloaded.
    return m_battle ? m_battle->stanceId(player) : -1;
}

s32 BattleMonsterActionWorld::handItem(const BaseBattleCharacter& player, s32 hand) const
{
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(player).asPlayer();
    // A fighter that is no player answers -1, which the equipment change reads as an empty hand.
    return p ? p->getHandModelItem(static_cast<u32>(hand)) : -1;
}

void BattleMonsterActionWorld::changeHandItem(BaseBattleCharacter& player, s32 hand, s32 item)
{
    BattlePlayer* p = player.asPlayer();
    if (!p || !p->partyData) return;
    // A negative item means the hand is to be emptied. This changes the party data alone; the
    // visible weapon follows through refreshHandModel or dropHandModel.
    if (item < 0) {
        p->partyData->unequipSlot(static_cast<u32>(hand));
    } else {
        p->partyData->equipItem(static_cast<u32>(hand), item, true);
    }
}

void BattleMonsterActionWorld::refreshHandModel(BaseBattleCharacter& player, s32 hand)
{
    if (m_battle) m_battle->refreshHandModel(player, hand);
}

void BattleMonsterActionWorld::dropHandModel(BaseBattleCharacter& player, s32 hand)
{
    if (m_battle) m_battle->dropHandModel(player, hand);
}

bool BattleMonsterActionWorld::isWeapon(s32 item) const
{
    // The sign is tested before the id is cut to 16 bits, so "no item" never reaches the lookup.
    return item >= 0 && ItemManager::instance().findWeapon(static_cast<s16>(item)) != nullptr;
}

void BattleMonsterActionWorld::reloadWeaponMotions(BaseBattleCharacter& player)
{
    if (m_battle) m_battle->reloadWeaponMotions(player);
}

void BattleMonsterActionWorld::compactBag()
{
    // Called by changeHands after both hands are done, so the bag is put in order once per member
    // and not between two changes.
    if (ItemBag* bag = fighterServices().bag) bag->compact();
}

// A member's standing motion is chosen from its stance whenever it starts; the battle keeps
// no idle motion id for members that could go stale.
void BattleMonsterActionWorld::clearIdleMotion(BaseBattleCharacter&) {}

s32 BattleMonsterActionWorld::motionActionState(const BaseBattleCharacter& player) const
{
    // 0 is the value EquipmentChangePerformance::update takes as idle. Together with the answers
    // of the next two functions, an entry without a battle settles on its first update.
    return m_battle ? m_battle->motionActionState(player) : 0;
}

bool BattleMonsterActionWorld::areMotionsReady(const BaseBattleCharacter& player) const
{
    return !m_battle || m_battle->areMotionsReady(player);
}

bool BattleMonsterActionWorld::isStanceMotionPlaying(const BaseBattleCharacter& player, s32 stance) const
{
    // False without a battle, which update takes as a finished stance change.
    return m_battle && m_battle->isStanceMotionPlaying(player, stance);
}

void BattleMonsterActionWorld::startStanceMotion(BaseBattleCharacter& player)
{
    if (m_battle) m_battle->startStanceMotion(player);
}

void BattleMonsterActionWorld::removeStanceMotion(BaseBattleCharacter& player, s32 stance)
{
    // The stance is passed in because the member already has its new one by then; settle hands
    // over the id saved before the change.
    if (m_battle) m_battle->removeStanceMotion(player, stance);
}

void BattleMonsterActionWorld::cancelDecidedAction(BaseBattleCharacter& player)
{
    if (m_battle) m_battle->cancelDecidedAction(player);
}

}  // namespace btl
