// Where the presentation finds a party member (anchor points on the model and on screen),
// the select flash, and the escape pose.
#include <cstring>

#include "platform/nitro/math/angle.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr Fixed32 kUnit = 4096;
constexpr Fixed32 kAttachRaise = 8 * kUnit;
constexpr s32 kAttachScreenShift = 8;
constexpr Fixed32 kOverheadHeight = 20 * kUnit;
constexpr s32 kLowShift = 8;
constexpr s32 kFrontDistance = 6;
constexpr u32 kTargetHeightWord = 0, kNearDeathHeightWord = 1, kDownHeightWord = 2;
constexpr u8 kSelectFlashRepeats = 3;
constexpr s16 kSelectFlashFrames = 2;
constexpr s32 kPoseBlend = 0;

// With no battle view registered, both outputs are still written, as 0, so callers may read them
// unconditionally.
void toScreen(const FixedVec3& point, s16* x, s16* y)
{
    s32 sx = 0, sy = 0;
    if (BattleView* view = fighterServices().view) view->worldToScreen(point, &sx, &sy);
    *x = static_cast<s16>(sx);
    *y = static_cast<s16>(sy);
}
}  // namespace

// Reads one 32-bit word at byte offset 4 * word of the character's row, so word 2 comes from bytes
// 8 to 11. It is copied with memcpy because the row is a plain byte pointer. The alternate form
// takes row 4 whatever characterId holds; a negative id or an absent row gives height 0.
Fixed32 BattlePlayer::rowHeight(u32 word) const
{
    const s32 character = isAlternateForm() ? kAlternateRowCharacter : characterId;
    const u8* row = character < 0 ? nullptr : BattleParameter::instance().getCharacterRow(character);
    if (!row) return 0;
    Fixed32 v;
    std::memcpy(&v, row + 4 * word, sizeof v);
    return v;
}

bool BattlePlayer::getAttachPointScreenPos(FixedVec3* out) const
{
    FixedVec3 at = position;  // without the chest joint: the model's own point
    if (PlayerPresentation* shown = fighterServices().players) shown->chestPoint(*this, &at);
    // The raise is applied in the world before projection and the shift in pixels after it: 8 *
    // 4096 = 32768 is 8.0 in fixed point, while a projected x of 100 becomes 92.
    at.y += kAttachRaise;
    s16 x = 0, y = 0;
    toScreen(at, &x, &y);
    *out = {x - kAttachScreenShift, y, 0};
    return true;
}

void BattlePlayer::hook44(FixedVec3* out) const
{
    const FixedVec3* home = getHomePosition();
    // Without a home position the output is left untouched, so the caller's earlier value stands.
    if (!home) return;
    *out = *home;
    out->y = rowHeight(kTargetHeightWord);
}

void BattlePlayer::getScreenPosition(s16* x, s16* y) const
{
    const FixedVec3* home = getHomePosition();
    const bool down = hasCondition(cond::kDeath);
    if (home && (down || hasCondition(cond::kNearDeath))) {
        FixedVec3 at = *home;
        // Death is looked at first, so a member with both conditions gets the down height. The
        // row's height replaces the home's y and is not added to it.
        at.y = rowHeight(down ? kDownHeightWord : kNearDeathHeightWord);
        toScreen(at, x, y);
        return;
    }
    BaseBattleCharacter::getScreenPosition(x, y);
}

FixedVec3 BattlePlayer::getOverheadPoint() const
{
    FixedVec3 chest{};
    PlayerPresentation* shown = fighterServices().players;
    // The order of the tests matters: the joint is asked for only once a presentation is known to
    // exist. Both outcomes use the same fixed height of 20.0, so the point does not rise or fall
    // with the chest; only x and z follow the joint.
    if (hasCondition(cond::kStop) || !shown || !shown->chestPoint(*this, &chest)) {
        const FixedVec3* home = getHomePosition();
        FixedVec3 at = home ? *home : FixedVec3{};
        at.y = kOverheadHeight;
        return at;
    }
    return {chest.x, kOverheadHeight, chest.z};
}

void BattlePlayer::getOverheadScreenPoint(s16* x, s16* y) const { toScreen(getOverheadPoint(), x, y); }

void BattlePlayer::getOverheadScreenPointLow(s16* x, s16* y) const
{
    getOverheadScreenPoint(x, y);
    *y = static_cast<s16>(*y + kLowShift);
}

FixedVec3 BattlePlayer::getFrontPoint() const
{
    const FixedVec3* home = getHomePosition();
    FixedVec3 at = home ? *home : FixedVec3{};
    const AngleIndex a = getHomeRotation();
    // The distance is a plain integer, so multiplying the fixed-point sine needs no shift back. At
    // angle 0 the sine is 0 and the cosine 4096, which moves z by 24576, or 6.0.
    at.x += kFrontDistance * AngleSin(a);
    at.z += kFrontDistance * AngleCos(a);
    return at;
}

void BattlePlayer::startSelectFlash()
{
    stopBlink();
    stopHitFlash();
    if (BattleParameter::instance().isStateFlag(BattleParameter::kDarkMap)) return;
    setBattleFlag(kFlagSelectFlash);
    flash.start(*this, kSelectFlashRepeats, kSelectFlashFrames, kSelectFlashFrames);
}

bool BattlePlayer::freeToPose() const
{
    return !hasCondition(cond::kDeath) && !isBattleFlag(flag::kJumping) && !isBattleFlag(kFlagEscapeHeld);
}

void BattlePlayer::startEscape()
{
    setBattleFlag(flag::kRunningAway);
    // The flag goes on even when the pose is refused; the member must be in no motion state (-1).
    if (currentMotionState == -1 && freeToPose()) playStandbyMotion(kPoseBlend);
}

void BattlePlayer::cancelEscape()
{
    clearBattleFlag(flag::kRunningAway);
    constexpr s32 kConditionState = 38;
    // Motion state 38 is accepted here besides -1, unlike in startEscape.
    if ((currentMotionState == -1 || currentMotionState == kConditionState) && freeToPose()) {
        playStandbyMotion(kPoseBlend);
    }
}

}  // namespace btl
