// The event theatre page's choices on its list, and the list position the part keeps while a
// cut-scene plays so that the theatre comes back where it was.
#pragma once

#include "platform/base/types.h"
#include "user/part/main/wayfowlmenu/theater/theater_data.h"

namespace et {

inline constexpr u32 kItemIdBase = 0x10000;
inline constexpr u32 kItemIdEnd = 0x20000;
inline constexpr u32 kCancelId = 21;
inline constexpr s32 kCutScenePartId = 7;
inline constexpr s32 kFieldPartId = 6;
inline constexpr s32 kTheatreOpenFlag = 700;  // bank 0, set while the theatre is open

enum class ETAction {
    kNone,
    kSelect,  // the cursor moved to a touched item
    kPlay,    // the chosen cut-scene plays (part 7 with its two numbers)
    kLocked,  // a chosen entry that cannot play (sound (0, 0))
    kCancel,  // back to the field (part 6)
};

struct ETChoice {
    ETAction action = ETAction::kNone;
    u8 first = 0;
    u8 second = 0;
};

class ETPageLogic {
public:
    ETPageLogic(const TheaterList* list, s32 listOffset, s32 selection)
        : list_(list), listOffset_(listOffset), selection_(selection)
    {
    }
    // One frame's touched and decided widget ids (0 none). After a play or a cancel the
    // items are untouchable and nothing more is chosen.
    ETChoice input(u32 touchedId, u32 decidedId);
    void setListOffset(s32 offset) { listOffset_ = offset; }
    s32 listOffset() const { return listOffset_; }
    s32 selection() const { return selection_; }
    bool leaving() const { return leaving_; }

private:
    const TheaterList* list_;
    s32 listOffset_;
    s32 selection_;
    bool leaving_ = false;
};

// The part's saved list position.
struct ETResume {
    u16 listOffset = 0;
    u16 selection = 0;
    // At the part's start: a theatre that was closed (flag 700 off) starts at the list's top.
    void onStart();
    // At the part's end: kept only when the cut-scene part follows.
    void onEnd(s32 nextPart, s32 listOffset, s32 selection);
};

}  // namespace et
