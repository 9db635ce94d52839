// The monster view's battle monster: created from the master record's class type, placed from
// the reference record, loaded over frames through the character manager, idle and attack
// motions, the fatal checks of a broken flow or missing records, and the LOCATE developer page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/byte_span.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/wayfowl/wayfowl_writer.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/character_mng.h"
#include "user/part/main/wayfowlmenu/monster/mr_battle_monster.h"
#include "user/part/main/wayfowlmenu/monster/mr_debug_pages.h"
#include "user/character/monster/book/mr_data.h"

namespace {

using staging_fixture::Model;
using staging_fixture::Motion;
using staging_fixture::Texture;

// 1.0 in fixed point with 12 fraction bits, so 90 * kFx is 90.0 and kFx / 4 is 0.25.
constexpr s32 kFx = 4096;
constexpr s16 kAttacker = 5;     // model 12, texture variant 3, motions 101 and 201
constexpr s16 kStill = 7;        // model 13, idle motion only, class type 3
constexpr s16 kNoAttack = 8;     // model 12, its reference record forbids the attack
constexpr s16 kUnreferred = 9;   // no reference record
constexpr s16 kBadClass = 10;    // class type 15

// Builds one 84-byte display record by hand: the id in bytes 0 and 1, low byte first, then the
// scale at 68 and the two shadow scales at 72 and 76. All other bytes stay zero. put32 goes
// through u32 before it shifts, so a negative value is also split cleanly into its bytes.
orvtool::Bytes DisplayRecord(s16 id, s32 scale, s32 shadowX, s32 shadowZ)
{
    orvtool::Bytes b(84, 0);
    auto put32 = [&](u32 at, s32 v) {
        for (u32 k = 0; k < 4; ++k) b[at + k] = static_cast<u8>(static_cast<u32>(v) >> (8 * k));
    };
    b[0] = static_cast<u8>(id & 0xFF);
    b[1] = static_cast<u8>(id >> 8);
    put32(68, scale);
    put32(72, shadowX);
    put32(76, shadowZ);
    return b;
}

// Gives each test a small world of five monsters: files for models 12 and 13, a master pack, a
// reference list and a running character manager. view_ is the view under test; a test that needs
// a second one makes its own.
class BattleMonsterViewTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        // Model 12 has its texture under the variant's name, _03, while model 13 with variant 0
        // uses the plain name. Only b_m012 holds the attack motion 201, which is what sets kStill
        // apart.
        put("m012_00.nmdp.lz", Model());
        put("m012_00_03.ntxp.lz", Texture());
        put("b_m012.ncap.lz", Motion({101, 201}));
        put("m013_00.nmdp.lz", Model());
        put("m013_00.ntxp.lz", Texture());
        put("b_m013.ncap.lz", Motion({101}));

        auto monster = [](s16 id, s16 model, s16 variant, u8 kind) {
            orvtool::MonsterDesc d;
            d.id = id;
            d.modelNumber = model;
            d.textureVariant = variant;
            d.battleClass = kind;
            return d;
        };
        orvtool::MonsterChainDesc chain;
        // kNoAttack, kUnreferred and kBadClass copy kAttacker's model and variant, so what they do
        // differently comes from the class type or the reference record and not from the files.
        chain.monsters = {monster(kAttacker, 12, 3, 0), monster(kStill, 13, 0, 3), monster(kNoAttack, 12, 3, 0),
                          monster(kUnreferred, 12, 3, 0), monster(kBadClass, 12, 3, 15)};
        // Only kAttacker gets a display record: scale 2.0, shadow 1.5 on x and 0.5 on z. The three
        // values differ so that a mixed-up field shows in the test.
        chain.raw[4] = DisplayRecord(kAttacker, 2 * kFx, 3 * kFx / 2, kFx / 2);
        pack_ = orvtool::WriteMonsterPack(chain);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack_.data(), pack_.size())));

        // The fourth value is the turn in degrees, the next three are the position x, y, z, and
        // the last holds the flags. kUnreferred is left out on purpose, for the missing record
        // check.
        refer_ = orvtool::WriteMonsterReferTable({
            {kAttacker, 0, 0, 90 * kFx, 20 * kFx, 1 * kFx, -3 * kFx, 0, 0},
            {kStill, 0, 0, 0, 12 * kFx, 0, 0, 0, 0},
            {kNoAttack, 0, 0, 0, 0, 0, 0, 0, kMonsterReferNoAttack},
            {kBadClass, 0, 0, 0, 0, 0, 0, 0, 0},
        });
        // The list points into refer_ and owns nothing, so refer_ must keep its size and place
        // while the list is set. The count is the byte size divided by the size of one entry.
        list_ = {refer_.data(), static_cast<u32>(refer_.size() / kMonsterReferenceEntrySize)};
        mrSetList(&list_);
        CCharacterMng::instance().initialize(&scene_, nullptr, 4);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the view goes while the character manager is still
        // running, and the global list pointer is cleared before list_ itself dies with the
        // fixture.
        view_.reset();
        CCharacterMng::instance().terminate();
        mrSetList(nullptr);
        MonsterManager::instance().unload();
        StagingTest::TearDown();
    }

    // Frames of the view until the model has loaded.
    void loadFully(MCBattleMonster& m)
    {
        // Each round completes the pending file loads, lets the manager take them up, then steps
        // the view. The limit of 20 rounds turns a load that doesn't end into a failed check
        // instead of a hang.
        for (int i = 0; i < 20 && !m.mcIsNotLoading(); ++i) {
            finishLoads();
            CCharacterMng::instance().update();
            m.mcFrameStep();
        }
        ASSERT_TRUE(m.mcIsNotLoading());
    }
    // One frame of the view after the load.
    void frame(MCBattleMonster& m)
    {
        CCharacterMng::instance().update();
        m.mcFrameStep();
    }

    ds::sys3d::Scene scene_;
    orvtool::Bytes pack_, refer_;
    MonsterReferenceList list_{};
    std::unique_ptr<MCBattleMonster> view_ = std::make_unique<MCBattleMonster>();
};

