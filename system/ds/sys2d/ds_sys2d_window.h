// The abstract rectangular window of the menus. Position and size travel as one word: x (or w)
// in the low half, y (or h) in the high half.
#pragma once

#include "platform/base/types.h"

namespace sys2d {

struct Point16 {
    s16 x, y;
};
struct Size16 {
    s16 w, h;
};

inline u32 PackXY(s16 x, s16 y) { return static_cast<u16>(x) | (static_cast<u32>(static_cast<u16>(y)) << 16); }
inline s16 PackedX(u32 v) { return static_cast<s16>(v & 0xFFFF); }
inline s16 PackedY(u32 v) { return static_cast<s16>(v >> 16); }

class Window {
public:
    virtual ~Window() = default;
    virtual void initialize();
    virtual void terminate();
    virtual void reset();
    virtual void getPosition(Point16* out);
    virtual void getRect(Point16* out);
    virtual void getSize(Point16* out);  // {w, h}
    virtual u8 getBgPriority();
    virtual s32 getPriority();
    virtual bool isShown();
    virtual void setPosition(u32 packed);
    virtual void setTopLeft(u32 packed);
    virtual void setSize(u32 packed, u32 unused);
    virtual void setBgPriority(u8 priority) = 0;
    virtual void setPriority(s32 priority) = 0;
    virtual void setStateBit(bool on, bool shownBit);

    bool place(u32 position, u32 size);

    Point16 position{0, 0};
    Size16 size{0, 0};
    u8 state = 0;  // bit 0 open, bit 1 shown
    u8 bgPriority = 0;
    s32 priority = 0;
    u32 kind = 0;
};

}  // namespace sys2d
