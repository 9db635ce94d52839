/*
 * Builds, places, shows and releases the battle HUD's sprites through the sys2d sprite manager.
 * Each build copies a template sprite and registers it, so it has to run before the setters. The
 * cursor, gauge and countdown keep two flags, active and allowed, and recompute visibility from
 * both whenever either changes. The auto icon instead runs a small slide state machine stepped by
 * update, and the party panel keeps an on flag for each bar that takes effect at the next
 * setShown.
 */
#include "user/battle/hud/sprites/hud_sprites.h"

#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace btl {

void hudCopySprite(sys2d::Sprite3d& s, const sys2d::Sprite3d& from, s32 priority, u8 bgPriority)
{
    s.assign(from);
    sys2d::Manager::instance().addSprite(&s);
    // Both orders are set after assign, so what the copy brought from the template does not
    // replace the caller's values.
    s.bgPriority = bgPriority;
    s.setPriority(priority);
}

void hudDropSprite(sys2d::Sprite3d& s)
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    // The lookup skips the removal for a sprite that is not registered. A registered one leaves
    // the manager before its contents are released.
    if (manager.indexOfSprite(&s) != -1) manager.removeSprite(&s);
    s.release();
}

void hudSetShown(sys2d::Sprite& s, bool shown)
{
    if (shown) s.flags &= ~sys2d::SPRITE_HIDDEN;
    else s.flags |= sys2d::SPRITE_HIDDEN;
}

bool hudIsShown(const sys2d::Sprite& s) { return (s.flags & sys2d::SPRITE_HIDDEN) == 0; }

void hudSetPoint(sys2d::Sprite& s, s32 x, s32 y)
{
    // Positions are fixed point with 4096 to a point, so x 16 is stored as 65536.
    s.position[0] = x * kFxOne;
    s.position[1] = y * kFxOne;
}

// ---- current cursor

void CurrentCursor::build(const sys2d::Sprite3d& popUpTemplate)
{
    hudCopySprite(sprite, popUpTemplate, kHudSpritePriority, 3);
    sprite.playAnim(1);
    active = 0;
    allowed = 1;
    hudSetShown(sprite, false);
}

void CurrentCursor::setPosition(s32 packedPos) { hudSetPoint(sprite, packedX(packedPos), packedY(packedPos)); }

void CurrentCursor::setActive(bool on)
{
    // The request is remembered even while the cursor is not allowed, so a later setAllowed(true)
    // brings it back without another setActive.
    active = on;
    hudSetShown(sprite, active && allowed);
}

void CurrentCursor::setAllowed(bool on)
{
    allowed = on;
    hudSetShown(sprite, active && allowed);
}

// ---- HP gauge

Fixed32 hpGaugeScale(s32 max, s32 current)
{
    if (max <= 0) return 0;
    // The product is 64-bit because a current value of 524288 or more times 4096 would overflow an
    // s32. For 50 of 200 the ratio is 1024 and the returned scale 3072, a quarter of 0x3000.
    const s64 ratio = static_cast<s64>(current) * kFxOne / max;
    return static_cast<Fixed32>((ratio * 0x3000) >> 12);
}

void BattleHpGauge::build(const sys2d::Sprite3d& popUpTemplate)
{
    hudCopySprite(frame, popUpTemplate, kHudFramePriority, 2);
    frame.setCell(kCellGaugeFrame);
    // This is the same 0x3000 that hpGaugeScale returns for a full bar, so a change of the full
    // width has to be made in both places.
    frame.scale[0] = 3 * kFxOne;
    frame.scale[1] = kFxOne;
    frame.setAnimPlaying(false);
    hudCopySprite(bar, popUpTemplate, kHudBarPriority, 2);
    bar.setAnimPlaying(false);
    // Gives the bar a cell and a full scale before the first real value arrives.
    setValue(100, 100);
    active = 0;
    allowed = 1;
    hudSetShown(frame, false);
    hudSetShown(bar, false);
}

void BattleHpGauge::release()
{
    hudDropSprite(frame);
    hudDropSprite(bar);
}

void BattleHpGauge::setBar(Fixed32 scale, u32 cell)
{
    bar.scale[0] = scale;
    bar.scale[1] = kFxOne;
    m_barCell = cell;
    bar.setCell(cell);
}

void BattleHpGauge::setValue(s32 max, s32 current)
{
    const Fixed32 scale = hpGaugeScale(max, current);
    // 0xC00 is a quarter of the full 0x3000. 50 of 200 lands exactly on it and takes the low cell,
    // while 51 of 200 gives 3132 and the normal one. A maximum of 0 or less gives scale 0, so it
    // takes the low cell too.
    setBar(scale, scale <= 0xC00 ? kCellGaugeBarLow : kCellGaugeBar);
}

void BattleHpGauge::setValueFlat(s32 max, s32 current) { setBar(hpGaugeScale(max, current), kCellGaugeBarFlat); }

void BattleHpGauge::setPosition(s32 packedPos)
{
    const s32 x = packedX(packedPos);
    const s32 y = packedY(packedPos);
    hudSetPoint(frame, x - 16, y + 1);
    hudSetPoint(bar, x - 16, y);
}

void BattleHpGauge::refresh()
{
    hudSetShown(frame, active && allowed);
    hudSetShown(bar, active && allowed);
}

void BattleHpGauge::setActive(bool on)
{
    active = on;
    refresh();
}

