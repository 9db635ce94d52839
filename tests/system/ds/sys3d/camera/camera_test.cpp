// Cameras: defaults, eye placement exact against the fixed-point steps, projection and look-at
// against computations in double precision, the off-centre frustum, the distance clamp and the
// debug controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/frame/input.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace {

using ds::sys3d::CCamera;
using ds::sys3d::CViewCamera;
using ds::sys3d::PolarCamera;

constexpr double kPi = 3.14159265358979323846;
// Angles are 16-bit fractions of a turn, 65536 to the full circle: 0x4000 gives pi / 2.
double Angle(u32 a) { return a * 2.0 * kPi / 65536.0; }
// Fixed32 values have 12 fraction bits, so 4096 is 1.0 and 0x18ABC is about 24.67.
double ToD(Fixed32 v) { return v / 4096.0; }

struct V3 {
    double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector would divide by zero. The callers avoid it: the eye stays off the target and no
// case looks straight up or down.
V3 Norm(V3 a)
{
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
V3 ToV(const FixedVec3& v) { return {ToD(v.x), ToD(v.y), ToD(v.z)}; }

// The fixed-point steps of the rules, worked out here: table sines rounded half away from
// zero, products rounded, vector lengths truncated.
namespace exact {
using I = long long;
I HalfAway(double d) { return d > 0 ? static_cast<I>(d + 0.5) : static_cast<I>(d - 0.5); }
// The factor is 2 pi / 65536, which turns angle units into radians; the result is in 4096ths. A 45
// degree angle, 0x2000, gives 2896.
I Sin(u16 a) { return HalfAway(std::sin(a * 9.587379924285248e-5) * 4096.0); }
I Cos(u16 a) { return HalfAway(std::cos(a * 9.587379924285248e-5) * 4096.0); }
// Half a unit is added before the shift, so ties go upward: a product of 2048 gives 1, one of
// -2048 gives 0.
I Mul(I a, I b) { return (a * b + 2048) >> 12; }
// Eye = target + (distance x d) >> 12 (truncating), d = (0, 0, -1) turned by x then y.
FixedVec3 Eye(u16 ax, u16 ay, I distance, const FixedVec3& t)
{
    // With both angles 0 this is (0, 0, -4096), which puts the eye straight behind the target on
    // -z. These products are rounded, unlike the ones with the distance below.
    const I d[3] = {Mul(-Cos(ax), Sin(ay)), Sin(ax), Mul(-Cos(ax), Cos(ay))};
    // The right shift rounds toward minus infinity, so a product of -1 still moves the eye by one
    // unit. The sums are 64 bits wide and do not wrap, so this helper matches the camera only for
    // distances below 128.0.
    return {static_cast<Fixed32>(t.x + ((distance * d[0]) >> 12)), static_cast<Fixed32>(t.y + ((distance * d[1]) >> 12)),
            static_cast<Fixed32>(t.z + ((distance * d[2]) >> 12))};
}
FixedVec3 Normalize(I x, I y, I z)
{
    // The length is cut to a whole number before the division, which cuts again: (3, 4, 0) has
    // length 5 and gives (2457, 3276, 0). A zero length would divide by zero, so eye and target
    // must differ.
    const I l = static_cast<I>(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
    return {static_cast<Fixed32>(x * 4096 / l), static_cast<Fixed32>(y * 4096 / l), static_cast<Fixed32>(z * 4096 / l)};
}
}  // namespace exact

// The 3D state and the pad are global and shared by all cameras, so each test starts from a reset
// state with no button down and releases the buttons when it ends.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the matrices a previous test loaded. The disabled camera test relies on this, as
        // it looks for a projection that is still zero.
        Emu3dGlobalReset();
        hold(0);
        // The second read sees the same word as the first, so no change of buttons is left over
        // from an earlier test.
        hold(0);
    }
    void TearDown() override { hold(0); }
    // The pad word held this frame (pressed = new bits since the last call).
    static void hold(u16 word)
    {
        // The word must be presented before the read; otherwise the pad would take in the previous
        // one.
        frame::OS_SetPresentedPadWord(word);
        ds::CPad::instance().read();
    }
};

TEST_F(CameraTest, ResetLooksFromBehindTheOriginWithThePartDefaults)
{
    CCamera cam;
    // Sine and cosine in 4096ths of about 3 degrees. The aspect below, 5461, is 4/3 in the same
    // units.
    EXPECT_EQ(cam.fovySin, 214);
    EXPECT_EQ(cam.fovyCos, 4090);
    EXPECT_EQ(cam.aspect, 5461);
    EXPECT_EQ(cam.near, 4096);
    EXPECT_EQ(cam.far, 0x800000);
    EXPECT_EQ(cam.distance, 0x10000);
    EXPECT_EQ(cam.distanceMin, 16);
    EXPECT_EQ(cam.distanceMax, 0x7F0000);
    EXPECT_EQ(cam.position.x, 0);
    EXPECT_EQ(cam.position.y, 0);
    // The eye is already placed after construction, without a call to apply: 16.0 behind a target
    // at the origin.
    EXPECT_EQ(cam.position.z, -0x10000);
    EXPECT_EQ(cam.up.y, 4096);
    // The OR is zero only if both components are.
    EXPECT_EQ(cam.up.x | cam.up.z, 0);
    EXPECT_EQ(cam.enabled, 1);
    EXPECT_EQ(cam.frustum, 0u);
    EXPECT_EQ(cam.locked, 0u);

    CViewCamera view;
    EXPECT_EQ(view.angleY, 0x8000);
    // 127.0, the largest whole distance below the 128.0 at which the eye offset starts to wrap.
    EXPECT_EQ(view.distance, 0x7F000);
    // Turned half a turn: the eye lies in front of the target (sin 0x8000 is 0, cos -4096).
    EXPECT_EQ(view.position.x, 0);
    EXPECT_EQ(view.position.z, 0x7F000);

    PolarCamera polar;
    EXPECT_EQ(polar.controlEnabled, 1u);
    EXPECT_EQ(polar.angleStep.x, 128);
    EXPECT_EQ(polar.moveStep.z, 4096);
    EXPECT_EQ(polar.position.z, -0x7F000);
}

// Eye = target + distance x (-cos x sin y, sin x, -cos x cos y) for distances below 128.0.
struct EyeCase {
    u16 ax, ay;
    Fixed32 distance;
    FixedVec3 target;
};

TEST_F(CameraTest, EyePlacementIsExactAndLookAtAgreesWithDoublePrecision)
{
    const EyeCase cases[] = {
        {0, 0, 0x10000, {0, 0, 0}},
        {0x1000, 0x2000, 0x40000, {0x1000, -0x2000, 0x3000}},
        {0xF000, 0x6000, 0x7F000, {0, 0x8000, 0}},
        {0x2AAA, 0xC000, 0x20000, {-0x10000, 0, 0x5000}},
        {0x0800, 0x9000, 0x7000, {0x123, 0x456, -0x789}},
        // A distance with a fraction: the product is truncated (toward minus infinity), not rounded.
        {0x1234, 0xA321, 0x18ABC, {0x100, 0x200, 0x300}},
    };
    for (const EyeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angles " << c.ax << "," << c.ay);
        CCamera cam;
        cam.setAngles(c.ax, c.ay, 0);
        cam.setDistance(c.distance);
        cam.setTarget(c.target);
        // Places the eye and also loads the global matrices read further down.
        cam.apply();

        const FixedVec3 eye = exact::Eye(c.ax, c.ay, c.distance, c.target);
        EXPECT_EQ(cam.position.x, eye.x);
        EXPECT_EQ(cam.position.y, eye.y);
        EXPECT_EQ(cam.position.z, eye.z);

        // The direction is the unit vector from eye to target.
        const FixedVec3 dir = exact::Normalize(static_cast<exact::I>(c.target.x) - eye.x,
                                               static_cast<exact::I>(c.target.y) - eye.y,
                                               static_cast<exact::I>(c.target.z) - eye.z);
        EXPECT_EQ(cam.getDirection().x, dir.x);
        EXPECT_EQ(cam.getDirection().y, dir.y);
        EXPECT_EQ(cam.getDirection().z, dir.z);

        // The global camera matrix maps the eye to the origin and the target onto -z.
        const FixedMatrix43& m = Emu3dGlobalGetState().camera;
        // The camera looks along -z, so its z axis points from the target back to the eye.
        const V3 zAxis = Norm(Sub(ToV(cam.position), ToV(c.target)));
        // Up cross z gives the sideways axis. It would vanish for a view straight up or down; the
        // steepest case here is 0x2AAA, about 60 degrees.
        const V3 xAxis = Norm(Cross({0, 1, 0}, zAxis));
        const V3 yAxis = Cross(zAxis, xAxis);
        const V3 axes[3] = {xAxis, yAxis, zAxis};
        // Vectors are rows multiplied from the left, so the camera axes stand in the columns and
        // row 3 holds minus the eye's projection on each axis. Row 3 gets a wider tolerance
        // because rounding errors in the axes are multiplied by eye coordinates of up to about
        // 127.
        for (int col = 0; col < 3; ++col) {
            EXPECT_NEAR(ToD(m.m[0][col]), axes[col].x, 0.003);
            EXPECT_NEAR(ToD(m.m[1][col]), axes[col].y, 0.003);
            EXPECT_NEAR(ToD(m.m[2][col]), axes[col].z, 0.003);
            EXPECT_NEAR(ToD(m.m[3][col]), -Dot(ToV(cam.position), axes[col]), 0.3);
        }
    }
}

struct ProjectionCase {
    u16 halfFov;
    Fixed32 aspect, near, far;
};

TEST_F(CameraTest, CentredProjectionAgreesWithDoublePrecision)
{
    const ProjectionCase cases[] = {
        {0x0222, 5461, 4096, 0x800000},
        {0x1000, 4096, 2048, 0x100000},
        {0x1555, 6144, 0x4000, 0x400000},
        {0x0800, 5461, 1024, 0x20000},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.halfFov);
        CCamera cam;
        // Locked, the camera keeps its placement and ignores the pad, which leaves the projection
        // as the part under test.
        cam.locked = 1;
        cam.setFovy(AngleSin(c.halfFov), AngleCos(c.halfFov));
        cam.setAspect(c.aspect);
        cam.setNearFar(c.near, c.far);
        cam.apply();
        const FixedMatrix44& p = Emu3dGlobalGetState().projection;
        const double cot = 1.0 / std::tan(Angle(c.halfFov));
        // The horizontal scale is the cotangent divided by the aspect, and the vertical one
        // follows from it through the 480 x 320 picture. With an aspect of 4/3 that makes 0.75 and
        // 1.125 times the cotangent.
        const double a = cot / ToD(c.aspect);
        const double n = ToD(c.near), f = ToD(c.far);
        EXPECT_NEAR(ToD(p.m[0][0]), a, a * 0.01);
        EXPECT_NEAR(ToD(p.m[1][1]), a * 480.0 / 320.0, a * 0.015);
        EXPECT_NEAR(ToD(p.m[2][2]), -(n + f) / (f - n), 0.001);
        // Minus one here makes the resulting w equal to -z, the divisor for the perspective; with
        // m[3][3] at 0 nothing is added to it.
        EXPECT_EQ(p.m[2][3], -4096);
        // For near 1.0 and far 2048.0 the value is about -2.001. The tolerance grows with near
        // because the entry does.
        EXPECT_NEAR(ToD(p.m[3][2]), -2 * n * f / (f - n), 0.01 + 2 * n * 0.01);
        EXPECT_EQ(p.m[3][3], 0);
    }
}

