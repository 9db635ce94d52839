/*
 * Times the defeat effect by counting frames, and turns a strength into a camera shake: start sets
 * the running byte and eight frames, and the eighth run after it clears the byte.
 */
#include "user/battle/part/run_defeat_effect.h"

#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

void BattleScreenEffect::select(s32 which)
{
    if (which >= 0 && which < kEffectCount) m_selected = which;
}

void BattleScreenEffect::start()
{
    m_running = 1;
    m_framesLeft = kFrames;
}

void BattleScreenEffect::trigger() { m_framesLeft = kFrames; }

void BattleScreenEffect::run()
{
    if (!m_running) return;
    if (m_framesLeft > 0) --m_framesLeft;
    if (m_framesLeft == 0) m_running = 0;
}

void BattleScreenEffect::end()
{
    m_running = 0;
    m_framesLeft = 0;
}

void ArmDefeatCamera(BattleView& view, s32 strength, Fixed32 scale)
{
    if (strength <= 0) return;
    // The product is taken in 64 bits so it cannot overflow before the shift; strength 512 at
    // scale 8192 gives 1024.
    const Fixed32 amplitude = static_cast<Fixed32>((static_cast<s64>(strength) * scale) >> 12);
    view.startShake(BattleScreenEffect::kFrames, amplitude, amplitude);
}

}  // namespace btl
