// Operand widths of the command families whose handlers are not written yet (each row in
// the order of its family's table; 'b' u8, 'h' u16, 'w' u32, 's' zero-terminated text).
#pragma once

#include "user/event/cast/operand_rows.h"

namespace evt {

// Cut-scene characters (36 rows).
extern const OperandRowList kCutsceneCharacterRows;
// Cut-scene camera, stage, pictures, sound and control (59 rows).
extern const OperandRowList kCutsceneControlRows;
// Battle events (41 rows).
extern const OperandRowList kBattleEventRows;
// Event camera (18 rows).
extern const OperandRowList kEventCameraRows;
// Message, choice and name windows (23 rows).
extern const OperandRowList kMessageRows;
// Fade, colour mask and 2D layers (17 rows).
extern const OperandRowList kFadeLayerRows;
// Music and sound effects (21 rows).
extern const OperandRowList kSoundRows;
// Ground-attribute sound and effect tasks (8 rows).
extern const OperandRowList kGroundAttributeRows;
// Effects (14 rows).
extern const OperandRowList kEffectRows;
// Party, items, money, levels and magic (22 rows).
extern const OperandRowList kPartyItemRows;
// Conditions, HP, MP and recovery (9 rows).
extern const OperandRowList kConditionRows;
// Map jumps, warps and world states (17 rows).
extern const OperandRowList kMapJumpRows;
// Vehicles (8 rows).
extern const OperandRowList kVehicleRows;
// Shops, inns, treasure and field menus (9 rows).
extern const OperandRowList kShopInnTreasureRows;
// The ending player (1 row).
extern const OperandRowList kEndingPlayerRows;
// Stage and navigation map (6 rows).
extern const OperandRowList kStageNaviMapRows;
// Input, random, language and position tests (9 rows).
extern const OperandRowList kInputTestRows;
// Fog, file tables and the localizer (5 rows).
extern const OperandRowList kFogFileTableRows;

}  // namespace evt
