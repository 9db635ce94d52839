#include "user/common/condition/common_parameter.h"

#include "platform/base/panic.h"

namespace {
constexpr const char* kSrc = "user/character/common/common_parameter";
}  // namespace

PhysicsAttackHand& PhysicsAttackParameter::getHand(u8 i)
{
    ORV_ASSERT_INDEX(kSrc, i < 2);
    return hands[i];
}

const PhysicsAttackHand& PhysicsAttackParameter::getHand(u8 i) const
{
    ORV_ASSERT_INDEX(kSrc, i < 2);
    return hands[i];
}

namespace common {

u16 PositionParameter::getAngle() const
{
    // degrees x 65536/360 with the factor as 32.32 fixed point (182 + 190887435 / 2^32),
    // the whole and fraction products apart so that 64 bits never overflow.
    constexpr s64 kWhole = 182;
    constexpr s64 kFraction = 190887435;
    const s64 d = direction;
    const s64 scaled = d * kWhole + ((d * kFraction) >> 32);
    return static_cast<u16>((scaled + 2048) >> 12);
}

}  // namespace common
