// The defeat screen effect: one of four screen effects, chosen and given a strength before a
// defeat's monsters are processed, started with the defeat sound and run once a frame. Its
// running byte holds the fallen monsters on the field: they are removed once it has cleared.
// Arming it with a camera strength also shakes the battle camera around where it stands.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class BattleView;

class BattleScreenEffect {
public:
    static constexpr s32 kEffectCount = 4;
    // Frames each effect runs once started; the camera's defeat shake lasts as long.
    static constexpr s32 kFrames = 8;

    // The strength is set before an effect is selected; a selection outside 0..3 is ignored.
    void setStrength(s32 strength) { m_strength = strength; }
    void select(s32 which);
    // Running byte set; the current effect starts over.
    void start();
    // The current effect starts over without touching the running byte (a monster's fall).
    void trigger();
    // One frame of the current effect; the running byte clears when it has run its length.
    void run();
    // Running byte cleared, the current effect ended.
    void end();

    bool running() const { return m_running != 0; }
    s32 selected() const { return m_selected; }
    s32 strength() const { return m_strength; }

private:
    u8 m_running = 0;
    s32 m_selected = 0;
    s32 m_strength = 0;
    s32 m_framesLeft = 0;
};

// The camera's defeat effect: a shake of `BattleScreenEffect::kFrames` frames around the
// camera's present place, the amplitude on every axis strength × scale / 4096. Strength 0
// arms nothing.
void ArmDefeatCamera(BattleView& view, s32 strength, Fixed32 scale);

}  // namespace btl
