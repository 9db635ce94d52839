// The magic page reached from the field menu on the sample tree by the pad: the member the
// town's talker taught white magic casts "Shrink" on itself. From the frame of the cast its
// field model and its menu model (as the character manager scales them for drawing) shrink
// step by step to half size and the MP on its row is drawn anew; a second cast brings both
// back to full size the same way. The field behind the menu's root list shows the member's
// figure at full height before, at half height between and at full height after the casts
// (while a page is up the field's models are hidden, and the menu models are never shown, so
// the steps themselves are seen only in the models' scales).
// The page's title stays in its bar over the spell list, the target rows and the tabs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/picture.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/framework/part/part_api.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/world/state/user/menu/mss_root.h"
#include "user/world/state/user/menu/page/magic/mss_magic.h"
#include "user/world/state/user/menu/ws_menu.h"

namespace {

using playthrough::worldState;

using part::WorldPart;
using playthrough::Picture;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
constexpr u8 kMemberOrder = 0;  // the sample party's one member stands first
constexpr s32 kDwarf = 6;       // the shrunk condition
constexpr s32 kMp = 40;

// Pixels of light text (every channel at least 200) in a rectangle.
int countLight(const Picture& p, int x, int y, int w, int h)
{
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto c = p.at(i, j);
            if (c[0] >= 200 && c[1] >= 200 && c[2] >= 200) ++n;
        }
    return n;
}

// Pixels of the page's title ("Magic", in the normal text colour) in the middle of the title
// bar (0, 0, 480, 24), where the page's lists and help lines never draw.
int titlePixels(const Picture& p)
{
    const u32 label = Emu2dTextColour(1);
    int n = 0;
    for (int y = 2; y < 22; ++y)
        for (int x = 200; x < 280; ++x) {
            const auto c = p.at(x, y);
            const u32 v = (u32{c[0]} << 24) | (u32{c[1]} << 16) | (u32{c[2]} << 8) | c[3];
            if (v == label) ++n;
        }
    return n;
}

// The field's picture left of the root list, below the hint bubble: the ground of f01 is
// grass, green in every shade, under a black sky, and the leader is the one figure on it.
constexpr int kFieldX = 40, kFieldY = 222, kFieldW = 240, kFieldH = 98;
constexpr int kSkyLevel = 8;  // no channel above this: the black around the ground

