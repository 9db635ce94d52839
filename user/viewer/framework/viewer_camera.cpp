/*
 * Puts a polar camera into the viewers' common starting state, from which the pad then moves it.
 * EffectViewer calls apply on it every frame.
 */
#include "user/viewer/framework/viewer_camera.h"

namespace kgs::vs {
namespace {

constexpr s32 kAngleStep = 384;
constexpr Fixed32 kMoveStep = 4 * kFixedOne;
constexpr Fixed32 kDistanceMax = 32512 * kFixedOne;
constexpr Fixed32 kDistance = 523 * kFixedOne;
constexpr u16 kAngleX = 3840;
constexpr u16 kAngleY = 40960;

}  // namespace

void SetupViewerCamera(ds::sys3d::PolarCamera* camera)
{
    camera->reset();
    camera->locked = 0;
    camera->apply();
    camera->setTargetXYZ(0, 0, 0);
    // The range is set before the distance; the starting 523.0 lies inside its limits of 1.0 and
    // 32512.0.
    camera->setDistanceRange(kFixedOne, kDistanceMax);
    camera->setPositionXYZ(0, kFixedOne, 0);
    camera->setUpXYZ(0, kFixedOne, 0);
    camera->angleStep = {kAngleStep, kAngleStep, kAngleStep};
    camera->moveStep = {kMoveStep, kMoveStep, kMoveStep};
    camera->setAngles(kAngleX, kAngleY, 0);
    camera->setDistance(kDistance);
}

}  // namespace kgs::vs
