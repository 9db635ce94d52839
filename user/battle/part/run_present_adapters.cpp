/*
 * Connects the action playback and the motion actions to the running battle. Most calls go
 * straight on to a battle singleton (sound, music, stage display, parameter tables, performer) or
 * to a part of the BattleRun held by reference, so little state lives here. A lookup that finds
 * nothing answers with -1 or false, while an invalid party position counts as row 0. The defeat
 * effect is driven in steps: prepare arms the camera and selects the performer, start runs it, the
 * running test is polled, and end stops it.
 */
#include "user/battle/part/run_present_adapters.h"

#include <cstring>

#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/performer/performer.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
// One getHome call is made per row, and the results go to the two fixed outputs of
// formationPoints, so a larger count would also need more outputs.
constexpr u32 kRows = 2;
constexpr Fixed32 kDefeatCameraScale = 4096;
}  // namespace

// ---- the playback's battle

bool RunPlaybackBattle::isLoaderBusy() const
{
    // Texture transfers and divided file reads wait in separate queues; both must have run dry
    // before this turns false.
    return !TexDivideLoader::instance().tdlIsEmpty() || !ds::g_FileDivideLoader.isIdle();
}

void RunPlaybackBattle::clearLoaders()
{
    // Both queues behind isLoaderBusy are dropped together, since work left in either one would
    // keep that test true.
    TexDivideLoader::instance().tdlCancelAll();
    ds::g_FileDivideLoader.clear();
}

s32 RunPlaybackBattle::formationRow(s32 partyPosition) const
{
    // The range test comes before the cast to u8, which would otherwise wrap: 256 would be read as
    // position 0.
    if (partyPosition < 0 || partyPosition >= static_cast<s32>(PlayerPartySide::kSlotCount)) return 0;
    return static_cast<s32>(pl::plGetFormationRow(static_cast<u8>(partyPosition)));
}

s32 RunPlaybackBattle::layout() const { return BattleParameter::instance().partyLayoutId(); }

bool RunPlaybackBattle::isResourceLoading() const
{
    // Either kind of loading is enough to hold the answer at true, so a caller that waits on it
    // waits for the sounds and the models alike.
    return BattleSound::instance().isSELoading() || m_run.characters.isAnyModelLoading();
}

// Without a behaviour manager the source reads as 0, which a caller cannot tell from a manager
// whose mode is 0.
s32 RunPlaybackBattle::actionSource() const { return m_run.behaviors ? m_run.behaviors->mode() : 0; }
void RunPlaybackBattle::dimStage() { BattleDisplay::instance().darken(); }
void RunPlaybackBattle::undimStage() { BattleDisplay::instance().brighten(); }

void RunPlaybackBattle::playSE(s32 group, s32 number, bool stopSameFirst)
{
    BattleSound::instance().playSE(group, number, stopSameFirst, BattleSound::kFullVolume, 0);
}

void RunPlaybackBattle::playPairSE(s32 index) { BattleSound::instance().playPairSE(index); }
bool RunPlaybackBattle::isSEPlaying(s32 group, s32 number) const { return BattleSound::instance().isSEPlaying(group, number); }
void RunPlaybackBattle::loadSEGroup(s32 group) { BattleSound::instance().loadSEGroup(group); }
void RunPlaybackBattle::releaseSEGroups() { BattleSound::instance().releaseSEGroups(); }
void RunPlaybackBattle::stopAllSE() { BattleSound::instance().stopAllSE(0); }
// The music takes an unsigned fade, so a negative one is raised to 0; cast directly, -1 would
// become 4294967295.
void RunPlaybackBattle::stopMusic(s32 fade) { BattleBGM::instance().stop(fade < 0 ? 0u : static_cast<u32>(fade)); }

void RunPlaybackBattle::showWeapon(BaseBattleCharacter& player, s32 hand, bool shown)
{
    m_run.flow.setWeaponShown(player, hand, shown);
}

s32 RunPlaybackBattle::abilityShowsWeapons(u32 command) const
{
    // Three answers are possible: -1 for no ability record, 1 with the flag set and 0 with it
    // clear. The flag is bit 5 (32), so flags of 0x28 give 1 and flags of 0x08 give 0.
    const AbilityRecord* ability = common::AbilityData::instance().findAbility(command);
    if (!ability) return -1;
    return (ability->flags & kShowsWeaponsFlag) != 0 ? 1 : 0;
}

void RunPlaybackBattle::releaseActionMotions(BaseBattleCharacter& fighter, s32 abilityMotion)
{
    // A fighter that is not a player, or a run without a presentation, has nothing to release
    // here. Only the ability motion is named by the caller; the weapon motion and both magic
    // motions are removed for the player as a whole.
    BattlePlayer* p = fighter.asPlayer();
    if (!p || !m_run.presentation) return;
    PlayerModel& models = m_run.presentation->playerModels();
    models.removeWeaponMotion(*p);
    models.removeMagicMotion(*p);
    models.removeAbilityMotion(*p, abilityMotion);
    models.removeMagicMotion2(*p);
}

void RunPlaybackBattle::releaseAbilityMotion(BaseBattleCharacter& fighter, s32 abilityMotion)
{
    BattlePlayer* p = fighter.asPlayer();
    if (p && m_run.presentation) m_run.presentation->playerModels().removeAbilityMotion(*p, abilityMotion);
}

