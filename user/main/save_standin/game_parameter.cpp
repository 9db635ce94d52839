// STAND-IN: see game_parameter.h.
#include "user/main/save_standin/game_parameter.h"

#include "system/ds/device/card/ds_card.h"
#include "user/common/standin/standin_trace.h"

void GameParameter::initialize() { standinTrace("GameParameter::initialize"); }

GameParameter* gpGetGameParameter()
{
    // Built at the first call and shared by every caller, so the pointer is never null and must
    // not be deleted.
    static GameParameter parameters;
    return &parameters;
}

void CommonRomSaveData::initialize() { standinTrace("CommonRomSaveData::initialize"); }

// Only kResultFailed counts as unavailable; any other result passes.
bool cuIsBackupUnavailable() { return ds::CCard::instance().GetResult() == ds::CCard::kResultFailed; }
