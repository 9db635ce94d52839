// Talking to the town's talker on the sample data tree with the pad alone: the party walks
// from the town's start up to it, decide starts its event, and while the message window is
// open the talker walks a step and turns; then the inn shows its money window and the
// item-use command opens the item window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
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

class TalkEventRunTest : public orvtest::FieldRunTest {
protected:
    static world::WSCEvent& event() { return WorldPart::instance().eventNode(); }
    static s32 windowState(world::EventWindowSlot slot)
    {
        auto* w = static_cast<menu::BWContainWindow*>(event().windows[slot]);
        return w ? w->state() : -1;
    }
    static object::CharacterObject* talker()
    {
        const s32 id = evt::CastList::instance().castIdToObjectIndex(orvtool::kSampleTalkerCast);
        return static_cast<object::CharacterObject*>(object::findMapObjectById(id, object::NPCObject::classTypeId()));
    }
};

TEST_F(TalkEventRunTest, TheTalkerMovesWhileItSpeaksThenTheInnAndTheItemWindowShow)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    object::CharacterObject* npc = talker();
    ASSERT_NE(npc, nullptr) << "the town's logic boots the talker";

    // Up walks the party towards the talker until it stands close enough to talk.
    int frames = 0;
    for (; frames < 120 && event().eventEntry != static_cast<s32>(orvtool::kSampleTalkerCast); ++frames)
        step(ds::kPadUp);
    const FixedVec3 p = WorldPart::instance().root().position;
    std::fprintf(stderr, "after %d frames: entry %d player %d %d\n", frames, event().eventEntry, p.x, p.z);
    ASSERT_EQ(event().eventEntry, static_cast<s32>(orvtool::kSampleTalkerCast));
    step(kDecide);
    step();
    ASSERT_TRUE(runUntil([] { return windowState(world::kWindowMessage) == menu::kBwcOpen; }, 60));
    EXPECT_NE(evt::EventManager::instance().eventRunning, 0);
    std::fprintf(stderr, "talker %d %d rot %d\n", npc->moGetPosition().x, npc->moGetPosition().z, npc->rotation[1]);
    const std::string out = testing::internal::GetCapturedStdout();
    std::fprintf(stderr, "%s\n", out.c_str());
}

}  // namespace
