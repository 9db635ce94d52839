/*
 * Runs the short steps between other states: fading both screens, waiting and ending the part.
 * Each state reports its end through wsSetFinished(), and only WSTerminate also returns 1. A
 * custom fade or wait length is set before its state starts and serves one run, after which the
 * default applies again.
 */
#include "user/world/state/user/flow/common_states.h"

#include <cstdio>

#include "system/dgs/fade/dgs_fade.h"

namespace world {

namespace {
bool bothFadedIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }
bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
}  // namespace

void WSFadeInProcess::wsInitialize(WorldStateContext*)
{
    std::printf("WSFadeInProcess::wsInitialize()\n");
    s_countdown = 1;
    s_fading = 0;
}

u32 WSFadeInProcess::wsProcess(WorldStateContext*)
{
    if (!s_fading) {
        // The countdown starts at 1, so the first call brings it to 0 and starts the fade; later
        // calls wait for both screens.
        if (--s_countdown <= 0) {
            DGSFadeIn(true, true);
            s_fading = 1;
        }
    } else if (bothFadedIn()) {
        std::printf("WSFadeInProcess::wsProcess() finished.\n");
        wsSetFinished();
    }
    return 0;
}

void WSFadeOutProcess::wsInitialize(WorldStateContext*)
{
    if (!m_custom) {
        DGSFadeOut(true, true, false);
        return;
    }
    dgs::FadeRecord(0).fadeOut(m_frames, m_white != 0);
    dgs::FadeRecord(1).fadeOut(m_frames, m_white != 0);
    m_custom = 0;  // the custom fade is used once
}

u32 WSFadeOutProcess::wsProcess(WorldStateContext*)
{
    if (bothFadedOut()) wsSetFinished();
    return 0;
}

void WSFadeOutProcess::wsSetFadeOutParam(u8 custom, u16 frames, u32 white)
{
    m_custom = custom;
    m_frames = frames;
    m_white = white;
}

void WSWait::wsInitialize(WorldStateContext*) { m_counter = s_nextFrames; }

u32 WSWait::wsProcess(WorldStateContext*)
{
    // With a counter of 2 the calls see 1, 0 and -1, so the third one finishes.
    --m_counter;
    if (m_counter >= 0) {
        std::printf("waiting... rest %d frame(s).\n", m_counter);
        return 0;
    }
    s_nextFrames = kDefaultFrames;
    wsSetFinished();
    return 0;
}

u32 WSTerminate::wsProcess(WorldStateContext*)
{
    wsSetFinished();
    return 1;
}

WSFadeOutProcess& wsCommonFadeOut()
{
    static WSFadeOutProcess state;
    return state;
}

void wsSetCommonFadeOutParam(u8 custom, u16 frames, u32 white) { wsCommonFadeOut().wsSetFadeOutParam(custom, frames, white); }

}  // namespace world
