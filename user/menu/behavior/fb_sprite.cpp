/*
 * Shows a sprite in a layout frame by filling the behaviour's own 3D sprite or cell from a shared
 * source table and handing it to the 2D manager. The table must be filled before attach, which
 * picks the object by display and points current_ at it. The other methods work through current_,
 * which stays null when attach found no usable source. Detach takes the sprite out of the manager
 * again.
 */
#include "user/menu/behavior/fb_sprite.h"

#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "user/menu/behavior/fb_params.h"
#include "user/menu/layout/frame.h"

namespace layout {

namespace {

struct SpriteSource {
    sys2d::Sprite3d* display0;
    sys2d::Cell* display1;
};
SpriteSource g_sources[kFbSpriteSourceCount] = {};

// Where a detached sprite is left, in frame points.
inline constexpr s32 kParkX = 320;
inline constexpr s32 kParkY = 240;

// Whole points to fixed point with 12 fraction bits: 320 becomes 1310720. Shifting as unsigned
// keeps negative positions well defined.
s32 Fx(s32 v) { return static_cast<s32>(static_cast<u32>(v) << 12); }

void Show(sys2d::Sprite* s, bool shown)
{
    if (shown) s->flags &= ~sys2d::SPRITE_HIDDEN;
    else s->flags |= sys2d::SPRITE_HIDDEN;
}

}  // namespace

// An index out of range is ignored. The table keeps bare pointers that attach reads later, so a
// source must outlive its entry.
void fbSetSpriteSource(u32 index, sys2d::Sprite3d* display0, sys2d::Cell* display1)
{
    if (index < kFbSpriteSourceCount) g_sources[index] = {display0, display1};
}

const ds::ClassTypeId& FBSprite::typeId()
{
    static const ds::ClassTypeId id;
    return id;
}

void FBSprite::attach(Frame* f, const AttachContext* context)
{
    if (context->display == 0) flags |= kFbDisplay0;
    else flags &= ~kFbDisplay0;
    const FbParameters p = fbReadParameters(f);
    const s32 source = p[0];
    // A missing parameter reads as -1, so a frame without parameters ends here and shows nothing.
    if (source < 0 || source >= static_cast<s32>(kFbSpriteSourceCount)) return;
    const SpriteSource& src = g_sources[source];
    if (flags & kFbDisplay0) {
        if (!src.display0) return;
        sprite3d_.assign(*src.display0);
        current_ = &sprite3d_;
    } else {
        if (!src.display1) return;
        cell_.assign(*src.display1);
        if (src.display1->character.data()) {
            // The cell shows the source's character data: one more user of it.
            cell_.character = src.display1->character;
            sys2d::NCDataRegistry::add(src.display1->character.data());
        }
        current_ = &cell_;
    }
    current_->setCell(static_cast<u32>(p[1]));
    current_->setAnimPlaying(true);
    current_->playAnim(static_cast<u16>(p[2]), 1);
    // A frame at y 40 with height 20 puts the sprite at 50 for the left-middle anchor, otherwise
    // at 40.
    const s32 y = p[3] == kFbAnchorLeftMiddle ? f->y + f->height / 2 : f->y;
    current_->position[0] = Fx(f->x);
    current_->position[1] = Fx(y);
    // A suspension set before attach still holds: the sprite joins the manager hidden.
    Show(current_, (flags & kFbSuspended) == 0);
    sys2d::Manager::instance().addSprite(current_);
}

void FBSprite::detach(Frame*)
{
    if (current_) {
        current_->position[0] = Fx(kParkX);
        current_->position[1] = Fx(kParkY);
        Show(current_, false);
        // The manager was given a pointer to a member of this object, so the sprite leaves it
        // before the releases below.
        sys2d::Manager::instance().removeSprite(current_);
        current_ = nullptr;
    }
    sprite3d_.release();
    cell_.release();
}

void FBSprite::suspend()
{
    flags |= kFbSuspended;
    if (current_) Show(current_, false);
}

void FBSprite::resume()
{
    flags &= ~kFbSuspended;
    if (current_) Show(current_, true);
}

void FBSprite::onMove(s16 x, s16 y)
{
    // A suspended sprite is moved too, so resume shows it at the new place.
    if (!current_) return;
    current_->position[0] = Fx(x);
    current_->position[1] = Fx(y);
}

}  // namespace layout
