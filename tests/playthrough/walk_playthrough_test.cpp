// The field walked by a pad script on the sample tree: the party enters the field f01, the
// player walks right for twelve frames and the camera follows (pictures before and after);
// then a forced encounter while walking starts a battle, which the party fights to victory
// (the first command with the pad: Fight, then a monster, whose swing takes exactly the damage of
// the battle formulas; the rest with the decide key, which also turns the result pages), and
// the field comes back with the player where the battle began.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nitro/gfx3d/global3d.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/egs/effect/effect_mng.h"
#include "user/item/data/item_bag.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/egs/character_mng.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"

namespace {

using playthrough::worldState;

namespace fs = std::filesystem;
using part::WorldPart;
using playthrough::Picture;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
constexpr s32 kBattlePart = 8;
constexpr u64 kWalkFrom = 400, kWalkTo = 412;
constexpr u64 kBattleWalkFrom = 440, kBattleWalkTo = 470;
// The encounter's blur-rotate opening runs this many frames before the battle part starts.
constexpr u64 kOpeningFrames = 40;
// A textured spark of the battle's resident effect package.
constexpr s16 kResidentSpark = 603;
constexpr s32 kOne = 4096;  // 1.0 in 20.12
constexpr s32 kFrontRow = 0, kBackRow = 1;

// RIGHT from 400 to 411, and again from 440 on while the forced encounter comes; from 800 (after
// the first choice, made with B as well) B, the decide key, pressed for a frame every eight: it
// chooses Fight and a monster for each member whose gauge fills (a key decides on its
// release), then turns the result pages.
constexpr u64 kConfirmFrom = 800, kConfirmTo = 4000;
// `decides`: frames of the first choice's presses of B (each held for one frame).
std::string padScript(const std::vector<u64>& decides = {})
{
    std::string s = "0\n400 RIGHT\n412\n440 RIGHT\n470\n";
    for (u64 f : decides) s += std::to_string(f) + " B\n" + std::to_string(f + 1) + "\n";
    for (u64 f = kConfirmFrom; f < kConfirmTo; f += 8) s += std::to_string(f) + " B\n" + std::to_string(f + 1) + "\n";
    return s;
}

object::PCObject* player()
{
    return static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
}

FixedVec3 modelPlace()
{
    FixedVec3 p{};
    CCharacterMng::instance().getPosition(player()->getModelIndex(), &p);
    return p;
}

// The mean column and row of the player model's red pixels (-1 when none shows).
void redCentre(const Picture& pic, double* x, double* y)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int row = 0; row < pic.height; ++row)
        for (int col = 0; col < pic.width; ++col) {
            const auto c = pic.at(col, row);
            if (c[0] > 200 && c[1] < 40 && c[2] < 40) {
                sx += col;
                sy += row;
                ++n;
            }
        }
    *x = n ? sx / n : -1;
    *y = n ? sy / n : -1;
}

// The walking state counts only while it runs (not once it has finished its frame).

// The damage of a party member's Fight on a monster as the battle formulas give it with the
// debug switches sure hit, highest random multiplier and sure critical hit on, for the sample's
// fighters (no elements, races, conditions or set abilities, normal difficulty):
// base = level x strength x attack / (vitality + defence + level); x 5324 / 4096; x the row
// factor (the attack's back-row factor when the attacker stands in the back row, times its
// target-back-row factor when the target does, in 20.12); x 12 / 10 for the party's damage to a
// monster; x 120 / 100 for the critical hit; at least 1.
s32 expectedFightDamage(btl::BaseBattleCharacter& a, btl::BaseBattleCharacter& t)
{
    const btl::AttackBlock& attack = *a.getAttackBlock();
    const s32 base = a.getLevel() * a.getStats()->strength * attack.attack /
                     (t.getStats()->vitality + t.getDefenceBlock()->defence + t.getLevel());
    s64 v = static_cast<s64>(base) * 5324 / 4096;
    const s64 own = a.getRow() == kBackRow ? attack.backRowFactor : kOne;
    const s64 theirs = t.getRow() == kBackRow ? attack.targetBackRowFactor : kOne;
    v = v * ((own * theirs) >> 12) >> 12;
    v = v * 12 / 10;
    v = v * 120 / 100;
    return v < 1 ? 1 : static_cast<s32>(v);
}

// B pressed for one frame from now and released (the decide key acts on its release), added
// to the session's script; then one more frame.
bool pressDecide(PlaySession& session, std::vector<u64>& decides)
{
    decides.push_back(session.frame());
    playthrough::PadScript script;
    if (!script.parse(padScript(decides))) return false;
    session.setScript(script);
    return session.step(3);
}

std::string outputDir()
{
    const fs::path dir = fs::path("playthrough-output") / "WalkPlaythrough";
    fs::create_directories(dir);
    return dir.string();
}

