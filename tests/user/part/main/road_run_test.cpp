// The sample town's road walked with the pad alone, as a player takes it: the party walks to
// the caller and talks to it (a greeting, a purse of money, then the cut-scene), to the asker
// (its question, answered), to the innkeeper (a night at the inn, paid), and leaves by the
// town's west exit for the field, where the exit back has been placed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "user/event/main/cont_event_part.h"
#include "tools/orv-mkdata/sample_tree_cutscene.h"
#include "tools/orv-mkdata/sample_tree_prescmd.h"
#include "tools/orv-mkdata/sample_tree_road.h"
#include "user/script/event_manager.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/object/character_object.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using part::WorldPart;
constexpr u16 kDecide = ds::kPadB;
constexpr s32 kOne = 4096;

class RoadRunTest : public orvtest::FieldRunTest {
protected:
    static world::WSCEvent& event() { return WorldPart::instance().eventNode(); }
    // The party's place on the map (far away while no map holds a player, as during a jump).
    static FixedVec3 place()
    {
        const object::MapObject* p = object::findMapObjectByName("player", object::PCObject::classTypeId());
        return p ? p->moGetPosition() : FixedVec3{1 << 30, 0, 1 << 30};
    }
    static bool onField() { return std::string(WorldPart::instance().root().mapName) == "f01"; }
    static bool walking()
    {
        world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
        return currentState() == "world move" && s && !s->wsIsFinished() &&
               evt::EventManager::instance().eventRunning == 0;
    }
    // Holds `pad` until `done` (at most `limit` frames); false when it never came.
    static bool walkUntil(u16 pad, const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i) step(pad);
        return done();
    }
    // Talks to the townsperson `cast` (it must be in reach), then presses decide every ten
    // frames until the event has ended and the party walks again.
    static bool talkThrough(unsigned cast, int limit, bool* sawCutscene = nullptr)
    {
        if (event().eventEntry != static_cast<s32>(cast)) return false;
        step(kDecide);
        step();
        bool started = false;
        for (int i = 0; i < limit; ++i) {
            started = started || evt::EventManager::instance().eventRunning != 0;
            if (sawCutscene && gmGetCurrentPartId() == evt::ContEventPart::kPartId) *sawCutscene = true;
            if (started && gmGetCurrentPartId() == WorldPart::kPartId && walking()) return true;
            step(i % 10 == 9 ? kDecide : 0);
        }
        return false;
    }
};

TEST_F(RoadRunTest, TheCallerTheAskerTheInnkeeperAndTheWayOutToTheField)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    GameParameter& gp = *gpGetGameParameter();
    gp.setMurnel(0);
    for (u16 flag : {orvtool::kRoadPurseFlag, orvtool::kRoadArrivedFlag})
        evt::FlagManager::clear(orvtool::kRoadFlagBank, flag);
    sendFieldStart({.position = {0, 0, 0}, .vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));

    // The caller, west and up of the start: left, then up until it is in reach.
    ASSERT_TRUE(walkUntil(ds::kPadLeft, [] { return place().x <= -8 * kOne; }, 60));
    ASSERT_TRUE(walkUntil(
        ds::kPadUp, [] { return event().eventEntry == static_cast<s32>(orvtool::kRoadCaller); }, 60))
        << "the caller is not in reach from " << place().x / kOne << ", " << place().z / kOne;
    bool cutscene = false;
    ASSERT_TRUE(talkThrough(orvtool::kRoadCaller, 3000, &cutscene)) << "the caller's talk and cut-scene did not end";
    EXPECT_TRUE(cutscene) << "the talk went on into the cut-scene";
    EXPECT_EQ(gp.getMurnel(), orvtool::kRoadPurse) << "the caller's purse";
    EXPECT_TRUE(evt::FlagManager::isOn(orvtool::kRoadFlagBank, orvtool::kRoadPurseFlag));
    EXPECT_STREQ(WorldPart::instance().root().mapName, "t00_00");

    // The asker, west and down of the start (the cut-scene puts the party back near the start):
    // its question, answered with decide.
    evt::FlagManager::clear(orvtool::kPrescmdFlagBank, orvtool::kPrescmdDoneFlag);
    ASSERT_TRUE(walkUntil(ds::kPadLeft, [] { return place().x <= -8 * kOne; }, 60));
    ASSERT_TRUE(walkUntil(
        ds::kPadDown, [] { return event().eventEntry == static_cast<s32>(orvtool::kRoadAsker); }, 90))
        << "the asker is not in reach from " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(talkThrough(orvtool::kRoadAsker, 1500)) << "the asker's question did not end";
    EXPECT_TRUE(evt::FlagManager::isOn(orvtool::kPrescmdFlagBank, orvtool::kPrescmdYesFlag) ||
                evt::FlagManager::isOn(orvtool::kPrescmdFlagBank, orvtool::kPrescmdNoFlag))
        << "the question was answered";

    // The innkeeper, approached from below it (away from the asker): a night costs its price.
    ASSERT_TRUE(walkUntil(ds::kPadDown, [] { return place().z >= 14 * kOne; }, 60));
    ASSERT_TRUE(walkUntil(
        ds::kPadLeft, [] { return event().eventEntry == static_cast<s32>(orvtool::kRoadInnkeeper); }, 90))
        << "the innkeeper is not in reach from " << place().x / kOne << ", " << place().z / kOne;
    ASSERT_TRUE(talkThrough(orvtool::kRoadInnkeeper, 1500)) << "the inn did not end";
    EXPECT_EQ(gp.getMurnel(), orvtool::kRoadPurse - orvtool::kRoadInnPrice) << "the night's price";

    // West out of the town, past the innkeeper and up to the exit's row: the field, with the
    // way back placed for a party that came this way.
    ASSERT_TRUE(walkUntil(ds::kPadLeft, [] { return place().x <= -30 * kOne; }, 60));
    ASSERT_TRUE(walkUntil(ds::kPadUp, [] { return onField() || place().z <= 0; }, 60));
    ASSERT_TRUE(walkUntil(ds::kPadLeft, onField, 300))
        << "the town's exit did not lead to the field";
    ASSERT_TRUE(runUntilWalking("f01", 300));
    EXPECT_TRUE(evt::FlagManager::isOn(orvtool::kRoadFlagBank, orvtool::kRoadArrivedFlag));
    EXPECT_EQ(place().x, orvtool::kRoadFieldArrival[0] * kOne);
    EXPECT_EQ(place().z, orvtool::kRoadFieldArrival[2] * kOne);
    ASSERT_TRUE(leaveFieldForLogo());
}

}  // namespace
