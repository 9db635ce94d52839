// What the presentation asks of party members and of the party as a whole: the anchor
// points off the home position and the character row, the alternate form's fixed parameter
// blocks, the select flash, the escape pose, and the party-wide model loops, placement and
// formation change, seen through a recording set of player models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/quiet_fighter_models.h"
#include "tests/user/rules/battle/player/player_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "user/state/flags/flag_manager.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattlePlayer;
using namespace playertest;

constexpr s32 kUnit = 4096;
constexpr s32 kStandbyMotionState = 38;

// Each call, with the member's party position: "build 0", "standby 2", ...
class RecordingModels : public btl::PlayerPresentation {
public:
    bool onModelLoaded(BattlePlayer&) override { return true; }
    void onModelStateRequest(BattlePlayer&) override {}
    bool playStandbyMotion(BattlePlayer& p, s32 blend) override
    {
        add("standby", p, blend);
        return true;
    }
    void hitReaction(BattlePlayer&) override {}
    void applyPosition(BattlePlayer&) override {}
    bool fadeInStep(BattlePlayer& p, s32 steps) override
    {
        add("fadein", p, steps);
        return p.partyPosition != slowMember;
    }
    bool fadeOutStep(BattlePlayer& p, s32 steps) override
    {
        add("fadeout", p, steps);
        return p.partyPosition != slowMember;
    }
    void startMotion(BattlePlayer&, s32, bool, s32) override {}
    void createModel(BattlePlayer& p, bool async) override { add("create", p, async); }
    void buildModelNow(BattlePlayer& p, bool keep) override
    {
        add("build", p, keep);
        p.modelIndex = p.partyPosition;
    }
    bool createOwnModelAsync(BattlePlayer& p, bool keep) override
    {
        add("own", p, keep);
        p.displayState = 1;
        return true;
    }
    void releaseModel(BattlePlayer& p) override
    {
        add("release", p);
        p.modelIndex = -1;
    }
    void destroyConditionMark(BattlePlayer& p) override { add("unmark", p); }
    void refreshConditionMarks(BattlePlayer& p) override { add("marks", p); }
    void followConditionMark(BattlePlayer& p) override { add("follow", p); }
    void emptyHand(BattlePlayer& p, u32 hand) override { add("empty", p, static_cast<s32>(hand)); }
    void updateHandItem(BattlePlayer& p, u32 hand) override { add("hand", p, static_cast<s32>(hand)); }
    void moveHandItems(BattlePlayer& p, const FixedVec3& at) override { add("hands to", p, at.y / kUnit); }
    void setAppearance(BattlePlayer& p, s32 alpha, s32 shadow) override { add("look", p, alpha * 100 + shadow); }
    void updateStoneLook(BattlePlayer& p) override { add("stone", p); }
    void stepMotion(BattlePlayer& p) override { add("step", p); }
    void shrinkToMini(BattlePlayer& p) override { add("mini", p); }
    bool chestPoint(const BattlePlayer&, FixedVec3* out) const override
    {
        if (!hasChest) return false;
        *out = chest;
        return true;
    }

    bool has(const std::string& line) const
    {
        for (const std::string& l : log) {
            if (l == line) return true;
        }
        return false;
    }
    std::vector<std::string> log;
    bool hasChest = false;
    FixedVec3 chest{};
    s32 slowMember = -1;

private:
    void add(const char* what, const BattlePlayer& p, s32 value = -1)
    {
        std::string line = std::string(what) + " " + std::to_string(p.partyPosition);
        if (value != -1) line += " " + std::to_string(value);
        log.push_back(line);
    }
};

// x = world x / 4096 + 100, y = 50 - world y / 4096.
class FlatView : public btl::BattleView {
public:
    FixedVec3 cameraPosition() const override { return {}; }
    void worldToScreen(const FixedVec3& p, s32* x, s32* y) const override
    {
        *x = p.x / kUnit + 100;
        *y = 50 - p.y / kUnit;
    }
    void startShake(s32, Fixed32, Fixed32) override {}
};

class PresentationTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Members of earlier tests may still hold slots (their records were reset): empty all.
        for (s32 order = 0; order < 5; ++order) pl::PlayerParty::instance().placeAt(static_cast<u32>(-1), order);
        orvtool::BattleParamDesc d;
        orvtool::LayoutDesc layout;
        layout.id = 0;
        for (s32 row = 0; row < 2; ++row) {
            for (s32 slot = 0; slot < 5; ++slot) {
                // Home x = slot * 10 + row, z = 30, facing 90 degrees (towards +x).
                layout.home[row][slot] = {(slot * 10 + row) * kUnit, 0, 30 * kUnit, 90 * kUnit};
            }
        }
        orvtool::LayoutDesc other = layout;
        other.id = 1;
        for (auto& row : other.home) {
            for (auto& h : row) h.z = -30 * kUnit;
        }
        d.layouts = {layout, other};
        for (s32 c = 0; c < 15; ++c) {
            orvtool::Bytes row(24, 0);
            // Anchor heights: target point 5.0 + c, near death 2.0, down 1.0.
            const s32 heights[3] = {(5 + c) * kUnit, 2 * kUnit, kUnit};
            for (s32 w = 0; w < 3; ++w) {
                for (s32 b = 0; b < 4; ++b) row[static_cast<size_t>(4 * w + b)] = static_cast<u8>(heights[w] >> (8 * b));
            }
            d.characterRows.push_back(row);
        }
        pack = orvtool::WriteBattleParamPack(d);
        ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
        btl::BattleParameter::instance().setPartyLayoutId(0);
        btl::fighterServices().players = &models;
        btl::fighterServices().view = &view;
    }
    void TearDown() override
    {
        btl::BattleParameter::instance().clear();
        evt::FlagManager::clearAll();
        PlayerTest::TearDown();
    }

    orvtool::Bytes pack;
    RecordingModels models;
    FlatView view;
};

