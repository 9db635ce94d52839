/*
 * Decodes a leg layout record byte by byte as little-endian, so alignment and host byte order
 * don't matter, and converts its rotations to angle steps.
 */
#include "user/battle/monster_action/leg_layout.h"

namespace btl {

namespace {
constexpr std::size_t kCountAt = 0, kIndexAt = 1, kOffsetAt = 4, kRotationAt = 16;
constexpr s64 kStepsPerTurn = 65536;
// In 20.12 like the input, so the fixed-point scale cancels in the division.
constexpr s64 kDegreesPerTurn = 360 * 4096;

s32 i32At(const u8* p, std::size_t at)
{
    const u32 v = static_cast<u32>(p[at]) | (static_cast<u32>(p[at + 1]) << 8) | (static_cast<u32>(p[at + 2]) << 16) |
                  (static_cast<u32>(p[at + 3]) << 24);
    return static_cast<s32>(v);
}

// Floor division for a positive divisor.
s64 floorDiv(s64 a, s64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

s32 legDegreesToAngle(Fixed32 degrees)
{
    // Half up: floor(x + 1/2), in whole steps.
    const s64 twice = static_cast<s64>(degrees) * kStepsPerTurn * 2 + kDegreesPerTurn;
    // Plain division truncates toward zero: -90 degrees (-368640) comes to -16383.5, which must
    // floor to -16384, not -16383.
    return static_cast<s32>(floorDiv(twice, kDegreesPerTurn * 2));
}

bool readLegLayout(const u8* bytes, std::size_t size, LegLayout* out)
{
    // Checked before any read, as the last byte used is 27; on failure out stays untouched.
    if (!bytes || !out || size < LegLayout::kSize) return false;
    out->legs = bytes[kCountAt];
    out->leg = bytes[kIndexAt];
    out->offset = {i32At(bytes, kOffsetAt), i32At(bytes, kOffsetAt + 4), i32At(bytes, kOffsetAt + 8)};
    out->rotation = {legDegreesToAngle(i32At(bytes, kRotationAt)), legDegreesToAngle(i32At(bytes, kRotationAt + 4)),
                     legDegreesToAngle(i32At(bytes, kRotationAt + 8))};
    return true;
}

}  // namespace btl
