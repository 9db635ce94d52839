/*
 * Sets up the sprite manager and both screens' planes, then makes a navigation map on the heap.
 * Each frame steps and draws the sprites until A asks for the lobby part. doInitialize overwrites
 * the map pointer without a check, so doUninitialize must run before the part is entered again.
 */
#include "user/debug/test_parts/test_part_a.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/framework/part/part_api.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace debug {

namespace {
constexpr s32 kLobbyPartId = 0;
constexpr u16 kPadA = 0x0001;
}  // namespace

TestPartA& TestPartA::instance()
{
    static TestPartA part;
    return part;
}

sys::MorvoGamePart& testPartA() { return TestPartA::instance(); }

void TestPartA::doInitialize()
{
    sys2d::Manager::instance().initialize(false);
    Sub2dSetBg0Priority(0);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(2);
    Sub2dSetBg3Priority(3);
    // BG1 and BG3 get a priority above but stay hidden; the sub screen shows BG0, BG2 and sprites.
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_OBJ);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_OBJ);
    m_naviMap = new map2d::NaviMap;
}

void TestPartA::update()
{
    sys2d::Manager::instance().update();
    if ((ds::CPad::instance().getTrigger() & kPadA) && !isFinished()) {
        gmRequestPart(kLobbyPartId);
        setFinished(true);
    }
}

void TestPartA::draw()
{
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.preDraw();
    sprites.draw(0);
}

void TestPartA::doUninitialize()
{
    if (m_naviMap) {
        m_naviMap->wtFinalizeTask();
        delete m_naviMap;
        m_naviMap = nullptr;
    }
    sys2d::Manager::instance().clearSprites();
}

}  // namespace debug
