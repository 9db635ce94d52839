// What every page showing the party's models does with the field camera: on entry the view
// is the page's preset, on exit the field camera has exactly its own state again.
#pragma once

#include <gtest/gtest.h>

#include "platform/nitro/gfx3d/global3d.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "user/world/state/user/menu/mss_menu_camera.h"

namespace menutest {

// A field camera no preset shares a value with (disabled, as the menu leaves it).
inline void placeFieldCamera(FakeMenuHost& host)
{
    ds::sys3d::CCamera& c = host.root.camera;
    c.position = {111, 222, 333};
    c.target = {-444, 555, -666};
    c.up = {0, 4096, 0};
    c.offset = {7, 8, 0};
    c.fovySin = 1001;
    c.fovyCos = 3901;
    c.aspect = 5461;
    c.near = 4096;
    c.far = 409600;
    c.locked = 1;
    c.enabled = 0;
}

// The view shows the preset, through the menu camera.
inline void expectPresetView(s32 preset)
{
    FixedVec3 position{}, target{};
    ASSERT_TRUE(world::mssCameraPreset(preset, &position, &target));
    ASSERT_TRUE(world::MSSParameterCamera::exists());
    const FixedVec3& p = *Emu3dGlobalGetCameraPos();
    const FixedVec3& t = *Emu3dGlobalGetCameraTarget();
    EXPECT_EQ(p.x, position.x);
    EXPECT_EQ(p.y, position.y);
    EXPECT_EQ(p.z, position.z);
    EXPECT_EQ(t.x, target.x);
    EXPECT_EQ(t.y, target.y);
    EXPECT_EQ(t.z, target.z);
    EXPECT_EQ(world::MSSParameterCamera::instance().fovySin, 852);
    EXPECT_EQ(world::MSSParameterCamera::instance().fovyCos, 4006);
}

// The field camera is its own again; `released` says whether the page let the menu camera go.
inline void expectFieldCameraBack(const FakeMenuHost& host, bool released)
{
    const ds::sys3d::CCamera& c = host.root.camera;
    EXPECT_EQ(c.position.x, 111);
    EXPECT_EQ(c.position.y, 222);
    EXPECT_EQ(c.position.z, 333);
    EXPECT_EQ(c.target.x, -444);
    EXPECT_EQ(c.target.z, -666);
    EXPECT_EQ(c.offset.x, 7);
    EXPECT_EQ(c.fovySin, 1001);
    EXPECT_EQ(c.fovyCos, 3901);
    EXPECT_EQ(c.enabled, 0);
    EXPECT_EQ(world::MSSParameterCamera::exists(), !released);
    world::MSSParameterCamera::release();
}

}  // namespace menutest
