// The battle run's presentation on the sample tree, without the battle part around it: the
// services installed for the battle and taken out at its end; the opening's pan ending on the
// encounter's standard view; a party member's Fight acted out by the party's holder (the
// swing, its hit effect on the timing record's frame, the formulas' damage once the swing is
// over, then finished); the monster's defeat presentation; and the victory's fanfare and poses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/item/data/item_bag.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/playback_flags.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/monster/data/monster_manager.h"
#include "tools/lz/lz_writer.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;
using btl::MotionActionSet;

constexpr s32 kFanfareMusic = 9;

TEST_F(BattleRunTest, ThePresentationIsInstalledForTheBattleAndTakenOutAtItsEnd)
{
    btl::BattleRun run;
    btl::RunPresentation& shown = *run.presentation;
    run.start();
    const btl::FighterServices& services = btl::fighterServices();
    EXPECT_EQ(services.effects, &shown.effects());
    EXPECT_EQ(services.view, &shown.display());
    EXPECT_NE(services.models, nullptr);
    EXPECT_NE(services.sounds, nullptr);
    EXPECT_NE(services.players, nullptr);
    EXPECT_EQ(btl::BattleEffect::instance(), &shown.effects());
    EXPECT_EQ(run.behaviors->services().player, &shown.playback());
    EXPECT_EQ(run.behaviors->services().effects, &shown.effects());
    // Every present member stands as its battle model.
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        const btl::BattlePlayer* p = run.party.getPlayer(s);
        if (p->active) {
            EXPECT_GE(p->modelIndex, 0) << s;
        }
    }
    run.end();
    EXPECT_EQ(services.models, nullptr);
    EXPECT_EQ(services.effects, nullptr);
    EXPECT_EQ(services.view, nullptr);
    EXPECT_EQ(services.sounds, nullptr);
    EXPECT_EQ(services.players, nullptr);
    EXPECT_EQ(btl::BattleEffect::instance(), nullptr);
}

// The standard view is the one the encounter record's camera byte (offset 3, signed) names:
// the sample's encounter 12 is written again with camera index 2 (and a 1 in the byte before).
class CameraIndexRunTest : public BattleRunTest {
protected:
    void writeData() override
    {
        MonsterPartyTable& table = MonsterPartyTable::instance();
        table.load();
        const MonsterPartyRecord* sample = table.find(12);
        ASSERT_NE(sample, nullptr);
        std::vector<u8> record(sizeof(MonsterPartyRecord));
        std::memcpy(record.data(), sample, record.size());
        table.unload();
        record[2] = 1;
        record[3] = 2;
        put("monster_party_table.bbd.lz", orvtool::LzCompress(record));
    }
};

TEST_F(CameraIndexRunTest, TheEncountersCameraByteChoosesTheStandardView)
{
    btl::BattleRun run;
    run.start();
    const btl::CameraView& standard = run.presentation->display().camera().standardView();
    const btl::CameraView& expected = btl::BattleCamera::kStandard[2];
    EXPECT_EQ(standard.position.z, expected.position.z);
    EXPECT_EQ(standard.target.y, expected.target.y);
    EXPECT_EQ(standard.target.z, expected.target.z);
    run.end();
}

// The damage of a party member's Fight on a monster as the battle formulas give it with the
// debug switches sure hit, highest random multiplier and sure critical hit on, for fighters
// without elements, races, conditions or set abilities standing in the front row, in normal
// difficulty: base = level x strength x attack / (vitality + defence + level); x 5324 / 4096;
// x 12 / 10 for the party's damage to a monster; x 120 / 100 for the critical hit; at least 1.
s32 expectedFightDamage(btl::BaseBattleCharacter& a, btl::BaseBattleCharacter& t)
{
    const s32 base = a.getLevel() * a.getStats()->strength * a.getAttackBlock()->attack /
                     (t.getStats()->vitality + t.getDefenceBlock()->defence + t.getLevel());
    s32 v = static_cast<s32>(static_cast<s64>(base) * 5324 / 4096);
    v = v * 12 / 10;
    v = v * 120 / 100;
    return v < 1 ? 1 : v;
}

