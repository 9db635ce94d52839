// The wayfowl menu: a small window sliding in on the lower screen from which the monster
// reference (14), the event theatre (15) and the music player (22) are started, and the
// state after it that either walks on or ends the field for the chosen part.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/menu/basic_window.h"
#include "user/world/state/world_state.h"

namespace world {

class WSCMWindow : public menu::BWContainWindow {
public:
    static constexpr u8 kOpening = 0x01;
    static constexpr u8 kOpen = 0x02;
    static constexpr u8 kClosing = 0x04;
    static constexpr u8 kClosed = 0x08;
    static constexpr u8 kItemsBuilt = 0x10;
    static constexpr u8 kHideWhenClosed = 0x20;
    static constexpr u8 kPartRequested = 0x40;
    static constexpr u32 kItemCount = 4;
    static constexpr s32 kFirstItem = 0x10000;
    static constexpr s32 kCloseItem = 3;
    static constexpr s32 kClosePart = 44;
    static constexpr u32 kUnavailableText = 51599;
    static constexpr u16 kCancelButton = 0x0001;

    static WSCMWindow& instance();

    // Flags, geometry and selection cleared.
    void clearState();
    // The slide: `frames` frames from (sx, sy) to (ex, ey), opening.
    void startSlide(s16 frames, s16 sx, s16 sy, s16 ex, s16 ey);
    // One frame of the window (the wayfowl menu state's update).
    void windowUpdate();
    void startClosing();
    // Removes the items' texts from the lower screen's canvas.
    void clearItemTexts();

    // Whether item i's part may be started (its bank-0 flag; the closing item always).
    static bool isItemAvailable(u32 i);
    // The text item i shows (drawn when the items are built): its own, or 51599 when not available.
    static u32 itemText(u32 i);
    static s32 itemPart(u32 i);

    s16 frames = 0;
    s16 frame = 0;
    s16 startX = 0, startY = 0, endX = 0, endY = 0;
    u8 flags = 0;
    u8 hasKeeper = 0;
    FixedVec3 savedPosition{}, savedTarget{};
    FixedVec3 cameraPosition{}, cameraTarget{};
    s32 selected = 0;
    // Where the window was placed last (for its owner and tests).
    s16 x = 0, y = 0;

private:
    void buildItems();
    void place();
};

class WSWayfowlMenu : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
};

class WSWayfowlMenuAfter : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
};

// Set when the wayfowl menu ended by starting a part: the field ends after the fade.
bool wsWayfowlPartPending();
void wsSetWayfowlPartPending(bool on);
// The application heap's free size when the wayfowl menu last opened (its finishes log the
// change, so a side screen that leaks shows in the debug output).
u32 wsWayfowlMenuFreeAtStart();

}  // namespace world
