#include "user/world/state/user/flow/call_part_states.h"

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/framework/part/part_api.h"
#include "user/world/state/user/flow/player_place.h"

namespace world {

namespace {
bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
// The music heap level the field keeps across a hand-over.
constexpr s32 kFieldBgmLevel = 1;
// While on, the cut-scene hand-over keeps the field music's heap level.
constexpr s32 kFlagKeepMusic = 6;
}  // namespace

void WSCallPart::wsInitialize(WorldStateContext*)
{
    gmRequestPart(wsGetPartId());
    DGSFadeOut(true, true, false);
}

u32 WSCallPart::wsProcess(WorldStateContext* context)
{
    if (!bothFadedOut()) return 0;
    ds::snd::dssndPopHeapBgmTo(kFieldBgmLevel);
    wsStorePlayerPlace(context);
    beforeLeaving();
    return 1;
}

void WSCallEndingAfter::beforeLeaving() { gmSendPartMessage(kPartLoadDisplay, kMsgSaveAfterEnding, 0, 0); }

void WSBackToTitle::wsInitialize(WorldStateContext*)
{
    DGSFadeOut(true, true, false);
    m_step = 0;
}

u32 WSBackToTitle::wsProcess(WorldStateContext*)
{
    if (m_step == 0) {
        if (bothFadedOut()) m_step = 1;
        return 0;
    }
    gmRequestPart(kPartDebugMenu);
    wsSetFinished();
    return 1;
}

void WSBackToTitle::wsFinalize(WorldStateContext*)
{
    for (u32 bank = 0; bank < 2; ++bank)
        for (s32 i = 0; i < evt::FlagManager::kFlagsPerBank; ++i) evt::FlagManager::clear(bank, i);
}

u32 WSCallConteEvent::wsProcess(WorldStateContext* context)
{
    if (!evt::FlagManager::isOn(0, kFlagKeepMusic)) ds::snd::dssndPopHeapBgm();
    wsSetFinished();
    evt::EventManager& events = evt::EventManager::instance();
    if (events.noPartChange) {
        events.noPartChange = 0;
    } else if (events.callOtherPart) {
        // The route this flag stands for leads to a part that does not exist; the cut-scene
        // part takes it, and the field resumes at the stored place afterwards.
        wsStorePlayerPlace(context);
        gmRequestPart(kPartCutscene);
        events.callOtherPart = 0;
    } else {
        gmRequestPart(kPartCutscene);
    }
    return 1;
}

}  // namespace world
