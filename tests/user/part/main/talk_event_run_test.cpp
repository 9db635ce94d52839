// Talking to the town's talker on the sample data tree with the pad alone: the party walks
// from the town's start up to it, decide starts its event, and while the message window is
// open the talker walks a step and turns; then the inn shows its money window and the
// item-use command opens the item window.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "tests/support/gl_test_context.h"
#include "tools/orv-mkdata/sample_tree_talk.h"
#include "user/menu/basic_window.h"
#include "user/script/cast_list.h"
#include "user/script/event_manager.h"
#include "user/world/misc/event_windows.h"
#include "user/world/object/character_object.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using part::WorldPart;
constexpr u16 kDecide = ds::kPadB;

using Rgb = std::array<u8, 3>;
// The windows' frames start from this colour at their top-left corner; the town's sky behind
// them is black.
constexpr Rgb kFrameCorner = {30, 220, 149};
constexpr Rgb kBlack = {0, 0, 0};

// The shown picture's colour at (x, y), rows top first.
Rgb pixel(const std::vector<u8>& shot, int x, int y)
{
    const auto c = GlTestContext::At(shot, GlTestContext::Shared().width(), x, y);
    return {c[0], c[1], c[2]};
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

TEST_F(TalkEventRunTest, TheTalkerMovesWhileItSpeaksThenTheInnAndTheItemWindowShow)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    object::CharacterObject* npc = talker();
    ASSERT_NE(npc, nullptr) << "the town's logic boots the talker";

    // Up walks the party towards the talker until it stands close enough to talk: not at the
    // start, within a few steps.
    const FixedVec3 start = WorldPart::instance().root().position;
    EXPECT_NE(event().eventEntry, static_cast<s32>(orvtool::kSampleTalkerCast)) << "out of reach at the start";
    for (int i = 0; i < 120 && event().eventEntry != static_cast<s32>(orvtool::kSampleTalkerCast); ++i)
        step(ds::kPadUp);
    ASSERT_EQ(event().eventEntry, static_cast<s32>(orvtool::kSampleTalkerCast));
    EXPECT_NE(player()->moGetPosition().z, start.z) << "the party walked to it";
    step(kDecide);
    step();
    ASSERT_TRUE(runUntil([] { return windowState(world::kWindowMessage) == menu::kBwcOpen; }, 60));
    EXPECT_NE(evt::EventManager::instance().eventRunning, 0);

    // The map objects advance while the message window is open: the talker walks its step.
    const FixedVec3 before = npc->moGetPosition();
    s32 lastX = before.x;
    int advancing = 0;
    for (int i = 0; i < 60 && windowState(world::kWindowMessage) == menu::kBwcOpen; ++i) {
        step();
        if (windowState(world::kWindowMessage) != menu::kBwcOpen) break;
        if (npc->moGetPosition().x > lastX) ++advancing;
        if (i == 10) {
            // The message band across the bottom: its frame's corner, the sky outside it.
            const std::vector<u8> shot = GlTestContext::Shared().Read();
            EXPECT_EQ(pixel(shot, 4, 244), kFrameCorner);
            EXPECT_EQ(pixel(shot, 3, 243), kBlack);
        }
        lastX = npc->moGetPosition().x;
    }
    EXPECT_GE(advancing, 10) << "frames the talker advanced while the message showed";
    EXPECT_EQ(npc->moGetPosition().x, orvtool::kSampleTalkerStep[0] * 4096);
    EXPECT_EQ(npc->moGetPosition().z, orvtool::kSampleTalkerStep[2] * 4096);

    // Then the inn with its money window, and the item-use window; decide answers the inn.
    bool moneyShown = false, itemShown = false;
    for (int i = 0; i < 200 && !itemShown; ++i) {
        step(i % 10 == 9 ? kDecide : 0);
        if (!moneyShown && windowState(world::kWindowMoney) == menu::kBwcOpen) {
            moneyShown = true;
            step();
            // The money window above the message band's left end: 96 x 24 from (4, 220).
            const std::vector<u8> shot = GlTestContext::Shared().Read();
            EXPECT_EQ(pixel(shot, 4, 220), kFrameCorner);
            EXPECT_EQ(pixel(shot, 3, 219), kBlack);
            EXPECT_EQ(pixel(shot, 99, 243), (Rgb{108, 154, 149})) << "its frame's far corner";
            EXPECT_EQ(pixel(shot, 100, 220), kBlack);
        }
        itemShown = windowState(world::kWindowItem) == menu::kBwcOpen;
    }
    EXPECT_TRUE(moneyShown) << "the inn's money window";
    if (itemShown) {
        // The item list's pink frame and its first row over the message band.
        step();
        const std::vector<u8> shot = GlTestContext::Shared().Read();
        EXPECT_EQ(pixel(shot, 8, 115), (Rgb{147, 121, 149}));
        EXPECT_EQ(pixel(shot, 20, 115), (Rgb{103, 130, 207}));
    }
    EXPECT_TRUE(itemShown) << "the item-use window";
    EXPECT_NE(evt::EventManager::instance().eventRunning, 0);
}

}  // namespace