// Rows of the field's picture that hold a pixel of the member's colours (neither green as
// its strongest channel nor black: hair, skin, shirt, trousers and shoes): the figure's drawn
// height.
int figureHeight(const Picture& p)
{
    int top = -1, bottom = -1;
    for (int y = kFieldY; y < kFieldY + kFieldH; ++y)
        for (int x = kFieldX; x < kFieldX + kFieldW; ++x) {
            const auto c = p.at(x, y);
            if (c[1] > c[0] && c[1] > c[2]) continue;
            if (c[0] <= kSkyLevel && c[1] <= kSkyLevel && c[2] <= kSkyLevel) continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// Scale of a model of the character manager, (x, y, z) in 4096ths.
FixedVec3 scaleOf(s32 model)
{
    FixedVec3 s{};
    CCharacterMng::instance().getScale(model, &s);
    return s;
}

// X opens the menu; on its root list down and decide choose magic, decide the caster. On the
// magic page, right twice selects "Shrink" (the third spell, after Cure, which the member
// knows from the start, and the map view) and decide asks for a target; the target cursor starts on the member's row (it stands first) and decide casts
// (500). Cancel three times leaves the page for the root page's caster list, a fourth (600)
// goes back to its command list, where the field shows. Decide twice (the cursor kept on
// magic) opens the page again, and the same presses cast again (740) on the shrunk member.
// Then cancel twice (back to the spell list, back to the tabs), right and left along the
// tabs, and cancel twice more back to the root page's command list (880).
TEST(MagicMenuPlaythrough, ShrinkCastFromTheMagicPageShrinksTheMemberStepByStepAndBack)
{
    const char* keys = "0\n300 X\n301\n340 DOWN\n341\n360 B\n361\n370 B\n371\n"
                       "460 RIGHT\n461\n465 RIGHT\n466\n470 B\n471\n500 B\n501\n"
                       "530 A\n531\n540 A\n541\n550 A\n551\n600 A\n601\n630 B\n631\n640 B\n641\n"
                       "700 RIGHT\n701\n705 RIGHT\n706\n710 B\n711\n740 B\n741\n"
                       "780 A\n781\n790 A\n791\n800 RIGHT\n801\n810 LEFT\n811\n820 A\n821\n880 A\n881\n";
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.parse(keys, &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 300));
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");

    // What the town's talker teaches the member: white magic with its two field spells.
    pl::Player* member = pl::PlayerParty::instance().getMember(kMemberOrder);
    ASSERT_TRUE(member->isActive());
    member->getAbilityFlags().learnForced(static_cast<s32>(orvtool::kSampleWhiteMagic));
    member->learnMagic(static_cast<s32>(orvtool::kSampleMapViewSpell));
    member->learnMagic(static_cast<s32>(orvtool::kSampleShrinkSpell));
    member->getMp() = {kMp, kMp};
    // A second school: black magic, whose book holds one spell at most (the sample's Fire).
    member->getAbilityFlags().learnForced(static_cast<s32>(orvtool::kSampleBlackMagic));

    // The root list before the cast: the member's full height on the field.
    ASSERT_LT(session.frame(), 338u);
    ASSERT_TRUE(session.step(338 - session.frame()));
    auto* menu = static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    auto* root = static_cast<world::MSSRoot*>(menu->pages().root);
    ASSERT_EQ(menu->currentPage(), root);
    ASSERT_EQ(root->phase(), world::MSSRoot::kInput);
    const Picture fullBefore = session.shownFrame();
    const int full = figureHeight(fullBefore);
    ASSERT_GE(full, 12) << "the member on the field behind the root list";

    // The spell list drawn, the cursor moved over it: the page's title stands in its bar.
    ASSERT_TRUE(session.step(469 - session.frame()));
    auto* magic = static_cast<world::MSSMagic*>(menu->pages().magic);
    ASSERT_EQ(menu->currentPage(), magic);
    ASSERT_EQ(magic->phase(), world::MSSMagic::kSpells);
    EXPECT_GT(titlePixels(session.shownFrame()), 0) << "no title over the spell list";

    ASSERT_TRUE(session.step(495 - session.frame()));
    ASSERT_EQ(magic->phase(), world::MSSMagic::kTargets);
    EXPECT_GT(titlePixels(session.shownFrame()), 0) << "no title over the target rows";
    EXPECT_EQ(magic->target(), kMemberOrder);
    const s32 model = member->getModelId();
    const s32 copy = menu->menuModels()[kMemberOrder].copy.model;
    ASSERT_GE(model, 0);
    ASSERT_GE(copy, 0) << "the member's menu model";
    // The member's MP on its target row (x 280, y 70 + 44 x order, the second of its lines).
    const int mpX = 280, mpY = 70 + 44 * kMemberOrder + 14;
    const Picture before = session.shownFrame().crop(mpX, mpY, 100, 16);

    // Steps until the cast (the shrink condition is set), then both models shrink by 102 a
    // frame from the cast's own frame on, to half size, and stay there.
    int waited = 0;
    while (!member->getConditions().test(kDwarf) && waited++ < 20) ASSERT_TRUE(session.step(1));
    ASSERT_TRUE(member->getConditions().test(kDwarf)) << "the cast never happened";
    EXPECT_EQ(member->getMp().current, kMp - orvtool::kSampleShrinkCost);
    EXPECT_NE(session.shownFrame().crop(mpX, mpY, 100, 16), before) << "the MP on the member's row was not redrawn";
    for (int k = 1; k <= 22; ++k) {
        const Fixed32 want = k <= 20 ? 4096 - 102 * k : 2048;
        const FixedVec3 s = scaleOf(model);
        EXPECT_EQ(s.x, want) << "step " << k;
        EXPECT_EQ(s.y, want) << "step " << k;
        EXPECT_EQ(s.z, want) << "step " << k;
        EXPECT_EQ(scaleOf(copy).y, want) << "menu model, step " << k;
        ASSERT_TRUE(session.step(1));
    }

    // Back on the root list the field shows the member at half its height (the figure
    // stands on its feet, so only its top comes down; a row either way for the rounding).
    ASSERT_LT(session.frame(), 610u);
    ASSERT_TRUE(session.step(610 - session.frame()));
    ASSERT_EQ(menu->currentPage(), root);
    ASSERT_EQ(root->phase(), world::MSSRoot::kInput);
    const Picture shrunk = session.shownFrame();
    const int half = figureHeight(shrunk);
    EXPECT_GE(half, full / 2 - 1) << "full height " << full;
    EXPECT_LE(half, (full + 1) / 2 + 1) << "full height " << full;

    // The second cast lifts the condition: both grow back by 102 a frame to full size.
    ASSERT_LT(session.frame(), 740u);
    ASSERT_TRUE(session.step(740 - session.frame()));
    ASSERT_EQ(menu->currentPage(), magic);
    EXPECT_EQ(scaleOf(model).y, 2048);
    // The page made the member's menu model anew, half its outline's height while shrunk.
    const s32 copyAgain = menu->menuModels()[kMemberOrder].copy.model;
    ASSERT_GE(copyAgain, 0) << "the member's menu model";
    waited = 0;
    while (member->getConditions().test(kDwarf) && waited++ < 20) ASSERT_TRUE(session.step(1));
    ASSERT_FALSE(member->getConditions().test(kDwarf)) << "the second cast never happened";
    for (int k = 1; k <= 22; ++k) {
        const Fixed32 want = k <= 20 ? 2048 + 102 * k : 4096;
        EXPECT_EQ(scaleOf(model).y, want) << "step " << k;
        EXPECT_EQ(scaleOf(copyAgain).y, want) << "menu model, step " << k;
        ASSERT_TRUE(session.step(1));
    }

    // Back on the tabs, the first spell row (the names at y 126, three 152-wide columns from
    // x 2) shows white magic's spells, the second column's too.
    ASSERT_LT(session.frame(), 799u);
    ASSERT_TRUE(session.step(799 - session.frame()));
    ASSERT_EQ(magic->phase(), world::MSSMagic::kTabs);
    EXPECT_GT(titlePixels(session.shownFrame()), 0) << "no title over the tabs";
    ASSERT_EQ(magic->tabs().count, 2u);
    EXPECT_EQ(magic->book(), 0);
    const int rowX = 2 + 152, rowY = 112, rowW = 2 * 152, rowH = 28;
    EXPECT_GT(countLight(session.shownFrame(), rowX, rowY, rowW, rowH), 0) << "white magic's spells";
    // Right: on the frame of the press the second tab's book is shown, with the selection on
    // its first place, before any decide; the next picture has no spell name past the first
    // column (that book holds one spell at most).
    ASSERT_TRUE(session.step(801 - session.frame()));
    EXPECT_EQ(magic->phase(), world::MSSMagic::kTabs);
    EXPECT_EQ(magic->book(), 1);
    EXPECT_EQ(magic->tabIndex(), 1u);
    EXPECT_EQ(magic->selected(), 0);
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(countLight(session.shownFrame(), rowX, rowY, rowW, rowH), 0) << "the second school's book";
    // Left: white magic's book again, at once.
    ASSERT_TRUE(session.step(811 - session.frame()));
    EXPECT_EQ(magic->book(), 0);
    ASSERT_TRUE(session.step(1));
    EXPECT_GT(countLight(session.shownFrame(), rowX, rowY, rowW, rowH), 0) << "white magic's spells again";

    // Back on the root list: the member stands at full height again.
    ASSERT_TRUE(session.step(890 - session.frame()));
    ASSERT_EQ(menu->currentPage(), root);
    ASSERT_EQ(root->phase(), world::MSSRoot::kInput);
    const Picture fullAfter = session.shownFrame();
    const int grown = figureHeight(fullAfter);
    EXPECT_GE(grown, full - 1) << "full height " << full;
    EXPECT_LE(grown, full + 1) << "full height " << full;
    if (::testing::Test::HasFailure()) {
        playthrough::SavePng(playthrough::TestOutputDir() + "-before.png", fullBefore);
        playthrough::SavePng(playthrough::TestOutputDir() + "-shrunk.png", shrunk);
        playthrough::SavePng(playthrough::TestOutputDir() + "-after.png", fullAfter);
    }
}

}  // namespace
