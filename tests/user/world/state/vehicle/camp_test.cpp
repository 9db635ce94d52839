// Camp, leader change and the naming states.
#include <gtest/gtest.h>

#include <map>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/user/world/state/vehicle/vehicle_fixture.h"
#include "user/state/param/custom_creature.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/framework/part/part_api.h"
#include "user/scribwell/name_entry_request.h"
#include "user/world/state/user/vehicle/camp_states.h"

namespace {

using namespace vehicletest;

// Party members 2, 5, 7, 9 and 11 in slots 0-4, each with its own recorded model.
class PartyStateTest : public VehicleStateTest {
protected:
    // Ids and slots differ throughout, so code that mixes them up picks the wrong member.
    static constexpr s32 kIds[5] = {2, 5, 7, 9, 11};

    void SetUp() override
    {
        VehicleStateTest::SetUp();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        // The party is one shared instance, so ids 0 to 14 are taken out first to give the joins
        // below free slots.
        for (s32 id = 0; id < 15; ++id) party.leave(id);
        models_.clear();
        for (s32 slot = 0; slot < 5; ++slot) {
            party.join(static_cast<u32>(kIds[slot]), slot);
            models_[kIds[slot]] = chartest::fakeModels().setCharacterSameName("member", 0);
        }
        s_models = &models_;
        // at() throws for an id without a model, so a lookup of someone outside the party does not
        // pass unnoticed.
        world::wsSetMemberModelSource([](const pl::Player* m) { return s_models->at(m->getCharacterId()); });
        pc_ = makePlayer(V(3, 0, 4));
        // An uneven angle that later checks look for on the new leader's model and in the root's
        // direction.
        pc_->rotation[1] = 0x2345;
        pc_->setModelIndex(models_[2]);
        gpGetGameParameter()->setLeaderId(2);
    }
    void TearDown() override
    {
        // The source reads this fixture's map, so it is removed before the map is destroyed. Null
        // brings back the default source.
        world::wsSetMemberModelSource(nullptr);
        pl::PlayerParty& party = pl::PlayerParty::instance();
        // Conditions are cleared while the members are still in the party and can be looked up by
        // id.
        for (s32 id : kIds) party.findMemberById(static_cast<u32>(id))->getConditions().clearAll();
        for (s32 id : kIds) party.leave(id);
        VehicleStateTest::TearDown();
    }
    // The source lambda captures nothing, so it reaches the current fixture's map through this
    // static pointer.
    static inline std::map<s32, s32>* s_models = nullptr;
    std::map<s32, s32> models_;
    object::PCObject* pc_ = nullptr;
};

TEST_F(PartyStateTest, TheLeaderChangeWrapsAndSkipsFallenMembers)
{
    struct Case {
        s32 leader;
        s32 direction;  // the root's index: 0 forward, 1 backward
        std::vector<s32> down;
        s32 expected;
    };
    // Two cases traced: leader 2 is in slot 0, and going forward with 5 and 7 down passes slots 1
    // and 2 and stops at 9 in slot 3. Leader 9 is in slot 3, and going backward with 7 down passes
    // slot 2 and stops at 5 in slot 1.
    const Case cases[] = {
        {11, 0, {}, 2},        // slot 4 forward wraps to slot 0
        {2, 1, {}, 11},        // slot 0 backward wraps to slot 4
        {2, 0, {5, 7}, 9},     // fallen members are skipped
        {9, 1, {7}, 5},
        {4, 0, {}, 5},         // a leader not in the party counts from slot 0
        {2, 0, {5, 7, 9, 11}, 2},  // one usable member: nothing changes
    };
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "leader " << c.leader << " direction " << c.direction);
        for (s32 id : kIds) party.findMemberById(static_cast<u32>(id))->getConditions().clearAll();
        // Condition 9 is what makes the leader change pass over a member.
        for (s32 id : c.down) party.findMemberById(static_cast<u32>(id))->getConditions().set(9);
        gpGetGameParameter()->setLeaderId(static_cast<u32>(c.leader));
        // Leader 4 has no model in the map, so the player then shows member 2's, the one in slot
        // 0.
        const s32 before = models_.count(c.leader) ? models_[c.leader] : models_[2];
        pc_->setModelIndex(before);
        // An earlier case may have hidden this model: the second case moves the lead from 2 to 11
        // and hides member 2's model, which the third case starts with.
        chartest::fakeModels().setHidden(before, false);
        root_.index = c.direction;
        u32 result = 0;
        EXPECT_EQ(runAlone(state("chgsym"), 2, &result), 1);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(gpGetGameParameter()->getLeaderId(), static_cast<u32>(c.expected));
        // With the leader unchanged, the old and new model are the same one, and the checks below
        // would ask for it to be both hidden and shown.
        if (c.expected == c.leader) continue;
        const s32 now = models_[c.expected];
        EXPECT_EQ(pc_->modelIndex, now);
        EXPECT_TRUE(chartest::fakeModels().isHidden(before));
        EXPECT_FALSE(chartest::fakeModels().isShadowEnabled(before));
        EXPECT_FALSE(chartest::fakeModels().isHidden(now));
        EXPECT_EQ(chartest::fakeModels().getShadowAlpha(now), 31);
        EXPECT_EQ(chartest::fakeModels().getAlphaPercent(now), 100);
        EXPECT_EQ(chartest::fakeModels().getPosition(now).x, F(3));
        u16 rotation[3];
        chartest::fakeModels().getRotation(now, rotation);
        EXPECT_EQ(rotation[1], 0x2345);
        EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(now), 1000);
        EXPECT_EQ(chartest::fakeModels().getLastBlendFrames(now), 2);
    }
}

