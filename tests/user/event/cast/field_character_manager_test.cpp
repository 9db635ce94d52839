// Field character commands on the character manager in use (the real one over a scratch
// tree): motions bound, started, sped up, waited for and removed, the replacement texture, and
// the leader's model booted in a cast record's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/egs/character_fixture.h"
#include "tests/user/script/script_rig.h"
#include "user/character/player/player_party.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_motion_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/state/param/game_parameter.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using evtest::End;
using evtest::Mark;
using evtest::probeLog;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// Each test plays a short script and compares the character manager's records with what the
// commands should have done. A boot comes first: a cast record or the party's leader decides the
// model, the boot makes a map object, and that object's modelIndex is the record number used in
// later questions to the manager. Commands that wait stretch over several frames, so those tests
// step the loads, the manager and the script by hand. The manager, the cast list, the map objects
// and the party are shared by the whole program, which is why the fixture sets up and clears so
// much.
constexpr u16 kNpc = 21;
constexpr u16 kStand = 30;

class FieldCharacterManagerTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        put("n021.nmdp.lz", staging_fixture::Model());
        put("n021.ntxp.lz", staging_fixture::Texture());
        // One motion file with two motions, 7 and 9; binding or removing "e01" concerns both.
        put("e01.ncap.lz", staging_fixture::Motion({7, 9}));
        cm.initialize(&scene, nullptr, 4);
        object::createStrategyPool();
        root.wscRegisterNode(&event, "event");
        root.wscSetMapName("t00_00");
        world::wscSetRoot(&root);
        orvtool::CastDesc walker;
        walker.model = "n021";
        walker.castId = kNpc;
        walker.kind = 0;
        orvtool::CastDesc stand;
        stand.model = "n021";
        stand.castId = kStand;
        stand.kind = 0;
        cast = orvtool::WriteCastList({orvtool::CastDesc{"n000_00", 5, 0, {}, {}, {1, 1, 1}}, walker, stand});
        ASSERT_TRUE(evt::CastList::instance().load(cast.data(), static_cast<u32>(cast.size())));
    }
    void TearDown() override
    {
        // Map objects go first, while the strategy pool and the character manager they were made
        // with are still up.
        object::deleteAllMapObjects();
        world::wscSetRoot(nullptr);
        object::releaseStrategyPool();
        cm.terminate();
        CharacterTest::TearDown();
    }
    // Clears the marks and plays one frame. A script that waits stays in rig, and the test carries
    // it on with further rig.frame() calls.
    template <typename Body>
    void Run(Body body)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.op(5);
        a.setEntry(0, 1, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
    }
    // The model record of the character booted for a cast id.
    s32 Booted(u16 castId)
    {
        Run([castId](ScriptAssembler& a) { a.op(evt::kOpBootCharacter).u16v(castId).u8v(0); });
        // The walker is found under id 1 and the stand under id 2, their places in the cast list
        // counted from 0. Without an object the result is -1, so callers assert on it before using
        // it as a record number.
        auto* o = static_cast<object::CharacterObject*>(object::findMapObjectById(castId == kNpc ? 1 : 2,
                                                                                   object::NPCObject::classTypeId()));
        return o ? o->modelIndex : -1;
    }

    CCharacterMng& cm = CCharacterMng::instance();
    evtest::ScriptRig rig;
    world::WorldStateContext root;
    world::WSCEvent event;
    std::vector<u8> cast;
};

TEST_F(FieldCharacterManagerTest, AMotionIsBoundStartedAtItsFrameSpedUpWaitedForAndRemoved)
{
    const s32 model = Booted(kNpc);
    ASSERT_GE(model, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBindMotion).u16v(kNpc).str("e01");
        // No wait stands between the two commands, so the bind must have motion 9 registered
        // before this one runs. The last operand is the start frame; 3 instead of 0 makes it
        // visible in the check.
        a.op(evt::kOpStartMotion).u16v(kNpc).u32v(9).u32v(0).u16v(0).u16v(3);
    });
    EXPECT_TRUE(cm.isMotionRegistered(model, 7));
    EXPECT_TRUE(cm.isMotionRegistered(model, 9));
    EXPECT_EQ(cm.getMotionId(model), 9);
    EXPECT_EQ(cm.getMotionFrame(model), 3);
    Run([](ScriptAssembler& a) {
        // Speeds are fixed-point numbers with 4096 for one, so this is double speed.
        a.op(evt::kOpSetMotionSpeed).u16v(kNpc).u32v(2 * 4096);
        // This waits for the motion to end and does not end it, hence no mark after the first
        // frame.
        a.op(evt::kOpEndMotion).u16v(kNpc);
        Mark(a, 1);
    });
    EXPECT_EQ(cm.getMotionSpeed(model), 2 * 4096);
    EXPECT_EQ(probeLog().marks, Marks{});
    // The wait ends in the first frame that finds the motion on its last frame.
    int frames = 0;
    // The manager moves the motion on, its state is read, and then the script looks at that same
    // state. The mark must therefore appear in the very pass that finds the motion ended, neither
    // earlier nor one pass later. The limit of 20 keeps a wait that does not end from hanging the
    // test.
    for (; frames < 20 && probeLog().marks.empty(); ++frames) {
        cm.update();
        const bool ended = cm.isMotionEnd(model);
        rig.frame();
        EXPECT_EQ(probeLog().marks.empty(), !ended) << frames;
    }
    EXPECT_LT(frames, 20);
    EXPECT_EQ(cm.getMotionFrame(model), cm.getMotionLastFrame(model));

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpRemoveMotion).u16v(kNpc).str("e01");
        Mark(a, 2);
    });
    EXPECT_EQ(probeLog().marks, Marks{2});
    // Removal goes by the file's name and takes both of its motions, even 9, which was the one
    // playing.
    EXPECT_FALSE(cm.isMotionRegistered(model, 7));
    EXPECT_FALSE(cm.isMotionRegistered(model, 9));
    EXPECT_EQ(cm.getMotionCount(model), 0);
}

