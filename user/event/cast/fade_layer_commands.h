// Fade, colour mask and 2D layer commands: brightness fades of the two screens and the wait
// for them, the colour planes, the next common fade-out, alpha and brightness blends of the
// background planes, visible planes, event background screens and event sprites.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum FadeLayerOpcode : u16 {
    kOpFadeIn = 36,
    kOpFadeOut = 37,
    kOpDisplayMaskOn = 38,
    kOpDisplayMaskOff = 39,
    kOpFadeEndWait = 84,
    kOpSetAutoAlphaMessage = 238,
    kOpSetAutoBrightnessWorldBG = 239,
    kOpCustomFadeSetting = 253,
    kOpBootSprite = 365,
    kOpDeleteSprite = 366,
    kOpSetSpriteVisible = 367,
    kOpSetSpritePosition = 368,
    kOpFadeSpriteAlpha = 369,
    kOpLoadBGScreen = 473,
    kOpSetBlendAlpha = 474,
    kOpSetVisiblePlane = 475,
    kOpStartBGAlphaFade = 476,
};

// Screen operands of the fade commands.
enum FadeScreen : u32 { kFadeMain = 0, kFadeSub = 1, kFadeBoth = 2 };

// The cell file the sprite command passes over (the tutorial pictures are not event sprites).
inline constexpr const char* kTutorialCellFile = "/2D/MIDDLE_EVENT/tutorial.ncer";
// Each localised sprite file name has room for 63 characters.
inline constexpr u32 kSpritePathBytes = 64;

void registerFadeLayerCommands(CommandTable& table);

}  // namespace evt
