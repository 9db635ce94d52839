/*
 * At each vertical blank, a finished frame sets the planes for its own view and only then flips
 * the view; an interrupt without a new frame changes nothing, so slow frames keep their picture.
 */
#include "user/title/double_3d_task.h"

#include <cstring>

#include "platform/nitro/gfx2d/gx_state.h"

namespace title {

void Double3DTask::onVBlank()
{
    if (!m_newFrame) return;
    swapScreens(m_view != 0);
    m_newFrame = 0;
    m_view = m_view ? 0 : 1;
}

void Double3DTask::swapScreens(bool followingView)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    Main2dSetBg0Priority(0);
    if (!followingView) {
        GX_SetSubVisiblePlanes(GX_PLANEMASK_OBJ);
        return;
    }
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG2);
    Sub2dSetBg2Priority(0);
}

void Double3DTask::captureSetup() { std::memset(m_capture, 0, sizeof m_capture); }

}  // namespace title
