// The battle's pop-up damage numbers on the shown picture, over a whole battle on the sample
// tree from the lobby (the mixed party 14), fought by the decide key. A damage number's digits
// start one every second frame from the leftmost and each shows for the length of the digits'
// animation (the sample's sequence 0: a jump, a bounce and a still stand, 60 frames to its
// last); the pop-up is taken down when every digit has run, so its ink (the damage colour, red
// 248 green 112 blue 112, dimmed by the closing fade when the last blow's number outlives the
// battle) is on the picture while it runs and nowhere on the battle's view in any frame with no
// number up, to the battle's end. The first number rises and settles back where it began.
// While a member chooses its command the current-actor marker stands by it: the marker's
// picture (the sample's orange arrow), not a digit. Pad input only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_demo.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/state/battle/battle_result.h"

namespace {

using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr s32 kMixedParty = 14;
constexpr int kStatusTop = 218;  // the battle's view lies above the status window
constexpr std::array<int, 3> kDamageInk = {248, 112, 112};
constexpr int kInkSlack = 24;
constexpr int kInkPixels = 6;       // a digit's fill, at the least
constexpr int kDarkView = 48;
constexpr int kJump = 8;            // how far a number rises before it settles, at the least       // a view no brighter than this shows no digit
constexpr int kDigitFrames = 60;    // the sample's digit animation
constexpr int kSlots = btl::Battle2D::kFighterSlots;

std::array<int, 3> Rgb8(u16 bgr555)
{
    const auto ch = [&](int shift) { return ((bgr555 >> shift) & 31) * 255 / 31; };
    return {ch(0), ch(5), ch(10)};
}

// The pixels of the battle's view near `colour`.
int Ink(const playthrough::Picture& picture, const std::array<int, 3>& colour)
{
    int n = 0;
    for (int y = 0; y < kStatusTop && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::array<u8, 4> p = picture.at(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c]) <= kInkSlack;
            n += near ? 1 : 0;
        }
    return n;
}

// The pixels of the battle's view in `colour` at any brightness down to a tenth: a number
// still up when the battle closes is drawn through the screen's fade.
int DimmedInk(const playthrough::Picture& picture, const std::array<int, 3>& colour)
{
    int n = 0;
    for (int y = 0; y < kStatusTop && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::array<u8, 4> p = picture.at(x, y);
            const double k = static_cast<double>(p[0]) / colour[0];
            bool near = k >= 0.1 && k <= 1.0 + static_cast<double>(kInkSlack) / colour[0];
            for (int c = 1; c < 3; ++c) near = near && std::abs(p[c] - k * colour[c]) <= kInkSlack * k;
            n += near ? 1 : 0;
        }
    return n;
}

// The brightest channel of the battle's view: low once the closing fade has darkened it past
// telling a digit from the ground.
int Brightest(const playthrough::Picture& picture)
{
    int m = 0;
    for (int y = 0; y < kStatusTop && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c) m = std::max(m, static_cast<int>(picture.at(x, y)[c]));
    return m;
}

// The top row of the battle's view with `colour` in it (-1: none).
int TopInk(const playthrough::Picture& picture, const std::array<int, 3>& colour)
{
    for (int y = 0; y < kStatusTop && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::array<u8, 4> p = picture.at(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c]) <= kInkSlack;
            if (near) return y;
        }
    return -1;
}

int DecimalDigits(u32 v)
{
    int n = 1;
    for (; v >= 10; v /= 10) ++n;
    return n;
}

struct Watch {
    u64 start[kSlots] = {};     // the frame a slot's number went up (0: none up)
    int length[kSlots] = {};    // its frames on the screen by the rule
    u64 lastStart = 0;
    int numbers = 0, clearFrames = 0, markerFrames = 0;
    // The first number watched alone: the top row of its ink when it goes up, at its highest,
    // and in its last frame up.
    int firstSlot = -1, startTop = -1, highestTop = kStatusTop, lastTop = -1;
    bool firstDone = false;
    std::string firstFault;
    void fault(u64 frame, const std::string& what)
    {
        if (firstFault.empty()) firstFault = "frame " + std::to_string(frame) + ": " + what;
    }
};

