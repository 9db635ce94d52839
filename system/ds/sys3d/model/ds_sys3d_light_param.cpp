/*
 * Holds four lights and four material words as plain values and copies them into the 3D library's
 * global state when apply() runs. The setters only store, except that setLight() also sends its
 * colour at once; a new direction or material word waits for the next apply().
 */
#include "system/ds/sys3d/model/ds_sys3d_light_param.h"

#include "platform/nitro/gfx3d/global3d.h"

namespace ds::sys3d {

CLightParam::CLightParam()
    : lights{{0, -4096, 0, 22, 22, 22, 0}, {0, -4096, 0, 0, 0, 0, 0}, {0, 0, -4096, 0, 0, 0, 0}, {0, 0, -4096, 0, 0, 0, 0}},
      material{0, 0, 0, 0}
{
}

void CLightParam::apply() const
{
    for (int i = 0; i < 4; ++i) {
        Emu3dGlobalLightVector(i, lights[i].x, lights[i].y, lights[i].z);
        Emu3dGlobalLightColor(i, Colour(lights[i]));
    }
    Emu3dGlobalMaterialColorDiffAmb(material[1], material[0]);
    Emu3dGlobalMaterialColorDiffAmb(material[2], material[3]);
}

// The colour word holds five bits per channel, red lowest: 0x5AD6 gives 22, 22, 22.
void CLightParam::setLight(u32 i, const LightDirection& d, u16 colour)
{
    if (i > 3) return;
    lights[i].x = d.x;
    lights[i].y = d.y;
    lights[i].z = d.z;
    lights[i].red = colour & 31;
    lights[i].green = (colour >> 5) & 31;
    lights[i].blue = (colour >> 10) & 31;
    Emu3dGlobalLightColor(static_cast<int>(i), Colour(lights[i]));
}

// Channels are stored unmasked and Colour() ORs them together, so a value above 31 would spill
// into the bits above it.
void CLightParam::setColor(u32 i, u8 r, u8 g, u8 b)
{
    if (i > 3) return;
    lights[i].red = r;
    lights[i].green = g;
    lights[i].blue = b;
}

void CLightParam::setVector(u32 i, s16 x, s16 y, s16 z)
{
    if (i > 3) return;
    lights[i].x = x;
    lights[i].y = y;
    lights[i].z = z;
}

void CLightParam::setMaterial(u32 i, u16 word)
{
    if (i < 4) material[i] = word;
}

}  // namespace ds::sys3d
