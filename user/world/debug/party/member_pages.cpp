// The pages on one member: "MODEL", "CONDITION", "ABILITY" and "LEVEL".
#include <algorithm>

#include "system/debug/dg_menu_system.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/condition/condition_set.h"
#include "user/egs/character_mng.h"
#include "user/menu/menu_sound.h"
#include "user/world/debug/party/party_pages.h"

namespace world {
namespace {

using debug::DGMenuSystem;
using debug::IDGPad;

// The callers use the result without a null check and ask isActive() whether the slot is filled.
pl::Player* member(s32 order) { return pl::PlayerParty::instance().getMember(static_cast<u8>(order)); }

// Member selection: an empty order moves on to the next member; line 0 steps between members.
void selectMember(s32& order, s32 line, const IDGPad* pad)
{
    // Run on every line, so a member who has left the party is replaced before the page works on
    // the slot.
    order = wdmNextMemberOrder(order, 1);
    if (line != 0) return;
    // Adding 4 modulo 5 is one step back, and empty slots are then skipped in the same direction.
    // With members in slots 0 and 2 only, right from 0 tries 1 and takes 2; left from 0 tries 4
    // and 3 and takes 2.
    if (pad->isRight(IDGPad::kRepeat)) order = wdmNextMemberOrder((order + 1) % 5, 1);
    else if (pad->isLeft(IDGPad::kRepeat)) order = wdmNextMemberOrder((order + 4) % 5, -1);
}

// Returns a reference so that the caller can add to the component in place; i must be 0 to 2, as
// anything else gives z.
Fixed32& axis(FixedVec3& v, s32 i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// HP max when it is below the wanted value, else the wanted value.
s32 hpAtMost(s32 wanted, s32 max) { return max < wanted ? max : wanted; }

}  // namespace

// ---- MODEL

void WDMPartyCharacter::input(s32 line, debug::IDGPad* pad)
{
    // Position, scale and transparency are read from the model, at most one of them is changed,
    // and all three are written back on each call. The page keeps no copy, so it follows changes
    // made elsewhere.
    selectMember(order_, line, pad);
    const s32 model = member(order_)->getModelId();
    CCharacterMng& mng = CCharacterMng::instance();
    FixedVec3 position{}, scale{};
    mng.getPosition(model, &position);
    mng.getScale(model, &scale);
    s32 alpha = mng.getAlphaRaw(model);
    // 410 is about 0.1 and 40960 is 10.0 in fixed point. The big step applies only in the call
    // where X is newly pressed, not while it is held.
    const Fixed32 step = pad->isX(IDGPad::kTrigger) ? kBigStep : kStep;
    // Zero without a press, which turns the additions below into no change.
    const s32 sign = pad->isRight(IDGPad::kRepeat) ? 1 : pad->isLeft(IDGPad::kRepeat) ? -1 : 0;
    if (line >= 1 && line <= 3) axis(position, line - 1) += sign * step;
    else if (line == 4 && pad->isDecide(IDGPad::kTrigger)) mng.setHidden(model, !mng.isHidden(model));
    else if (line >= 5 && line <= 7) axis(scale, line - 5) += sign * step;
    else if (line == 8) alpha = std::clamp(alpha + sign, -1, 31);
    mng.setPosition(model, &position);
    mng.setScale(model, &scale);
    mng.setAlphaRaw(model, static_cast<u32>(alpha));
}

void WDMPartyCharacter::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    const pl::Player* p = member(order_);
    char name[kWdmNameCapacity];
    wdmCharacterShortName(p, name);
    const s32 model = p->getModelId();
    const CCharacterMng& mng = CCharacterMng::instance();
    FixedVec3 position{}, scale{}, shadow{};
    mng.getPosition(model, &position);
    mng.getScale(model, &scale);
    mng.getShadowScale(model, &shadow);
    DGMenuSystem::printLine(0, 0, "[%s]: ID[%d] : %s", name, model, p->isActive() ? "T" : "F");
    DGMenuSystem::printLine(1, 0, "Pos x:[%.2f]", position.x / 4096.0);
    DGMenuSystem::printLine(2, 0, "Pos y:[%.2f]", position.y / 4096.0);
    DGMenuSystem::printLine(3, 0, "Pos z:[%.2f]", position.z / 4096.0);
    DGMenuSystem::printLine(4, 0, "Show :[%s]", mng.isHidden(model) ? "F" : "T");
    DGMenuSystem::printLine(5, 0, "Scl x:[%.2f]", scale.x / 4096.0);
    DGMenuSystem::printLine(6, 0, "Scl y:[%.2f]", scale.y / 4096.0);
    DGMenuSystem::printLine(7, 0, "Scl z:[%.2f]", scale.z / 4096.0);
    DGMenuSystem::printLine(8, 0, "Trans :[%d]", mng.getAlphaRaw(model));
    // The shadow scale is printed as the raw fixed-point number, so 1.0 appears as 4096, unlike
    // the position and scale above.
    DGMenuSystem::printLine(9, 0, "ShdwScl x:[%d]", shadow.x);
    DGMenuSystem::printLine(10, 0, "ShdwScl y:[%d]", shadow.y);
    DGMenuSystem::printLine(11, 0, "ShdwScl z:[%d]", shadow.z);
}

// ---- CONDITION

void WDMCondition::input(s32 line, debug::IDGPad* pad)
{
    if (line == 0) {
        // This page steps through all five slots and may stand on an empty one, so the code below
        // and draw() have to check isActive().
        dgEditValue(pad, &order_, 1u, 0u, 4u, true);
        return;
    }
    pl::Player* p = member(static_cast<s32>(order_));
    if (line < 1 || line > 10 || !p->isActive() || !pad->isDecide(IDGPad::kTrigger)) return;
    const s32 condition = kLineConditions[line - 1];
    common::ConditionSet& conditions = p->getConditions();
    // A reference into the player, so the assignments below change the member's HP at once.
    CurMaxValue& hp = p->getHp();
    const bool on = conditions.test(condition);
    if (condition == 10) {  // near death: a full or a single HP
        if (on) {
            conditions.clear(condition);
            hp.current = hp.maximum;
        } else {
            conditions.set(condition);
            // Gives 1 HP, or the maximum if that is lower, so the current value does not pass the
            // maximum.
            hp.current = hpAtMost(1, hp.maximum);
        }
    } else if (condition == common::ConditionSet::kDeath) {
        if (on) {
            conditions.clear(condition);
            // Revival gives half the HP: a maximum of 250 gives 125. A maximum of 1 halves to 0,
            // so 1 is used instead to keep the member from coming back with no HP.
            const s32 half = hp.maximum / 2;
            hp.set(half == 0 ? 1 : half);
        } else {
            conditions.set(condition);
            // Death and 0 HP are set together, as the branch above clears the condition and
            // restores HP together.
            hp.current = hpAtMost(0, hp.maximum);
        }
    } else if (on) {
        conditions.clear(condition);
    } else {
        conditions.set(condition);
    }
}

void WDMCondition::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    // The texts are matched to kLineConditions by index, so both lists must keep the same order.
    static constexpr const char* kLines[10] = {
        "STONE          [ %s ]", "FROG           [ %s ]", "SILENCE        [ %s ]", "DWARF          [ %s ]",
        "BLINDNESS      [ %s ]", "POSON          [ %s ]", "PORKIE         [ %s ]", "LIBITETO       [ %s ]",
        "NEAR DEATH     [ %s ]", "DEATH          [ %s ]"};
    const pl::Player* p = member(static_cast<s32>(order_ % 5));
    char name[kWdmNameCapacity];
    wdmCharacterShortName(p, name);
    DGMenuSystem::printLine(0, 2, "CHARACTER( %u )[ %s ]", order_, name);
    for (s32 i = 0; i < 10; ++i) {
        // "-" marks an empty slot, "*" a condition that is set and a blank one that is not.
        const char* mark = !p->isActive() ? "-" : p->getConditions().test(kLineConditions[i]) ? "*" : " ";
        DGMenuSystem::printLine(i + 1, 2, kLines[i], mark);
    }
}

