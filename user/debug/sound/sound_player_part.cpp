/*
 * Shows a text menu and plays what is picked on it. Each frame prints the rows, hands the pad
 * words to the menu and acts on the action it returns, using one music handle and one effect
 * handle that outlive a visit. The A press that plays a sound also sets the menu's leaving flag,
 * so both screens begin to fade at once and the part finishes when they are dark.
 */
#include "user/debug/sound/sound_player_part.h"

#include "system/demolib/demo_print.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/sound/ds_sound.h"
#include "user/framework/part/part_api.h"

namespace part {

namespace {
constexpr s32 kLobbyPartId = 0;
constexpr s32 kTitlePalette = 4;
constexpr const char* kTitle = "SOUND TEST";
ds::snd::BgmHandle& music()
{
    static ds::snd::BgmHandle handle;
    return handle;
}
ds::snd::SeHandle& effect()
{
    static ds::snd::SeHandle handle;
    return handle;
}
}  // namespace

SoundPlayerPart& SoundPlayerPart::instance()
{
    static SoundPlayerPart part;
    return part;
}

void SoundPlayerPart::doInitialize()
{
    ds::init3D();
    ds::initDisplay2D();
    demoPrintInit();
    demoPrintf(0, 0, kTitlePalette, "%s", kTitle);
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
    // The part is a singleton, so the menu is replaced to clear the leaving flag and the choices
    // of the last visit.
    m_menu = debug::SoundTestMenu{};
    ds::snd::dssndSetVolumeBgm(&music(), kVolume);
}

void SoundPlayerPart::update()
{
    demoPrintInit();
    demoPrintf(0, 0, kTitlePalette, "%s", kTitle);
    // Printed before the menu update, so a key press shows on the next frame.
    demoPrintf(0, 2, 0, "%s", m_menu.musicRow().c_str());
    demoPrintf(0, 3, 0, "%s", m_menu.effectRow().c_str());
    demoPrintFlush();
    // Taken before the menu runs, so the fade-out starts just once, in the frame where leaving
    // turns true.
    const bool wasLeaving = m_menu.leaving;
    const ds::CPad& pad = ds::CPad::instance();
    switch (m_menu.update(pad.getTrigger(), pad.getRepeat())) {
    case debug::SoundTestMenu::kPlayMusic: {
        ds::snd::dssndStopNow(&music());
        const u32 seq = static_cast<u32>(m_menu.music);
        ds::snd::dssndPlayBgm(&music(), &seq);
        break;
    }
    case debug::SoundTestMenu::kPlayEffect:
        ds::snd::dssndStopNowSe(&effect());
        ds::snd::dssndPlaySE(&effect(), static_cast<u32>(m_menu.archive), static_cast<u32>(m_menu.index), kVolume);
        break;
    default: break;
    }
    if (m_menu.leaving && !wasLeaving) {
        dgs::FadeRecord(0).fadeOut(kFadeFrames, false);
        dgs::FadeRecord(1).fadeOut(kFadeFrames, false);
    }
    // Waits at least until the frame after the fades began; isFinished keeps the lobby from being
    // requested twice.
    if (wasLeaving && !isFinished() && dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()) {
        gmRequestPart(kLobbyPartId);
        setFinished(true);
    }
}

}  // namespace part
