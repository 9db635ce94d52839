// The small visual effects of a fighter: the float bob, the blink and hit flash highlights
// and the condition colours.
#include <cstring>

#include "platform/nitro/math/angle.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player_party.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
// Drives the highlights, the floating height, the condition colours and the camera shake of a
// fighter. updateVisuals() advances blink, hit flash and float phase by one frame, while the start
// and stop methods set the battle flags it checks. A hit flash takes precedence over a blink. Both
// go through setHighlight(), which writes the same model settings as applyConditionColour(), so
// the colour refresh holds off during a hit flash.
constexpr u32 kPolygonModeNormal = 0;
constexpr u32 kPolygonModeLit = 2;
constexpr u32 kAllLights = 0xF;
constexpr u32 kFirstLight = 1;
constexpr u16 kWhite = 0x7FFF;
constexpr u8 kBlinkFrames = 2;
// 15 steps of 4369 make 65535, so one bob takes about 15 updates and the u16 phase wraps on its
// own.
constexpr u16 kFloatPhaseStep = 0x1111;
constexpr s32 kLitColourIndex = 5;
constexpr u8 kHitFlashRepeats = 3;
constexpr s16 kHitFlashFrames = 2;
// The abilities that shake the camera, the shake's amplitude on every axis (0.2) and where
// the records keep its duration in frames: the monster's effect record of the ability (i32
// at byte 16) and the character defaults record of the ability (i16 at byte 30).
constexpr u32 kShakeAbility = 115;
constexpr u32 kShakeAbilityOfParty = 4520;
constexpr Fixed32 kShakeAmplitude = 819;
constexpr u32 kEffectRecordDuration = 16;
constexpr u32 kDefaultsShakeDuration = 30;

bool darkMap() { return BattleParameter::instance().isStateFlag(BattleParameter::kDarkMap); }
}  // namespace

void FlashSequence::start(BaseBattleCharacter& fighter, u8 repeatCount, s16 on, s16 off)
{
    repeats = repeatCount;
    onFrames = on;
    offFrames = off;
    fighter.setHighlight(true);
    state = kLit;
    cyclesDone = 1;
    counter = 0;
}

void FlashSequence::stop(BaseBattleCharacter& fighter) { fighter.setHighlight(false); }

// The test comes before the count, so with both frame counts at 2 a phase lasts three calls. Three
// repeats are lit, dark, lit, dark, lit, and the 15th call returns true.
bool FlashSequence::step(BaseBattleCharacter& fighter)
{
    if (state == kLit && counter >= onFrames) {
        state = cyclesDone < repeats ? kDark : kFinished;
        fighter.setHighlight(false);
        counter = 0;
    } else if (state == kDark && counter >= onFrames) {
        ++cyclesDone;
        state = kLit;
        fighter.setHighlight(true);
        counter = 0;
    } else {
        ++counter;
    }
    return state == kFinished;
}

FixedVec3 BaseBattleCharacter::floatAdjust(const FixedVec3& p) const
{
    FixedVec3 out = p;
    if (isBattleFlag(flag::kJumping) || isBattleFlag(flag::kFloatSuspended)) return out;
    // Replaces the height instead of adding to it. The sine runs from -4096 to 4096, so y moves
    // between 2048 and 6144, or 0.5 to 1.5.
    if (hasCondition(cond::kFloat)) out.y = (AngleSin(floatPhase) + 8192) >> 1;
    return out;
}

void BaseBattleCharacter::updateVisuals()
{
    if (isBattleFlag(flag::kBlink)) {
        // Checked before the increment, so a blink started at 0 ends on the fourth update.
        if (blinkFrames > kBlinkFrames) {
            clearBattleFlag(flag::kBlink);
            setHighlight(false);
        }
        ++blinkFrames;
    }
    if (isBattleFlag(flag::kHitFlash) && flash.step(*this)) {
        clearBattleFlag(flag::kHitFlash);
        setHighlight(false);
    }
    // The phase moves on for fighters that are not floating too.
    floatPhase = static_cast<u16>(floatPhase + kFloatPhaseStep);
    applyPosition();
}