struct FrustumCase {
    // Offsets are in window widths: 2048 is 0.5, which moves a window from -w..w to 0..2w, and (0
    // + 2w) / 2w gives the expected 1.0, or 4096.
    Fixed32 ox, oy;
    Fixed32 expectedLr;  // (l + r) / (r - l) = 2 ox
};

TEST_F(CameraTest, OffCentreFrustumShiftsTheWindowByWholeWindowSizes)
{
    const FrustumCase cases[] = {
        {2048, 0, 4096},   // left 0, right 2w
        {0, 0, 0},
        {-1024, 0, -2048},
        {4096, 2048, 8192},
    };
    for (const FrustumCase& c : cases) {
        SCOPED_TRACE(c.ox);
        CCamera cam;
        cam.locked = 1;
        // Selects the off-centre projection, the one that takes offset into account.
        cam.frustum = 1;
        cam.offset = {c.ox, c.oy, 0};
        cam.setFovy(AngleSin(0x1000), AngleCos(0x1000));
        cam.setAspect(4096);
        cam.apply();
        const FixedMatrix44& p = Emu3dGlobalGetState().projection;
        // Half width at the near plane of 1.0: tan(22.5 degrees).
        const double w = std::tan(Angle(0x1000));
        // The shift moves the window without resizing it, so the scale is the same for every
        // offset.
        EXPECT_NEAR(ToD(p.m[0][0]), 1.0 / w, 0.01);
        // Compared in raw 4096ths: 16 is about 0.004.
        EXPECT_NEAR(p.m[2][0], c.expectedLr, 16);
        EXPECT_EQ(p.m[2][3], -4096);
    }
}

