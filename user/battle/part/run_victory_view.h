// The victory's camera over the party: the party data's placement presets hold, for n present
// members, the party's victory view (preset n - 1, where the members are placed too) and the
// view the camera starts from when it swings round to them (preset n + 4).
#pragma once

#include "platform/base/types.h"
#include "user/battle/stage/battle_camera.h"

namespace btl {

class BattlePlayerParty;

// The camera of placement preset `id`; false when the party data has no such preset.
bool PlacementView(u32 id, CameraView* out);
// The camera set at once to the victory view of the present members (nothing without it).
void SetVictoryCamera(BattlePlayerParty& party, BattleCamera& camera);
// The party view: the camera at preset n + 4's view, eased to preset n - 1's. Without either
// preset (or without a present member) the camera stays.
void StartVictoryPartyView(BattlePlayerParty& party, BattleCamera& camera);

}  // namespace btl
