/*
 * Computes the menu view's position and target in 20.12 fixed point from the field camera. The
 * standard placement turns two constant offsets about the vertical axis and adds them to the
 * current target; the close-up moves the current view forward along the field's line of sight. The
 * functions keep no state and return a new view.
 */
#include "user/world/state/user/menu/menu_camera_placement.h"

#include "platform/nitro/math/matrix.h"

namespace world {

namespace {
constexpr s64 kPiFixed = 12868;                  // pi in 20.12
constexpr u64 kRadToIndex = 0x28BE60DB9391ull;  // 65536 / (2 pi) in 32.32
constexpr FixedVec3 kMenuPositionOffset{8 * 4096, 21 * 4096, 44 * 4096};
constexpr FixedVec3 kMenuTargetOffset{9 * 4096, -5 * 4096, -10 * 4096};
constexpr s32 kPositionDrop = 10;
constexpr s32 kTargetDrop = 15;
}  // namespace

// Linear in d, with no arccosine: -4096 gives 0, 0 gives 32768 (half a turn) and 4096 a full turn.
// Both shifts add 2048 first to round to nearest.
AngleIndex menuPlacementAngle(Fixed32 d)
{
    const s64 radians = ((static_cast<s64>(d) + 4096) * kPiFixed + 2048) >> 12;
    const s64 upper = static_cast<s64>((static_cast<__int128>(radians) * kRadToIndex) >> 32);
    return static_cast<AngleIndex>((upper + 2048) >> 12);
}

MenuView menuStandardPlacement(const FixedVec3& cameraOffset, const FixedVec3& viewTarget)
{
    // Height is dropped before normalizing, so the camera's pitch does not affect the turn. An
    // offset of (0, 5, 10) becomes (0, 0, 1), d is -1 and the angle 0: the position is then the
    // view's target plus (8, 21, 44).
    FixedVec3 o{cameraOffset.x, 0, cameraOffset.z};
    VectorNormalize(&o, &o);
    const FixedVec3 forward{0, 0, -4096};
    const AngleIndex angle = menuPlacementAngle(VectorDot(&o, &forward));
    FixedMatrix43 r;
    Matrix43RotY(&r, AngleSin(angle), AngleCos(angle));
    MenuView view;
    Matrix43MultVec(&kMenuPositionOffset, &r, &view.position);
    Matrix43MultVec(&kMenuTargetOffset, &r, &view.target);
    VectorAdd(&viewTarget, &view.position, &view.position);
    VectorAdd(&viewTarget, &view.target, &view.target);
    return view;
}

MenuView menuCloseUpPlacement(const FixedVec3& cameraOffset, const FixedVec3& fieldPosition, const FixedVec3& fieldTarget,
                              const FixedVec3& viewPosition, const FixedVec3& viewTarget)
{
    const Fixed32 h = VectorLength(&cameraOffset) / 2;
    FixedVec3 u;
    VectorSub(&fieldTarget, &fieldPosition, &u);
    VectorNormalize(&u, &u);
    MenuView view;
    VectorMultAdd(h, &u, &viewPosition, &view.position);
    VectorMultAdd(h, &u, &viewTarget, &view.target);
    // The factor is a plain integer, so the product stays in 20.12. Looking down makes u.y
    // negative and raises the view: -0.5 lifts the position by 5 and the target by 7.5.
    view.position.y -= kPositionDrop * u.y;
    view.target.y -= kTargetDrop * u.y;
    return view;
}

}  // namespace world