TEST_F(CameraTest, EyeOnTheTargetKeepsThePreviousDirection)
{
    CCamera cam;
    cam.apply();
    const FixedVec3 before = cam.getDirection();
    // Eye at z = -16.0 and target at the origin, so the first apply yields a direction of exactly
    // +z.
    EXPECT_EQ(before.z, 4096);
    // Without the lock, apply would compute the eye again from angles and distance and move it off
    // the target. With both at one point there is no direction to normalise, so the old one has to
    // stay.
    cam.locked = 1;
    cam.setPositionXYZ(0x1000, 0x2000, 0x3000);
    cam.setTargetXYZ(0x1000, 0x2000, 0x3000);
    cam.apply();
    EXPECT_EQ(cam.getDirection().x, before.x);
    EXPECT_EQ(cam.getDirection().y, before.y);
    EXPECT_EQ(cam.getDirection().z, before.z);
}

TEST_F(CameraTest, AddDistanceClampsToTheRange)
{
    CCamera cam;
    cam.setDistanceRange(0x1000, 0x20000);
    cam.setDistance(0x2000);
    // 0x2000 - 0x5000 is negative and is raised to the minimum, 0x1000. The next step would reach
    // 0x41000 and is cut to the maximum; the last stays inside the range and is taken as it is.
    cam.addDistance(-0x5000);
    EXPECT_EQ(cam.distance, 0x1000);
    cam.addDistance(0x40000);
    EXPECT_EQ(cam.distance, 0x20000);
    cam.addDistance(-0x800);
    EXPECT_EQ(cam.distance, 0x20000 - 0x800);
}