void checkFrame(const PlaySession& session, Watch& w)
{
    if (gmGetCurrentPartId() != kBattlePartId || !btl::Battle2D::exists()) return;
    btl::Battle2D* hud = btl::Battle2D::instance();
    const u64 frame = session.frame();
    bool anyUp = false, anyLabel = false;
    for (int s = 0; s < kSlots; ++s) {
        u2d::PopUpDamageNumber& n = hud->damageNumber[s];
        anyLabel = anyLabel || hud->hitLabel[s].isShowing();
        if (!n.isShowing()) {
            if (w.start[s] != 0 && frame - w.start[s] < static_cast<u64>(w.length[s]))
                w.fault(frame, "slot " + std::to_string(s) + " taken down early, after " + std::to_string(frame - w.start[s]) + " of " + std::to_string(w.length[s]) + " frames");
            w.start[s] = 0;
            continue;
        }
        anyUp = true;
        if (w.start[s] == 0) {
            w.start[s] = frame;
            // The last digit starts 2 (n - 1) frames after the first and runs its animation.
            w.length[s] = 2 * (DecimalDigits(n.value()) - 1) + kDigitFrames;
            w.lastStart = frame;
            ++w.numbers;
        } else if (frame - w.start[s] > static_cast<u64>(w.length[s])) {
            // Up in the frame it is started and through the length of its digits' run.
            w.fault(frame, "slot " + std::to_string(s) + " still up after its time");
        }
    }
    const playthrough::Picture shown = session.shownFrame();
    if (!w.firstDone) {
        int up = 0, upSlot = -1;
        for (int s = 0; s < kSlots; ++s)
            if (w.start[s] != 0) ++up, upSlot = s;
        if (w.firstSlot < 0 && up == 1) w.firstSlot = upSlot;
        if (w.firstSlot >= 0 && (up != 1 || upSlot != w.firstSlot)) {
            w.firstDone = true;  // gone, or joined by another
        } else if (w.firstSlot >= 0) {
            const int top = TopInk(shown, kDamageInk);
            if (w.startTop < 0) w.startTop = top;
            if (top >= 0) w.highestTop = std::min(w.highestTop, top);
            w.lastTop = top;
        }
    }
    const int ink = Ink(shown, kDamageInk);
    if (anyUp && ink < kInkPixels && DimmedInk(shown, kDamageInk) < kInkPixels && Brightest(shown) > kDarkView)
        w.fault(frame, "a number is up and not drawn");
    if (!anyUp && ink > 0) w.fault(frame, std::to_string(ink) + " damage-coloured pixels with no number up");
    if (!anyUp) ++w.clearFrames;
    if (hud->currentCursor.active && hud->currentCursor.allowed && !anyUp && !anyLabel) {
        ++w.markerFrames;
        if (Ink(shown, Rgb8(orvtool::kBattle2dMarkerColour)) < kInkPixels)
            w.fault(frame, "the current-actor marker is not drawn");
    }
}

TEST(BattleNumbersPlaythrough, DamageNumbersLeaveTheScreenWhenTheirDigitsHaveRun)
{
    PlaySession session;
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::ChooseBattleParty(session, kMixedParty));
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));

    Watch w;
    session.setFrameObserver([&](const PlaySession& s) { checkFrame(s, w); });
    bool saved = false;
    for (int i = 0; i < 3000 && gmGetCurrentPartId() == kBattlePartId; ++i) {
        ASSERT_TRUE(playthrough::Tap(session, "B"));
        if (!saved && w.numbers > 0) saved = session.saveShownFrame((session.home() / "battle_number.png").string());
    }
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 120));
    session.setFrameObserver(nullptr);

    EXPECT_GT(w.numbers, 0) << "no damage number went up";
    EXPECT_GT(w.markerFrames, 0) << "no command choice was watched";
    EXPECT_EQ(w.firstFault, "");
    // The first number jumps at least 8 points and stands where it began in its last frame.
    ASSERT_GE(w.startTop, 0) << "the first number was not seen alone";
    EXPECT_LE(w.highestTop, w.startTop - kJump);
    EXPECT_EQ(w.lastTop, w.startTop);
    EXPECT_EQ(LastBattleResult, 0u) << "won";
    std::printf("battle numbers: %d numbers, %d frames with none up, %d marker frames\n", w.numbers, w.clearFrames,
                w.markerFrames);
}

}  // namespace
