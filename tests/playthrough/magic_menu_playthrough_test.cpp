// The magic page reached from the field menu on the sample tree by the pad: the member the
// town's talker taught white magic casts "Shrink" on itself. From the frame of the cast its
// field model and its menu model (as the character manager scales them for drawing) shrink
// step by step to half size and the MP on its row is drawn anew; a second cast brings both
// back to full size the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
#include "user/world/state/user/menu/page/magic/mss_magic.h"
#include "user/world/state/user/menu/ws_menu.h"

namespace {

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

std::string worldState()
{
    if (gmGetCurrentPartId() != WorldPart::kPartId) return "";
    world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
    return s && !s->wsIsFinished() ? s->wsGetString() : "";
}

// Scale of a model of the character manager, (x, y, z) in 4096ths.
FixedVec3 scaleOf(s32 model)
{
    FixedVec3 s{};
    CCharacterMng::instance().getScale(model, &s);
    return s;
}

// On the magic page, right twice moves to "Shrink" (the third spell, after Cure, which the
// member knows from the start, and the map view), decide selects it and decide again asks for
// a target; the target cursor starts on the member's row (it stands first) and decide casts.
// A third decide (at 540) casts again on the shrunk member. Then cancel twice (back to the
// spell list, back to the tabs), right and left along the tabs.
TEST(MagicMenuPlaythrough, ShrinkCastFromTheMagicPageShrinksTheMemberStepByStepAndBack)
{
    const char* keys = "0\n300 X\n301\n340 DOWN\n341\n360 B\n361\n370 B\n371\n"
                       "460 RIGHT\n461\n465 RIGHT\n466\n470 B\n471\n480 B\n481\n500 B\n501\n540 B\n541\n"
                       "580 A\n581\n590 A\n591\n600 RIGHT\n601\n610 LEFT\n611\n";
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

    ASSERT_LT(session.frame(), 495u);
    ASSERT_TRUE(session.step(495 - session.frame()));
    auto* menu = static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    auto* magic = static_cast<world::MSSMagic*>(menu->pages().magic);
    ASSERT_EQ(menu->currentPage(), magic);
    ASSERT_EQ(magic->phase(), world::MSSMagic::kTargets);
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

    // The second cast lifts the condition: both grow back by 102 a frame to full size.
    ASSERT_LT(session.frame(), 540u);
    ASSERT_TRUE(session.step(540 - session.frame()));
    EXPECT_EQ(scaleOf(model).y, 2048);
    waited = 0;
    while (member->getConditions().test(kDwarf) && waited++ < 20) ASSERT_TRUE(session.step(1));
    ASSERT_FALSE(member->getConditions().test(kDwarf)) << "the second cast never happened";
    for (int k = 1; k <= 22; ++k) {
        const Fixed32 want = k <= 20 ? 2048 + 102 * k : 4096;
        EXPECT_EQ(scaleOf(model).y, want) << "step " << k;
        EXPECT_EQ(scaleOf(copy).y, want) << "menu model, step " << k;
        ASSERT_TRUE(session.step(1));
    }

    // Back on the tabs, the first spell row (the names at y 126, three 152-wide columns from
    // x 2) shows white magic's spells, the second column's too.
    ASSERT_LT(session.frame(), 599u);
    ASSERT_TRUE(session.step(599 - session.frame()));
    ASSERT_EQ(magic->phase(), world::MSSMagic::kTabs);
    ASSERT_EQ(magic->tabs().count, 2u);
    EXPECT_EQ(magic->book(), 0);
    const int rowX = 2 + 152, rowY = 112, rowW = 2 * 152, rowH = 28;
    EXPECT_GT(countLight(session.shownFrame(), rowX, rowY, rowW, rowH), 0) << "white magic's spells";
    // Right: on the frame of the press the second tab's book is shown, with the selection on
    // its first place, before any decide; the next picture has no spell name past the first
    // column (that book holds one spell at most).
    ASSERT_TRUE(session.step(601 - session.frame()));
    EXPECT_EQ(magic->phase(), world::MSSMagic::kTabs);
    EXPECT_EQ(magic->book(), 1);
    EXPECT_EQ(magic->tabIndex(), 1u);
    EXPECT_EQ(magic->selected(), 0);
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(countLight(session.shownFrame(), rowX, rowY, rowW, rowH), 0) << "the second school's book";
    // Left: white magic's book again, at once.
    ASSERT_TRUE(session.step(611 - session.frame()));
    EXPECT_EQ(magic->book(), 0);
    ASSERT_TRUE(session.step(1));
    EXPECT_GT(countLight(session.shownFrame(), rowX, rowY, rowW, rowH), 0) << "white magic's spells again";
}

}  // namespace
