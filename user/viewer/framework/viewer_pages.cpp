/*
 * Holds the pad helpers shared by the viewer pages, and the colour and line pages built on them.
 * Input edits a page's own values; the colour page also notifies its director, while the line
 * flags are simply read by whoever draws.
 */
#include "user/viewer/framework/viewer_pages.h"

#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"

namespace kgs::vs {
namespace {

constexpr u32 kFastStep = 10;
const char* OnOff(u8 on) { return on ? "on " : "off"; }

}  // namespace

bool PageDecide(const debug::IDGPad* pad) { return pad->isDecide(debug::IDGPad::kTrigger); }

u32 PageFastStep(const debug::IDGPad* pad) { return pad->isY(debug::IDGPad::kHold) ? kFastStep : 1; }

bool PageToggle(const debug::IDGPad* pad, u8* value)
{
    // The editor works on a u32, so the u8 flag is edited through a copy and written back.
    u32 v = *value;
    dgEditValue(pad, &v, 1u, 0u, 1u, true);
    const bool changed = v != *value;
    *value = static_cast<u8>(v);
    return changed;
}

// Red takes the low five bits, then green and blue: 15, 15, 15 gives 15 + 480 + 15360 = 15855. The
// masks keep a component above 31 from spilling into its neighbour.
u16 Rgb555(u32 red, u32 green, u32 blue)
{
    return static_cast<u16>((red & 31) | (green & 31) << 5 | (blue & 31) << 10);
}

void ColorPage::input(s32 line, debug::IDGPad* pad)
{
    // The line number indexes m_rgb, so any line but 0 to 2 must be turned away.
    if (line < 0 || line > 2) return;
    const u32 before = m_rgb[line];
    dgEditValue(pad, &m_rgb[line], 1u, 0u, kMaxComponent, false);
    // Only a real change is reported, so moving over the page costs the director nothing.
    if (m_rgb[line] != before) notify();
}

void ColorPage::draw(debug::DGMenuSystem&)
{
    debug::DGMenuSystem::printLine(0, 0, "Color R [ %2u ]", m_rgb[0]);
    debug::DGMenuSystem::printLine(1, 0, "Color G [ %2u ]", m_rgb[1]);
    debug::DGMenuSystem::printLine(2, 0, "Color B [ %2u ]", m_rgb[2]);
}

// Stores the values without clamping or notifying; the caller must pass on the colour itself.
void ColorPage::setColor(u32 red, u32 green, u32 blue)
{
    m_rgb[0] = red;
    m_rgb[1] = green;
    m_rgb[2] = blue;
}

void ColorPage::getColor(u16 out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = static_cast<u16>(m_rgb[i]);
}

void LinesMenu::input(s32 line, debug::IDGPad* pad)
{
    if (line == 0) PageToggle(pad, &m_showAxis);
    if (line == 1) PageToggle(pad, &m_showLattice);
}

void LinesMenu::draw(debug::DGMenuSystem&)
{
    debug::DGMenuSystem::printLine(0, 0, "Show Axis    [ %s ]", OnOff(m_showAxis));
    debug::DGMenuSystem::printLine(1, 0, "Show Lattice [ %s ]", OnOff(m_showLattice));
}

}  // namespace kgs::vs