// Without another source a member's model is the one its player holds: the new leader's own
// model goes onto the player.
TEST_F(PartyStateTest, ByDefaultTheNewLeaderShowsTheModelItsPlayerHolds)
{
    world::wsSetMemberModelSource(nullptr);
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (s32 id : kIds) party.findMemberById(static_cast<u32>(id))->adoptModel(models_[id]);
    gpGetGameParameter()->setLeaderId(2);
    pc_->setModelIndex(models_[2]);
    chartest::fakeModels().setHidden(models_[2], false);
    root_.index = 0;
    u32 result = 0;
    EXPECT_EQ(runAlone(state("chgsym"), 2, &result), 1);
    EXPECT_EQ(gpGetGameParameter()->getLeaderId(), 5u);
    EXPECT_EQ(pc_->modelIndex, models_[5]);
    EXPECT_FALSE(chartest::fakeModels().isHidden(models_[5]));
    EXPECT_TRUE(chartest::fakeModels().isHidden(models_[2]));
    // Undoes adoptModel, so that the members do not carry this test's models into others.
    for (s32 id : kIds) party.findMemberById(static_cast<u32>(id))->resetModel();
}

TEST_F(PartyStateTest, TheCampDarkensToMinusSixteenAtCounter144HoldsTo200AndRestoresTheLeader)
{
    menu_.usedItem = 5020;
    // The leader is 7 while the player still shows member 2's model, so the checks can tell
    // whether the camp brings back the leader's model or just the earlier one.
    gpGetGameParameter()->setLeaderId(7);
    auto* camp = static_cast<world::WSEncampment*>(state("camp"));
    startSoundLayer();
    setMusicLevel(5);
    start("camp");
    // Queued behind the camp, so that the camp has a state to hand over to when it finishes.
    scheduler_.wssAddSchedule("world move");
    ASSERT_EQ(current(), "camp");
    int frames = 0;
    // The frame limit keeps a camp that never reaches step 7 from hanging the test; the assertion
    // after the loop then reports it.
    while (camp->step() != 7 && frames < 200) {
        frame();
        ++frames;
    }
    ASSERT_EQ(camp->step(), 7);
    // The field music's two levels were given up for the camp music and taken again with it.
    EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), 5);
    // The tent "o002" stands where the player was, faded in; the player faded out.
    EXPECT_STREQ(chartest::fakeModels().getName(camp->campModel()), "o002");
    EXPECT_EQ(chartest::fakeModels().getAlphaPercent(camp->campModel()), 100);
    EXPECT_EQ(chartest::fakeModels().getShadowType(camp->campModel()), 2);
    EXPECT_EQ(chartest::fakeModels().getPosition(camp->campModel()).z, F(4));
    EXPECT_EQ(chartest::fakeModels().getAlphaPercent(models_[2]), 0);
    std::map<s32, s32> brightnessAt;
    while (camp->step() == 7) {
        // Read before the frame runs, so each brightness is stored under the counter value that
        // frame began with.
        const s32 counter = camp->counter();
        frame();
        brightnessAt[counter] = GX_GetMainBrightness();
        EXPECT_EQ(GX_GetSubBrightness(), GX_GetMainBrightness());
    }
    // Counters 0 to 200 give 201 entries. The brightness drops by one every 9 counts: 8 / 9 is 0,
    // 9 / 9 is 1, 143 / 9 is 15 and 144 / 9 is 16, where it stays.
    EXPECT_EQ(brightnessAt.size(), 201u);
    EXPECT_EQ(brightnessAt[8], 0);
    EXPECT_EQ(brightnessAt[9], -1);
    EXPECT_EQ(brightnessAt[143], -15);
    EXPECT_EQ(brightnessAt[144], -16);
    EXPECT_EQ(brightnessAt[200], -16);
    // The leader's model comes back on the player, and the screens brighten again.
    ASSERT_GT(runUntil("world move", 60), 0);
    EXPECT_EQ(pc_->modelIndex, models_[7]);
    EXPECT_FALSE(chartest::fakeModels().isHidden(models_[7]));
    EXPECT_EQ(chartest::fakeModels().getAlphaPercent(models_[7]), 100);
    EXPECT_EQ(chartest::fakeModels().getShadowAlpha(models_[7]), 31);
    // -1 means that the camp no longer holds a tent model.
    EXPECT_EQ(camp->campModel(), -1);
    EXPECT_EQ(GX_GetMainBrightness(), 0);
}

