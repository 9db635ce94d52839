/*
 * Places and moves the map viewer's camera, which is a position looking at a target. The start
 * view is chosen from the map's name, and mapViewerMove then applies the held buttons once per
 * call. Panning moves both points together, while zooming moves the position alone along the line
 * between them.
 */
#include "user/debug/test_parts/map_viewer_camera.h"

#include <cstring>

namespace debug {

namespace {
constexpr Fixed32 units(s32 whole) { return IntToFixed(whole); }
FixedVec3 vec(s32 x, s32 y, s32 z) { return {units(x), units(y), units(z)}; }
// Moving both points by the same amount keeps the viewing direction and distance.
void shift(MapViewerCamera* c, const FixedVec3& d)
{
    VectorAdd(&c->position, &d, &c->position);
    VectorAdd(&c->target, &d, &c->target);
}
}  // namespace

// Gives out one shared, writable buffer, empty at first. A name written to it must fit in
// kMapViewerNameBytes with its terminator.
char* mapViewerMapName()
{
    static char name[kMapViewerNameBytes] = {};
    return name;
}

MapViewerCamera mapViewerStartCamera(const char* mapName)
{
    MapViewerCamera c;
    // A null name is treated like an empty one and gets the default view at the end.
    const char first = mapName ? mapName[0] : '\0';
    if (first == 'b') {
        c.target = vec(0, 0, -34);
        c.position = vec(0, 60, 196);
        // Just this branch sets the lens; the others keep the defaults of MapViewerCamera. With 12
        // fraction bits the aspect 0x1555 is 5461 / 4096, about 4:3.
        c.fovSin = 0x281;
        c.fovCos = 0xFCE;
        c.aspectSet = true;
        c.aspect = 0x1555;
    } else if (first == 'f' || first == 'g') {
        c.target = vec(0, 17, 5);
        c.position = vec(0, 90, 85);
    } else if (mapName && std::strcmp(mapName, "t01_01") == 0) {
        c.target = vec(-103, 17, -15);
        c.position = vec(-45, 90, 40);
    } else {
        c.target = vec(0, 0, 0);
        c.position = vec(0, 115, 115);
    }
    return c;
}

void mapViewerMove(MapViewerCamera* c, u16 held)
{
    const Fixed32 step = (held & kViewerPadB) ? kViewerFastStep : kViewerStep;
    // Y comes first and returns, so zooming shuts out A and panning. B does not change the zoom
    // step.
    if (held & kViewerPadY) {
        FixedVec3 away;
        // Points from the target to the camera, so a negative step along it zooms in.
        VectorSub(&c->position, &c->target, &away);
        FixedVec3 unit;
        VectorNormalize(&away, &unit);
        if (held & kViewerPadUp) {
            // The distance is tested before the step. Zooming out has no limit.
            if (VectorDistance(&c->position, &c->target) > kViewerNearest) {
                FixedVec3 d = {FixedMul(unit.x, -kViewerZoomStep), FixedMul(unit.y, -kViewerZoomStep),
                               FixedMul(unit.z, -kViewerZoomStep)};
                VectorAdd(&c->position, &d, &c->position);
            }
        } else if (held & kViewerPadDown) {
            FixedVec3 d = {FixedMul(unit.x, kViewerZoomStep), FixedMul(unit.y, kViewerZoomStep),
                           FixedMul(unit.z, kViewerZoomStep)};
            VectorAdd(&c->position, &d, &c->position);
        }
        return;
    }
    // With A held, Up and Down change the height, and Left and Right do nothing.
    if (held & kViewerPadA) {
        if (held & kViewerPadDown) {
            shift(c, {0, -step, 0});
        } else if (held & kViewerPadUp) {
            shift(c, {0, step, 0});
        }
        return;
    }
    if (held & kViewerPadDown) {
        shift(c, {0, 0, step});
    } else if (held & kViewerPadUp) {
        shift(c, {0, 0, -step});
    }
    // Separate from the test above, so diagonal moves work. Of two opposite keys, Down and Left
    // win.
    if (held & kViewerPadLeft) {
        shift(c, {-step, 0, 0});
    } else if (held & kViewerPadRight) {
        shift(c, {step, 0, 0});
    }
}

}  // namespace debug