TEST(WalkPlaythrough, WalksTheFieldMeetsABattleAndComesBack)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.parse(padScript(), &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 300));

    // Into the field f01 on foot, at the origin chip's centre, facing +z.
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles yet
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");
    ASSERT_LT(session.frame(), kWalkFrom);
    ASSERT_NE(player(), nullptr);
    EXPECT_GE(player()->getModelIndex(), 0);

    // Standing: the picture before.
    ASSERT_TRUE(session.step(kWalkFrom - session.frame()));
    WorldPart& w = WorldPart::instance();
    const FixedVec3 before = modelPlace();
    const FixedVec3 cameraBefore = w.root().camera.position;
    int sxBefore = 0, syBefore = 0;
    Emu3dWorldPosToScrPos(&before, &sxBefore, &syBefore);
    const Picture pictureBefore = session.shownFrame();
    session.saveShownFrame(outputDir() + "/before.png");

    // Twelve frames of RIGHT: with the camera looking along the field's −z, right is +x.
    ASSERT_TRUE(session.step(kWalkTo - kWalkFrom + 20));  // and the camera settles
    const FixedVec3 after = modelPlace();
    const FixedVec3 cameraAfter = w.root().camera.position;
    int sxAfter = 0, syAfter = 0;
    Emu3dWorldPosToScrPos(&after, &sxAfter, &syAfter);
    const Picture pictureAfter = session.shownFrame();
    session.saveShownFrame(outputDir() + "/after.png");
    const s32 moved = after.x - before.x;
    EXPECT_GT(moved < 0 ? -moved : moved, 8 * 4096) << "the player walked less than a chip";
    EXPECT_EQ(after.z, before.z);
    // The camera followed by the same way (it covers a third of the rest each frame).
    EXPECT_NEAR(cameraAfter.x - cameraBefore.x, moved, 4096);
    EXPECT_NEAR(cameraAfter.z - cameraBefore.z, 0, 4096);
    // On screen: the player (red, facing the camera) stands at the same place before and
    // after, and the ground under it has changed.
    EXPECT_NE(pictureBefore, pictureAfter);
    double bx, by;
    redCentre(pictureBefore, &bx, &by);
    ASSERT_GE(bx, 0) << "the player is not drawn";
    EXPECT_NEAR(bx, sxBefore, 4);
    EXPECT_NEAR(sxAfter, sxBefore, 2);
    EXPECT_NEAR(syAfter, syBefore, 2);
    const int groundX = static_cast<int>(bx), groundY = static_cast<int>(by) + 16;
    EXPECT_NE(pictureBefore.at(groundX, groundY), pictureAfter.at(groundX, groundY));

    // A forced encounter while walking: the battle, fought to its end, then the field where
    // it began.
    // The party carries the sample's sword into the battle, so that a Fight's damage is more
    // than its floor of 1.
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* p = pl::PlayerParty::instance().getMember(order);
        if (!p || !p->isActive()) continue;
        gpGetGameParameter()->getItemBag()->add(orvtool::kSampleSword, 1);
        ASSERT_TRUE(p->equipItem(0, orvtool::kSampleSword, false));
    }
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 2, 0);
    LastBattleResult = kBattleResultLost;
    ASSERT_TRUE(session.step(kBattleWalkFrom - session.frame()));
    ASSERT_TRUE(session.stepUntilPart(kBattlePart, kBattleWalkTo - kBattleWalkFrom + kOpeningFrames));
    const FixedVec3 stored = w.root().position;
    EXPECT_EQ(btl::BattleOutsideData::instance().battleMap, 5u);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);

    // Every Fight of this battle hits, with the highest random multiplier and as a critical
    // hit, so that its damage is exact.
    btl::FlagBits32& switches = btl::FlagBits32::instance();
    switches.set(btl::FlagBits32::kSurelyHit);
    switches.set(btl::FlagBits32::kPhysicsRandomMax);
    switches.set(btl::FlagBits32::kSurelyCritical);

    // The first member to choose does so with the pad: B on Fight (the list's first row) opens
    // the target choice, B again settles the monster under the cursor.
    btl::BattleRun* run = btl::BattlePart::instance().run();
    ASSERT_NE(run, nullptr);
    for (int i = 0; i < 400 && !run->commands.takesInput(); ++i) ASSERT_TRUE(session.step(1));
    ASSERT_TRUE(run->commands.takesInput());
    ASSERT_LT(session.frame(), kConfirmFrom) << "the decide key would choose first";
    btl::BaseBattleCharacter* chooser = nullptr;
    for (s32 slot = 0; slot < 5 && !chooser; ++slot) {
        btl::BaseBattleCharacter* m = run->characters.partySlot(slot);
        if (m && m->active && m->actionState == btl::BaseBattleCharacter::kAwaitingCommand) chooser = m;
    }
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getRow(), kFrontRow) << "the sample seats its member in the front row";
    std::vector<u64> decides;
    const btl::BattleSelectList& list = btl::Battle2D::instance()->lists.list;
    ASSERT_EQ(list.cursor, 0);  // Fight
    ASSERT_TRUE(pressDecide(session, decides));
    EXPECT_EQ(run->commands.choosingMode(), 1);  // the target choice
    const s32 aimed = list.idAt(list.cursor);
    for (int i = 0; i < 3 && run->commands.choosingMode() == 1; ++i) ASSERT_TRUE(pressDecide(session, decides));
    EXPECT_EQ(run->commands.choosingMode(), -1);
    EXPECT_EQ(chooser->actions[0].command, 1u);
    EXPECT_EQ(chooser->actions[0].targets[0], aimed);
    btl::BaseBattleCharacter* target = run->characters.findCharacter(chooser->actions[0].targets[0]);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isMonster());

    // The Fight is acted out and takes from the monster exactly the damage of the formulas.
    // The monster is made sturdy enough to outlast the blow; once it has landed, it is left
    // with 1 HP so that the battle goes on as before. Its maximum is set through its base
    // maximum: a fighter's maximum is derived from it whenever its HP are read (the monsters'
    // AI reads them as it chooses the next action), and a current value above the derived
    // maximum is cut down to it.
    constexpr s32 kSturdy = 500;
    target->setHpAll(kSturdy);
    const s32 expectedDamage = expectedFightDamage(*chooser, *target);
    s32 damage = -1;
    while (gmGetCurrentPartId() == kBattlePart && damage < 0 && session.frame() < kConfirmTo) {
        ASSERT_TRUE(session.step(1));
        if (gmGetCurrentPartId() == kBattlePart && target->hp.current < kSturdy) {
            damage = kSturdy - target->hp.current;
            target->hp.current = 1;
        }
    }
    EXPECT_GT(expectedDamage, 1);
    EXPECT_EQ(damage, expectedDamage);
    btl::FlagBits32::instance().word = 0;

    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, kConfirmTo - session.frame()));
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");
    EXPECT_EQ(LastBattleResult, kBattleResultWon);  // the battle ran to its end
    ASSERT_NE(player(), nullptr);
    const FixedVec3 back = modelPlace();
    EXPECT_EQ(back.x, stored.x);
    EXPECT_EQ(back.z, stored.z);
    EXPECT_NE(stored.x, after.x);  // it walked on before the battle began

    // Leaving the field lets go of its stage and models.
    gmRequestPart(kLogoPart);
    w.setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 5));
    playthrough::SetWorldStateNameSource(nullptr);
}

