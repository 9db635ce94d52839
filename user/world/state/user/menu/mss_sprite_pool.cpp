/*
 * Keeps a pointer to a sprite array that belongs to another object and moves its sprites between
 * parked, shown and unregistered. A set-up with an array must come first, because until then the
 * functions that touch sprites do nothing. Releasing keeps the pointer, so a later set-up with
 * null brings the same sprites back, while forgetting drops it.
 */
#include "user/world/state/user/menu/mss_sprite_pool.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace world {

namespace {
sys2d::Sprite3d* g_pool = nullptr;
constexpr u32 kAllSubPlanes = 0x1F;

void park(sys2d::Sprite3d& sprite)
{
    sprite.flags |= sys2d::SPRITE_HIDDEN;
    // Positions are fixed point with 12 fraction bits, so 320 is stored as 1310720.
    sprite.position[0] = kMssPoolParkX << 12;
    sprite.position[1] = kMssPoolParkY << 12;
}
}  // namespace

void mssSetupSpritePool(sys2d::Sprite3d* pool)
{
    if (pool) g_pool = pool;
    if (!g_pool) return;
    sys2d::Manager& manager = sys2d::Manager::instance();
    for (u32 i = 0; i < kMssPoolSprites; ++i) {
        sys2d::Sprite3d& sprite = g_pool[i];
        park(sprite);
        sprite.setAnimPlaying(false);
        sprite.setPriority(kMssPoolPriority);
        // Set up twice, a sprite is still listed once (a copied sprite may carry the
        // registered bit without being listed).
        if (manager.indexOfSprite(&sprite) < 0) manager.addSprite(&sprite);
    }
}

void mssReleaseSpritePool()
{
    if (!g_pool) return;
    sys2d::Manager& manager = sys2d::Manager::instance();
    for (u32 i = 0; i < kMssPoolSprites; ++i) {
        sys2d::Sprite3d& sprite = g_pool[i];
        park(sprite);
        if (manager.indexOfSprite(&sprite) >= 0) manager.removeSprite(&sprite);
        // The bit is cleared even on a sprite that was not listed, since a copied one can carry
        // it.
        sprite.flags &= ~sys2d::SPRITE_REGISTERED;
    }
}

sys2d::Sprite3d* mssSpritePool() { return g_pool; }

void mssShowPoolSprite(s32 x, s32 y, u32 index)
{
    if (!g_pool || index >= kMssPoolSprites) return;
    sys2d::Sprite3d& sprite = g_pool[index];
    // The index is both sprite and cell number. Priority and flip return to 0 below, so a caller
    // that wants other values sets them after showing.
    sprite.setCell(index);
    sprite.position[0] = x << 12;
    sprite.position[1] = y << 12;
    sprite.bgPriority = 0;
    sprite.flipV = 0;
    sprite.flags &= ~sys2d::SPRITE_HIDDEN;
}

void mssSetPoolSpriteBgPriority(u32 index, u8 priority)
{
    if (g_pool && index < kMssPoolSprites) g_pool[index].bgPriority = priority;
}

void mssSetPoolSpriteFlipV(u32 index, bool flip)
{
    if (g_pool && index < kMssPoolSprites) g_pool[index].flipV = flip ? 1 : 0;
}

void mssShowSpritePool(bool show)
{
    if (!g_pool) return;
    for (u32 i = 0; i < kMssPoolSprites; ++i) {
        // Positions stay as they are: a sprite that is still parked appears at (320, 240).
        if (show)
            g_pool[i].flags &= ~sys2d::SPRITE_HIDDEN;
        else
            g_pool[i].flags |= sys2d::SPRITE_HIDDEN;
    }
}

void mssClearSubBg1() { Sub2dSetBg1Offset(0, 0); }

void mssSetSubScreenDefaults()
{
    Sub2dSetBg0Priority(2);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    GX_SetSubVisiblePlanes(kAllSubPlanes);
}

void mssForgetSpritePool(const sys2d::Sprite3d* pool)
{
    if (!pool || pool != g_pool) return;
    // Releasing reads g_pool, so the pointer is cleared after it.
    mssReleaseSpritePool();
    g_pool = nullptr;
}

}  // namespace world
