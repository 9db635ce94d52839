// Field character commands on the character manager in use (the real one over a scratch
// tree): motions bound, started, sped up, waited for and removed, the replacement texture, and
// the leader's model booted in a cast record's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/egs/character_fixture.h"
#include "tests/user/script/script_rig.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_motion_commands.h"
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

constexpr u16 kNpc = 21;
constexpr u16 kStand = 30;

class FieldCharacterManagerTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        put("n021.nmdp.lz", staging_fixture::Model());
        put("n021.ntxp.lz", staging_fixture::Texture());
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
        object::deleteAllMapObjects();
        world::wscSetRoot(nullptr);
        object::releaseStrategyPool();
        cm.terminate();
        CharacterTest::TearDown();
    }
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
        a.op(evt::kOpStartMotion).u16v(kNpc).u32v(9).u32v(0).u16v(0).u16v(3);
    });
    EXPECT_TRUE(cm.isMotionRegistered(model, 7));
    EXPECT_TRUE(cm.isMotionRegistered(model, 9));
    EXPECT_EQ(cm.getMotionId(model), 9);
    EXPECT_EQ(cm.getMotionFrame(model), 3);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetMotionSpeed).u16v(kNpc).u32v(2 * 4096);
        a.op(evt::kOpEndMotion).u16v(kNpc);
        Mark(a, 1);
    });
    EXPECT_EQ(cm.getMotionSpeed(model), 2 * 4096);
    EXPECT_EQ(probeLog().marks, Marks{});
    // The wait ends in the first frame that finds the motion on its last frame.
    int frames = 0;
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
    ASSERT_NE(cm.record(model)->subTexture, -1);
    EXPECT_TRUE(cm.isSubTextureReady(model));
    EXPECT_EQ(cm.texturePool().find("n021b"), cm.record(model)->subTexture);
}

TEST_F(FieldCharacterManagerTest, TheLeadersModelTakesTheCastRecordsPlace)
{
    put("p00_02.nmdp.lz", staging_fixture::Model());
    put("p00_02.ntxp.lz", staging_fixture::Texture());
    put("p04_00.nmdp.lz", staging_fixture::Model());
    put("p04_00.ntxp.lz", staging_fixture::Texture());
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

}  // namespace
