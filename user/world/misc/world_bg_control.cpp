/*
 * Runs background scrolls and screen fades as linear ramps. Each update raises a counter and works
 * the value out afresh from the start plus rate times counter, so rounding does not add up over
 * the frames, and the last frame writes the exact end value. A frame count of 0 marks a slot or
 * fader as idle. The state is one shared instance; clear() must run before the faders are used,
 * because it gives fader 1 its screen.
 */
#include "user/world/misc/world_bg_control.h"

#include <algorithm>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/misc/world_bg_control";

// The Fixed32 product of speed (or step) and counter frames, divided by 4096 toward zero.
s32 rampOffset(Fixed32 rate, s32 counter) { return FixedMul(rate, counter << 12) / 4096; }
}  // namespace

WorldBgControl& WorldBgControl::instance()
{
    static WorldBgControl control;
    return control;
}

WorldBgControl::WorldBgControl() { m_enabled = 0; }

void WorldBgControl::clear()
{
    m_enabled = 0;
    for (ScrollSlot& s : m_slots) {
        s.active = 0;
        s.startX = s.startY = s.endX = s.endY = 0;
        s.frames = s.counter = 0;
        s.speedX = s.speedY = 0;
    }
    for (u32 i = 0; i < kFaderCount; ++i) {
        Fader& f = m_faders[i];
        // Wipes the screen number too, so it is set again below.
        f = Fader{};
        f.screen = static_cast<s32>(i);  // fader 0 main, fader 1 sub
    }
}

void WorldBgControl::startFader(u32 index, s32 kind, u32 planes1, u32 planes2, s8 startLevel, s8 endLevel, s32 frames)
{
    Fader& f = m_faders[index % kFaderCount];
    f.kind = kind;
    f.planes1 = planes1;
    f.planes2 = planes2;
    f.startLevel = startLevel;
    f.endLevel = endLevel;
    f.frames = frames;
    f.counter = 0;
    // Level change per frame in 20.12 fixed point: 0 to 31 in 4 frames gives 31744 (7.75), shown
    // as 7, 15, 23 and then 31. With frames above 0 nothing is written here; the first update
    // already shows the first step.
    f.step = FixedDiv((endLevel - startLevel) << 12, frames << 12);
    f.level = startLevel;
    if (frames == 0) {
        f.level = endLevel;
        applyFader(f);
    }
}

void WorldBgControl::stepSlot(ScrollSlot& s)
{
    if (!s.active || s.frames < 1) return;
    ++s.counter;
    if (s.counter >= s.frames) {
        // Idles the slot through its frame count; active stays set.
        s.frames = 0;
        s.counter = 0;
        s.screen.setScroll(s.endX, s.endY);
        return;
    }
    s.screen.setScroll(s.startX + rampOffset(s.speedX, s.counter), s.startY + rampOffset(s.speedY, s.counter));
}

void WorldBgControl::stepFader(Fader& f)
{
    if (f.frames <= 0) return;
    ++f.counter;
    // The u8 cast wraps a falling offset and the s8 cast wraps it back: from 31 with offset -7, 31
    // + 249 = 280, which becomes 24.
    f.level = static_cast<s8>(f.startLevel + static_cast<u8>(rampOffset(f.step, f.counter)));
    if (f.counter >= f.frames) {
        f.frames = 0;
        f.counter = 0;
        f.level = f.endLevel;
    }
    applyFader(f);
}

void WorldBgControl::update()
{
    for (ScrollSlot& s : m_slots) stepSlot(s);
    for (Fader& f : m_faders) stepFader(f);
}

void WorldBgControl::applyFader(const Fader& f)
{
    if (f.screen == kScreenCount) ORV_PANIC(kSrc, "Failed assertion select_ != WBE_SCREENSELECT_NUM");
    const bool main = f.screen == kMainScreen;
    if (f.kind == kAlphaBlend) {
        // The two weights add up to 31: level 10 gives 10 and 21. The clamp holds levels outside
        // the range at the ends, so 40 gives 31 and 0.
        const s32 ev1 = std::clamp<s32>(f.level, 0, kMaxAlpha);
        const s32 ev2 = std::clamp<s32>(kMaxAlpha - f.level, 0, kMaxAlpha);
        if (main) Main2dSetBlendAlpha(f.planes1, f.planes2, ev1, ev2);
        else Sub2dSetBlendAlpha(f.planes1, f.planes2, ev1, ev2);
    } else {
        if (main) Main2dSetBlendBrightness(f.planes1, f.level);
        else Sub2dSetBlendBrightness(f.planes1, f.level);
    }
}

}  // namespace world