TEST(MonsterViewAngle, DegreesBecomeRoundedAngleSteps)
{
    struct Case {
        s32 degrees;
        u16 angle;
    };
    // 65536 / 360 = 182.04 steps per degree; halves of a step round up, the index wraps.
    const Case cases[] = {
        {0, 0},
        {90 * kFx, 16384},
        {180 * kFx, 32768},
        {1 * kFx, 182},
        {kFx / 2, 91},
        {-90 * kFx, 49152},
        {45 * kFx + kFx / 4, 8238},  // 45.25 degrees: 8237.51 steps
        // Far-out values of a damaged file wrap (the product taken modulo 2^64) without overflow.
        {0x7FFFFFFF, 23302},
        {-0x7FFFFFFF - 1, 42234},
    };
    // The last two rows, traced: 0x7FFFFFFF is just under 524288 degrees, which is 1456 full turns
    // plus 128 degrees, or 23301.6 steps, rounded to 23302. The lowest value is -524288 degrees,
    // the same as 232 degrees, or 42234.3 steps, rounded to 42234.
    for (const Case& c : cases) EXPECT_EQ(mcAngleFromDegrees(c.degrees), c.angle) << c.degrees;
}

TEST_F(BattleMonsterViewTest, AMonsterLoadsOverFramesAndStandsWhereItsReferenceRecordSays)
{
    MCBattleMonster& m = *view_;
    // A view without a monster counts as not loading, so this answer alone doesn't mean that a
    // model is there; the index of -1 tells the two apart.
    EXPECT_TRUE(m.mcIsNotLoading());
    EXPECT_EQ(m.mcCharacterIndex(), -1);
    EXPECT_EQ(m.mcMonsterId(), -1);
    m.mcCreate(kAttacker);
    EXPECT_FALSE(m.mcIsNotLoading()) << "the load has been asked for";
    EXPECT_EQ(m.mcMonsterId(), kAttacker);
    m.mcFrameStep();
    // Kept in a local because the view's own index is -1 again after mcRelease, and the last check
    // still needs the slot.
    const s32 index = m.mcCharacterIndex();
    ASSERT_GE(index, 0);
    CCharacterMng& mng = CCharacterMng::instance();
    EXPECT_STREQ(mng.getName(index), "") << "still loading";
    EXPECT_TRUE(mng.isHidden(index)) << "hidden while it loads";
    loadFully(m);
    EXPECT_FALSE(mng.isHidden(index));
    // The model under its battle names, with the texture variant.
    EXPECT_TRUE(mng.isMotionRegistered(index, 101));
    EXPECT_TRUE(mng.isMotionRegistered(index, 201));
    EXPECT_EQ(mng.getMotionId(index), 101) << "the load ends in the idle motion";
    FixedVec3 p{}, s{}, shadow{};
    mng.getPosition(index, &p);
    // The reference record says x = 20.0, and 20.0 - 12.0 = 8.0. y and z are taken over as they
    // are.
    EXPECT_EQ(p.x, 8 * kFx) << "12.0 comes off x";
    EXPECT_EQ(p.y, 1 * kFx);
    EXPECT_EQ(p.z, -3 * kFx);
    u16 rx = 1, ry = 0, rz = 1;
    mng.getRotation(index, &rx, &ry, &rz);
    EXPECT_EQ(rx, 0);
    // 90.0 degrees in the reference record is a quarter of 65536. rx and rz start at 1 above, so
    // the zeros prove that getRotation wrote them.
    EXPECT_EQ(ry, 16384);
    EXPECT_EQ(rz, 0);
    mng.getScale(index, &s);
    EXPECT_EQ(s.x, 2 * kFx);
    EXPECT_EQ(s.z, 2 * kFx);
    mng.getShadowScale(index, &shadow);
    // x and z are the display record's 1.5 and 0.5; y is expected to be 1.0, a value the record
    // built here doesn't supply.
    EXPECT_EQ(shadow.x, 3 * kFx / 2);
    EXPECT_EQ(shadow.y, kFx);
    EXPECT_EQ(shadow.z, kFx / 2);

    m.mcRelease();
    EXPECT_EQ(m.mcCharacterIndex(), -1);
    EXPECT_EQ(m.mcMonsterId(), -1);
    EXPECT_EQ(mng.record(index)->recordFlags & CCharacterMng::RECORD_IN_USE, 0u) << "the character is deleted";
}

