// Talking to the town's talker on the sample data tree with the pad alone: the party walks
// from the town's start up to it, decide starts its event, and while the message window is
// open the talker turns and walks a step; the message then waits for decide; the inn shows
// its money window and the item-use command opens the item window, where decide picks the
// item the event handed over.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "tests/support/gl_test_context.h"
#include "tools/orv-mkdata/sample_tree_frames.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_talk.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/item/data/item_bag.h"
#include "user/state/param/game_parameter.h"
#include "user/menu/basic_window.h"
#include "user/menu/item_window.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/cast_list.h"
#include "user/script/event_manager.h"
#include "user/world/misc/event_windows.h"
#include "user/world/object/character_object.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using part::WorldPart;
constexpr u16 kDecide = ds::kPadB;

using Rgb = std::array<u8, 3>;
constexpr s32 kFacing = static_cast<s32>(orvtool::kSampleTalkerYaw * 0x10000 / 360);
constexpr s32 kStepX = orvtool::kSampleTalkerStep[0] * 4096;
constexpr s32 kTurnFrames = orvtool::kSampleTalkerTurnFrames;

// The window frame's cells as the sample draws them: a point of the border's corners (its
// outline and silver line) and of the left side of a list row's frame (its lit line).
constexpr u32 kTopLeftCorner = 0, kBottomRightCorner = 6, kLeftSide = 1;
Rgb frameArt(orvtool::FrameLook look, u32 cell, int x, int y)
{
    const lettering::Rgba c = orvtool::FrameCell(look, cell).at(x, y);
    return {c.r, c.g, c.b};
}
Rgb borderCorner(u32 cell, int x, int y) { return frameArt(orvtool::FrameLook::kBorder, cell, x, y); }

// The shown picture's colour at (x, y), rows top first.
Rgb pixel(const std::vector<u8>& shot, int x, int y)
{
    const auto c = GlTestContext::At(shot, GlTestContext::Shared().width(), x, y);
    return {c[0], c[1], c[2]};
}

// Pixels of the message's first lines (inside the message band) that differ clearly between
// two pictures.
int changedInText(const std::vector<u8>& a, const std::vector<u8>& b)
{
    const int width = GlTestContext::Shared().width();
    int changed = 0;
    for (int y = 250; y < 290; ++y)
        for (int x = 12; x < 240; ++x)
            if (RgbDistance(GlTestContext::At(a, width, x, y), GlTestContext::At(b, width, x, y)) > 40) ++changed;
    return changed;
}

class TalkEventRunTest : public orvtest::FieldRunTest {
protected:
    static world::WSCEvent& event() { return WorldPart::instance().eventNode(); }
    static s32 windowState(world::EventWindowSlot slot)
    {
        auto* w = static_cast<menu::BWContainWindow*>(event().windows[slot]);
        return w ? w->state() : -1;
    }
    static object::MapObject* player()
    {
        return object::findMapObjectByName("player", object::PCObject::classTypeId());
    }
    static object::CharacterObject* talker()
    {
        const s32 id = evt::CastList::instance().castIdToObjectIndex(orvtool::kSampleTalkerCast);
        return static_cast<object::CharacterObject*>(object::findMapObjectById(id, object::NPCObject::classTypeId()));
    }
};