TEST_F(CameraTest, DisabledCameraLeavesTheGlobalStateAlone)
{
    CCamera cam;
    cam.enabled = 0;
    cam.apply();
    // Zero is the value after the reset in SetUp; a loaded perspective would have put -4096 here.
    EXPECT_EQ(Emu3dGlobalGetState().projection.m[2][3], 0);
}

// The eye offset is formed in 32 bits like the handheld (kept): from 128.0 on it wraps.
TEST_F(CameraTest, LongDistancesWrapLikeTheHandheld)
{
    CCamera cam;
    cam.setAngles(0, 0x2000, 0);
    cam.setDistance(0x7F0000);
    cam.updatePosition();
    const s32 d = -AngleSin(0x2000);  // x of (0,0,-1) turned by 45 degrees about Y
    // Multiplied as unsigned, since signed overflow is undefined in C++. With d = -2896 the full
    // product would give x = -5884672, but its low 32 bits, read as signed and shifted, give
    // 406784: the eye even changes sides.
    const s32 wrapped = static_cast<s32>(0x7F0000u * static_cast<u32>(d)) >> 12;
    EXPECT_EQ(cam.position.x, wrapped);
}

TEST_F(CameraTest, PolarCameraWalksAlongItsOwnAxesOnce)
{
    PolarCamera cam;
    cam.setAngles(0, 0x4000, 0);
    // A step along the camera's own axes, not the world's. updatePosition turns it by the angles,
    // adds it to the target and clears it.
    cam.moveDelta = {4096, 0, 0};
    cam.updatePosition();
    // Its X axis turned a quarter about Y: (0, 0, -1).
    EXPECT_EQ(cam.getTarget().x, 0);
    EXPECT_EQ(cam.getTarget().z, -4096);
    EXPECT_EQ(cam.moveDelta.x, 0);
    // The eye hangs 127.0 from the target that has just moved, so its z is the target's -4096.
    EXPECT_EQ(cam.position.x, -0x7F000);
    EXPECT_EQ(cam.position.z, -4096);
    // The step was used up by the first call, so a repeated update must not walk on.
    cam.updatePosition();
    EXPECT_EQ(cam.getTarget().z, -4096);
}