// What a battle showed, frame by frame.
struct Seen {
    int standardViewFrame = -1;
    // The first party action: its frames of start, of the swing's start, of the hit effect on
    // the target, of the results, of its end.
    btl::BaseBattleCharacter* actor = nullptr;
    btl::BaseBattleCharacter* target = nullptr;
    s32 hpAtStart = 0;
    s32 expectedDamage = 0;
    s32 damage = -1;
    int start = -1, swing = -1, hitEffect = -1, hit = -1, finished = -1;
    s32 swingFrameAtHitEffect = -1;
    u32 effectsAtSwing = 0;
    s32 lastSwingFrame = -1;
    bool swingOverAtHit = false;
    bool resultsShownAtHit = false;
    bool monsterGone = false;
    bool fanfare = false;
    bool winPose = false;
};

void look(btl::BattleRun& run, int frame, Seen& s)
{
    btl::RunPresentation& shown = *run.presentation;
    const btl::BattleCamera& camera = shown.display().camera();
    if (s.standardViewFrame < 0 && camera.panFinished()) {
        const btl::CameraView v = camera.view();
        const btl::CameraView& standard = camera.standardView();
        if (v.position.x == standard.position.x && v.position.y == standard.position.y &&
            v.position.z == standard.position.z && v.target.x == standard.target.x && v.target.y == standard.target.y &&
            v.target.z == standard.target.z) {
            s.standardViewFrame = frame;
        }
    }
    btl::BattleBehavior& playback = shown.playback();
    btl::BehaviorRequest* request = playback.request();
    if (!s.actor && !playback.isFinished() && request && request->actor && request->actor->isPartyMember()) {
        s.actor = request->actor;
        s.target = run.characters.findCharacter(s.actor->currentAction.targets[0]);
        if (s.target) {
            s.hpAtStart = s.target->hp.current;
            s.expectedDamage = expectedFightDamage(*s.actor, *s.target);
        }
        s.start = frame;
    }
    if (s.actor && s.finished < 0) {
        btl::BattlePlayer* member = s.actor->asPlayer();
        if (s.swing < 0 && member->currentMotionState == MotionActionSet::kNormalAttack) {
            s.swing = frame;
            s.effectsAtSwing = shown.effects().liveCount();
        }
        // The holder saw the swing's frame as the last frame left it (the models step after it).
        if (s.swing >= 0 && s.hitEffect < 0 && shown.effects().liveCount() > s.effectsAtSwing) {
            s.hitEffect = frame;
            s.swingFrameAtHitEffect = s.lastSwingFrame;
        }
        s.lastSwingFrame = member->getMotionFrame() >> 12;
        if (s.hit < 0 && s.target && s.target->hp.current < s.hpAtStart) {
            s.hit = frame;
            s.damage = s.hpAtStart - s.target->hp.current;
            s.swingOverAtHit = member->motionDone != 0;
            s.resultsShownAtHit = (playback.stateWord() & btl::play::kHitEffectsOver) != 0;
            // The rest of the battle is quick: every monster is left with 1 HP.
            for (u8 m = 0; m < btl::MonsterPartySide::kSlotCount; ++m) {
                btl::BattleMonster* f = run.monsters.getSlot(m);
                if (f && f->hp.current > 1) f->hp.current = 1;
            }
        }
        if (playback.isFinished()) s.finished = frame;
    }
    for (u8 m = 0; m < btl::MonsterPartySide::kSlotCount; ++m) {
        btl::BattleMonster* f = run.monsters.getSlot(m);
        if (f && f->isBattleFlag(btl::play::kFlagGone)) s.monsterGone = true;
    }
    if (btl::BattleBGM::instance().current() == kFanfareMusic) s.fanfare = true;
    for (u32 p = 0; p < btl::PlayerPartySide::kSlotCount; ++p) {
        const btl::BattlePlayer* member = run.party.getPlayer(p);
        if (member->active && member->requestedMotionState == MotionActionSet::kWin) s.winPose = true;
    }
}

