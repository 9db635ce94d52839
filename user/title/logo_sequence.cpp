/*
 * A state machine that runs two logo screens and then a movie: start loads the first screen with
 * both displays darkened, and each step call handles one state and returns, so nothing here blocks
 * while a fade runs. The states advance in enum order, mostly gated by the fades of both displays,
 * and kMovie is never left. start has to come before the first step, since it opens the archive
 * and resets the state and the counter.
 */
#include "user/title/logo_sequence.h"

#include "platform/movie/movie_player.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "user/framework/front/front_display.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/part/main/movie_part.h"
#include "user/framework/part/part_api.h"

namespace title {

namespace {

constexpr MoviePlayerCalls kRealPlayer = {&MoviePlayerInit, &MoviePlayerOpen, &MoviePlayerResume};
const MoviePlayerCalls* g_player = &kRealPlayer;

constexpr u32 kLogoBg = 2;  // main BG2

bool BothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
bool BothFadedIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }

}  // namespace

// Keeps the pointer, not a copy, so the table must stay alive while it is installed. g_player is
// never null, which is why step calls through it unchecked.
void SetMoviePlayerCalls(const MoviePlayerCalls* calls) { g_player = calls ? calls : &kRealPlayer; }

LogoSequence::~LogoSequence()
{
    for (sys2d::BgScreen& s : m_screens) s.release();
    if (m_archive.isOpen()) m_archive.close();
}

void LogoSequence::loadScreen(u32 slot, u32 screen, u32 characters)
{
    // Without the archive the logos stay blank; the timing runs on.
    if (!m_archive.isOpen()) return;
    const sys2d::BgMassDesc desc{&m_archive, screen, characters, 0, 0, 0, 0};
    sys2d::BgScreen& bg = m_screens[slot];
    bg.release();
    bg.loadMass(&desc);
    bg.setupDefault(kLogoBg, false);
    bg.setVisible(true);
}

void LogoSequence::start()
{
    GX_SetMainBrightness(-16);
    GX_SetSubBrightness(-16);
    DGSFadeSyncMain();
    DGSFadeSyncSub();
    if (part::FrontFileExists(kArchive)) m_archive.open(kArchive);
    loadScreen(0, kFirstScreen, kFirstCharacters);
    egs::LocalizerRef localizer{};
    egs::GetLocalizer(&localizer);
    m_state = kBlackOut;
    m_counter = 0;
    m_finished = 0;
    ds::CSystem::instance().setFrameRate(kFrameRate);
}

void LogoSequence::step()
{
    switch (m_state) {
    case kBlackOut:
        dgs::FadeRecord(0).fadeOut(0, false);
        dgs::FadeRecord(1).fadeOut(0, false);
        m_state = kPlanes;
        break;
    case kPlanes:
        if (!BothFadedOut()) break;
        GX_SetMainVisiblePlanes(GX_PLANEMASK_BG2);
        GX_SetSubVisiblePlanes(GX_PLANEMASK_BG1);
        Sub2dSetBg0Priority(1);
        Sub2dSetBg1Priority(0);
        Sub2dSetBg2Priority(2);
        Sub2dSetBg3Priority(3);
        m_state = kFirstFadeIn;
        break;
    case kFirstFadeIn:
        DGSFadeIn(true, true);
        m_state = kFirstHold;
        break;
    case kFirstHold:
        // The || skips the increment until both displays are fully faded in, so the fade does not
        // eat into the hold: the 120th faded-in step starts the fade-out.
        if (!BothFadedIn() || ++m_counter < kHoldFrames) break;
        m_counter = 0;
        DGSFadeOut(true, true, false);
        m_state = kSecondLoad;
        break;
    case kSecondLoad:
        // Both logos use main BG2, so the second one loads only once the first has faded out
        // completely.
        if (!BothFadedOut()) break;
        loadScreen(4, kSecondScreen, kSecondCharacters);
        DGSFadeIn(true, true);
        m_state = kSecondHold;
        break;
    case kSecondHold:
        if (!BothFadedIn() || ++m_counter < kHoldFrames) break;
        m_state = kMovie;
        m_counter = 0;
        movie::MoviePart::instance().setNextPart(kTitlePart);
        gmRequestPart(kMoviePart);
        DGSFadeOut(true, true, false);
        break;
    case kMovie:
        // m_finished lets the player start only once; later steps stop here.
        if (m_finished || !BothFadedOut()) break;
        m_finished = 1;
        g_player->init();
        g_player->open(kMovieFile);
        g_player->resume();
        break;
    default:
        break;
    }
}

}  // namespace title
