// The field's debug monitors on the real text layer: each frame a monitor draws its rows on
// the main screen's canvas in the monitors' shared colour, the caller's text context coming
// back afterwards; a deleted monitor's row is cleared while the others stay.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/world/state/menu/text_items.h"
#include "user/egs/message/msg_setup.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/task/monitor_tasks.h"
#include "user/world/task/world_task.h"

namespace {

class MonitorTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        ds::CHeap::initialize(0x200000);
        world::wtPool().setup();
        Emu2dFreeAllTextItems();
        DGSMessageInitialize();
        msgSetupClear();
        msgLoadFonts();
        msgCreateCanvases();
    }
    void TearDown() override
    {
        world::finalizeAllWorldTasks();
        object::deleteAllMapObjects();
        msgReleaseCanvases();
        while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
            FndRemoveListObject(DGSFontList(), font);
            ds::CHeap::free_app(font);
        }
        msgSetupClear();
        Emu2dFreeAllTextItems();
        world::wtPool().release();
    }
    world::WorldStateContext root;
};

TEST_F(MonitorTextTest, EachRowOnTheMainScreenInTheSharedColourAndGoneWithItsMonitor)
{
    auto* player = new object::PCObject("player", -1);
    player->moSetPosition({3 * 4096 + 2048, 4096, -2 * 4096});
    root.player = player;
    auto* heap = new world::WTHeapMonitor;
    new world::WTMapObjectPositionMonitor2(&root);
    // The caller's own context: another canvas and font.
    DGSTextContext mine{};
    mine.canvas = msgSetup().canvases[1];
    mine.font = msgSetup().fonts[0];
    mine.colour = 3;
    DGSSetTextContext(&mine);

    world::updateAllWorldTasks();
    char heapText[64];
    std::snprintf(heapText, sizeof heapText, " MEM APP:%d MEM SYS:%d", static_cast<int>(ds::CHeap::get_free_size_app()),
                  static_cast<int>(ds::CHeap::get_free_size_sys()));
    const s32 small = static_cast<s32>(msgSetup().fonts[2]->font.size);
    const struct {
        std::string text;
        s32 y;
    } rows[] = {{heapText, 0}, {" 3.500 1.000 -2.000", 8}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const auto run = menutest::findTextRun(r.text);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->engine, 0);
        EXPECT_EQ(run->x, 0);
        EXPECT_EQ(run->y, r.y);
        EXPECT_EQ(run->height, small) << "the 8-point font";
        EXPECT_EQ(run->colour, Emu2dTextColour(8));
    }
    const DGSTextContext& now = DGSCurrentTextContext();
    EXPECT_EQ(now.canvas, mine.canvas);
    EXPECT_EQ(now.font, mine.font);
    EXPECT_EQ(now.colour, 3u);

    // The next colour from the next frame; the heap monitor gone, its row with it.
    world::wtmNextColor();
    world::WorldTask::wtDeleteTask(heap);
    EXPECT_FALSE(menutest::findTextRun(heapText));
    world::updateAllWorldTasks();
    EXPECT_FALSE(menutest::findTextRun(heapText));
    const auto pos = menutest::findTextRun(" 3.500 1.000 -2.000");
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->colour, Emu2dTextColour(9));
    root.player = nullptr;
}

}  // namespace
