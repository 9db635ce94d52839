// The loader moves its pieces on vertical blanks only: listed for horizontal blanks as well, a
// run of those leaves the queue and the handler alone.
#include <gtest/gtest.h>

#include <vector>

#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/vram/ds_tex_div_loader.h"

namespace {

struct Recorder : TexDivideLoader::Handler {
    std::vector<u32> ids;
    void onTransferred(u32 id) override { ids.push_back(id); }
};

TEST(TexDivideLoaderBlankTest, HorizontalBlanksMoveNoPieceVerticalBlanksDo)
{
    TexDivideLoader loader;
    u8 data[64] = {};
    Recorder r;
    const s32 id = loader.tdlLoadPlttRequest(data, 0x200, 32, &r);
    ASSERT_EQ(loader.pieceCount(), 1u);
    loader.registerHBlank();
    for (u32 line = 0; line < 192; ++line) ds::CBlankTask::runHBlankTasks(line);
    EXPECT_EQ(loader.pieceCount(), 1u);
    EXPECT_TRUE(r.ids.empty());

    ds::CBlankTask::runVBlankTasks();
    EXPECT_TRUE(loader.tdlIsEmpty());
    EXPECT_EQ(r.ids, std::vector<u32>{static_cast<u32>(id)});
    loader.unregisterHBlank();
}

}  // namespace
