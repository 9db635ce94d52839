/*
 * Turns the number of active party members into camera views taken from the party's placement
 * presets. Both entry points count the members first and change the camera only once the views
 * they need have been found.
 */
#include "user/battle/part/run_victory_view.h"

#include "user/character/player/player_party.h"
#include "user/rules/battle/party/battle_player_party.h"

namespace btl {

namespace {
constexpr u32 kSwingFromOffset = 4;

u32 presentMembers(BattlePlayerParty& party)
{
    u32 n = 0;
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) n += party.getPlayer(slot)->active ? 1 : 0;
    return n;
}
}  // namespace

bool PlacementView(u32 id, CameraView* out)
{
    const pl::PlacementPreset* preset = pl::PlayerParty::instance().findPlacement(id);
    if (!preset) return false;
    out->position = FixedVec3{preset->cameraPosition[0], preset->cameraPosition[1], preset->cameraPosition[2]};
    out->target = FixedVec3{preset->cameraTarget[0], preset->cameraTarget[1], preset->cameraTarget[2]};
    return true;
}

void SetVictoryCamera(BattlePlayerParty& party, BattleCamera& camera)
{
    const u32 n = presentMembers(party);
    CameraView view{};
    // The n > 0 test has to come first: n is unsigned, so n - 1 with no members would wrap to
    // 4294967295.
    if (n > 0 && PlacementView(n - 1, &view)) camera.setView(view);
}

void StartVictoryPartyView(BattlePlayerParty& party, BattleCamera& camera)
{
    const u32 n = presentMembers(party);
    CameraView from{}, to{};
    // Three members swing from preset 7 to preset 2.
    if (n == 0 || !PlacementView(n + kSwingFromOffset, &from) || !PlacementView(n - 1, &to)) return;
    camera.startPartyView(from, to);
}

}  // namespace btl
