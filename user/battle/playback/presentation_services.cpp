// The small services behaviours call at chosen motion frames: glows, the action's name, the
// dimmed stage, loading checks and the packages of casting and reflection.
#include "user/battle/effect/battle_effect.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace btl {

namespace {
constexpr s32 kCounterSource = 1;
constexpr s32 kCounterNameMessage = 70251;
constexpr s32 kReflectPackage = 11;
constexpr s32 kReflectSoundGroup = 100;
// Casting packages by spell type (-1: none).
constexpr s32 kCastingShown[3] = {265, 266, 267};
// Indexed by the same spell type as the table above, but types 3, 5 and 6 have a package only
// here: for type 3 loadCastingPackage loads 280, while castingPackage returns -1.
constexpr s32 kCastingLoaded[7] = {265, 266, 267, 280, -1, 286, 268};
}  // namespace

// Meant to be called on every frame of a motion: it acts only on the exact frame given. True means
// that the frame was reached, even when no forms service is installed to start the glow.
bool BattleBehavior::glowAtFrame(s32 frame, s32 expected, BaseBattleCharacter* f)
{
    if (!f || frame != expected) return false;
    if (m_services.forms) m_services.forms->startGlow(*f);
    return true;
}

void BattleBehavior::showNameRecord(const s32* nameMessage)
{
    if (!nameMessage || !m_services.hud) return;
    // A counter action shows a fixed message with the action's name inserted as a word; other
    // actions show the name message itself.
    if (m_services.battle && m_services.battle->actionSource() == kCounterSource) {
        m_services.hud->showTopMessageWithWord(kCounterNameMessage, *nameMessage);
    } else {
        m_services.hud->showTopMessage(*nameMessage);
    }
}

void BattleBehavior::dimStage()
{
    // Glows are cleared on every fighter present before the stage is dimmed. undimStage doesn't
    // bring them back.
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (f && m_services.forms) m_services.forms->clearGlow(*f);
    }
    if (m_services.battle) m_services.battle->dimStage();
}

void BattleBehavior::undimStage()
{
    if (m_services.battle) m_services.battle->undimStage();
}

bool BattleBehavior::isAnythingLoading() const
{
    // Each missing service counts as idle, so with none installed the answer is false.
    if (m_services.battle && (m_services.battle->isLoaderBusy() || m_services.battle->isResourceLoading())) {
        return true;
    }
    return m_services.effects && m_services.effects->isLoadPending();
}

s32 BattleBehavior::castingPackage(u32 spell) const
{
    SpellInfo info;
    // The record is read into info only on success, and the type is range-checked before it
    // indexes the table. An unknown spell and a type outside 0 to 2 both give -1.
    if (!m_services.records || !m_services.records->spell(spell, &info)) return -1;
    return info.type >= 0 && info.type < 3 ? kCastingShown[info.type] : -1;
}

void BattleBehavior::loadCastingPackage(u32 spell)
{
    SpellInfo info;
    if (spell == 0 || !m_services.records || !m_services.records->spell(spell, &info)) return;
    // Type 4 passes the range check but has no package, so the table entry itself must be tested
    // too.
    if (info.type < 0 || info.type >= 7 || kCastingLoaded[info.type] < 0 || !m_services.effects) return;
    m_services.effects->load(kCastingLoaded[info.type], true);
}

void BattleBehavior::preloadReflect()
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f || !f->isBattleFlag(play::kFlagReflects)) continue;
        if (m_services.effects) m_services.effects->load(kReflectPackage, true);
        if (m_services.battle) m_services.battle->loadSEGroup(kReflectSoundGroup);
        // One load of the package and its sound group serves every reflecting fighter, so the
        // search ends at the first one found.
        return;
    }
}

}  // namespace btl