// Plays into a battle met while walking f01 and ends the program there, once the first
// command choice waits (the exit codes other than 0 name the step that failed).
[[noreturn]] void endInTheMiddleOfAFieldBattle()
{
    playthrough::PadScript script;
    if (!script.parse(padScript())) std::exit(2);
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) std::exit(session.displayMissing() ? 0 : 3);
    if (!session.stepUntilPart(kLogoPart, 300)) std::exit(4);
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 2, 0);  // a battle on the walk
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    if (!session.stepUntilPart(WorldPart::kPartId, 10)) std::exit(5);
    // The pad walks RIGHT from its frame 440 on, and the encounter comes.
    if (session.frame() < kBattleWalkFrom && !session.step(kBattleWalkFrom - session.frame())) std::exit(6);
    if (!session.stepUntilPart(kBattlePart, kBattleWalkTo - kBattleWalkFrom + kOpeningFrames)) std::exit(7);
    btl::BattleRun* run = btl::BattlePart::instance().run();
    for (int i = 0; i < 400 && run && !run->commands.takesInput(); ++i) session.step(1);
    if (!run || !run->commands.takesInput()) std::exit(8);
    // A spark of the battle's resident package still flies when the window closes: its
    // texture is set up and only the effect manager's end lets go of it.
    if (eff::CEffectMng::instance().createEffect(kResidentSpark, 0) < 0 || !session.step(2)) std::exit(9);
    // The session stays as it is (its end would end the battle first); only its folders go.
    std::error_code ignored;
    fs::remove_all(session.home(), ignored);
    fs::remove_all(session.dataRoot(), ignored);
    std::exit(0);
}

// A player may close the window in the middle of a battle met in the field: the program then
// ends with the field's and the battle's effects, models and textures still loaded, and their
// managers go in any order. It ends as cleanly as anywhere else.
TEST(WalkPlaythroughDeathTest, TheProgramEndsCleanlyInTheMiddleOfAFieldBattle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endInTheMiddleOfAFieldBattle(), testing::ExitedWithCode(0), "");
}

}  // namespace
