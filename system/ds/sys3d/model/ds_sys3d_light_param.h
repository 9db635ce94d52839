// The four lights and the material colour words a render object loads before it draws.
#pragma once

#include "platform/base/types.h"

namespace ds::sys3d {

struct LightDirection {
    s16 x, y, z;  // 1.12 each
};

class CLightParam {
public:
    struct Light {
        s16 x, y, z;
        u8 red, green, blue;  // 0-31 each
        u8 unused;
    };

    // Light 0 from above in grey (22, 22, 22); light 1 from above, lights 2 and 3 along -z,
    // all three black; material words 0.
    CLightParam();

    // Loads the lights into the 3D library's global state, then the material pairs
    // (word 1, word 0) and (word 2, word 3), so the second pair is the one in force.
    void apply() const;
    // Stores light i and loads its colour at once; i above 3 is ignored.
    void setLight(u32 i, const LightDirection& direction, u16 colour);
    void setColor(u32 i, u8 r, u8 g, u8 b);
    void setVector(u32 i, s16 x, s16 y, s16 z);
    void setMaterial(u32 i, u16 word);

    static u16 Colour(const Light& l) { return static_cast<u16>(l.red | l.green << 5 | l.blue << 10); }

    Light lights[4];
    u16 material[4];
};

}  // namespace ds::sys3d