TEST_F(PresentationTest, AnchorPointsOffHomeAndTheCharacterRow)
{
    join(3, 1);
    setup();
    BattlePlayer& p = *party.getPlayer(1);
    p.row = 1;
    p.position = {0, 7 * kUnit, 0};

    FixedVec3 target{};
    p.hook44(&target);
    EXPECT_EQ(target.x, 11 * kUnit);
    EXPECT_EQ(target.y, 8 * kUnit);  // the row's first word, for character 3
    EXPECT_EQ(target.z, 30 * kUnit);
    const FixedVec3 front = p.getFrontPoint();
    EXPECT_EQ(front.x, 17 * kUnit);  // 6.0 along the home facing
    EXPECT_EQ(front.z, 30 * kUnit);
    EXPECT_EQ(p.getSideAngle(), 0x4000);

    // On screen: home at the near-death or down height, else the hit point.
    struct Case {
        const char* name;
        s32 condition;
        s16 y;
    } cases[] = {{"fine", -1, 0}, {"near death", btl::cond::kNearDeath, 48}, {"down", btl::cond::kDeath, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.partyData->getConditions().clearAll();
        if (c.condition >= 0) p.partyData->getConditions().set(c.condition);
        s16 x = 0, y = 0;
        p.getScreenPosition(&x, &y);
        FixedVec3 hit{};
        p.getHitPoint(&hit, false);
        EXPECT_EQ(y, c.condition >= 0 ? c.y : 50 - hit.y / kUnit);
        if (c.condition >= 0) {
            EXPECT_EQ(x, 111);
        }
    }

    // The overhead point: above the chest, or above home while stopped or without a chest.
    models.hasChest = true;
    models.chest = {3 * kUnit, 9 * kUnit, 4 * kUnit};
    p.partyData->getConditions().clearAll();
    FixedVec3 over = p.getOverheadPoint();
    EXPECT_EQ(over.x, 3 * kUnit);
    EXPECT_EQ(over.y, 20 * kUnit);
    EXPECT_EQ(over.z, 4 * kUnit);
    p.partyData->getConditions().set(btl::cond::kStop);
    over = p.getOverheadPoint();
    EXPECT_EQ(over.x, 11 * kUnit);
    EXPECT_EQ(over.z, 30 * kUnit);
}

// On screen the attach point is the chest (or the member's own point) raised by 8.0 and moved
// 8 to the left; the low overhead point is 8 below the overhead point.
TEST_F(PresentationTest, ScreenAnchorsAreShiftedFromTheChestAndTheOverheadPoint)
{
    join(3, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.position = {2 * kUnit, 7 * kUnit, 0};
    FixedVec3 at{};
    EXPECT_TRUE(p.getAttachPointScreenPos(&at));
    EXPECT_EQ(at.x, 102 - 8);
    EXPECT_EQ(at.y, 50 - 15);
    EXPECT_EQ(at.z, 0);

    models.hasChest = true;
    models.chest = {3 * kUnit, 9 * kUnit, 4 * kUnit};
    p.getAttachPointScreenPos(&at);
    EXPECT_EQ(at.x, 103 - 8);
    EXPECT_EQ(at.y, 50 - 17);

    s16 x = 0, y = 0;
    p.getOverheadScreenPoint(&x, &y);
    EXPECT_EQ(x, 103);
    EXPECT_EQ(y, 30);
    p.getOverheadScreenPointLow(&x, &y);
    EXPECT_EQ(x, 103);
    EXPECT_EQ(y, 38);
}

TEST_F(PresentationTest, AlternateFormFightsWithTheCompanionsBlocks)
{
    join(0, 0);
    setup();
    pl::PlayerParty& members = pl::PlayerParty::instance();
    members.getPlayer(0)->setLevel(1);
    members.getPlayer(4)->setLevel(20);
    members.getPlayer(5)->setLevel(40);
    BattlePlayer& p = *party.getPlayer(0);
    const u8 own = p.getBaseStats()->strength;
    const btl::DefenceBlock ownDefence = *p.getBaseDefenceBlock();

    p.setBattleFlag(BattlePlayer::kFlagAlternateForm);
    // Each block is read first: reading it brings the companion's values up to date.
    const u8 strength = p.getBaseStats()->strength;
    EXPECT_EQ(strength, members.getPlayer(4)->getStat(pl::kStatStr));
    EXPECT_NE(strength, own);
    const s32 attack = p.getBaseAttackBlock()->attack;
    EXPECT_EQ(attack, static_cast<s32>(members.getPlayer(4)->getAttack().attack));
    const s16 magicDefence = p.getBaseMagicBlock()->magicDefence;
    EXPECT_EQ(magicDefence, static_cast<s16>(members.getPlayer(4)->getMagicDefence().magicDefence));
    // The companion's defence resists conditions 0-9 and 11-13, not 10.
    const u64 resisted = p.getBaseDefenceBlock()->immunities;
    for (s32 n = 0; n <= 14; ++n) {
        EXPECT_EQ((resisted >> n) & 1, (n <= 13 && n != 10) ? 1u : ((ownDefence.immunities >> n) & 1)) << n;
    }
    evt::FlagManager::set(0, 175);  // the companion now fights as character 5
    const u8 strength5 = p.getBaseStats()->strength;
    EXPECT_EQ(strength5, members.getPlayer(5)->getStat(pl::kStatStr));
    EXPECT_NE(strength5, strength);
}

TEST_F(PresentationTest, SelectFlashRunsItsCyclesUnlessTheMapIsDark)
{
    join(3, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kDarkMap);
    p.startHitFlash();
    p.startSelectFlash();
    EXPECT_FALSE(p.isBattleFlag(BattlePlayer::kFlagSelectFlash));
    btl::BattleParameter::instance().clearStateFlag(btl::BattleParameter::kDarkMap);

    p.startSelectFlash();
    ASSERT_TRUE(p.isBattleFlag(BattlePlayer::kFlagSelectFlash));
    EXPECT_EQ(p.flash.repeats, 3);
    EXPECT_EQ(p.flash.onFrames, 2);
    EXPECT_EQ(p.flash.offFrames, 2);
    s32 frames = 0;
    while (p.isBattleFlag(BattlePlayer::kFlagSelectFlash) && frames < 50) {
        party.update();
        ++frames;
    }
    // Three lit and two dark phases of 3 frames each (2 counted, 1 to switch).
    EXPECT_EQ(frames, 15);
    p.startSelectFlash();
    party.endHighlight(p);
    EXPECT_FALSE(p.isBattleFlag(BattlePlayer::kFlagSelectFlash));
}

// The select flash ends a running blink and hit flash before it starts.
TEST_F(PresentationTest, SelectFlashEndsTheBlinkAndTheHitFlash)
{
    join(3, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.startHitFlash();
    ASSERT_TRUE(p.isBattleFlag(43));
    p.startSelectFlash();
    EXPECT_FALSE(p.isBattleFlag(43));
    EXPECT_TRUE(p.isBattleFlag(BattlePlayer::kFlagSelectFlash));

    p.clearBattleFlag(BattlePlayer::kFlagSelectFlash);
    p.startBlink();
    ASSERT_TRUE(p.isBattleFlag(42));
    p.startSelectFlash();
    EXPECT_FALSE(p.isBattleFlag(42));
    EXPECT_TRUE(p.isBattleFlag(BattlePlayer::kFlagSelectFlash));
}

TEST_F(PresentationTest, EscapePoseOnlyForAMemberFreeToMove)
{
    join(3, 0);
    join(4, 1);
    setup();
    BattlePlayer& a = *party.getPlayer(0);
    BattlePlayer& b = *party.getPlayer(1);
    b.setBattleFlag(BattlePlayer::kFlagEscapeHeld);
    a.startEscape();
    b.startEscape();
    EXPECT_TRUE(a.isBattleFlag(btl::flag::kRunningAway));
    EXPECT_TRUE(b.isBattleFlag(btl::flag::kRunningAway));
    EXPECT_TRUE(models.has("standby 0 0"));
    EXPECT_FALSE(models.has("standby 1 0"));

    models.log.clear();
    a.currentMotionState = 5;  // another state plays: no pose change
    a.cancelEscape();
    EXPECT_FALSE(a.isBattleFlag(btl::flag::kRunningAway));
    EXPECT_TRUE(models.log.empty());
    a.currentMotionState = kStandbyMotionState;
    a.cancelEscape();
    EXPECT_TRUE(models.has("standby 0 0"));
    models.log.clear();
    a.setBattleFlag(btl::flag::kJumping);
    a.currentMotionState = -1;
    a.startEscape();
    EXPECT_TRUE(models.log.empty());
}

TEST_F(PresentationTest, PartyModelLoopsGoOverThePresentMembers)
{
    join(3, 0);
    join(4, 2, 0);  // down
    join(5, 4);
    setup();
    party.getPlayer(2)->partyData->getConditions().set(btl::cond::kDeath);
    party.buildAllModelsNow();
    const std::vector<std::string> built = {"build 0 0", "marks 0", "build 2 0", "standby 2 0", "marks 2",
                                            "build 4 0", "marks 4"};
    EXPECT_EQ(models.log, built);
    EXPECT_EQ(party.getPlayer(2)->pendingModelState, 1);
    EXPECT_EQ(party.getPlayer(0)->requestedMotionState, kStandbyMotionState);

    models.log.clear();
    party.getPlayer(4)->setBattleFlag(btl::flag::kJumping);
    party.setAppearanceAll(100, 31);
    EXPECT_EQ(models.log, (std::vector<std::string>{"look 0 10031", "look 2 10031"}));

    models.log.clear();
    models.slowMember = 2;
    EXPECT_TRUE(party.fadeInAll(3) == false);  // the last one on the ground is still fading
    EXPECT_EQ(models.log, (std::vector<std::string>{"fadein 0 3", "fadein 2 3"}));
    models.slowMember = 0;
    EXPECT_TRUE(party.fadeOutAll(3));
    EXPECT_TRUE(models.has("fadeout 4 3"));

    models.log.clear();
    party.getPlayer(4)->modelIndex = -1;
    party.releaseAll(true);
    EXPECT_EQ(models.log, (std::vector<std::string>{"release 0", "unmark 0", "empty 0 0", "empty 0 1", "release 2",
                                                    "unmark 2", "empty 2 0", "empty 2 1"}));
    models.log.clear();
    party.getPlayer(0)->modelIndex = 0;
    party.releaseAll(false);
    EXPECT_EQ(models.log, (std::vector<std::string>{"release 0", "unmark 0"}));

    models.log.clear();
    party.reset();  // the marks go before the members start afresh
    EXPECT_EQ(models.log, (std::vector<std::string>{"unmark 0", "unmark 1", "unmark 2", "unmark 3", "unmark 4"}));
}

TEST_F(PresentationTest, UpdateStepsMotionsMarksAndHandsOfPresentMembers)
{
    join(3, 3);
    setup();
    ASSERT_EQ(party.getPlayer(4)->active, 0);
    party.update();
    EXPECT_TRUE(models.has("follow 4"));  // every slot's mark follows
    EXPECT_TRUE(models.has("step 3"));
    EXPECT_TRUE(models.has("hand 3 0"));
    EXPECT_TRUE(models.has("hand 3 1"));
    EXPECT_FALSE(models.has("step 4"));
    EXPECT_FALSE(models.has("hand 4 0"));
}

TEST_F(PresentationTest, PlacementAndFormationChange)
{
    join(3, 0);
    join(4, 1);
    join(5, 2);
    setup();
    BattlePlayer& mini = *party.getPlayer(0);
    BattlePlayer& flying = *party.getPlayer(1);
    BattlePlayer& stopped = *party.getPlayer(2);
    mini.partyData->getConditions().set(btl::cond::kMini);
    flying.setBattleFlag(btl::flag::kJumping);
    flying.position = {kUnit, 3 * kUnit, kUnit};
    party.placeAll();
    EXPECT_TRUE(models.has("mini 0"));
    EXPECT_FALSE(models.has("mini 1"));
    EXPECT_TRUE(models.has("hands to 1 20"));  // raised to 20.0 with its hand items
    EXPECT_EQ(flying.position.y, 20 * kUnit);
    EXPECT_EQ(mini.position.z, 30 * kUnit);

    stopped.partyData->getConditions().set(btl::cond::kStop);
    party.setFormation(1);
    EXPECT_EQ(btl::BattleParameter::instance().partyLayoutId(), 1);
    EXPECT_EQ(mini.position.z, -30 * kUnit);     // went to its home of the new layout
    EXPECT_EQ(stopped.position.z, 30 * kUnit);   // stopped: stays
    EXPECT_EQ(flying.position.y, 20 * kUnit);    // in the air: stays
}

TEST_F(PresentationTest, AJoiningMemberAsksForItsOwnModel)
{
    pl::Player* newcomer = join(6, 3);
    ASSERT_NE(party.addPlayer(*manager, *newcomer), nullptr);
    EXPECT_EQ(models.log, (std::vector<std::string>{"own 0 0", "marks 0"}));
    EXPECT_EQ(party.getPlayer(0)->displayState, 1);
}

}  // namespace

namespace {

// Turns of the members' models, one line each.
class TurnModels : public orvtest::QuietFighterModels {
public:
    void setRotation(s32 m, s32 x, s32 y, s32 z) override
    {
        calls.push_back("rotation " + std::to_string(m) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(z));
    }
    std::vector<std::string> calls;
};

std::size_t StandbyCalls(const std::vector<std::string>& log)
{
    std::size_t n = 0;
    for (const std::string& line : log) n += line.rfind("standby", 0) == 0 ? 1 : 0;
    return n;
}

// A pair wait that runs out takes the member back to its standby pose over 3 frames, unless
// the action playback holds the member (battle flag 32).
TEST_F(PresentationTest, RunOutPairWaitReturnsToStandbyOverThreeFrames)
{
    join(3, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by the playback" : "free");
        models.log.clear();
        p.clearBattleFlag(32);
        if (held) p.setBattleFlag(32);
        p.actionState = BaseBattleCharacter::kPairWait;
        p.pairWaitTime = 1;
        p.updateGauge(4096);
        EXPECT_EQ(p.actionState, BaseBattleCharacter::kGaugeFilling);
        EXPECT_EQ(StandbyCalls(models.log), held ? 0u : 1u);
        EXPECT_EQ(models.has("standby 0 3"), !held);
    }
}

// The escape pose waits while another motion state plays, and a fallen member never takes it.
TEST_F(PresentationTest, EscapePoseWaitsForTheMotionStateAndSkipsTheFallen)
{
    join(3, 0);
    join(4, 1);
    setup();
    BattlePlayer& busy = *party.getPlayer(0);
    BattlePlayer& fallen = *party.getPlayer(1);
    fallen.partyData->getConditions().set(btl::cond::kDeath);
    busy.currentMotionState = 5;
    busy.startEscape();
    fallen.startEscape();
    EXPECT_TRUE(busy.isBattleFlag(btl::flag::kRunningAway));
    EXPECT_TRUE(fallen.isBattleFlag(btl::flag::kRunningAway));
    fallen.cancelEscape();
    EXPECT_EQ(StandbyCalls(models.log), 0u);
}

// Placing the party turns every present member to its home angle (90 degrees here).
TEST_F(PresentationTest, PlacementTurnsEveryMemberToItsHomeAngle)
{
    join(3, 0);
    join(4, 2);
    setup();
    party.getPlayer(0)->modelIndex = 5;
    party.getPlayer(2)->modelIndex = 7;
    TurnModels turns;
    btl::fighterServices().models = &turns;
    party.placeAll();
    EXPECT_EQ(turns.calls, (std::vector<std::string>{"rotation 5 0 16384 0", "rotation 7 0 16384 0"}));
}

// Placement shrinks a mini member again only while the condition table allows the mini form.
TEST_F(PresentationTest, PlacementShrinksAMiniMemberOnlyWhenTheTableAllowsIt)
{
    std::vector<orvtool::ConditionDesc> conditions;
    for (s16 n = 0; n <= 38; ++n) {
        orvtool::ConditionDesc c;
        c.number = n;
        c.flags = Flags(n);
        if (n == btl::cond::kMini) c.blocking = 1ull << 22;  // condition 22 forbids the mini form
        conditions.push_back(c);
    }
    put("condition_parameter.bbd", orvtool::WriteConditionTable(conditions));
    common::ConditionParameter::instance().load();
    join(3, 0);
    join(4, 1);
    setup();
    for (u32 slot : {0u, 1u}) party.getPlayer(slot)->partyData->getConditions().set(btl::cond::kMini);
    party.getPlayer(1)->partyData->getConditions().set(22);
    party.placeAll();
    EXPECT_TRUE(models.has("mini 0"));
    EXPECT_FALSE(models.has("mini 1"));
}

// The home facing in degrees becomes an angle of 65,536 steps a turn, to the nearest step:
// 22 degrees are 4004.98 steps, so 4005.
TEST_F(PresentationTest, HomeFacingTurnsToTheNearestAngleStep)
{
    orvtool::BattleParamDesc d;
    orvtool::LayoutDesc layout;
    layout.id = 0;
    const s32 degrees[5] = {22, 90, 180, 11, 359};
    const u16 steps[5] = {4005, 16384, 32768, 2002, 65354};
    for (s32 row = 0; row < 2; ++row) {
        for (s32 slot = 0; slot < 5; ++slot) layout.home[row][slot] = {0, 0, 0, degrees[slot] * kUnit};
    }
    d.layouts = {layout};
    pack = orvtool::WriteBattleParamPack(d);
    ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    btl::BattleParameter::instance().setPartyLayoutId(0);
    for (s32 slot = 0; slot < 5; ++slot) join(slot, slot);
    setup();
    for (u32 slot = 0; slot < 5; ++slot) EXPECT_EQ(party.getPlayer(slot)->getHomeRotation(), steps[slot]) << slot;
}

}  // namespace