TEST_F(FieldCharacterManagerTest, AReplacementTextureIsLoadedAndBoundAtOnce)
{
    put("n021b.ntxp.lz", staging_fixture::Texture(0x7C00));
    const s32 model = Booted(kNpc);
    ASSERT_GE(model, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpChangeCharacterTexture).u16v(kNpc).str("n021b");
        Mark(a, 1);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    // The field holds an index into the texture pool, with -1 for no replacement.
    ASSERT_NE(cm.record(model)->subTexture, -1);
    // Neither the loader nor the manager was stepped since the command, so the load was finished
    // inside it.
    EXPECT_TRUE(cm.isSubTextureReady(model));
    EXPECT_EQ(cm.texturePool().find("n021b"), cm.record(model)->subTexture);
}

TEST_F(FieldCharacterManagerTest, TheLeadersModelTakesTheCastRecordsPlace)
{
    put("p00_02.nmdp.lz", staging_fixture::Model());
    put("p00_02.ntxp.lz", staging_fixture::Texture());
    put("p04_00.nmdp.lz", staging_fixture::Model());
    put("p04_00.ntxp.lz", staging_fixture::Texture());
    // Both cast records name n021, so finding a p model shows that the leader decided. The
    // leader's number picks the first part of the name: 0 gives p00_02 and 4 gives p04_00. The
    // object ids remain those of the cast records.
    const struct {
        u32 leader;
        u16 castId;
        s32 objectId;
        const char* model;
    } rows[] = {{0, kNpc, 1, "p00_02"}, {4, kStand, 2, "p04_00"}};
    for (const auto& r : rows) {
        gpGetGameParameter()->setLeaderId(r.leader);
        Run([&r](ScriptAssembler& a) {
            a.op(evt::kOpBootCharacterAsTopPlayer).u16v(r.castId);
            Mark(a, 1);
        });
        EXPECT_EQ(probeLog().marks, Marks{1});
        auto* o = static_cast<object::CharacterObject*>(
            object::findMapObjectById(r.objectId, object::NPCObject::classTypeId()));
        ASSERT_NE(o, nullptr) << r.model;
        ASSERT_GE(o->modelIndex, 0) << r.model;
        EXPECT_STREQ(cm.getName(o->modelIndex), r.model);
    }
}