// The name entry part (20) as the naming states see it: the three messages, with the destination intact.
class NameEntryRecorder : public sys::MorvoGamePart {
public:
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t) override
    {
        order.push_back(message);
        // The array has room for messages 0 to 2. A higher number is still kept in the order list,
        // where the comparison would show it.
        if (message < 3) values[message] = p1;
        return 0;
    }
    void update() override {}
    void draw() override {}
    void doInitialize() override {}
    void doUninitialize() override {}
    std::vector<u32> order;
    uintptr_t values[3] = {};
};

TEST_F(PartyStateTest, EachNamingStateSendsItsDestinationAndModeThenEndsTheField)
{
    NameEntryRecorder recorder;
    gmRegisterPart(kNameEntryPartId, &recorder);
    GameParameter* gp = gpGetGameParameter();
    struct Case {
        const char* state;
        // Kept as an integer because messages carry their parameters that way; the test compares
        // the buffer's address, not its text.
        uintptr_t destination;
        s32 mode;
    };
    const Case cases[] = {
        {"scribwell", reinterpret_cast<uintptr_t>(pl::plGetCustomCreature()->name), 1},
        {"heartwell", reinterpret_cast<uintptr_t>(gp->getSpecialName()), 3},
        {"plr_scribwell", reinterpret_cast<uintptr_t>(world::WSPlayerScribWell::nameBuffer()), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The recorder serves all three cases, so the order is emptied to show just the messages
        // of the current one.
        recorder.order.clear();
        // Starts each case with a fresh fade, so that the frame count does not depend on the
        // fade-out of the case before.
        DGSFadeReset();
        u32 result = 0;
        // 15 frames of fading out, then the hand-over.
        EXPECT_EQ(runAlone(state(c.state), 30, &result), 15);
        // A result of 1 ends the field part, and the next part id checked below names the one that
        // follows.
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(recorder.order, (std::vector<u32>{0, 1, 2}));
        EXPECT_EQ(recorder.values[0], 5u);
        EXPECT_EQ(recorder.values[1], c.destination);
        EXPECT_EQ(recorder.values[2], static_cast<uintptr_t>(c.mode));
        EXPECT_EQ(gmGetNextPartId(), kNameEntryPartId);
        // The player's position and facing from SetUp must have been stored in the root by the
        // time the field ends.
        EXPECT_EQ(root_.position.x, F(3));
        EXPECT_EQ(root_.direction[1], 0x2345);
    }
    // The player's own naming edits a copy of the leader's name.
    const char16_t* leaderName = pl::PlayerParty::instance().findMemberById(2)->getName();
    // Compared as strings, because the buffer and the leader's name are separate storage and a
    // pointer comparison would fail.
    EXPECT_EQ(std::u16string(world::WSPlayerScribWell::nameBuffer()), std::u16string(leaderName));
}

}  // namespace
