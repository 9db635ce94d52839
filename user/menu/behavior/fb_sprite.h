// The sprite behaviour: shows a sprite of a registered source in its frame, a 3D sprite on
// display 0 or a 2D cell on display 1. Parameters: source index, cell, animation sequence,
// anchor (2: the frame's left edge, centred vertically; else its top-left corner).
#pragma once

#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/menu/behavior/frame_behavior.h"

namespace layout {

inline constexpr u32 kFbSpriteSourceCount = 3;
inline constexpr s32 kFbAnchorLeftMiddle = 2;

// The sprite sources: the scene that loads a layout naming "FBSprite" registers the loaded
// sprites here (null clears an entry). A source index outside 0-2, or an empty entry, gives a
// behaviour that shows nothing.
void fbSetSpriteSource(u32 index, sys2d::Sprite3d* display0, sys2d::Cell* display1);

class FBSprite : public FrameBehavior {
public:
    static const ds::ClassTypeId& typeId();

    FrameBehavior* cast(const ds::ClassTypeId& id) override { return id == typeId() ? this : nullptr; }
    void attach(Frame* frame, const AttachContext* context) override;
    void update(Frame*) override {}
    void detach(Frame* frame) override;
    void suspend() override;
    void resume() override;
    void onMove(s16 x, s16 y) override;

    sys2d::Sprite* current() const { return current_; }

private:
    sys2d::Sprite3d sprite3d_;
    sys2d::Cell cell_;
    sys2d::Sprite* current_ = nullptr;
};

}  // namespace layout
