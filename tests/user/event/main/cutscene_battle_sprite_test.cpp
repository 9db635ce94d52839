// The battle picture a cut-scene keeps ready: built from its three entries of the battle's 2D
// archive, registered hidden at priority 0 and let go again without leaving a block behind;
// a data tree without the archive stops the scene.
#include "user/event/main/cutscene_battle_sprite.h"

#include <gtest/gtest.h>

#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/orv-mkdata/sample_tree_cutpart.h"

namespace {

using evt::CutsceneBattleSprite;

// Entries 0-2 hold a picture of other sizes (seven cells, one frame), so a sprite built from
// the wrong entries shows in the counts.
std::vector<u8> BattleArchive()
{
    std::vector<std::vector<Quad2d>> cells(7, {Quad2d{0, 0, 8, 8, 0, 0, 0}});
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(1);
    seqs[0].frames = {AnimFrame{4, 0, 0, 0, 0, 0, 0}};
    orvtool::MassWriter archive;
    archive.add("other.NANR", gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}}));
    archive.add("other.NCBR", gfx2dtool::WritePng(8, 8, std::vector<u8>(8 * 8 * 4, 255)));
    archive.add("other.NCER", gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}}));
    orvtool::AddCutsceneBattleEntries(archive);
    return archive.build();
}

class CutsceneBattleSpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x100000);
        sys2d::Manager::instance().initialize(false);
    }
    void TearDown() override { sys2d::Manager::instance().terminate(); }
};

TEST_F(CutsceneBattleSpriteTest, BuiltFromItsEntriesRegisteredHiddenAndReleasedWithoutALeftoverBlock)
{
    const orvtest::ScratchDataTree tree("orv-cutscene-battle-sprite");
    ASSERT_TRUE(tree.put("battle2d.dat", BattleArchive()));
    sys2d::Manager& manager = sys2d::Manager::instance();
    const u32 registered = manager.spriteCount();
    const s32 blocks = ds::CHeap::get_block_count_app();

    CutsceneBattleSprite battle;
    battle.load();
    ASSERT_TRUE(battle.loaded());
    const sys2d::Sprite3d& s = battle.sprite();
    ASSERT_NE(s.cellBank.bank(), nullptr);
    EXPECT_EQ(s.cellBank.bank()->cellCount, orvtool::kCutsceneBattleCellCount);
    ASSERT_NE(s.animation.bank(), nullptr);
    EXPECT_EQ(s.animation.bank()->totalFrames, orvtool::kCutsceneBattleAnimFrames);
    EXPECT_NE(s.m_TexKey, nullptr) << "the bitmap has its texture";
    EXPECT_EQ(s.flags & sys2d::SPRITE_HIDDEN, sys2d::SPRITE_HIDDEN);
    EXPECT_EQ(s.priority, 0);
    ASSERT_EQ(manager.spriteCount(), registered + 1);
    EXPECT_GE(manager.indexOfSprite(const_cast<sys2d::Sprite3d*>(&s)), 0);

    // Loading again (a scene that follows a scene) keeps one registration.
    battle.load();
    EXPECT_EQ(manager.spriteCount(), registered + 1);

    battle.release();
    EXPECT_FALSE(battle.loaded());
    EXPECT_EQ(manager.spriteCount(), registered);
    EXPECT_LT(manager.indexOfSprite(const_cast<sys2d::Sprite3d*>(&s)), 0);
    EXPECT_EQ(s.cellBank.bank(), nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks) << "the scene's end compares the heap with its start";
    // A second release finds nothing to do.
    battle.release();
    EXPECT_EQ(manager.spriteCount(), registered);
}

TEST_F(CutsceneBattleSpriteTest, WithoutTheArchiveTheSceneStops)
{
    const orvtest::ScratchDataTree tree("orv-cutscene-battle-missing");
    CutsceneBattleSprite battle;
    EXPECT_DEATH(battle.load(), "Failed assertion massFile\\.isOpen\\(\\)");
}

}  // namespace
