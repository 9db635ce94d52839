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

}  // namespace evt
