// Look-at cameras of the 3D layer. A camera keeps its eye, target, up vector and projection
// in 20.12 fixed point and loads them into the 3D library's global projection and camera
// once per frame (apply). CViewCamera orbits its target; PolarCamera is placed by polar
// angles around its target and can be walked in its own frame. Main thread only.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/device/pad/ds_pad.h"

namespace ds::sys3d {

class CCamera {
public:
    // Pad bits read by the debug controls.
    static constexpr u16 kPadA = ds::kPadA;
    static constexpr u16 kPadB = ds::kPadB;
    static constexpr u16 kPadSelect = ds::kPadSelect;
    static constexpr u16 kPadRight = ds::kPadRight;
    static constexpr u16 kPadLeft = ds::kPadLeft;
    static constexpr u16 kPadUp = ds::kPadUp;
    static constexpr u16 kPadDown = ds::kPadDown;
    static constexpr u16 kPadX = ds::kPadX;
    static constexpr u16 kPadY = ds::kPadY;

    CCamera();
    CCamera(const CCamera&) = default;
    CCamera& operator=(const CCamera&) = default;
    virtual ~CCamera() = default;

    // Slot 0: nothing in the base.
    virtual void initialize() {}
    // Slot 1: moves the camera from the held pad buttons.
    virtual void debugControl();
    // Slot 2: eye from target, distance and angles; up (0, 1.0, 0).
    virtual void updatePosition();

    // Loads projection and look-at into the global 3D state; nothing while not enabled.
    // Unless locked, runs the debug controls and updatePosition first.
    void apply();
    // The defaults, then initialize and updatePosition, then enabled, centred, no offset.
    void reset();
    // distance += delta, clamped to [distanceMin, distanceMax].
    void addDistance(Fixed32 delta);

    void setAngles(u16 x, u16 y, u16 z);
    void setUp(const FixedVec3& v) { up = v; }
    void setUpXYZ(Fixed32 x, Fixed32 y, Fixed32 z) { up = {x, y, z}; }
    void setNearFar(Fixed32 n, Fixed32 f);
    void setDistance(Fixed32 d) { distance = d; }
    void setDistanceRange(Fixed32 min, Fixed32 max);
    void setFovy(Fixed32 sin, Fixed32 cos);
    void setPositionXYZ(Fixed32 x, Fixed32 y, Fixed32 z) { position = {x, y, z}; }
    void setPosition(const FixedVec3& v) { position = v; }
    void setTargetXYZ(Fixed32 x, Fixed32 y, Fixed32 z) { target = {x, y, z}; }
    void setTarget(const FixedVec3& v) { target = v; }
    void setAspect(Fixed32 a) { aspect = a; }

    const FixedVec3& getUp() const { return up; }
    const FixedVec3& getDirection() const { return direction; }
    void getFovy(Fixed32* sin, Fixed32* cos) const;
    const FixedVec3& getTarget() const { return target; }

    Fixed32 fovySin = 0, fovyCos = 0;
    Fixed32 aspect = 0;
    Fixed32 near = 0, far = 0;
    FixedVec3 position{};
    FixedVec3 target{};
    FixedVec3 direction{};
    FixedVec3 up{};
    Fixed32 distance = 0;
    Fixed32 distanceMin = 0, distanceMax = 0;
    u32 locked = 0;
    u32 frustum = 0;
    AngleIndex angleX = 0, angleY = 0, angleZ = 0;
    FixedVec3 offset{};  // frustum window shift in window sizes (x, y)
    u8 enabled = 1;

protected:
    // The orbit controls shared with CViewCamera's mode 0; `step` is the walking step.
    void debugControlOrbit(Fixed32 step);
    // Distance (X held) and target height (Y held) controls; false when neither is held.
    bool debugControlDistanceHeight(u16 hold, u16 trigger);
};

class CViewCamera : public CCamera {
public:
    CViewCamera();

    // angleY 0x8000, distance 127.0.
    void initialize() override;
    void debugControl() override;

    u32 controlMode = 0;  // 0 or 1; any other value has no controls
};

class PolarCamera : public CCamera {
public:
    PolarCamera();

    // Angles 0, distance 127.0, target 0, controls on, steps (128, 128, 128) and 1.0.
    void initialize() override;
    void debugControl() override;
    // Eye at distance behind the target in the frame of angleX then angleY; moveDelta is
    // applied once in that frame, then cleared.
    void updatePosition() override;

    u32 controlEnabled = 0;
    FixedVec3 moveDelta{};
    FixedVec3 moveStep{};
    FixedVec3 angleStep{};  // low 16 bits of x and y are angle steps
};

}  // namespace ds::sys3d
