// A battle of the sample tree as the player sees it: the program started at the debug lobby,
// its battle test chosen, and the battle played through the real battle part with its real
// presentation. The first party action is acted out by the playback, and the monster's HP
// falls when the hit lands, frames after the action began and before it ends; the defeated
// monster's defeat presentation takes it off the field; the battle is won. A picture of the
// battle frame is checked against points projected here from the battle camera (look-at and
// field of view in double precision, not the drawing code): the floor of background 1 around
// the stage's centre and far back, a party member's square over its place with the floor
// beside it, and the empty space above the floor's far edge. On the way, a script's requests
// reach the status display and the command selection, and so do the show action's hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/playthrough/play_session.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_player_actions.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/playback_flags.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/battle/stage/battle_display.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/egs/character_mng.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/battle/battle_result.h"

namespace {

using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr u32 kMainPhase = 1;
// The sample's party members stand as squares of this half size (4.12) in their colour.
constexpr double kMemberHalf = 6.0;
// A height within the member figure's body (it is 2 x kMemberHalf tall, its legs the lower half).
constexpr double kMemberBodyHeight = 1.2 * kMemberHalf;

std::array<u8, 4> Rgb(u16 c)
{
    auto ch = [](u32 v) { return static_cast<u8>(v * 255 / 31); };
    return {ch(c & 31), ch((c >> 5) & 31), ch((c >> 10) & 31), 255};
}

int Distance(const std::array<u8, 4>& a, const std::array<u8, 4>& b)
{
    int d = 0;
    for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return d;
}

struct Pixel {
    int x, y;
};

// The camera's look-at and perspective mapped to the 480 × 320 frame.
Pixel Project(const ds::sys3d::CCamera& cam, double x, double y, double z)
{
    const double ex = cam.position.x / 4096.0, ey = cam.position.y / 4096.0, ez = cam.position.z / 4096.0;
    double fx = cam.target.x / 4096.0 - ex, fy = cam.target.y / 4096.0 - ey, fz = cam.target.z / 4096.0 - ez;
    const double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    fx /= fl, fy /= fl, fz /= fl;
    double sx = -fz, sz = fx;
    const double sl = std::sqrt(sx * sx + sz * sz);
    sx /= sl, sz /= sl;
    const double ux = -sz * fy, uy = sz * fx - sx * fz, uz = sx * fy;
    const double dx = x - ex, dy = y - ey, dz = z - ez;
    const double cx = dx * sx + dz * sz, cy = dx * ux + dy * uy + dz * uz, depth = dx * fx + dy * fy + dz * fz;
    const double tanHalf = static_cast<double>(cam.fovySin) / cam.fovyCos;
    const double aspect = cam.aspect / 4096.0;
    return {static_cast<int>(std::lround(240 + cx / (depth * tanHalf * aspect) * 240)),
            static_cast<int>(std::lround(160 - cy / (depth * tanHalf) * 160))};
}

// Holds `buttons` (script names) for one frame, then lets go for two.
void tap(PlaySession& session, const std::string& buttons)
{
    playthrough::PadScript script;
    std::string error;
    const std::string now = std::to_string(session.frame());
    ASSERT_TRUE(script.parse("0\n" + now + " " + buttons + "\n" + std::to_string(session.frame() + 1) + "\n", &error))
        << error;
    session.setScript(script);
    ASSERT_TRUE(session.step(3));
}

// Replaces the running battle's script file with `text` and runs its event 1 at once (the
// caller loads the encounter's own file again before the battle goes on).
void runScript(btl::BattleRun& run, const std::string& text)
{
    static std::vector<u8> bytes;
    orvtool::BattleAiFile file;
    std::string error;
    ASSERT_TRUE(orvtool::AssembleBattleAi(text, &file, &error)) << error;
    bytes = orvtool::WriteBattleAi(file);
    btl::BattleScriptEngine& engine = *run.script.engine();
    ASSERT_EQ(engine.loadBytes(bytes.data(), static_cast<u32>(bytes.size()), &error), btl::BattleScriptFile::Status::kOk)
        << error;
    ASSERT_TRUE(engine.runEvent(1, nullptr));
}

// What the observer saw of the first party action and the defeats.
struct Watch {
    btl::BaseBattleCharacter* target = nullptr;
    s32 hpAtStart = 0;
    u64 startFrame = 0, hitFrame = 0;
    bool finishedAtHit = true;
    bool defeatStarted = false;
    bool monsterGone = false;
    bool pictureTaken = false;
    playthrough::Picture picture;
    ds::sys3d::CCamera camera;
    FixedVec3 memberAt{};
    // The status display's layouts in the order they came, and whether its view was on.
    std::vector<s32> layouts;
    std::vector<bool> viewOn;
    // The HUD's auto-mode icon in each frame of the ending: whether the victory's first step
    // had run, and whether the icon was shown.
    struct IconFrame {
        bool pastFirstStep;
        bool shown;
    };
    std::vector<IconFrame> endingIcon;
};

void observe(const PlaySession& session, Watch& w)
{
    btl::BattleRun* run = btl::BattlePart::instance().run();
    if (!run || !run->presentation) return;
    btl::BattleBehavior& playback = run->presentation->playback();
    btl::BehaviorRequest* request = playback.request();
    if (!w.target && !playback.isFinished() && request && request->actor && request->actor->isPartyMember()) {
        const s16 first = request->actor->currentAction.targets[0];
        w.target = run->characters.findCharacter(first);
        if (w.target) {
            w.hpAtStart = w.target->hp.current;
            w.startFrame = session.frame();
        }
    }
    if (w.target && w.hitFrame == 0 && w.target->hp.current < w.hpAtStart) {
        w.hitFrame = session.frame();
        w.finishedAtHit = playback.isFinished();
    }
    if (playback.stateWord() & btl::play::kDefeatStarted) w.defeatStarted = true;
    if (const btl::BattleStatus2DMng* status = btl::BattleStatus2DMng::instance()) {
        if (w.layouts.empty() || w.layouts.back() != status->layoutMode) {
            w.layouts.push_back(status->layoutMode);
            w.viewOn.push_back(status->enabled);
        }
    }
    for (u8 s = 0; s < btl::MonsterPartySide::kSlotCount; ++s) {
        btl::BattleMonster* m = run->monsters.getSlot(s);
        if (m && m->isBattleFlag(btl::play::kFlagGone)) w.monsterGone = true;
    }
    btl::Battle2D* hud = btl::Battle2D::exists() ? btl::Battle2D::instance() : nullptr;
    if (hud && hud->autoIcon && run->system.currentPhase() == btl::BattleSystem::kEnding) {
        w.endingIcon.push_back({run->ending.win.step != btl::BattleWin::kWaitFadeOut, btl::hudIsShown(hud->autoIcon->sprite)});
    }
    // The picture: the main phase under the standard camera, before the first action.
    const btl::BattleCamera& camera = run->presentation->display().camera();
    if (!w.pictureTaken && !w.target && run->system.currentPhase() == kMainPhase && camera.panFinished()) {
        btl::BattlePlayer* member = nullptr;
        for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount && !member; ++s) {
            btl::BattlePlayer* p = run->party.getPlayer(s);
            if (p->active && p->modelIndex >= 0) member = p;
        }
        if (!member) return;
        w.picture = session.shownFrame();
        w.camera = camera.camera();
        member->getPosition(&w.memberAt);
        w.pictureTaken = true;
        if (std::getenv("ORV_SAVE_BATTLE_PICTURE")) playthrough::SavePng(std::getenv("ORV_SAVE_BATTLE_PICTURE"), w.picture);
    }
}

