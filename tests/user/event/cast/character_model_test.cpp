// Commands that reach the character manager itself rather than the field's narrow view of
// it: the model box of opcode 83 and the palette fades of every character, run on a real
// character loaded from a scratch tree.
#include <gtest/gtest.h>

#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/model/ds_sys3d_model.h"
#include "tests/user/egs/character_fixture.h"
#include "tests/user/script/script_rig.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_look_commands.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using orvtool::ScriptAssembler;

// Runs the boot, model box, palette fade and delete commands against the real character manager,
// with a model and a texture put into a scratch tree. The scripts act on the manager and on the
// field's fade list, and the test then reads the model box and the fade records directly. The
// manager, the strategy pool, the world root, the cast list and the fade list must all be set up
// before the first script runs.
constexpr u16 kNpc = 21;

class CharacterModelTest : public staging_fixture::CharacterTest {
protected:
    // The cast is built with a first entry that is never booted and the walker, whose model n021
    // matches the files put above. Only the walker therefore becomes a character with a palette to
    // fade.
    void SetUp() override
    {
        CharacterTest::SetUp();
        drop("p001.namp.lz");
        put("n021.nmdp.lz", staging_fixture::Model());
        put("n021.ntxp.lz", staging_fixture::Texture());
        CCharacterMng::instance().initialize(&scene, nullptr, 4);
        object::createStrategyPool();
        root.wscRegisterNode(&event, "event");
        root.wscSetMapName("t00_00");
        world::wscSetRoot(&root);
        orvtool::CastDesc walker;
        walker.model = "n021";
        walker.castId = kNpc;
        walker.kind = 0;
        cast = orvtool::WriteCastList({orvtool::CastDesc{"n000_00", 5, 0, {}, {}, {1, 1, 1}}, walker});
        ASSERT_TRUE(evt::CastList::instance().load(cast.data(), static_cast<u32>(cast.size())));
        evt::GreyFadeList::field().create(evt::GreyFadeList::kFieldRecords);
    }
    // Map objects are deleted while the manager and the strategy pool still exist, because they
    // hold model indices and strategies that belong to those. The base fixture goes last, as it
    // was set up first.
    void TearDown() override
    {
        evt::GreyFadeList::field().destroy();
        object::deleteAllMapObjects();
        world::wscSetRoot(nullptr);
        object::releaseStrategyPool();
        CCharacterMng::instance().terminate();
        CharacterTest::TearDown();
    }
    // Takes the code position before the body is emitted, so that entry 1 points at the body's
    // first command. Only the scripts advance by a frame; characters are not updated.
    template <typename Body>
    void Run(Body body)
    {
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.op(5);
        a.setEntry(0, 1, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
    }

    evtest::ScriptRig rig;
    world::WorldStateContext root;
    world::WSCEvent event;
    std::vector<u8> cast;
};

TEST_F(CharacterModelTest, ModelBoxAndPaletteFadesOfEveryCharacter)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBootCharacter).u16v(kNpc).u8v(0);
        // Each box operand is cut to its low 16 bits and read as signed, so 0x10001 becomes 1 and
        // 0xFFFF becomes -1.
        a.op(evt::kOpSetModelParams).u16v(kNpc).u32v(0x10001).u32v(2).u32v(0xFFFF).u32v(4).u32v(5).u32v(6);
        a.op(evt::kOpPaletteFadeAllCharacters).u16v(12).u16v(0).u16v(100);
    });
    auto* npc = static_cast<object::CharacterObject*>(object::findMapObjectById(1, object::NPCObject::classTypeId()));
    ASSERT_NE(npc, nullptr);
    // The index is used to reach into the manager on the next line, so a character without a model
    // has to stop the test here.
    ASSERT_GE(npc->modelIndex, 0);
    const ds::sys3d::ModelBox& box = CCharacterMng::instance().getModel(npc->modelIndex)->box;
    EXPECT_EQ(box.x, 1);
    EXPECT_EQ(box.y, 2);
    EXPECT_EQ(box.z, -1);
    EXPECT_EQ(box.width, 4);
    EXPECT_EQ(box.height, 5);
    EXPECT_EQ(box.depth, 6);
    // One character with a texture: one fade, with the script's duration and levels.
    const evt::GreyFadeList& fades = evt::GreyFadeList::field();
    EXPECT_EQ(fades.record(0).active, 1);
    EXPECT_EQ(fades.record(0).duration, 12);
    EXPECT_EQ(fades.record(0).endLevel, 100);
    EXPECT_EQ(fades.record(1).active, 0);
    // Deleting the character takes its fade with it.
    Run([](ScriptAssembler& a) { a.op(evt::kOpDeleteCharacter).u16v(kNpc).u8v(0); });
    EXPECT_EQ(fades.record(0).active, 0);
    EXPECT_EQ(fades.record(0).palette, nullptr);
}

}  // namespace
