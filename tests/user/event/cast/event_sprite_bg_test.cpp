// The event's own pictures: a sprite booted from four files named by the script (each name
// taken to the language's path, upper-case extension under "rom:"), kept hidden at priority 0
// in the sprite manager until shown, then deleted out of the manager (the file layer finds the
// files by their base name); a background screen loaded into the "wscbg" record it names and
// shown.
#include <gtest/gtest.h>

#include <string>

#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/script/script_rig.h"
#include "tools/event2d/event2d_writer.h"
#include "user/event/cast/fade_layer_commands.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// Each test assembles a short script, plays it for one frame and then reads the sprite and screen
// records that the fixture owns, so a command is judged by what it left in them and in the sprite
// manager. The commands reach those records through the node tree set as the world root: the root
// holds "event", which holds "wscbg" and "wsces". The heap, the manager, the tree and the picture
// files therefore have to be in place before a script runs. A mark after a command shows that the
// script got past it.
class EventSpriteBgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x400000);
        sys2d::Manager::instance().initialize(false);
        root.wscRegisterNode(&event, "event");
        event.wscRegisterNode(&bg, "wscbg");
        event.wscRegisterNode(&sprites, "wsces");
        world::wscSetRoot(&root);
        // One generated 48 by 32 picture supplies the four files, so cells, characters, palette
        // and animation belong together.
        const event2dtool::LayerFiles picture = event2dtool::WriteLayerPicture(48, 32, {200, 40, 90, 255});
        ASSERT_TRUE(tree.put("pic.NCER", picture.cells));
        ASSERT_TRUE(tree.put("pic.NCBR", picture.character));
        ASSERT_TRUE(tree.put("pic.NCLR", picture.palette));
        ASSERT_TRUE(tree.put("pic.NANR", picture.animation));
    }
    void TearDown() override
    {
        // The manager is given each sprite by address, and these records die with the fixture, so
        // they leave it before their data is released. Removing a sprite that is not in the
        // manager just returns false, which lets the loop go over every record.
        for (sys2d::Sprite3d& s : sprites.sprites) {
            sys2d::Manager::instance().removeSprite(&s);
            s.release();
        }
        for (sys2d::BgScreen& s : bg.screens) s.release();
        // The root is a member of this fixture; a later test must not find a pointer to it.
        world::wscSetRoot(nullptr);
        sys2d::Manager::instance().terminate();
    }

    // Plays exactly one frame, so the returned marks tell how far the script came without waiting.
    template <typename Body>
    Marks Run(Body body)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        // The entry needs the address of the body's first command, so it is taken before the body
        // emits anything.
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
        return probeLog().marks;
    }

    orvtest::ScratchDataTree tree{"orv-event-sprite-bg"};
    evtest::ScriptRig rig;
    world::WorldStateContext root;
    world::WSCEvent event;
    world::WSCBg bg;
    world::WSCEventSprite sprites;
};

TEST_F(EventSpriteBgTest, ABootedSpriteWaitsHiddenAtPriorityZeroAndDeletingTakesItOut)
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    const u32 before = manager.spriteCount();
    sys2d::Sprite3d& s = sprites.sprites[2];
    // Neither 7 nor 4 is a value the boot leaves behind (0 and 31), so the checks below show that
    // the command wrote both fields.
    s.priority = 7;
    s.alpha = 4;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBootSprite).u16v(2).str("/2D/MIDDLE_EVENT/pic.ncer").str("/2D/MIDDLE_EVENT/pic.ncbr");
        a.str("/2D/MIDDLE_EVENT/pic.nclr").str("/2D/MIDDLE_EVENT/pic.nanr");
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    ASSERT_NE(s.cellBank.data(), nullptr) << "the cells came from the localised path";
    EXPECT_NE(s.animation.data(), nullptr);
    EXPECT_NE(s.m_TexKey, nullptr);
    EXPECT_EQ(s.flags & 3u, 3u) << "loaded and hidden";
    EXPECT_EQ(s.priority, 0);
    EXPECT_EQ(s.alpha, 31);
    EXPECT_EQ(manager.spriteCount(), before + 1);

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpDeleteSprite).u16v(2);
        End(a);
    });
    EXPECT_EQ(manager.spriteCount(), before);
    EXPECT_EQ(s.cellBank.data(), nullptr);
    EXPECT_EQ(s.m_TexKey, nullptr);
    // The count alone would not tell which sprite left; the refused removal shows it was this one.
    EXPECT_FALSE(manager.removeSprite(&s)) << "no longer in the manager";
}

TEST_F(EventSpriteBgTest, ANameTooLongForItsPathIsRefusedAndNothingIsBooted)
{
    // Just the first of the four names is too long: 17 + 48 + 5 = 70 characters. The other three
    // name good files, so one bad name has to refuse the whole boot.
    const std::string longName = "/2D/MIDDLE_EVENT/" + std::string(48, 'p') + ".ncer";
    const u32 before = sys2d::Manager::instance().spriteCount();
    Run([&longName](ScriptAssembler& a) {
        a.op(evt::kOpBootSprite).u16v(1).str(longName.c_str()).str("/2D/MIDDLE_EVENT/pic.ncbr");
        a.str("/2D/MIDDLE_EVENT/pic.nclr").str("/2D/MIDDLE_EVENT/pic.nanr");
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_EQ(sprites.sprites[1].flags, 0u);
    EXPECT_EQ(sprites.sprites[1].cellBank.data(), nullptr);
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), before);
}

TEST_F(EventSpriteBgTest, ABackgroundScreenLoadsIntoItsRecordAndShows)
{
    const event2dtool::BackgroundFiles back = event2dtool::WriteBackground(64, 48, {20, 160, 60, 255});
    ASSERT_TRUE(tree.put("back.NSCR", back.screen));
    ASSERT_TRUE(tree.put("back.NCGR", back.character));
    // Hidden beforehand, so that the visible state found later comes from the command.
    bg.screens[3].setVisible(false);
    Run([](ScriptAssembler& a) {
        // An empty palette name leaves the palette out.
        a.op(evt::kOpLoadBGScreen).u32v(3).u32v(0).u32v(0).str("back.NSCR").str("back.NCGR").str("");
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    // Bound to BG 3 as a layer of the platform and shown.
    const sys2d::BgScreen& screen = bg.screens[3];
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.bg, 3u);
    EXPECT_GE(screen.layerSlot, 0);
    EXPECT_EQ(screen.palette.data(), nullptr);
    // The neighbouring record still has no layer, so the load did not spill into it.
    EXPECT_EQ(bg.screens[2].layerSlot, -1);
    // Screen number 8 ends in the failed null check. The statement runs in a child process, so the
    // records here stay as they are.
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpLoadBGScreen).u32v(8).u32v(0).u32v(0).str("back.NSCR").str("").str("");
                 }),
                 "NULL != bg");
}

}  // namespace