// The battle debug switches that make a Fight's damage exact, on for one test.
class ExactFightTest : public BattleRunTest {
public:
    static constexpr u8 kLevel = 5;
    void SetUp() override
    {
        BattleRunTest::SetUp();
        // Members with the sample's sword at level 5, so that the damage is well above its
        // floor of 1 and below the sturdy monsters' HP.
        pl::PlayerParty& members = pl::PlayerParty::instance();
        for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
            pl::Player* p = members.getMember(order);
            if (!p || !p->isActive()) continue;
            p->setLevel(kLevel);
            gpGetGameParameter()->getItemBag()->add(orvtool::kSampleSword, 1);
            ASSERT_TRUE(p->equipItem(0, orvtool::kSampleSword, false));
        }
        btl::FlagBits32& switches = btl::FlagBits32::instance();
        switches.set(btl::FlagBits32::kSurelyHit);
        switches.set(btl::FlagBits32::kPhysicsRandomMax);
        switches.set(btl::FlagBits32::kSurelyCritical);
    }
    void TearDown() override
    {
        btl::FlagBits32::instance().word = 0;
        BattleRunTest::TearDown();
    }
};

TEST_F(ExactFightTest, AFightIsSwungHitsAtItsTimingAndTakesTheFormulasDamage)
{
    btl::BattleRun run;
    run.start();
    // Monsters that outlast the first blow, so that the whole damage shows.
    constexpr s32 kSturdy = 500;
    for (u8 m = 0; m < btl::MonsterPartySide::kSlotCount; ++m) {
        btl::BattleMonster* f = run.monsters.getSlot(m);
        if (f && f->active) f->hp.current = f->hp.maximum = kSturdy;
    }
    Seen seen;
    int frame = 0;
    for (; frame < 6000 && !run.system.isHalted(); ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        look(run, frame, seen);
    }
    ASSERT_TRUE(run.system.isHalted());
    EXPECT_EQ(LastBattleResult, 0u);

    // The pan's five frames and the one that settles it.
    EXPECT_GE(seen.standardViewFrame, 5);
    ASSERT_NE(seen.actor, nullptr);
    ASSERT_NE(seen.target, nullptr);
    EXPECT_TRUE(seen.target->isMonster());
    // The swing starts once the action's resources are in; the hit effect comes on the hit
    // frame of the swing's timing record (frame 6); the results land once the swing is over,
    // after the hit effects; then the playback finishes.
    EXPECT_GE(seen.swing, seen.start);
    EXPECT_GT(seen.hitEffect, seen.swing);
    EXPECT_EQ(seen.swingFrameAtHitEffect, 6);
    EXPECT_GT(seen.hit, seen.hitEffect);
    EXPECT_TRUE(seen.swingOverAtHit);
    EXPECT_TRUE(seen.resultsShownAtHit);
    EXPECT_GT(seen.finished, seen.hit);
    EXPECT_GT(seen.expectedDamage, 10) << int(seen.actor->getLevel()) << " " << int(seen.actor->getStats()->strength) << " "
                                        << seen.actor->getAttackBlock()->attack << " " << int(seen.target->getStats()->vitality)
                                        << " " << seen.target->getDefenceBlock()->defence << " " << int(seen.target->getLevel());
    EXPECT_EQ(seen.damage, seen.expectedDamage);
    EXPECT_TRUE(seen.monsterGone);
    EXPECT_TRUE(seen.fanfare);
    EXPECT_TRUE(seen.winPose);
    run.end();
}

}  // namespace
