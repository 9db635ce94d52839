// The menu pages' shared sprite pool: the field menu host's 15 sprites, one for each playable
// character. The pool is the host's array given to the first set-up; every page's set-up with
// null keeps it.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace world {

inline constexpr u32 kMssPoolSprites = 15;
inline constexpr s32 kMssPoolPriority = 32;
// Where a pool sprite waits while unused, in the 480x320 sprite space.
inline constexpr s32 kMssPoolParkX = 320;
inline constexpr s32 kMssPoolParkY = 240;

// With an array: it becomes the pool. Then every pool sprite is hidden, its animation
// stopped, priority 32, placed at (320, 240) and registered with the sprite manager.
void mssSetupSpritePool(sys2d::Sprite3d* pool);
// Every pool sprite hidden, back at (320, 240) and taken off the sprite manager.
void mssReleaseSpritePool();
// Pool sprite index (a character id, 0-14) shown with that cell at (x, y), in front of BG 0.
void mssShowPoolSprite(s32 x, s32 y, u32 index);
void mssSetPoolSpriteBgPriority(u32 index, u8 priority);
void mssSetPoolSpriteFlipV(u32 index, bool flip);
// All 15 shown or hidden.
void mssShowSpritePool(bool show);
// The lower screen's BG1 scrolled back to (0, 0). (Its picture, the navigation map's fog, is
// a BG layer of its own here, released by the host with the map.)
void mssClearSubBg1();
// The lower screen as the menu shows it: BG priorities BG0 2, BG1 1, BG2 3, BG3 0, all planes.
void mssSetSubScreenDefaults();
// The pool (null before the first set-up).
sys2d::Sprite3d* mssSpritePool();
// The host's array goes away: released as above and no longer the pool (another host's
// pool stays).
void mssForgetSpritePool(const sys2d::Sprite3d* pool);

}  // namespace world
