// The lower-screen panel's sprites from the archive the world part hands it: the drag dot and
// knob from cells 41, animation 0 and image 40 (sprite i on cell i, priority 1 - i, the knob
// above the dot), the marker from cells 33, animation 0 and image 32 on cell 0; all three
// hidden and with the sprite manager. An archive too short for a set leaves that set unloaded.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/world/lower_panel/lower_screen_panel.h"

namespace {

// Each cell one quad of its own width, so the shown cell can be told by it.
std::vector<u8> Cells(const std::vector<s16>& widths)
{
    std::vector<std::vector<Quad2d>> cells;
    s16 u = 0;
    for (s16 w : widths) {
        cells.push_back({Quad2d{-4, -4, w, 8, u, 0, 0}});
        u = static_cast<s16>(u + w);
    }
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

std::vector<u8> Image(u32 width) { return gfx2dtool::WritePng(width, 8, std::vector<u8>(width * 8 * 4, 180)); }

// `count` entries: the animation at 0, the marker's image and cells at 32 and 33 and the
// drag sprites' at 40 and 41 where the count reaches them; empty entries between.
std::vector<u8> PanelArchive(u32 count)
{
    orvtool::MassWriter mass;
    for (u32 i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "panel_%02u", i);
        std::vector<u8> data;
        switch (i) {
        case 0:
            data = gfx2dtool::WriteBlockFile("RNAN",
                                             {{"ABNK", gfx2dtool::WriteAnimBank({gfx2dtool::AnimSequenceSpec{}})}});
            break;
        case 32: data = Image(64); break;
        case 33: data = Cells({24}); break;
        case 40: data = Image(32); break;
        case 41: data = Cells({8, 16}); break;
        default: data = {0}; break;
        }
        mass.add(name, data);
    }
    return mass.build();
}

class PanelLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        tree_.emplace("orv-panel");
        ds::CHeap::initialize(0x40000);
        sys2d::NCDataRegistry::reset();
        sys2d::Manager::instance().initialize(false);
    }
    void TearDown() override
    {
        sys2d::Manager::instance().initialize(false);
        sys2d::NCDataRegistry::reset();
        tree_.reset();
    }
    void load(menu::LowerScreenPanel& panel, u32 entries)
    {
        tree_->put("PANEL.dat", PanelArchive(entries));
        ds::fs::CMassFile archive;
        archive.open("PANEL.dat");
        ASSERT_TRUE(archive.isOpen());
        panel.load(&archive);
        archive.close();
    }
    static s16 shownWidth(const sys2d::Sprite& s)
    {
        return s.currentCell && s.currentCell->quadCount > 0 ? s.currentCell->quads[0].width : -1;
    }
    static bool hidden(const sys2d::Sprite& s) { return (s.flags & sys2d::SPRITE_HIDDEN) != 0; }

    std::optional<orvtest::ScratchDataTree> tree_;
};

TEST_F(PanelLoadTest, TheDragSpritesAndTheMarkerComeFromTheirEntries)
{
    menu::LowerScreenPanel panel;
    load(panel, 42);
    const struct {
        const char* what;
        const sys2d::Sprite3d& sprite;
        s16 cellWidth;
        s32 priority;
        u16 imageWidth;
    } cases[] = {{"dot", panel.dragSprite(0), 8, 1, 32},
                 {"knob", panel.dragSprite(1), 16, 0, 32},
                 {"marker", panel.markSprite(), 24, 0x100000, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownWidth(c.sprite), c.cellWidth);
        EXPECT_EQ(c.sprite.priority, c.priority);
        EXPECT_EQ(c.sprite.imageProxy.width, c.imageWidth);
        EXPECT_TRUE(hidden(c.sprite));
    }
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 3u);
    panel.release();
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 0u);
}

// 41 entries: the drag sprites' cells (41) are missing, the marker's are there.
TEST_F(PanelLoadTest, AnArchiveWithoutTheDragCellsLoadsOnlyTheMarker)
{
    menu::LowerScreenPanel panel;
    load(panel, 41);
    EXPECT_EQ(panel.dragSprite(0).currentCell, nullptr);
    EXPECT_EQ(panel.dragSprite(1).currentCell, nullptr);
    EXPECT_EQ(shownWidth(panel.markSprite()), 24);
    EXPECT_TRUE(hidden(panel.dragSprite(0)));
    EXPECT_TRUE(hidden(panel.markSprite()));
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 3u);
    panel.release();
}

}  // namespace