TEST_F(CameraTest, PolarCameraPlacementIsExact)
{
    PolarCamera cam;
    cam.setAngles(0x1800, 0x5000, 0);
    cam.setDistance(0x30000);
    cam.updatePosition();
    // R = RotX x RotY with rounded products: row 2 = (cx sy, -sx, cx cy), row 1 = (sx sy, cx,
    // sx cy); the eye is (0, 0, -distance) x R, the up axis (0, 1, 0) x R.
    using exact::Mul;
    const exact::I cx = exact::Cos(0x1800), sx = exact::Sin(0x1800), sy = exact::Sin(0x5000), cy = exact::Cos(0x5000);
    const exact::I dist = 0x30000;
    // Unlike the eye of CCamera, the product with the distance is rounded here, hence Mul instead
    // of a bare shift. The target is at the origin, so the position is the offset alone.
    EXPECT_EQ(cam.position.x, Mul(-dist, Mul(cx, sy)));
    EXPECT_EQ(cam.position.y, Mul(-dist, -sx));
    EXPECT_EQ(cam.position.z, Mul(-dist, Mul(cx, cy)));
    EXPECT_EQ(cam.up.x, Mul(sx, sy));
    EXPECT_EQ(cam.up.y, cx);
    EXPECT_EQ(cam.up.z, Mul(sx, cy));
    // A check that does not rest on the fixed-point helpers: 48.0 away at a pitch of 33.75
    // degrees, a positive pitch raises the eye.
    EXPECT_NEAR(ToD(cam.position.y), 48.0 * std::sin(Angle(0x1800)), 0.01);
}

// One row of the debug controls: buttons held (and pressed) for one call of debugControl.
struct ControlCase {
    const char* name;
    int kind;  // 0 CCamera, 1 CViewCamera, 2 PolarCamera
    // Used by CViewCamera alone; the other kinds have no such field set.
    u32 mode;
    u16 hold;
    // Changes against the common start: distance 0x20000, angles 0 and target at the origin.
    Fixed32 dDistance;
    s32 dAngleX, dAngleY;
    FixedVec3 dTarget;
};

TEST_F(CameraTest, DebugControlTable)
{
    const u16 B = CCamera::kPadB, X = CCamera::kPadX, Y = CCamera::kPadY;
    const u16 U = CCamera::kPadUp, D = CCamera::kPadDown, L = CCamera::kPadLeft, R = CCamera::kPadRight;
    // On the base camera B turns, X changes the distance, Y lifts the target and the bare cross
    // walks. View mode 1 gives the bare cross to distance and yaw, and mode 2 ignores the pad. The
    // polar camera turns with the bare cross, in steps of 128, and uses Y for the distance.
    const ControlCase cases[] = {
        {"base B+UP+RIGHT", 0, 0, static_cast<u16>(B | U | R), 0, -256, -256, {}},
        {"base B+DOWN+LEFT", 0, 0, static_cast<u16>(B | D | L), 0, 256, 256, {}},
        {"base X+UP", 0, 0, static_cast<u16>(X | U), 2048, 0, 0, {}},
        {"base X+DOWN", 0, 0, static_cast<u16>(X | D), -2048, 0, 0, {}},
        {"base Y+UP", 0, 0, static_cast<u16>(Y | U), 0, 0, 0, {0, 1024, 0}},
        {"base LEFT", 0, 0, L, 0, 0, 0, {1024, 0, 0}},
        {"base UP+RIGHT", 0, 0, static_cast<u16>(U | R), 0, 0, 0, {-1024, 0, 1024}},
        {"view0 DOWN", 1, 0, D, 0, 0, 0, {0, 0, -2048}},
        {"view1 B+UP", 1, 1, static_cast<u16>(B | U), 0, -128, 0, {}},
        {"view1 UP", 1, 1, U, 2048, 0, 0, {}},
        {"view1 LEFT", 1, 1, L, 0, 0, 256, {}},
        {"view1 Y+DOWN", 1, 1, static_cast<u16>(Y | D), 0, 0, 0, {0, -1024, 0}},
        {"view2 anything", 1, 2, static_cast<u16>(U | L | B), 0, 0, 0, {}},
        {"polar Y+UP", 2, 0, static_cast<u16>(Y | U), -4096, 0, 0, {}},
        {"polar UP+RIGHT", 2, 0, static_cast<u16>(U | R), 0, 128, 128, {}},
        {"polar DOWN+LEFT", 2, 0, static_cast<u16>(D | L), 0, -128, -128, {}},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCamera base;
        CViewCamera view;
        view.controlMode = c.mode;
        PolarCamera polar;
        // The cast gives the inner choice a common type, as the two derived pointers do not
        // convert to each other. Calls through cam must still reach each class's own debugControl.
        CCamera* cam = c.kind == 0 ? &base : c.kind == 1 ? static_cast<CCamera*>(&view) : &polar;
        // Wide enough that no step in the table is clamped.
        cam->setDistanceRange(16, 0x7F0000);
        cam->setDistance(0x20000);
        // Also removes the view camera's default yaw of half a turn, which would reverse the
        // walking directions.
        cam->setAngles(0, 0, 0);
        cam->setTargetXYZ(0, 0, 0);
        // Released first, so every button of the row counts as newly pressed even if the previous
        // row held it too.
        hold(0);
        hold(c.hold);
        cam->debugControl();
        EXPECT_EQ(cam->distance, 0x20000 + c.dDistance);
        // Angles wrap at 16 bits: a step of -256 from 0 is stored as 0xFF00.
        EXPECT_EQ(cam->angleX, static_cast<u16>(c.dAngleX));
        EXPECT_EQ(cam->angleY, static_cast<u16>(c.dAngleY));
        EXPECT_EQ(cam->getTarget().x, c.dTarget.x);
        EXPECT_EQ(cam->getTarget().y, c.dTarget.y);
        EXPECT_EQ(cam->getTarget().z, c.dTarget.z);
    }
}

