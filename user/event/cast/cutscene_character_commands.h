// The cut-scene character commands and their battle-event twins: creating and deleting
// models, faces, motions and animations, light and shading, placement, turning, fades,
// joint attachments and shadows.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

// The values are the row numbers that registerCutsceneCharacterCommands fills in the command
// table. Scripts select commands by them, so an existing value must stay as it is and a new one
// must not collide with another family.
enum CutsceneCharacterOpcode : u16 {
    kOpCeRotateCharacter = 157,
    kOpCeFadeCharacter = 265,
    kOpCeSetToonColor = 286,
    kOpCeSetupCharacter = 297,
    kOpCeCleanupCharacter = 298,
    kOpCeSetupMotion = 299,
    kOpCeCleanupMotion = 300,
    kOpCePlayMotion = 301,
    kOpCeStartAnimation = 310,
    kOpCePauseAnimation = 311,
    kOpCeWaitTillEndOfMotion = 312,
    kOpCeSetViewClip = 313,
    kOpCeSetupExpression = 314,
    kOpCeCleanupExpression = 315,
    kOpCeChangeExpression = 316,
    kOpCeSetGlobalLight = 317,
    kOpCeSetLightEnable = 318,
    kOpCeSetShadingMode = 319,
    kOpCeSetToonTable = 320,
    kOpCeHideCharacter = 329,
    // Shares its handler with kOpCeWaitTillEndOfMotion.
    kOpEndMotionCharacter = 330,
    kOpCeSetupJointModel = 340,
    kOpCeSetPosition = 345,
    kOpCeSetRotation = 346,
    kOpCeSetupCharacterAsync = 351,
    kOpCeSetupMotionAsync = 352,
    kOpCeWaitCharacterLoad = 353,
    kOpCeWaitMotionLoad = 354,
    kOpCePauseMotion = 364,
    kOpCeSetScale = 467,
    kOpCeAttachToJoint = 482,
    kOpCeShowJointAttachment = 483,
    kOpCeSetupExpressionAsync = 484,
    kOpCeSetShadowJoint = 485,
    kOpCeSetShadowEnable = 486,
    kOpCeSetShadowOffset = 487,
};

// Row numbers of the battle twins. They are separate from the cut-scene numbers, so both families
// can be registered in one table.
enum BattleCharacterOpcode : u16 {
    kOpBtlSetupCharacter = 387,
    kOpBtlCleanupCharacter = 388,
    kOpBtlSetupCharacterAsync = 389,
    kOpBtlWaitCharacterLoad = 390,
    kOpBtlHideCharacter = 391,
    kOpBtlSetupMotion = 392,
    kOpBtlCleanupMotion = 393,
    kOpBtlPlayMotion = 394,
    kOpBtlEndMotionCharacter = 395,
    kOpBtlSetupMotionAsync = 396,
    kOpBtlWaitMotionLoad = 397,
    kOpBtlStartAnimation = 406,
    kOpBtlSetViewClip = 407,
    kOpBtlSetupExpression = 408,
    kOpBtlCleanupExpression = 409,
    kOpBtlChangeExpression = 410,
    kOpBtlSetGlobalLight = 411,
    kOpBtlSetLightEnable = 412,
    kOpBtlSetShadingMode = 413,
    kOpBtlSetToonTable = 414,
    kOpBtlSetupCharacterFull = 460,
    kOpBtlSetupCharacterAsyncFull = 461,
};

// Colours of the two shading modes.
inline constexpr u16 kShadeGrey = 0x6739;
// Five bits per colour component: 0x7FFF is 31, 31, 31, and the grey above is 25, 25, 25.
inline constexpr u16 kShadeWhite = 0x7FFF;
// Polygon modes handed to the stage. They are not the script's own mode operand: script mode 1
// selects kPolygonToon, which is 2.
inline constexpr u32 kPolygonModulate = 0;
inline constexpr u32 kPolygonToon = 2;
// A global light's component range.
inline constexpr s32 kLightLimit = 4095;

// Each call overwrites its own rows and leaves the others alone, so the two may run in either
// order.
void registerCutsceneCharacterCommands(CommandTable& table);
void registerBattleCharacterCommands(CommandTable& table);

}  // namespace evt