// ---- ABILITY

namespace {

// Lines 2-7: the groups and their school kinds (-1: the normal abilities).
constexpr const char* kGroupNames[6] = {"NORMAL", "WHITE", "BLACK", "SUMMON", "SONG", "NINJUTSU"};
constexpr s32 kGroupSchools[6] = {-1, 0, 1, 2, 3, 6};
constexpr s32 kFirstNormalAbility = 1, kLastNormalAbility = 255;

void learnOrForget(pl::Player* p, s32 group, bool learn)
{
    // Schools are handled whole by the player; only the normal group, marked by -1, goes on to the
    // code below.
    const s32 school = kGroupSchools[group];
    if (school >= 0) {
        if (learn) p->debugLearnSchool(school);
        else p->debugForgetSchool(school);
        return;
    }
    if (learn) {
        p->debugLearnAllAbilities();
    } else {
        // The character's own learning list stays learned.
        const u32 character = static_cast<u32>(p->getCharacterId());
        // Goes through ids 1 to 255 one by one and clears each that the learn table does not list,
        // however it was learned. Forgetting after learning therefore does not bring back the
        // earlier state.
        for (s32 id = kFirstNormalAbility; id <= kLastNormalAbility; ++id) {
            if (!pl::PlayerParty::instance().isInLearnTable(character, static_cast<u32>(id)))
                p->getAbilityFlags().forget(id);
        }
    }
}

}  // namespace