TEST_F(TalkEventRunTest, TheTalkerTurnsAndMovesWhileItSpeaksThenTheInnAndTheItemWindowShow)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    object::CharacterObject* npc = talker();
    ASSERT_NE(npc, nullptr) << "the town's logic boots the talker";
    evt::FlagManager::clear(1, orvtool::kSampleTalkerItemFlag);

    // Up walks the party towards the talker until it stands close enough to talk: not at the
    // start, within a few steps.
    const FixedVec3 start = WorldPart::instance().root().position;
    EXPECT_NE(event().eventEntry, static_cast<s32>(orvtool::kSampleTalkerCast)) << "out of reach at the start";
    for (int i = 0; i < 120 && event().eventEntry != static_cast<s32>(orvtool::kSampleTalkerCast); ++i)
        step(ds::kPadUp);
    ASSERT_EQ(event().eventEntry, static_cast<s32>(orvtool::kSampleTalkerCast));
    EXPECT_NE(player()->moGetPosition().z, start.z) << "the party walked to it";
    // The town where the party stopped, before any window: what the frames' outsides show.
    for (int i = 0; i < 10; ++i) step();
    const std::vector<u8> town = GlTestContext::Shared().Read();
    step(kDecide);
    step();
    ASSERT_TRUE(runUntil([] { return windowState(world::kWindowMessage) == menu::kBwcOpen; }, 60));
    EXPECT_NE(evt::EventManager::instance().eventRunning, 0);
    const std::vector<u8> opened = GlTestContext::Shared().Read();

    // The talker turns to its yaw over its frames (12), a twelfth of the way (truncated) each
    // frame and exactly there on the frame after; the turn-wait holds its step until then.
    const FixedVec3 before = npc->moGetPosition();
    std::vector<s32> yaws, expected;
    std::vector<u8> speaking;
    for (s32 k = 1; k <= kTurnFrames; ++k) expected.push_back(k * (kFacing / kTurnFrames));
    expected.push_back(kFacing);
    for (int i = 0; i < 60 && (yaws.empty() || yaws.back() != kFacing); ++i) {
        step();
        if (i == 0) speaking = GlTestContext::Shared().Read();
        yaws.push_back(npc->rotation[1]);
        ASSERT_EQ(windowState(world::kWindowMessage), menu::kBwcOpen) << "frame " << i;
        ASSERT_EQ(npc->moGetPosition().x, before.x) << "it stepped before it faced its way, frame " << i;
        ASSERT_EQ(npc->moGetPosition().z, before.z) << "frame " << i;
    }
    EXPECT_EQ(yaws, expected);

    // Its message's text is drawn from the first frame on: the text lines differ from the
    // open window before the message started.
    EXPECT_GT(changedInText(opened, speaking), 40) << "the message's text is drawn";

    // The map objects advance while the message window is open: the talker walks its step,
    // still facing its way.
    s32 lastX = npc->moGetPosition().x;
    int advancing = 0;
    for (int i = 0; i < 60 && npc->moGetPosition().x != kStepX; ++i) {
        step();
        ASSERT_EQ(windowState(world::kWindowMessage), menu::kBwcOpen) << "frame " << i;
        if (npc->moGetPosition().x > lastX) ++advancing;
        if (i == 10) {
            // The message band across the bottom from (4, 244): its frame's top-left corner (the
            // silver line one point in, below the rounding), the town outside.
            const std::vector<u8> shot = GlTestContext::Shared().Read();
            EXPECT_EQ(pixel(shot, 4 + 1, 244 + 4), borderCorner(kTopLeftCorner, 1, 4));
            EXPECT_EQ(pixel(shot, 3, 243), pixel(town, 3, 243));
        }
        lastX = npc->moGetPosition().x;
    }
    EXPECT_GE(advancing, 10) << "frames the talker advanced while the message showed";
    EXPECT_EQ(npc->moGetPosition().x, kStepX);
    EXPECT_EQ(npc->moGetPosition().z, orvtool::kSampleTalkerStep[2] * 4096);
    EXPECT_EQ(npc->rotation[1], kFacing);

    // The message holds, its text on show, until the player presses decide.
    for (int i = 0; i < 40; ++i) step();
    EXPECT_EQ(windowState(world::kWindowMessage), menu::kBwcOpen) << "the message waits for the player";
    EXPECT_GT(changedInText(opened, GlTestContext::Shared().Read()), 40) << "its text still shows";
    step(kDecide);
    EXPECT_NE(windowState(world::kWindowMessage), menu::kBwcOpen) << "decide closes it";

    // Then the inn with its money window, and the item-use window; decide answers the inn.
    bool moneyShown = false, itemShown = false;
    for (int i = 0; i < 200 && !itemShown; ++i) {
        step(i % 10 == 9 ? kDecide : 0);
        if (!moneyShown && windowState(world::kWindowMoney) == menu::kBwcOpen) {
            moneyShown = true;
            step();
            // The money window above the message band's left end: 96 x 24 from (4, 220).
            const std::vector<u8> shot = GlTestContext::Shared().Read();
            EXPECT_EQ(pixel(shot, 4 + 1, 220 + 4), borderCorner(kTopLeftCorner, 1, 4));
            EXPECT_EQ(pixel(shot, 3, 219), pixel(town, 3, 219));
            // The far corner's cell from (92, 236): its outline's bottom row left of the rounding.
            EXPECT_EQ(pixel(shot, 92, 243), borderCorner(kBottomRightCorner, 0, 7)) << "its frame's far corner";
            EXPECT_EQ(pixel(shot, 100, 220), pixel(town, 100, 220));
        }
        itemShown = windowState(world::kWindowItem) == menu::kBwcOpen;
    }
    EXPECT_TRUE(moneyShown) << "the inn's money window";
    ASSERT_TRUE(itemShown) << "the item-use window";
    EXPECT_NE(evt::EventManager::instance().eventRunning, 0);
    step();
    {
        // The item list's first row (from (6, 94), 224 x 40): the left side of its frame (its
        // lit line on the row's left edge), and
        // inside it the highlight's band, which shades from colour 0x6987DD at 16 rows below
        // the row's top to 0x667DC4 at 26 rows; the middle of screen row 115 lies 5.5 rows in.
        const std::vector<u8> shot = GlTestContext::Shared().Read();
        EXPECT_EQ(pixel(shot, 6, 115), frameArt(orvtool::FrameLook::kRow, kLeftSide, 0, 115 - 94 - orvtool::kFrameCorner));
        const Rgb shaded = pixel(shot, 20, 115);
        const Rgb from = {0x69, 0x87, 0xDD}, to = {0x66, 0x7D, 0xC4};
        for (int k = 0; k < 3; ++k) {
            const double expected = from[k] + (to[k] - from[k]) * 5.5 / 10.0;
            EXPECT_NEAR(shaded[k], expected, 1.0) << "channel " << k;
        }
    }

    // The item just handed over stands second, after the new game's tonics: RIGHT moves to it
    // and decide picks it; the event's item branch sees it.
    auto* items = static_cast<menu::ItemWindow*>(event().windows[world::kWindowItem]);
    ASSERT_GE(items->list().size(), 2u);
    EXPECT_EQ(items->list()[1].id, orvtool::kSampleTalkerHandedItem);
    step(ds::kPadRight);
    step();
    step(kDecide);
    step();  // the list decides on the release
    EXPECT_EQ(items->getChosenItem(), static_cast<s32>(orvtool::kSampleTalkerHandedItem));
    ASSERT_TRUE(runUntil([] { return evt::EventManager::instance().eventRunning == 0; }, 60)) << "the event ends";
    EXPECT_TRUE(evt::FlagManager::isOn(1, orvtool::kSampleTalkerItemFlag)) << "the chosen item's branch ran";
    evt::FlagManager::clear(1, orvtool::kSampleTalkerItemFlag);

    // The event ends by handing over the far-sight glass and teaching the member white magic
    // (known from the start) with its map view spell and its shrinking spell, in that order,
    // after Cure, which the member knows from the start.
    const ItemBagEntry* glass = gpGetGameParameter()->getItemBag()->find(orvtool::kSampleFarSightItem);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->count, 1);
    pl::Player* pupil = pl::PlayerParty::instance().findMemberById(orvtool::kSampleFarSightPupil);
    ASSERT_NE(pupil, nullptr);
    EXPECT_TRUE(pupil->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleWhiteMagic)));
    EXPECT_TRUE(pupil->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleMapViewSpell)));
    EXPECT_TRUE(pupil->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleShrinkSpell)));
    ASSERT_EQ(pupil->getEquipment().books().getSpellCount(0), 3) << "the white book";
    EXPECT_EQ(pupil->getEquipment().books().getSpell(0, 0), static_cast<s32>(orvtool::kSampleCure));
    EXPECT_EQ(pupil->getEquipment().books().getSpell(0, 1), static_cast<s32>(orvtool::kSampleMapViewSpell));
    EXPECT_EQ(pupil->getEquipment().books().getSpell(0, 2), static_cast<s32>(orvtool::kSampleShrinkSpell));
}

}  // namespace
