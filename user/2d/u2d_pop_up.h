// Pop-up numbers of the battle display: damage and recovery amounts rising as a row of
// animated digits, and hit counts or short words beside a fighter. The battle part loads the
// digit images (popUpLoadSprites) when it starts and releases them when it ends.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace ds::fs {
class CMassFile;
}

namespace u2d {

struct FixedPoint {
    Fixed32 x, y;
};
struct ShortPoint {
    s16 x, y;
};

inline constexpr u32 kDamageDigits = 5;
inline constexpr u32 kDamageMax = 99999;
inline constexpr u32 kHitMax = 99;
inline constexpr s32 kDigitAdvance = 10 * 4096;
inline constexpr s32 kPopUpPriority = 0x30000;

// The digit of each damage slot (index 0 the ten-thousands) and whether the slot is shown:
// leading zeros are skipped, the units slot always shows. Answers the number of shown digits.
u32 DamageDigits(u32 value, u8 digits[kDamageDigits], bool shown[kDamageDigits]);
// The clamped magnitude a hit pop-up shows: |value| limited to 0-99 (two digit cells).
u32 HitMagnitude(s32 value);
// The word cell of a hit pop-up type; -1 for an unknown type.
s32 HitWordCell(u32 type);
// The digit colour of a damage pop-up type as 0xBBGGRR; the template's white for others.
u32 DamageColour(u32 type);

class PopUp {
public:
    PopUp() = default;
    virtual ~PopUp() = default;
    PopUp(const PopUp&) = delete;
    PopUp& operator=(const PopUp&) = delete;
    // Removes every sprite of the pop-up from the sprite manager and releases it.
    virtual void release() = 0;
};

class PopUpDamageNumber : public PopUp {
public:
    PopUpDamageNumber() = default;
    bool show(u32 value, const FixedPoint* position, u32 type);
    bool showAt(u32 value, const ShortPoint* point, u32 type);
    bool isShowing();
    void update();
    void release() override;

    bool isActive() const { return m_active != 0; }
    u32 value() const { return m_value; }
    u32 counter() const { return m_counter; }
    sys2d::Sprite3d& digit(u32 i) { return m_digits[i < kDamageDigits ? i : kDamageDigits - 1]; }

private:
    u8 m_active = 0;
    u32 m_value = 0;
    sys2d::Sprite3d m_digits[kDamageDigits];
    u32 m_counter = 0;
};

class PopUpHitNumber : public PopUp {
public:
    PopUpHitNumber() = default;
    bool show(s32 value, const FixedPoint* position, u32 type);
    bool showAt(s32 value, const ShortPoint* point, u32 type);
    bool isShowing();
    void release() override;

    sys2d::Sprite3d& digit(u32 i) { return m_digits[i & 1]; }
    sys2d::Sprite3d& word() { return m_word; }

private:
    sys2d::Sprite3d m_digits[2];
    sys2d::Sprite3d m_word;
    sys2d::Sprite3d m_spare[2];
};

// The two templates of the battle display (damage digits and hit words).
sys2d::Sprite3d& popUpDamageTemplate();
sys2d::Sprite3d& popUpHitTemplate();
// From the battle 2D archive: cells entry 2, animation entry 0, bitmap entry 1.
void popUpLoadSprites(ds::fs::CMassFile* battle2d);
void popUpReleaseSprites();

}  // namespace u2d

namespace u2d {
// The damage slot whose digit starts at `counter` (one every second frame from the
// leftmost shown digit), or -1.
s32 DamageDigitStartingAt(u32 value, u32 counter);
}  // namespace u2d
