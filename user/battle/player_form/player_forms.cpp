/*
 * Changes a party member between frog, pig, mini and human by swapping or scaling the model and
 * setting the matching condition. Frog and pig run through toAnimal: it notes the place, releases
 * the old model, requests the animal's and sets the condition, after which PlayerModel's loading
 * steps finish the work. Mini keeps the model and halves its scale. The way back clears the
 * condition before it requests the member's own model, because PlayerModel refuses that request
 * while frog or pig is set.
 */
#include "user/battle/player_form/player_forms.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/battle/player_model/player_model.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {
namespace {
constexpr const char* kSrc = "user/battle/player_form/player_forms";
constexpr u32 kNameSize = 32;
constexpr u32 kRowModelSize = 12;
constexpr Fixed32 kUnit = 4096;
constexpr s32 kFrog = 4, kMini = 6, kPig = 12;

bool allowed(BattlePlayer& p, s32 condition)
{
    common::ConditionSet* set = p.getConditionSet();
    if (!set) return false;
    return common::ConditionParameter::instance().isUnblocked(condition, set->lo(), set->hi());
}

// A change is accepted with no model or with a finished one. The states between belong to a load
// under way, which must not be released halfway.
bool settled(const BattlePlayer& p) { return p.displayState == PlayerModel::kNoModel || p.displayState == PlayerModel::kReady; }

void setForm(BattlePlayer& p, s32 condition, bool on)
{
    if (common::ConditionSet* set = p.getConditionSet()) {
        if (on) set->set(condition);
        else set->clear(condition);
    }
    p.actionConditions.clear(condition);
}

FixedVec3 currentPosition(const BattlePlayer& p)
{
    // The stored position is the fallback for when getPosition writes nothing.
    FixedVec3 at = p.position;
    p.getPosition(&at);
    return at;
}

void restorePlace(BattlePlayer& p, const FixedVec3& at)
{
    p.setPosition(at);
    p.requestModelState(1);
    p.setRotation(0, p.getHomeRotation(), 0);
}
}  // namespace

Fixed32 PlayerForms::modelSize(const BattlePlayer& p)
{
    const u8* row = BattleParameter::instance().getCharacterRow(p.characterId);
    if (!row) return kUnit;
    // The size is a little-endian 32-bit fixed-point number: bytes 00 18 00 00 give 0x1800, which
    // is 1.5. Without a row the size is 1.0.
    return static_cast<Fixed32>(static_cast<u32>(row[kRowModelSize]) | static_cast<u32>(row[kRowModelSize + 1]) << 8 |
                                static_cast<u32>(row[kRowModelSize + 2]) << 16 |
                                static_cast<u32>(row[kRowModelSize + 3]) << 24);
}

bool PlayerForms::toAnimal(BattlePlayer& p, bool force, s32 condition, s32 offset, const char* failure)
{
    if (!force && !allowed(p, condition)) return false;
    if (!settled(p)) return false;
    const FixedVec3 at = currentPosition(p);
    m_model.releaseModel(p);
    char model[kNameSize], texture[kNameSize];
    std::snprintf(model, sizeof model, "p%02d_00", offset);
    // The model name depends on the form alone, the texture on the character too: a frog of
    // character 2 uses model p25_00 with texture p27_00.
    std::snprintf(texture, sizeof texture, "p%02d_00", p.characterId + offset);
    p.modelIndex = m_s.port ? m_s.port->createAsync(model, texture, true) : -1;
    // A missing port also gives -1 and stops here, so the port needs no test below.
    if (p.modelIndex < 0) ORV_PANIC(kSrc, "%s", failure);
    m_s.port->setHidden(p.modelIndex, true);
    p.displayState = PlayerModel::kLoading;
    // A forced change makes onModelLoaded leave the condition marks and the stone look as they
    // are.
    p.keepEffectsOnLoad = force ? 1 : 0;
    // The condition must be set before loading ends, since PlayerModel reads it then to choose the
    // animal's height and scale.
    setForm(p, condition, true);
    restorePlace(p, at);
    return true;
}

bool PlayerForms::toFrog(BattlePlayer& p, bool force) { return toAnimal(p, force, kFrog, kFrogModelOffset, "frog model create failed."); }

bool PlayerForms::toPig(BattlePlayer& p, bool force) { return toAnimal(p, force, kPig, kPigModelOffset, "pig model create failed."); }

bool PlayerForms::toFrog(BaseBattleCharacter& fighter, s32 force)
{
    BattlePlayer* p = fighter.asPlayer();
    return p && toFrog(*p, force != 0);
}

bool PlayerForms::toPig(BaseBattleCharacter& fighter, s32 force)
{
    BattlePlayer* p = fighter.asPlayer();
    return p && toPig(*p, force != 0);
}

void PlayerForms::shrink(BattlePlayer& p)
{
    const Fixed32 s = modelSize(p);
    if (m_s.port && p.modelIndex >= 0) {
        m_s.port->setScale(p.modelIndex, {s / 2, s / 2, s / 2});
        // The shadow's width is half of the normal 4 * s / 3: for s = 4096 it is 2730 instead of
        // 5461.
        m_s.port->setShadowScale(p.modelIndex, {4 * s / 6, s, 4 * s / 6});
    }
    if (m_s.hands) {
        for (u32 hand = 0; hand < BattlePlayer::kHandCount; ++hand) m_s.hands->setShown(p.partyPosition, hand, true);
    }
    setForm(p, kMini, true);
}

void PlayerForms::toMini(BattlePlayer& p, bool force)
{
    if (!force && !allowed(p, kMini)) return;
    shrink(p);
}

bool PlayerForms::backToOwnModel(BattlePlayer& p, s32 condition)
{
    const FixedVec3 at = currentPosition(p);
    m_model.releaseModel(p);
    // This has to come before createOwnModelAsync, which refuses while the member still counts as
    // a frog or a pig.
    if (common::ConditionSet* set = p.getConditionSet()) set->clear(condition);
    p.actionConditions.clear(condition);
    const bool made = m_s.port && m_model.createOwnModelAsync(p, false);
    if (made) restorePlace(p, at);
    return made;
}

void PlayerForms::returnToHuman(BattlePlayer& p)
{
    // Read at the start, because the frog step below changes the member's conditions.
    const bool pig = p.hasCondition(kPig);
    if (p.hasCondition(kFrog)) {
        // A member who is also a pig gets its own model once the pig form is undone below.
        if (!backToOwnModel(p, kFrog) && !pig) ORV_PANIC(kSrc, "return human failed.");
    }
    if (pig) {
        backToOwnModel(p, kPig);
    } else {
        // The model is scaled to full size here even when the member was not mini, which does no
        // harm to a model already at that size.
        const Fixed32 s = modelSize(p);
        if (m_s.port && p.modelIndex >= 0) {
            m_s.port->setScale(p.modelIndex, {s, s, s});
            m_s.port->setShadowScale(p.modelIndex, {4 * s / 3, s, 4 * s / 3});
        }
        setForm(p, kMini, false);
    }
    p.setRotation(0, p.getHomeRotation(), 0);
}

}  // namespace btl