// Refused during a hit flash, since the two would fight over the same highlight. A call during a
// blink restarts its count.
void BaseBattleCharacter::startBlink()
{
    if (isBattleFlag(flag::kStoneShown) || isBattleFlag(flag::kHitFlash)) return;
    setBattleFlag(flag::kBlink);
    setHighlight(true);
    blinkFrames = 0;
}

void BaseBattleCharacter::stopBlink()
{
    if (!isBattleFlag(flag::kBlink)) return;
    clearBattleFlag(flag::kBlink);
    setHighlight(false);
}

void BaseBattleCharacter::startHitFlash()
{
    // Runs before the checks, so a blink ends even when stone or a dark map prevents the flash.
    stopBlink();
    if (isBattleFlag(flag::kStoneShown) || darkMap()) return;
    setBattleFlag(flag::kHitFlash);
    flash.start(*this, kHitFlashRepeats, kHitFlashFrames, kHitFlashFrames);
}

void BaseBattleCharacter::stopHitFlash()
{
    if (!isBattleFlag(flag::kHitFlash)) return;
    clearBattleFlag(flag::kHitFlash);
    setHighlight(false);
}

void BaseBattleCharacter::applyConditionColour()
{
    FighterModels* m = fighterServices().models;
    if (!m) return;
    s32 index = getConditionColourIndex(getShownCondition());
    // Keeps the index within the entries 0 to 6 read from the colour table below.
    if (index < 0 || index > 6) index = 0;
    m->setLightMask(modelIndex, kFirstLight);
    m->setMaterial(modelIndex, 0, 0);
    // Must precede the next two calls so that polygon mode and emission both use the replaced
    // index.
    if (index == kLitColourIndex && darkMap()) index = 0;
    m->setPolygonMode(modelIndex, index == kLitColourIndex ? kPolygonModeLit : kPolygonModeNormal);
    m->setEmission(modelIndex, kConditionColours[index]);
}

void BaseBattleCharacter::refreshConditionColour()
{
    if (!isModelReady(modelIndex) || isBattleFlag(flag::kStoneShown) || isBattleFlag(flag::kHitFlash)) return;
    applyConditionColour();
}

// A monster using kShakeAbility takes the duration from its own effect record; other cases read
// the character defaults. A missing record leaves 0 frames and no shake.
void BaseBattleCharacter::startAbilityShake()
{
    const u32 ability = currentAction.ability;
    if (ability != kShakeAbility && ability != kShakeAbilityOfParty) return;
    s32 frames = 0;
    if (isMonster() && ability == kShakeAbility) {
        const s32 monster = getMonsterId();
        const u8* r = MonsterManager::instance().findBlock11(static_cast<s32>(ability), static_cast<u16>(monster));
        // Copied bytewise because the record is a plain byte pointer with no promised alignment
        // for an s32.
        if (r) std::memcpy(&frames, r + kEffectRecordDuration, sizeof frames);
    } else if (const u8* r = pl::PlayerParty::instance().findCharacterDefaults(ability)) {
        s16 duration;
        std::memcpy(&duration, r + kDefaultsShakeDuration, sizeof duration);
        frames = duration;
    }
    if (frames < 1) return;
    if (BattleView* view = fighterServices().view) view->startShake(frames, kShakeAmplitude, kShakeAmplitude);
}

// Switching off resets polygon mode and light mask but leaves the emission as it was;
// applyConditionColour() writes that.
void BaseBattleCharacter::setHighlight(bool on)
{
    FighterModels* m = fighterServices().models;
    if (!isModelReady(modelIndex)) return;
    if (on) {
        m->setPolygonMode(modelIndex, kPolygonModeLit);
        m->setLightMask(modelIndex, kAllLights);
        m->setEmission(modelIndex, kWhite);
    } else {
        m->setPolygonMode(modelIndex, kPolygonModeNormal);
        m->setLightMask(modelIndex, 0);
    }
}

}  // namespace btl