bool RunPlaybackBattle::inContinuingStance(const BaseBattleCharacter& fighter) const { return fighter.holding != 0; }

void RunPlaybackBattle::prepareDefeatEffect(s32 which, s32 strength, s32 cameraStrength)
{
    // The two strengths go separate ways: cameraStrength only to the camera, strength only to the
    // performer as its fade duration. Starting is left to startDefeatEffect.
    ArmDefeatCamera(BattleDisplay::instance(), cameraStrength, kDefeatCameraScale);
    BattlePerformer& performer = BattlePerformer::instance();
    performer.setFadeDuration(strength);
    performer.select(static_cast<u32>(which));
}

void RunPlaybackBattle::startDefeatEffect() { BattlePerformer::instance().start(); }
void RunPlaybackBattle::triggerDefeatEffect(BaseBattleCharacter& monster) { BattlePerformer::instance().setTarget(monster); }

// A holder started without a performer would never stop: it counts as not running.
bool RunPlaybackBattle::isDefeatEffectRunning() const
{
    const BattlePerformer& performer = BattlePerformer::instance();
    return performer.isActive() && performer.current() != nullptr;
}

void RunPlaybackBattle::endDefeatEffect() { BattlePerformer::instance().stop(); }

// The monster side is given the monster's record, not the fighter itself.
void RunPlaybackBattle::recordDefeat(BaseBattleCharacter& monster) { m_run.monsters.recordKill(monster.monsterRecord()); }

// ---- motion services

// No reader of the attack motion records has landed: no record.
// The weapon row of (character, kind): four attack motions from offset 4 and the special one
// at offset 12.
bool RunMotionServices::attackMotions(s32 character, s32 weaponKind, s16 out[5]) const
{
    constexpr u32 kFirstAttackMotion = 4;
    // A negative kind is refused before the cast, which would turn it into a huge row index. On
    // each false return the output array is left untouched.
    if (weaponKind < 0) return false;
    const u8* row = BattleParameter::instance().getWeaponRow(character, static_cast<u32>(weaponKind));
    if (!row) return false;
    // The row is raw bytes, so each s16 is copied with memcpy and needs no alignment. Index 0
    // reads bytes 4 and 5, index 4 reads bytes 12 and 13, so a row must hold at least 14 bytes.
    for (u32 i = 0; i < 5; ++i) std::memcpy(&out[i], row + kFirstAttackMotion + 2 * i, sizeof out[i]);
    return true;
}

s32 RunMotionServices::castMotion(s32 castKind, s32 character) const
{
    // The bound keeps the read inside the record: character 19 reads bytes 40 and 41 of 44.
    if (character < 0 || character >= kCastCharacters) return -1;
    const u8* record = BattleParameter::instance().findAbilityStaging(castKind);
    if (!record) return -1;
    s16 motion = 0;
    std::memcpy(&motion, record + kCastMotionOffset + 2 * character, sizeof motion);
    // Widening keeps the sign, so a stored -1 looks the same to the caller as a missing record.
    return motion;
}

s32 RunMotionServices::spellType(u32 spell) const
{
    const MagicRecord* m = common::AbilityData::instance().findMagic(static_cast<s32>(spell));
    return m ? static_cast<s32>(m->school) : -1;
}

bool RunMotionServices::formationPoints(s32 partyPosition, FixedVec3* row0, FixedVec3* row1) const
{
    if (partyPosition < 0 || partyPosition >= static_cast<s32>(PlayerPartySide::kSlotCount)) return false;
    // Both homes are read into locals first, so the outputs are written only when both rows exist;
    // a failure on the second row leaves them as they were.
    HomeEntry e[kRows]{};
    BattleParameter& param = BattleParameter::instance();
    for (u32 r = 0; r < kRows; ++r) {
        if (!param.getHome(r, static_cast<u32>(partyPosition), &e[r])) return false;
    }
    *row0 = e[0].position;
    *row1 = e[1].position;
    return true;
}

void RunMotionServices::playSE(s32 group, s32 number)
{
    // Motion sounds always ask for the same sound to be stopped first, whereas the playback's
    // playSE leaves that to its caller.
    BattleSound::instance().playSE(group, number, true, BattleSound::kFullVolume, 0);
}

void RunMotionServices::createEffectAt(s16 package, s16 number, const FixedVec3& at)
{
    BattleEffect* effects = BattleEffect::instance();
    if (!effects) return;
    const s32 handle = effects->create(package, number);
    // Creation can fail, and only a real handle may be positioned.
    if (handle != BattleEffect::kNoHandle) effects->setPosition(handle, at.x, at.y, at.z);
}

void RunMotionServices::setWeaponShown(BattlePlayer& player, s32 hand, bool shown)
{
    // The hand indexes the two-entry weaponShown array, so other values are ignored. The flag is
    // stored first and the hand re-applied after it; without models the flag alone changes.
    if (hand < 0 || hand >= 2) return;
    player.weaponShown[hand] = shown ? 1 : 0;
    if (m_models) m_models->applyHand(player, static_cast<u32>(hand));
}

void RunMotionServices::setWeaponAlpha(BattlePlayer& player, s32 percent)
{
    // Unlike the shown flag, the alpha is not stored on the player here, so without models the
    // request is lost.
    if (m_models) m_models->setHandsAlpha(player, percent);
}

s32 RunMotionServices::weaponHands(const BattlePlayer& player) const { return player.getWeaponHands(); }

}  // namespace btl
