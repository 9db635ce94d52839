#include "user/world/state/user/menu/mss_sprite_pool.h"

#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace world {

namespace {
sys2d::Sprite3d* g_pool = nullptr;

void park(sys2d::Sprite3d& sprite)
{
    sprite.flags |= sys2d::SPRITE_HIDDEN;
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
        sprite.flags &= ~sys2d::SPRITE_REGISTERED;
    }
}

sys2d::Sprite3d* mssSpritePool() { return g_pool; }

void mssForgetSpritePool(const sys2d::Sprite3d* pool)
{
    if (!pool || pool != g_pool) return;
    mssReleaseSpritePool();
    g_pool = nullptr;
}

}  // namespace world