TEST(BattlePresentation, TheLobbysBattleIsPlayedAndDrawnByTheRealPresentation)
{
    gmSetStartAtLobby(true);
    PlaySession session;
    playthrough::PadScript idle;
    if (!session.start(idle)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 3000));
    ASSERT_TRUE(session.step(20));
    tap(session, "DOWN");
    tap(session, "DOWN");
    ASSERT_EQ(DebugMenuPart::instance().lobby()->cursor(), DebugMenuPart::kBattleTest);
    tap(session, "B");
    tap(session, "B");
    Watch watch;
    session.setFrameObserver([&](const PlaySession& s) { observe(s, watch); });
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));

    // A script's requests reach the status display and the command selection: while the first
    // member chooses, a script puts the HP of the status display's first member back to the
    // maximum (its row shows it at once, not a frame later) and starts event mode (the choice
    // is cancelled); out of event mode again, the battle goes on.
    btl::BattleRun* run = btl::BattlePart::instance().run();
    ASSERT_NE(run, nullptr);
    for (int i = 0; i < 600 && !run->commands.takesInput(); ++i) ASSERT_TRUE(session.step(1));
    ASSERT_TRUE(run->commands.takesInput());
    btl::BattleStatus2DMng* status = btl::BattleStatus2DMng::instance();
    ASSERT_NE(status, nullptr);
    s32 row = -1;
    for (s32 r = 0; r < btl::BattleStatus2DMng::kRows && row < 0; ++r) {
        if (status->rowFighter[r] && status->rowFighter[r]->isPartyMember()) row = r;
    }
    ASSERT_GE(row, 0);
    btl::BattlePlayer* rowMember = status->rowFighter[row]->asPlayer();
    ASSERT_NE(rowMember, nullptr);
    rowMember->hp.current = 1;
    ASSERT_TRUE(session.step(1));
    ASSERT_EQ(status->hpCurrent[row], 1);
    runScript(*run, "event 1\nStart\nPlayerHpMax " + std::to_string(rowMember->getCharacterId()) + "\nStartEventMode\nEnd\n");
    EXPECT_EQ(rowMember->hp.current, rowMember->hp.maximum);
    EXPECT_EQ(status->hpCurrent[row], rowMember->hp.maximum);
    EXPECT_EQ(run->commands.choosingMode(), -1);
    runScript(*run, "event 1\nStart\nEndEventMode\nEnd\n");
    run->script.engine()->load();  // the encounter's own script again

    // The show action's hooks in the running battle: a member's requested model state (hidden,
    // then shown) takes effect when the hook is called, not a frame later, and the status
    // display's rows are read again from the party slots.
    btl::RunPlayerBgm showHooks(*run);
    const CCharacterMng& models = CCharacterMng::instance();
    ASSERT_GE(rowMember->modelIndex, 0);
    ASSERT_FALSE(models.isHidden(rowMember->modelIndex));
    rowMember->requestModelState(0);
    EXPECT_FALSE(models.isHidden(rowMember->modelIndex));
    showHooks.reapplyHidden(*rowMember);
    EXPECT_TRUE(models.isHidden(rowMember->modelIndex));
    EXPECT_FALSE(rowMember->isBattleFlag(btl::flag::kModelStatePending));
    rowMember->requestModelState(1);
    EXPECT_TRUE(models.isHidden(rowMember->modelIndex));
    showHooks.reapplyHidden(*rowMember);
    EXPECT_FALSE(models.isHidden(rowMember->modelIndex));
    EXPECT_FALSE(rowMember->isBattleFlag(btl::flag::kModelStatePending));
    for (s32 r = 0; r < btl::BattleStatus2DMng::kRows; ++r) status->rowFighter[r] = nullptr;
    rowMember->hp.current = rowMember->hp.maximum - 3;
    showHooks.rebuildPartyRows();
    for (s32 r = 0; r < btl::BattleStatus2DMng::kRows; ++r) {
        EXPECT_EQ(status->rowFighter[r], run->characters.partySlot(r)) << r;
    }
    EXPECT_EQ(status->rowFighter[row], rowMember);
    EXPECT_EQ(status->hpCurrent[row], rowMember->hp.maximum - 3);

    for (int i = 0; i < 1500 && gmGetCurrentPartId() == kBattlePartId; ++i) tap(session, "B");
    session.setFrameObserver(nullptr);
    ASSERT_NE(gmGetCurrentPartId(), kBattlePartId);

    // The hit lands while the action plays: not on its first frame, not after it ends.
    ASSERT_NE(watch.target, nullptr);
    ASSERT_GT(watch.hitFrame, 0u);
    EXPECT_GE(watch.hitFrame, watch.startFrame + 2);
    EXPECT_FALSE(watch.finishedAtHit);
    EXPECT_TRUE(watch.defeatStarted);
    EXPECT_TRUE(watch.monsterGone);
    EXPECT_EQ(LastBattleResult, 0u);

    // The status display through the result pages: the main phase's end closes its frame
    // (layout 7) with the view off, and the victory opens the result panel (layout 3) next,
    // without the party rows (layout 0) in between.
    const auto closed = std::find(watch.layouts.begin(), watch.layouts.end(), 7);
    ASSERT_NE(closed, watch.layouts.end());
    ASSERT_NE(closed + 1, watch.layouts.end());
    EXPECT_EQ(*(closed + 1), 3);
    EXPECT_FALSE(watch.viewOn[static_cast<size_t>(closed - watch.layouts.begin())]);

    // The auto-mode icon (shown since the staged event's end) stays up while the screens fade
    // out for the victory; the victory's first step takes it away, to the end of the battle.
    const auto firstStep = std::find_if(watch.endingIcon.begin(), watch.endingIcon.end(),
                                        [](const Watch::IconFrame& f) { return f.pastFirstStep; });
    ASSERT_NE(firstStep, watch.endingIcon.begin());
    ASSERT_NE(firstStep, watch.endingIcon.end());
    for (auto f = watch.endingIcon.begin(); f != firstStep; ++f) EXPECT_TRUE(f->shown) << f - watch.endingIcon.begin();
    for (auto f = firstStep; f != watch.endingIcon.end(); ++f) EXPECT_FALSE(f->shown) << f - watch.endingIcon.begin();

    ASSERT_TRUE(watch.pictureTaken);
    const playthrough::Picture& img = watch.picture;
    ASSERT_EQ(img.width, 480);
    ASSERT_EQ(img.height, 320);
    auto at = [&](double x, double y, double z) {
        const Pixel p = Project(watch.camera, x, y, z);
        EXPECT_TRUE(p.x >= 0 && p.x < 480 && p.y >= 0 && p.y < 320) << p.x << "," << p.y;
        return img.at(std::clamp(p.x, 0, 479), std::clamp(p.y, 0, 319));
    };
    const u16 floor = orvtool::kSampleBattleFloor1;
    for (const double x : {-20.0, 20.0}) EXPECT_LE(Distance(at(x, 0, 0), Rgb(floor)), 8) << x;
    EXPECT_LE(Distance(at(0, 0, -150), Rgb(floor)), 8);
    EXPECT_GT(Distance(img.at(240, 2), Rgb(floor)), 40);
    const FixedVec3& m = watch.memberAt;
    // The member's figure covers its place at the height of its body (its colour is the model's
    // lighting, not the floor's nor the empty background's; lower down the floor shows between
    // its legs); beside the figure the floor shows again.
    const double mx = m.x / 4096.0, my = m.y / 4096.0, mz = m.z / 4096.0;
    const std::array<u8, 4> member = at(mx, my + kMemberBodyHeight, mz);
    EXPECT_GT(Distance(member, Rgb(floor)), 40);
    EXPECT_GT(Distance(member, img.at(240, 2)), 40);
    EXPECT_LE(Distance(at(mx - 2 * kMemberHalf, 0, mz), Rgb(floor)), 8);
}