TEST_F(BattleMonsterViewTest, AnAttackPlaysOnceAndTheIdleMotionReturns)
{
    MCBattleMonster& m = *view_;
    m.mcCreate(kAttacker);
    loadFully(m);
    const s32 index = m.mcCharacterIndex();
    CCharacterMng& mng = CCharacterMng::instance();
    m.mcStartAttack();
    EXPECT_EQ(mng.getMotionId(index), 201);
    int frames = 0;
    // Stops after 100 frames, so an attack that doesn't end fails the next check, with motion 201
    // still playing, instead of looping forever.
    while (mng.getMotionId(index) == 201 && frames < 100) {
        frame(m);
        ++frames;
    }
    EXPECT_EQ(mng.getMotionId(index), 101) << "back to idle once the attack has ended";
    // Guards against an attack that is dropped right after its start, which would also end in
    // motion 101.
    EXPECT_GT(frames, 5) << "the attack played through";
    // Asking for idle while it is already playing must leave motion 101 in place.
    m.mcStartIdle();
    EXPECT_EQ(mng.getMotionId(index), 101);
}

TEST_F(BattleMonsterViewTest, NoAttackWithoutTheMotionOrWhenTheReferenceForbidsIt)
{
    CCharacterMng& mng = CCharacterMng::instance();
    MCBattleMonster& still = *view_;
    still.mcCreate(kStill);
    loadFully(still);
    testing::internal::CaptureStderr();
    still.mcStartAttack();
    const std::string log = testing::internal::GetCapturedStderr();
    // kStill's motion file holds only 101, so the request is logged and the idle motion goes on.
    EXPECT_NE(log.find("MCBattleMonster::startAttackMotion() -> no motion,\n"), std::string::npos);
    EXPECT_EQ(mng.getMotionId(still.mcCharacterIndex()), 101);

    // A second view beside the fixture's, so two characters exist at once. As a local it is
    // destroyed before TearDown ends the character manager.
    MCBattleMonster forbidden;
    forbidden.mcCreate(kNoAttack);
    loadFully(forbidden);
    testing::internal::CaptureStderr();
    forbidden.mcStartAttack();
    // Model 12 does have motion 201, so only the flag in the reference record holds the attack
    // back, and unlike a missing motion this logs nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mng.getMotionId(forbidden.mcCharacterIndex()), 101);
}

