// The battle's light flicker: the playback picks a mode every frame (0 off, 1 a quick blink,
// 2 a colour cycle, 3 the boss defeat's double blink) and the flicker tints the models of its
// four slots. The battle's own flicker is built with every slot empty, so the tint reaches no
// model; the counter and the tint still run as the modes give them.
#pragma once

#include "platform/base/types.h"

namespace btl {

// Where a tint goes: the model of that index gets the colour added to its palette.
class PaletteTint {
public:
    virtual ~PaletteTint() = default;
    virtual void addPaletteColor(s32 model, u16 colour) = 0;
};

class BattleLightFlicker {
public:
    static constexpr u32 kSlotCount = 4;
    static constexpr s32 kEmpty = -1;
    static constexpr u16 kBlinkTint = 0x2800;
    static constexpr u16 kBossTint = 0x294A;
    static constexpr u16 kCycle[5] = {10, 0x140, 0x2800, 0x14A, 0x294A};

    explicit BattleLightFlicker(PaletteTint& sink) : m_sink(sink) {}

    // One frame in that mode (0..3; any other value counts as 0).
    void setMode(s32 mode);
    // The tint the last frame gave (0 none).
    u16 tint() const { return m_tint; }
    u16 counter() const { return m_counter; }
    bool tinted() const { return m_tinted != 0; }
    void setSlot(u32 slot, s32 model)
    {
        if (slot < kSlotCount) m_slots[slot] = model;
    }

private:
    void send(u16 colour);

    PaletteTint& m_sink;
    s32 m_slots[kSlotCount] = {kEmpty, kEmpty, kEmpty, kEmpty};
    u8 m_tinted = 0;
    u16 m_counter = 0;
    u16 m_tint = 0;
};

// The character manager's palettes (an index outside the loaded models is ignored there).
class CharacterMngPaletteTint : public PaletteTint {
public:
    void addPaletteColor(s32 model, u16 colour) override;
};

}  // namespace btl
