// The map viewer's map name (filled by the lobby's "MAP VIEWER" page) and its camera: the
// start placement by the map's name and the moves the pad makes.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace debug {

inline constexpr u32 kMapViewerNameBytes = 36;  // at most 35 characters
char* mapViewerMapName();

struct MapViewerCamera {
    FixedVec3 target = {};
    FixedVec3 position = {};
    u16 fovSin = 0x424;
    u16 fovCos = 0xF74;
    Fixed32 nearClip = 10 * kFixedOne;
    Fixed32 farClip = 2048 * kFixedOne;
    bool aspectSet = false;
    Fixed32 aspect = 0;
};

// The start placement: battle maps (b...) look from behind at a narrower angle, field and
// g... maps from above, t01_01 at its square, others from above the origin.
MapViewerCamera mapViewerStartCamera(const char* mapName);

// Pad bits the viewer reads (held).
inline constexpr u16 kViewerPadA = 0x0001;
inline constexpr u16 kViewerPadB = 0x0002;
inline constexpr u16 kViewerPadRight = 0x0010;
inline constexpr u16 kViewerPadLeft = 0x0020;
inline constexpr u16 kViewerPadUp = 0x0040;
inline constexpr u16 kViewerPadDown = 0x0080;
inline constexpr u16 kViewerPadY = 0x0800;

inline constexpr Fixed32 kViewerStep = 2 * kFixedOne;
inline constexpr Fixed32 kViewerFastStep = 4 * kFixedOne;
inline constexpr Fixed32 kViewerZoomStep = 2 * kFixedOne;
inline constexpr Fixed32 kViewerNearest = 3 * kFixedOne;

// One frame of camera moves with the held pad word: with Y, UP zooms in (not closer than
// 3.0) and DOWN out; else with A, UP/DOWN raise and lower; else the arrows move in x and z.
void mapViewerMove(MapViewerCamera* camera, u16 held);

}  // namespace debug
