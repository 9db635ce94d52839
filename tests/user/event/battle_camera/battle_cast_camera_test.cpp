// The camera a battle's event scene gets from the event side: the scene's camera is the event
// camera itself, so the battle's scene layers see what the scene's commands do to it, and the
// scene's camera step applies it (its direction follows its position and target).
#include <gtest/gtest.h>

#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "user/battle/cast/battle_cast_scene.h"
#include "user/event/battle_camera/battle_cast_camera.h"
#include "user/event/main/event_camera.h"

namespace {

TEST(BattleCastCameraTest, TheScenesCameraIsTheEventCameraAndItsStepAppliesIt)
{
    const btl::BattleCastCameraMaker before = btl::btlSetCastCameraMaker(evt::evtMakeBattleCastCamera);
    {
        btl::BattleCast cast;
        evt::EventCamera* camera = cast.camera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(cast.sceneCamera(), static_cast<ds::sys3d::CCamera*>(camera));

        camera->locked = 1;
        camera->position = {0, 4096, 0};
        camera->target = {0, 4096, -8 * 4096};
        camera->direction = {};
        cast.drawCamera();
        EXPECT_EQ(camera->getDirection().x, 0);
        EXPECT_EQ(camera->getDirection().y, 0);
        EXPECT_EQ(camera->getDirection().z, -4096);
        camera->target = {8 * 4096, 4096, 0};
        cast.drawCamera();
        EXPECT_EQ(camera->getDirection().x, 4096);
        EXPECT_EQ(camera->getDirection().z, 0);
    }
    btl::btlSetCastCameraMaker(before);
}

}  // namespace
