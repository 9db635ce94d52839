// The sprite members of the battle HUD: the current-actor marker, target HP gauges,
// death-sentence countdowns, the two fixed markers, the auto-battle icon and the active-time
// panels. Each element is shown only while its owner has made it active and the HUD allows it.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/2d/u2d_pop_up.h"

namespace btl {

inline constexpr s32 kHudSpritePriority = 0x17000;
inline constexpr s32 kHudBannerPriority = 0x18000;
inline constexpr s32 kHudFramePriority = 0x2F000;
inline constexpr s32 kHudBarPriority = 0x2E000;
inline constexpr Fixed32 kFxOne = 4096;

// Cells of the pop-up template the HUD's own sprites show.
enum : u32 {
    kCellAutoIcon = 13,
    kCellGaugeFrame = 22,
    kCellGaugeBar = 23,
    kCellGaugeBarLow = 25,
    kCellGaugeBarFlat = 26,
    kCellFixedMarker0 = 28,
};

// Copies `from` into `s`, registers it and sets its plane order.
void hudCopySprite(sys2d::Sprite3d& s, const sys2d::Sprite3d& from, s32 priority, u8 bgPriority);
// Removes the sprite from the manager when registered and releases it.
void hudDropSprite(sys2d::Sprite3d& s);
void hudSetShown(sys2d::Sprite& s, bool shown);
bool hudIsShown(const sys2d::Sprite& s);
void hudSetPoint(sys2d::Sprite& s, s32 x, s32 y);

// A packed position: x in the low, y in the high signed 16-bit half.
inline s32 packedX(s32 packed) { return static_cast<s16>(packed & 0xFFFF); }
inline s32 packedY(s32 packed) { return static_cast<s16>(static_cast<u32>(packed) >> 16); }
inline s32 packPoint(s32 x, s32 y) { return static_cast<s32>((static_cast<u32>(y) << 16) | (static_cast<u32>(x) & 0xFFFF)); }

class CurrentCursor : public u2d::PopUp {
public:
    void build(const sys2d::Sprite3d& popUpTemplate);
    void release() override { hudDropSprite(sprite); }
    void setPosition(s32 packedPos);
    void setActive(bool on);
    void setAllowed(bool on);

    sys2d::Sprite3d sprite;
    u8 active = 0;
    u8 allowed = 0;
};

class BattleHpGauge : public u2d::PopUp {
public:
    void build(const sys2d::Sprite3d& popUpTemplate);
    void release() override;
    // The bar's length is current / max of the full gauge; a quarter or less shows the
    // warning cell. A maximum of 0 or less shows an empty bar.
    void setValue(s32 max, s32 current);
    // The same length, always in the flat cell.
    void setValueFlat(s32 max, s32 current);
    void setPosition(s32 packedPos);
    void setActive(bool on);
    void setAllowed(bool on);
    u32 barCell() const { return m_barCell; }

    sys2d::Sprite3d frame;
    sys2d::Sprite3d bar;
    u8 active = 0;
    u8 allowed = 0;

private:
    void refresh();
    void setBar(Fixed32 scale, u32 cell);
    u32 m_barCell = 0;
};

// The bar scale of a gauge of the full width 3.0: 0 when max is 0 or less.
Fixed32 hpGaugeScale(s32 max, s32 current);

class DeathSentenceNumber : public u2d::PopUp {
public:
    static constexpr u32 kColour = 0x7070F8;
    void build(const sys2d::Sprite3d& popUpTemplate);
    void release() override;
    void setValue(u8 n);
    void setPosition(s32 x, s32 y);
    void setActive(bool on);
    void setAllowed(bool on);

    sys2d::Sprite3d tens;
    sys2d::Sprite3d units;
    u8 active = 0;
    u8 allowed = 0;

private:
    void refresh();
};

class MainSpriteBase : public u2d::PopUp {
public:
    void release() override { hudDropSprite(sprite); }
    virtual void initialize(const sys2d::Sprite3d& popUpTemplate, u32 index);
    void setShown(bool on) { hudSetShown(sprite, on); }

    sys2d::Sprite3d sprite;
};

class AutoModeIcon : public u2d::PopUp {
public:
    enum State : s32 { kOut = 0, kIn = 1, kSlidingIn = 2, kSlidingOut = 3 };
    static constexpr s32 kStartX = -128;
    static constexpr s32 kY = 32;
    static constexpr s32 kInX = 140;
    static constexpr s32 kOutX = -12;
    static constexpr s32 kSlideStep = 32;

    void build(const sys2d::Sprite3d& popUpTemplate);
    void release() override { hudDropSprite(sprite); }
    bool slideIn();
    bool slideOut();
    void update();
    // Shown when asked and the encounter does not forbid the icon.
    void setShown(bool show, bool forbidden) { hudSetShown(sprite, show && !forbidden); }

    s32 state = kOut;
    sys2d::Sprite3d sprite;
    s16 x = kStartX;
    s16 y = kY;
};

class BattlePartyPanel {
public:
    static constexpr s32 kBars = 3;
    static constexpr s32 kX = 390;
    static constexpr s32 kY = 236;
    static constexpr s32 kRowStep = 18;

    void build(const sys2d::Sprite3d& panelTemplate, s32 row);
    void release();
    void clearBars();
    // Percent 0 turns the bar off and keeps its length.
    void setBar(s32 bar, s32 percent);
    void setShown(bool on);

    u32 barOn[kBars] = {};
    s16 x = 0, y = 0;
    Fixed32 fullScaleX = 0;
    Fixed32 fullScaleY = 0;
    sys2d::Sprite3d frame;
    sys2d::Sprite3d bars[kBars];
};

}  // namespace btl