// The party's models made again on the character manager: the new model loads while the
// script waits, takes the old one's place, shadow and motion, and the old record goes.
TEST_F(FieldCharacterManagerTest, ThePartysModelsAreRebuiltOnTheCharacterManager)
{
    put("p05_00.nmdp.lz", staging_fixture::Model(0x7C00));
    put("p05_00.ntxp.lz", staging_fixture::Texture());
    put("f05.ncap.lz", staging_fixture::Motion({1000, 1001}));
    pl::PlayerParty& party = pl::PlayerParty::instance();
    // The party is shared by the whole program, so members left from elsewhere are sent away
    // first.
    for (s32 id = 0; id < 15; ++id) party.leave(id);
    const s32 old = cm.setCharacterSameName("p05_00", 0);
    ASSERT_GE(old, 0);
    // Gives the old record a motion file of its own, so that its disappearance from the pool can
    // be checked at the end.
    cm.addMotion(old, "e01");
    party.join(5, 0)->adoptModel(old);
    gpGetGameParameter()->setLeaderId(5);
    // Three different values, so a swapped or forgotten axis would show.
    const FixedVec3 place{4096, 2 * 4096, 3 * 4096};
    cm.setPosition(old, &place);
    cm.setRotation(old, 0, 0x1234, 0);
    auto* player = new object::PCObject("player", -1);
    // The member and the player object both hold the old record's number, and the rebuild has to
    // change both.
    player->setModelIndex(old);

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpRebuildPartyModels).u32v(0).u32v(0).u32v(0).u32v(0);
        Mark(a, 1);
    });
    // The new model is asked for and the script holds while it loads.
    const s32 fresh = party.findMemberById(5)->getModelId();
    ASSERT_GE(fresh, 0);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(cm.isLoading(fresh));
    // Frames without a loader step: the step stays at 1, so the script waits for the load and does
    // not just count frames.
    for (int f = 0; f < 3; ++f) rig.frame();
    EXPECT_EQ(evt::morvoPartyRebuild().step, 1u);
    // The model in: its motion is asked for, and the script holds while that loads.
    finishLoads();
    cm.update();
    rig.frame();
    EXPECT_EQ(evt::morvoPartyRebuild().step, 2u);
    for (int f = 0; f < 3; ++f) rig.frame();
    EXPECT_TRUE(cm.isAnyMotionLoading());
    EXPECT_EQ(evt::morvoPartyRebuild().step, 2u);
    int frames = 0;
    // Each pass finishes whatever was asked for in the frame before, so the remaining steps go
    // through one after another; 40 passes are the bound if they do not.
    for (; frames < 40 && probeLog().marks.empty(); ++frames) {
        finishLoads();
        cm.update();
        rig.frame();
    }
    ASSERT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(party.findMemberById(5)->getModelId(), fresh);
    // The old record has to be given back, or each rebuild would use up one more of the manager's
    // records.
    EXPECT_FALSE(cm.record(old)->recordFlags & CCharacterMng::RECORD_IN_USE);
    EXPECT_EQ(player->modelIndex, fresh);
    EXPECT_FALSE(cm.isHidden(fresh));
    FixedVec3 v{};
    cm.getPosition(fresh, &v);
    EXPECT_EQ(v.x, place.x);
    EXPECT_EQ(v.y, place.y);
    EXPECT_EQ(v.z, place.z);
    u16 x = 0, y = 0, z = 0;
    cm.getRotation(fresh, &x, &y, &z);
    EXPECT_EQ(y, 0x1234);
    EXPECT_TRUE(cm.isMotionRegistered(fresh, 1000));
    EXPECT_EQ(cm.getMotionId(fresh), 1000);
    const CCharacterMng::CharacterRecord& r = *cm.record(fresh);
    EXPECT_EQ(r.shadow.jointOffset.y, -4096);
    EXPECT_EQ(r.renderObj.attachAdd, 1);
    EXPECT_EQ(cm.motionPool().find("e01"), -1);  // the old record's motions went with it
}

// The reload gives every character its texture memory back, except while a skipped cut-scene
// runs its script through.
TEST_F(FieldCharacterManagerTest, TexturesAreReloadedUnlessASkippedCutsceneRunsThrough)
{
    const s32 model = Booted(kNpc);
    ASSERT_GE(model, 0);
    // Reads the record's flag anew at each call, because the test releases and reloads the memory
    // several times.
    const auto released = [&] { return (cm.record(model)->stateFlags & CCharacterMng::STATE_VRAM_RELEASED) != 0; };
    evt::ContEventRequest& request = evt::ContEventRequest::instance();
    request.destroyContEventManager();
    evt::ContEventManager* scene = request.createContEventManager();
    scene->skipAllowed = 1;  // the scene counts as running
    scene->skipRun = 1;
    // Releasing first means that a cleared flag can come from nothing but the reload command.
    cm.releaseTextureVram();
    ASSERT_TRUE(released());
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpReloadCharacterTextures);
        Mark(a, 1);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_TRUE(released());
    // A scene that is not skipping, a skip byte left over while no scene runs, and no scene
    // at all: reloaded.
    scene->skipRun = 0;
    // The skipped run left the flag set, so this case needs no new release before it.
    Run([](ScriptAssembler& a) { a.op(evt::kOpReloadCharacterTextures); });
    EXPECT_FALSE(released());
    // The reload is held back when both bytes are set: 1 and 1 did so, 1 and 0 did not, and now 0
    // and 1 must not either.
    scene->skipAllowed = 0;
    scene->skipRun = 1;
    cm.releaseTextureVram();
    Run([](ScriptAssembler& a) { a.op(evt::kOpReloadCharacterTextures); });
    EXPECT_FALSE(released());
    // The scene pointer is dead after this call and is not used again.
    request.destroyContEventManager();
    cm.releaseTextureVram();
    Run([](ScriptAssembler& a) { a.op(evt::kOpReloadCharacterTextures); });
    EXPECT_FALSE(released());
    // The flag is just a note in the character's record; this asks the texture itself whether it
    // is set up again.
    EXPECT_TRUE(cm.texturePool().getEntry(cm.record(model)->mainTexture)->isSetUp());
}

}  // namespace