void WDMAbility::input(s32 line, debug::IDGPad* pad)
{
    selectMember(order_, line, pad);
    if (line == 1) {
        // There are only two modes, so either direction switches to the other.
        if (pad->isRight(IDGPad::kRepeat) || pad->isLeft(IDGPad::kRepeat)) mode_ = mode_ == kLearn ? kForget : kLearn;
        return;
    }
    if (line < 2 || line > 7 || !pad->isDecide(IDGPad::kTrigger)) return;
    pl::Player* p = member(order_);
    // selectMember() has already moved to a filled slot if there is one, so this is the case of a
    // party without members; sound 0 is played in place of the decide sound.
    if (!p->isActive()) {
        menuPlaySE(kMenuSeArchive, 0);
        return;
    }
    learnOrForget(p, line - 2, mode_ == kLearn);
    menuPlaySE(kMenuSeArchive, kMenuSeDecide);
}

void WDMAbility::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    char name[kWdmNameCapacity];
    wdmCharacterShortName(member(order_), name);
    DGMenuSystem::printLine(0, 0, "[%s]", name);
    DGMenuSystem::printLine(1, 0, "TYPE:[%s]", mode_ == kForget ? "Forget" : "Learn");
    for (s32 i = 0; i < 6; ++i) DGMenuSystem::printLine(2 + i, 0, "%s", kGroupNames[i]);
    // This line can be reached but does nothing, since input() returns for lines above 7.
    DGMenuSystem::printLine(8, 0, "blank..");
}

// ---- LEVEL

namespace {

s32 expStep(const IDGPad* pad)
{
    // The step grows with the held buttons: 1 with none, 100 with X, 10000 with Y and 1000000 with
    // both. Both must be tested before either one alone.
    const bool x = pad->isX(IDGPad::kHold), y = pad->isY(IDGPad::kHold);
    return x && y ? 1000000 : y ? 10000 : x ? 100 : 1;
}

void reviveAfterLevel(pl::Player* p)
{
    // A member at 0 HP after a level change gets 1 HP, or stays at 0 if the maximum is 0.
    // Conditions are left as they are.
    CurMaxValue& hp = p->getHp();
    if (hp.current == 0) hp.current = hpAtMost(1, hp.maximum);
}

}  // namespace

void WDMLevel::input(s32 line, debug::IDGPad* pad)
{
    selectMember(order_, line, pad);
    pl::Player* p = member(order_);
    const bool present = p->isActive();
    switch (line) {
    case 1:
        // level_ is the page's own choice, not the member's level, and can be edited without a
        // member; it is applied only on decide.
        dgEditValue(pad, &level_, 1, 1, kLevelMax, true);
        if (present && pad->isDecide(IDGPad::kTrigger)) {
            p->setLevel(static_cast<u8>(level_));
            reviveAfterLevel(p);
        }
        break;
    case 2: {
        if (!present) break;
        // Kept for the comparison below: experience can move the level, and only then are the
        // shown level updated and the HP checked.
        const u8 before = p->getLevel();
        const u32 step = static_cast<u32>(expStep(pad));
        if (pad->isRight(IDGPad::kRepeat)) p->addExp(step);
        else if (pad->isLeft(IDGPad::kRepeat)) p->loseExp(step);
        if (p->getLevel() != before) {
            level_ = p->getLevel();
            reviveAfterLevel(p);
        }
        break;
    }
    case 3:
        if (present && pad->isDecide(IDGPad::kTrigger)) p->setLevel(kLevelMax);
        break;
    case 4:
    case 5: {
        if (!present) break;
        // The reference lets the edit work directly on the player's HP or MP, with the member's
        // own maximum as the upper limit. Only the current value is passed for editing.
        CurMaxValue& value = line == 4 ? p->getHp() : p->getMp();
        const s32 step = pad->isX(IDGPad::kHold) ? 10 : pad->isY(IDGPad::kHold) ? 100 : 1;
        dgEditValue(pad, &value.current, step, 0, value.maximum, true);
        break;
    }
    default: break;
    }
}

void WDMLevel::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    const pl::Player* p = member(order_);
    char name[kWdmNameCapacity];
    wdmCharacterShortName(p, name);
    DGMenuSystem::printLine(0, 0, "[%s]", name);
    // Shows the level chosen on the page, which may differ from the member's until it is applied.
    DGMenuSystem::printLine(1, 0, "Lv  : %d", level_);
    // An empty slot shows 0 here and for HP and MP.
    DGMenuSystem::printLine(2, 0, "Exp : %d", p->isActive() ? p->getExp() : 0);
    DGMenuSystem::printLine(3, 0, "LV MAX");
    DGMenuSystem::printLine(4, 0, "HP : %d", p->isActive() ? p->getHp().current : 0);
    DGMenuSystem::printLine(5, 0, "MP : %d", p->isActive() ? p->getMp().current : 0);
}

}  // namespace world
