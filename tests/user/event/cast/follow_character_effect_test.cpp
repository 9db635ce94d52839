// An effect kept on a field character: the command finds the character by its cast id and
// starts a world task that keeps the effect of the given slot at the character's model
// position plus the offset, every update, for as long as the effect runs.
#include <gtest/gtest.h>

#include "tests/user/egs/character_fixture.h"
#include "tests/user/event/cast/spark_effect_archive.h"
#include "tests/user/script/script_rig.h"
#include "user/egs/effect/effect_mng.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/effect_commands.h"
#include "user/script/event_manager.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/world_task.h"

namespace {

using orvtool::ScriptAssembler;

constexpr u16 kNpc = 21;
// The effect slot belongs to the global event manager, so it is freed both before and after the
// test.
constexpr u16 kSlot = 6;

class FollowCharacterEffectTest : public staging_fixture::CharacterTest {
protected:
    // The files are put in place before anything loads them, and the pools and managers are ready
    // before a script can boot a character. If an ASSERT fails here, the test body is skipped but
    // TearDown() still runs.
    void SetUp() override
    {
        CharacterTest::SetUp();
        put("n021.nmdp.lz", staging_fixture::Model());
        put("n021.ntxp.lz", staging_fixture::Texture());
        put("EFFECT.dat", evtest::SparkEffectArchive());
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        effects.initialize(&scene);
        effects.loadResident(0);
        ASSERT_NE(effects.loadEfp("spark.efp"), nullptr);
        CCharacterMng::instance().initialize(&scene, nullptr, 4);
        object::createStrategyPool();
        world::wtPool().setup();
        root.wscRegisterNode(&event, "event");
        root.wscSetMapName("t00_00");
        world::wscSetRoot(&root);
        orvtool::CastDesc walker;
        walker.model = "n021";
        walker.castId = kNpc;
        walker.kind = 0;
        // The walker is second in the list, so a lookup that ignored the cast id and took the
        // first entry would boot the wrong model. The bytes live in a member and so last for the
        // whole test.
        cast = orvtool::WriteCastList({orvtool::CastDesc{"n000_00", 5, 0, {}, {}, {1, 1, 1}}, walker});
        ASSERT_TRUE(evt::CastList::instance().load(cast.data(), static_cast<u32>(cast.size())));
        evt::EventManager::instance().freeEffectSlot(kSlot);
    }
    void TearDown() override
    {
        // The tasks go first, while the effects and characters they work on still exist. Objects
        // are likewise deleted before the strategy pool is released, and the base fixture is torn
        // down last.
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        object::deleteAllMapObjects();
        world::wscSetRoot(nullptr);
        object::releaseStrategyPool();
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        effects.destroyAllEffects();
        effects.unloadAll();
        effects.terminate();
        CCharacterMng::instance().terminate();
        evt::EventManager::instance().freeEffectSlot(kSlot);
        CharacterTest::TearDown();
    }
    template <typename Body>
    void Run(Body body)
    {
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        // Closes every script, so the bodies passed in do not end themselves.
        a.op(5);
        a.setEntry(0, 1, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
    }
    // Reads the position through the effect's object, so the index must be that of a live effect.
    // The test checks it for being negative first and does not ask again once the effect is
    // destroyed.
    static FixedVec3 EffectAt(s32 effect)
    {
        FixedVec3 p{};
        eff::CEffectMng::instance().slot(static_cast<u32>(effect)).object->getPosition(&p.x, &p.y, &p.z);
        return p;
    }

    evtest::ScriptRig rig;
    world::WorldStateContext root;
    world::WSCEvent event;
    std::vector<u8> cast;
};

TEST_F(FollowCharacterEffectTest, TheEffectStaysAtTheCharactersModelPlusTheOffset)
{
    Run([](ScriptAssembler& a) { a.op(evt::kOpBootCharacter).u16v(kNpc).u8v(0); });
    auto* npc = static_cast<object::CharacterObject*>(object::findMapObjectById(1, object::NPCObject::classTypeId()));
    ASSERT_NE(npc, nullptr);
    const s32 model = npc->getModelIndex();
    ASSERT_GE(model, 0);
    // The effect booted into the slot (resident row 0), then kept on the character.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBootEffectAttachPosition).u16v(0).u16v(0).u16v(kSlot).u32v(0).u32v(0).u32v(0);
        // The operands are the cast id and the slot, then the offset (1, 2, -1) in units of 4096.
        // The 77 and 88 after it do not enter the expected positions.
        a.op(evt::kOpBootFollowCharacterEffect).u16v(kNpc).u32v(kSlot);
        a.u32v(4096).u32v(2 * 4096).u32v(static_cast<u32>(-4096)).u32v(77).u32v(88);
    });
    const s32 effect = evt::EventManager::instance().getEffectSlot(kSlot);
    ASSERT_GE(effect, 0);
    ASSERT_EQ(world::countWorldTasks(), 1u);
    const FixedVec3 first = {5 * 4096, 0, 3 * 4096};
    CCharacterMng::instance().setPosition(model, &first);
    world::updateAllWorldTasks();
    FixedVec3 at = EffectAt(effect);
    // In units of 4096, the model at (5, 0, 3) plus the offset (1, 2, -1) gives (6, 2, 2).
    EXPECT_EQ((std::vector<s32>{at.x, at.y, at.z}), (std::vector<s32>{6 * 4096, 2 * 4096, 2 * 4096}));

    // The character moves: the effect follows at the next update.
    const FixedVec3 second = {-4096, 4096, 0};
    CCharacterMng::instance().setPosition(model, &second);
    world::updateAllWorldTasks();
    at = EffectAt(effect);
    // (-1, 1, 0) plus the same offset gives (0, 3, -1): the position is worked out anew from the
    // model, not added to the last one.
    EXPECT_EQ((std::vector<s32>{at.x, at.y, at.z}), (std::vector<s32>{0, 3 * 4096, -4096}));

    // A cast id with no object starts nothing.
    Run([](ScriptAssembler& a) {
        // Names the same slot with a zero offset, so a task started by mistake would raise the
        // count to 2 and could pull the effect to x = 5 * 4096 instead of 6 * 4096.
        a.op(evt::kOpBootFollowCharacterEffect).u16v(99).u32v(kSlot).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0);
    });
    CCharacterMng::instance().setPosition(model, &first);
    world::updateAllWorldTasks();
    at = EffectAt(effect);
    EXPECT_EQ(at.x, 6 * 4096);
    EXPECT_EQ(world::countWorldTasks(), 1u) << "still the one task";

    // The effect ends: so does the task.
    eff::CEffectMng::instance().destroyEffect(static_cast<u32>(effect));
    // The task notices the effect's end during its own update, so the count is read after one more
    // round.
    world::updateAllWorldTasks();
    EXPECT_EQ(world::countWorldTasks(), 0u);
}

}  // namespace