// A player may close the window in the middle of a battle: the program then ends with the
// battle's part, display and effects still in use, and their objects go in any order. It ends
// as cleanly as anywhere else (a use of a freed scene or manager ends it with an error).
TEST(BattlePresentationDeathTest, TheProgramEndsCleanlyInTheMiddleOfTheLobbysBattle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gmSetStartAtLobby(true);
            PlaySession session;
            playthrough::PadScript idle;
            if (!session.start(idle)) std::exit(session.displayMissing() ? 0 : 3);
            if (!session.stepUntilPart(DebugMenuPart::kPartId, 3000) || !session.step(20)) std::exit(4);
            tap(session, "DOWN");
            tap(session, "DOWN");
            tap(session, "B");
            tap(session, "B");
            if (!session.stepUntilPart(kBattlePartId, 120)) std::exit(5);
            btl::BattleRun* run = btl::BattlePart::instance().run();
            for (int i = 0; i < 600 && run && !run->commands.takesInput(); ++i) session.step(1);
            if (!run || !run->commands.takesInput()) std::exit(6);
            // The session stays as it is (its end would end the battle first); only its folders go.
            std::error_code ignored;
            std::filesystem::remove_all(session.home(), ignored);
            std::filesystem::remove_all(session.dataRoot(), ignored);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