TEST_F(BattleMonsterViewTest, BrokenFlowsAndMissingRecordsAreFatal)
{
    // Each death check runs its statement in a child process, so view_ here is untouched by the
    // three failed creates and the real create below starts from an empty view.
    EXPECT_DEATH(view_->mcCreate(99), "Miss! Not Find Out. Monster Parameter Data.: 99");
    EXPECT_DEATH(view_->mcCreate(kUnreferred), "Miss! Not Find Out. Monster Reference Data.: 9");
    EXPECT_DEATH(view_->mcCreate(kBadClass), "Miss! Monster Party.");
    view_->mcCreate(kAttacker);
    // kStill is a valid monster, so what is fatal here is creating a second one before the first
    // is released.
    EXPECT_DEATH(view_->mcCreate(kStill), "Miss! Invalid Flow.");
    // The reference list loses the record of the monster on show.
    mrSetList(nullptr);
    // The record is looked up again when the attack starts, so a list that was valid at mcCreate
    // isn't enough: it must stay set while the monster is shown.
    EXPECT_DEATH(view_->mcStartAttack(), "Miss!! Not Found. ID : 5");
}

// The LOCATE developer page bound to the shown monster: what it prints, and RIGHT and LEFT on
// its lines moving, turning and scaling the model; the cursor wraps over its eight lines.
TEST_F(BattleMonsterViewTest, LocatePageShowsAndMovesTheBoundMonster)
{
    MCBattleMonster& m = *view_;
    m.mcCreate(kAttacker);
    loadFully(m);
    const s32 c = m.mcCharacterIndex();
    ASSERT_GE(c, 0);
    CCharacterMng& mng = CCharacterMng::instance();
    const FixedVec3 pos{kFx, 2 * kFx + kFx / 4, -3 * kFx};
    const FixedVec3 scale{kFx, kFx / 2, 3 * kFx};
    mng.setPosition(c, &pos);
    mng.setScale(c, &scale);
    // One step short of a full turn: 65535 * 360 / 65536 = 359.99 degrees, and the next step up
    // wraps to 0.
    mng.setRotation(c, 0, 65535, 0);

    mr::MRDebugLocateMenu page;
    EXPECT_TRUE(dgtest::drawPageLines(page).empty()) << "not bound";
    page.bind(c, kAttacker);
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 ID : 5", "printLine 1 0 POS X : 1.00",
                                        "printLine 2 0 POS Y : 2.25", "printLine 3 0 POS Z : -3.00",
                                        "printLine 4 0 ROT Y : 359.99", "printLine 5 0 SCL X : 1.00",
                                        "printLine 6 0 SCL Y : 0.50", "printLine 7 0 SCL Z : 3.00"}));

    debug::DGMenuSystem menu;
    dgtest::RecordingDrawObject drawer;
    dgtest::ScriptPad pad;
    menu.setup("PAGE", &pad, &drawer);
    menu.open();
    menu.setCurrentMenu(&page);
    // The release comes first so that the same button pushed twice in a row counts as two presses.
    const auto push = [&](u32 button) {
        pad.release();
        pad.press(button);
        menu.updateInput();
    };
    push(debug::IDGPad::kButtonRight);  // line 0 (ID) takes no input
    push(debug::IDGPad::kButtonUp);     // wraps to line 7
    push(debug::IDGPad::kButtonRight);  // scale z + 0.5
    push(debug::IDGPad::kButtonDown);   // wraps to line 0
    push(debug::IDGPad::kButtonDown);
    push(debug::IDGPad::kButtonLeft);   // position x - 0.5
    push(debug::IDGPad::kButtonDown);
    push(debug::IDGPad::kButtonDown);
    push(debug::IDGPad::kButtonDown);
    push(debug::IDGPad::kButtonRight);  // rotation y + 182
    push(debug::IDGPad::kButtonDown);
    push(debug::IDGPad::kButtonDown);
    push(debug::IDGPad::kButtonLeft);  // scale y - 0.5
    FixedVec3 p{}, s{};
    u16 rx = 0, ry = 0, rz = 0;
    mng.getPosition(c, &p);
    mng.getScale(c, &s);
    mng.getRotation(c, &rx, &ry, &rz);
    EXPECT_EQ(p.x, kFx / 2);
    EXPECT_EQ(p.y, 2 * kFx + kFx / 4);
    EXPECT_EQ(p.z, -3 * kFx);
    EXPECT_EQ(ry, 181) << "the angle wraps";
    EXPECT_EQ(s.x, kFx);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.z, 3 * kFx + kFx / 2);

    // Unbound, the page neither prints nor moves anything.
    page.unbind();
    EXPECT_TRUE(dgtest::drawPageLines(page).empty());
    // The cursor was left on SCL Y, where a bound page would raise the scale from 0 to 0.5.
    push(debug::IDGPad::kButtonRight);
    mng.getScale(c, &s);
    EXPECT_EQ(s.y, 0);
}

}  // namespace
