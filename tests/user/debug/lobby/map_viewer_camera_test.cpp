// The map viewer's start camera by map name, and its zoom that stops near the target.
#include <gtest/gtest.h>

#include "user/debug/test_parts/map_viewer_camera.h"

namespace {

using debug::MapViewerCamera;

// Fixed32 values here carry 12 fraction bits, so one whole unit is 4096 and u(-34) is -139264.
constexpr Fixed32 u(s32 whole) { return whole * 4096; }

TEST(MapViewerCamera, StartPlacementByMapName)
{
    // The fov pair is a sine and cosine in 4096ths: 0x424 / 4096 is about 0.259, the sine of 15
    // degrees, and 0x281 gives about 9 degrees. The t01_01 and t01_02 rows differ in placement, so
    // the start depends on more than the first letter.
    struct Case {
        const char* map;
        FixedVec3 target, position;
        u16 fovSin, fovCos;
        bool aspect;
    } cases[] = {
        {"b05", {0, 0, u(-34)}, {0, u(60), u(196)}, 0x281, 0xFCE, true},
        {"f01", {0, u(17), u(5)}, {0, u(90), u(85)}, 0x424, 0xF74, false},
        {"g02_00", {0, u(17), u(5)}, {0, u(90), u(85)}, 0x424, 0xF74, false},
        {"t01_01", {u(-103), u(17), u(-15)}, {u(-45), u(90), u(40)}, 0x424, 0xF74, false},
        {"t01_02", {0, 0, 0}, {0, u(115), u(115)}, 0x424, 0xF74, false},
        {"", {0, 0, 0}, {0, u(115), u(115)}, 0x424, 0xF74, false},
    };
    for (const Case& c : cases) {
        const MapViewerCamera cam = debug::mapViewerStartCamera(c.map);
        EXPECT_EQ(cam.target.x, c.target.x) << c.map;
        EXPECT_EQ(cam.target.y, c.target.y) << c.map;
        EXPECT_EQ(cam.target.z, c.target.z) << c.map;
        EXPECT_EQ(cam.position.x, c.position.x) << c.map;
        EXPECT_EQ(cam.position.y, c.position.y) << c.map;
        EXPECT_EQ(cam.position.z, c.position.z) << c.map;
        EXPECT_EQ(cam.fovSin, c.fovSin) << c.map;
        EXPECT_EQ(cam.fovCos, c.fovCos) << c.map;
        EXPECT_EQ(cam.aspectSet, c.aspect) << c.map;
        EXPECT_EQ(cam.nearClip, u(10));
        EXPECT_EQ(cam.farClip, u(2048));
    }
    // 0x1555 / 4096 is about 1.333, a 4:3 aspect; it is checked on a b map because those rows
    // expect aspectSet.
    EXPECT_EQ(debug::mapViewerStartCamera("b01").aspect, 0x1555);
}

TEST(MapViewerCamera, MovesAndZoom)
{
    MapViewerCamera cam = debug::mapViewerStartCamera("x00");  // target 0, camera (0, 115, 115)
    // Target and camera shift together, so the view direction is kept: z goes from 115 to 113 and
    // from 0 to -2.
    debug::mapViewerMove(&cam, debug::kViewerPadUp);
    EXPECT_EQ(cam.position.z, u(113));
    EXPECT_EQ(cam.target.z, u(-2));
    // B doubles the step to 4.0, taking the target from -2 to 2; if the two directions cancelled
    // out it would stay at -2.
    debug::mapViewerMove(&cam, debug::kViewerPadUp | debug::kViewerPadDown | debug::kViewerPadB);  // DOWN wins, fast
    EXPECT_EQ(cam.target.z, u(2));
    debug::mapViewerMove(&cam, debug::kViewerPadLeft | debug::kViewerPadRight);  // LEFT wins
    EXPECT_EQ(cam.target.x, u(-2));
    // With A held, UP raises both points along y instead of moving them along z.
    debug::mapViewerMove(&cam, debug::kViewerPadA | debug::kViewerPadUp);
    EXPECT_EQ(cam.target.y, u(2));
    EXPECT_EQ(cam.position.y, u(117));
    EXPECT_EQ(cam.target.x, u(-2));  // A: no sideways moves

    // Straight above the target: Y + UP comes down 2.0 a frame and stops within 3.0.
    MapViewerCamera zoom;
    zoom.target = {0, 0, 0};
    zoom.position = {0, u(9), 0};
    // The distance is tested before each step: at 5.0 the camera still moves, at 3.0 it stays.
    const Fixed32 expected[] = {u(7), u(5), u(3), u(3), u(3)};
    for (const Fixed32 y : expected) {
        debug::mapViewerMove(&zoom, debug::kViewerPadY | debug::kViewerPadUp);
        EXPECT_EQ(zoom.position.y, y);
    }
    // The near limit does not block zooming out, and zooming moves the camera alone, leaving the
    // target in place.
    debug::mapViewerMove(&zoom, debug::kViewerPadY | debug::kViewerPadDown);
    EXPECT_EQ(zoom.position.y, u(5));
    EXPECT_EQ(zoom.target.y, 0);
    // 4.0 away is not within 3.0: one more step in, to 2.0, and no further.
    zoom.position = {0, u(4), 0};
    debug::mapViewerMove(&zoom, debug::kViewerPadY | debug::kViewerPadUp);
    EXPECT_EQ(zoom.position.y, u(2));
    debug::mapViewerMove(&zoom, debug::kViewerPadY | debug::kViewerPadUp);
    EXPECT_EQ(zoom.position.y, u(2));

    // With A, DOWN wins over UP as well.
    MapViewerCamera lift = debug::mapViewerStartCamera("x00");
    // Both heights drop by 2.0, from 0 and 115.
    debug::mapViewerMove(&lift, debug::kViewerPadA | debug::kViewerPadUp | debug::kViewerPadDown);
    EXPECT_EQ(lift.target.y, u(-2));
    EXPECT_EQ(lift.position.y, u(113));
}

}  // namespace