void BattleHpGauge::setAllowed(bool on)
{
    allowed = on;
    refresh();
}

// ---- death sentence

void DeathSentenceNumber::build(const sys2d::Sprite3d& popUpTemplate)
{
    for (sys2d::Sprite3d* s : {&tens, &units}) {
        // hudCopySprite is not used here: no setPriority call is made, so the digits keep the
        // priority that assign leaves them.
        s->assign(popUpTemplate);
        sys2d::Manager::instance().addSprite(s);
        s->color = kColour;
        s->setAnimPlaying(false);
        s->bgPriority = 2;
        hudSetShown(*s, false);
    }
    active = 0;
    allowed = 1;
}

void DeathSentenceNumber::release()
{
    hudDropSprite(tens);
    hudDropSprite(units);
}

void DeathSentenceNumber::setValue(u8 n)
{
    // Digit cells are numbered by their value, so 7 shows cells 0 and 7. n has to stay below 100,
    // as 100 would ask for cell 10 in the tens.
    tens.setCell(n / 10);
    units.setCell(n % 10);
}

void DeathSentenceNumber::setPosition(s32 x, s32 y)
{
    hudSetPoint(tens, x, y);
    hudSetPoint(units, x + 8, y);
}

void DeathSentenceNumber::refresh()
{
    hudSetShown(tens, active && allowed);
    hudSetShown(units, active && allowed);
}

void DeathSentenceNumber::setActive(bool on)
{
    active = on;
    refresh();
}

void DeathSentenceNumber::setAllowed(bool on)
{
    allowed = on;
    refresh();
}

// ---- fixed markers

void MainSpriteBase::initialize(const sys2d::Sprite3d& popUpTemplate, u32 index)
{
    hudCopySprite(sprite, popUpTemplate, kHudSpritePriority, 2);
    hudSetShown(sprite, false);
    sprite.setCell(kCellFixedMarker0 + index);
    sprite.setAnimPlaying(false);
}

// ---- auto icon

void AutoModeIcon::build(const sys2d::Sprite3d& popUpTemplate)
{
    hudCopySprite(sprite, popUpTemplate, kHudBannerPriority, 2);
    sprite.setCell(kCellAutoIcon);
    sprite.setAnimPlaying(false);
    hudSetShown(sprite, true);
    x = kStartX;
    y = kY;
    hudSetPoint(sprite, x, y);
    state = kOut;
}

bool AutoModeIcon::slideIn()
{
    // A slide starts only from rest at the opposite end. A request made during a slide is refused
    // with false, and the caller has to ask again.
    if (state != kOut) return false;
    state = kSlidingIn;
    return true;
}

bool AutoModeIcon::slideOut()
{
    if (state != kIn) return false;
    state = kSlidingOut;
    return true;
}

void AutoModeIcon::update()
{
    if (state == kSlidingIn) {
        // The first slide runs from -128 and reaches 128 after eight updates; the ninth gives 160,
        // which is held to 140 and ends it. Later slides start from -12 and take five.
        x = static_cast<s16>(x + kSlideStep);
        if (x > kInX) {
            x = kInX;
            state = kIn;
        }
    } else if (state == kSlidingOut) {
        x = static_cast<s16>(x - kSlideStep);
        if (x < kOutX) {
            x = kOutX;
            state = kOut;
        }
    } else {
        return;
    }
    hudSetPoint(sprite, x, y);
}

// ---- active-time panels

void BattlePartyPanel::build(const sys2d::Sprite3d& panelTemplate, s32 row)
{
    x = kX;
    y = static_cast<s16>(kY + kRowStep * row);
    hudCopySprite(frame, panelTemplate, kHudFramePriority, 2);
    frame.setCell(0);
    hudSetShown(frame, false);
    hudSetPoint(frame, x, y);
    for (s32 k = 0; k < kBars; ++k) {
        // Each bar gets a priority one lower than the bar before it, so no two bars share a place
        // in the order.
        hudCopySprite(bars[k], panelTemplate, kHudBarPriority - k, 2);
        bars[k].setCell(static_cast<u32>(k + 1));
        hudSetShown(bars[k], false);
        hudSetPoint(bars[k], x, y);
        barOn[k] = 0;
    }
    // Taken before setBar changes the scale; setBar computes each length from these, so repeated
    // calls do not accumulate.
    fullScaleX = bars[0].scale[0];
    fullScaleY = bars[0].scale[1];
}

void BattlePartyPanel::release()
{
    for (sys2d::Sprite3d& b : bars) hudDropSprite(b);
    hudDropSprite(frame);
}

void BattlePartyPanel::clearBars()
{
    for (u32& on : barOn) on = 0;
}

void BattlePartyPanel::setBar(s32 bar, s32 percent)
{
    if (bar < 0 || bar >= kBars) return;
    if (percent == 0) {
        barOn[bar] = 0;
        return;
    }
    // The division comes first and drops a remainder: with a full scale of 4096, 50 percent gives
    // 40 * 50 = 2000. 100 percent is handled apart because it would otherwise give 4000.
    bars[bar].scale[0] = percent == 100 ? fullScaleX : (fullScaleX / 100) * percent;
    bars[bar].scale[1] = fullScaleY;
    barOn[bar] = 1;
}

void BattlePartyPanel::setShown(bool on)
{
    hudSetShown(frame, on);
    for (s32 k = 0; k < kBars; ++k) hudSetShown(bars[k], on && barOn[k]);
}

}  // namespace btl