TEST_F(CameraTest, WalkingFollowsTheYaw)
{
    CCamera cam;
    // At yaw 0 the same button moves the target by +1024 along x, as the table above shows.
    cam.setAngles(0, 0x4000, 0);
    hold(CCamera::kPadLeft);
    cam.debugControl();
    // (1024, 0, 0) turned a quarter about Y.
    EXPECT_EQ(cam.getTarget().x, 0);
    EXPECT_EQ(cam.getTarget().z, -1024);
}

TEST_F(CameraTest, PolarCameraStepsAndResetChord)
{
    PolarCamera cam;
    hold(static_cast<u16>(CCamera::kPadX | CCamera::kPadLeft | CCamera::kPadUp));
    cam.debugControl();
    // The buttons only record a step of 1.0 on each axis; the target moves when updatePosition
    // applies it.
    EXPECT_EQ(cam.moveDelta.x, 4096);
    EXPECT_EQ(cam.moveDelta.y, 4096);
    cam.updatePosition();
    EXPECT_EQ(cam.getTarget().x, 4096);

    cam.setAngles(0x1234, 0x2345, 0);
    cam.setDistance(0x1000);
    hold(CCamera::kPadSelect);
    // Select is already down from the call before, so A is new in this word. UP is held as well,
    // yet angleX ends at 0 instead of 128: the reset takes the place of the normal step.
    hold(static_cast<u16>(CCamera::kPadSelect | CCamera::kPadA | CCamera::kPadUp));
    cam.debugControl();
    EXPECT_EQ(cam.angleX, 0);
    EXPECT_EQ(cam.distance, 0x7F000);
    EXPECT_EQ(cam.getTarget().x, 0);

    // With controls off, UP must not add its usual 128 to angleX.
    cam.controlEnabled = 0;
    hold(CCamera::kPadUp);
    cam.debugControl();
    EXPECT_EQ(cam.angleX, 0);
}

TEST_F(CameraTest, XHeldWithYPressedPrintsTargetAndPosition)
{
    CCamera cam;
    cam.locked = 1;
    // A raw -1 shows that values are printed as 32-bit patterns: 0xffffffff.
    cam.setTargetXYZ(0x1000, -1, 0);
    cam.setPositionXYZ(0, 0, 0x10);
    // X goes down one read earlier, so that in the next word only Y is newly pressed.
    hold(CCamera::kPadX);
    testing::internal::CaptureStdout();
    hold(static_cast<u16>(CCamera::kPadX | CCamera::kPadY));
    cam.debugControl();
    hold(static_cast<u16>(CCamera::kPadX | CCamera::kPadY));
    cam.debugControl();  // held, not pressed: no second print
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "TARGET:0x00001000,0xffffffff,0x00000000\nPOS   :0x00000000,0x00000000,0x00000010\n");
}

TEST_F(CameraTest, LockedCameraIgnoresThePadAndKeepsItsPlacement)
{
    CCamera cam;
    cam.locked = 1;
    cam.setPositionXYZ(0x1000, 0, 0);
    // On an unlocked camera this pair would change angleX by -256.
    hold(static_cast<u16>(CCamera::kPadB | CCamera::kPadUp));
    cam.apply();
    EXPECT_EQ(cam.angleX, 0);
    // An unlocked apply would have put the eye back at its distance from the target, with x at 0.
    EXPECT_EQ(cam.position.x, 0x1000);
}

}  // namespace
