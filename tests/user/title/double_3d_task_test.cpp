// The opening demo's interrupt task: views alternate with every finished frame, and the planes
// follow the view just shown.
#include "user/title/double_3d_task.h"

#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"

namespace {

TEST(Double3DTask, ViewsAlternateOnlyAfterFinishedFrames)
{
    GxResetAllState();
    title::Double3DTask task;
    task.registerVBlank();
    EXPECT_TRUE(task.followingView()) << "the first frame is the following view";
    GX_SetMainVisiblePlanes(GX_PLANEMASK_OBJ);
    ds::CBlankTask::runVBlankTasks();  // no frame finished: nothing changes
    EXPECT_TRUE(task.followingView());
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_OBJ);

    // Following view finished: sub BG2 at priority 0, then the ahead view.
    task.markFrameDone();
    ds::CBlankTask::runVBlankTasks();
    EXPECT_FALSE(task.newFrame());
    EXPECT_FALSE(task.followingView());
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG0);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), GX_PLANEMASK_BG2);
    EXPECT_EQ(GxGetEngineState(1).bgPriority[2], 0);
    EXPECT_EQ(GxGetEngineState(0).bgPriority[0], 0);

    // Ahead view finished: the sub screen shows the sprites, back to the following view.
    task.markFrameDone();
    ds::CBlankTask::runVBlankTasks();
    EXPECT_TRUE(task.followingView());
    EXPECT_EQ(GX_GetSubVisiblePlanes(), GX_PLANEMASK_OBJ);
    for (int frame = 0; frame < 5; ++frame) {
        task.markFrameDone();
        ds::CBlankTask::runVBlankTasks();
    }
    EXPECT_FALSE(task.followingView()) << "an odd number of frames later";
    task.unregisterVBlank();
    EXPECT_FALSE(task.isVBlankRegistered());

    task.captureSetup();
    for (u32 i = 0; i < title::Double3DTask::kCaptureEntries; ++i)
        EXPECT_EQ(task.captureEntry(i)[0] | task.captureEntry(i)[1], 0u);
}

}  // namespace
