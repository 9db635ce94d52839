/*
 * Turns the mode given each frame into a palette tint for the filled slots. One counter serves the
 * three tinting modes and goes back to 0 only in the off mode.
 */
#include "user/battle/part/run_light_flicker.h"

#include "user/egs/character_mng.h"

namespace btl {

namespace {
constexpr u16 kBlinkPeriod = 5;
constexpr u16 kCyclePeriod = 25;
constexpr u16 kBossPeriod = 30;
constexpr u16 kBossBlinkA = 27;
constexpr u16 kBossBlinkB = 29;
}  // namespace

void BattleLightFlicker::send(u16 colour)
{
    m_tint = colour;
    for (s32 model : m_slots) m_sink.addPaletteColor(model, colour);
    if (colour != 0) m_tinted = 1;
}

void BattleLightFlicker::setMode(s32 mode)
{
    switch (mode) {
    case 1:
        // The counter steps first, so from 0 it runs 1, 2, 3, 4, 0 and the tint shows on each
        // fifth frame.
        m_counter = static_cast<u16>((m_counter + 1) % kBlinkPeriod);
        send(m_counter == 0 ? kBlinkTint : 0);
        break;
    case 2:
        m_counter = static_cast<u16>((m_counter + 1) % kCyclePeriod);
        // Only multiples of 5 show a colour: counter 10 picks kCycle[2], and 11 to 14 send 0.
        send(m_counter % kBlinkPeriod == 0 ? kCycle[m_counter / kBlinkPeriod] : 0);
        break;
    case 3: {
        const u16 phase = static_cast<u16>(m_counter % kBossPeriod);
        send(phase == kBossBlinkA || phase == kBossBlinkB ? kBossTint : 0);
        m_counter = static_cast<u16>(m_counter + 1);
        break;
    }
    default:
        // The clearing 0 is sent once after a tint, not on every idle frame.
        if (m_tinted) {
            send(0);
            m_tinted = 0;
        }
        m_tint = 0;
        m_counter = 0;
        break;
    }
}

void CharacterMngPaletteTint::addPaletteColor(s32 model, u16 colour)
{
    CCharacterMng::instance().addPaletteColor(model, colour);
}

}  // namespace btl
