// Static low-poly scenery in one NMDP model: a textured ground (grass with cobbled paths from a
// small generated palette texture) and solids built from boxes, gabled roofs and pyramids,
// coloured per vertex and shaded by a fixed sun, with their face normals. Towns put houses,
// shops, trees and fences on it; field chips put grass and mounds.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/staging/staging_writer.h"

namespace stagetool {

// Sizes are 20.12 units; x grows east, z south, y up.
struct SceneryBox {
    s32 x0, y0, z0, x1, y1, z1;
    u16 rgb555;
};
// A gabled roof over [x0, x1] × [z0, z1]: eaves at y0, ridge at y1 along x (alongX) or z.
// Two sloped quads and two gable triangles.
struct SceneryRoof {
    s32 x0, z0, x1, z1, y0, y1;
    bool alongX;
    u16 roofRgb, gableRgb;
};
// A four-sided pyramid (a tree's crown, a mound's peak): base square around (x, z) at y0 with
// half side `half`, apex at y1; `topHalf` > 0 cuts it flat (a frustum) at y1.
struct SceneryPyramid {
    s32 x, z, half, y0, y1;
    u16 rgb555;
    s32 topHalf = 0;
};
// A rectangle of ground (paths), lying just above the grass.
struct SceneryRect {
    s32 x0, z0, x1, z1;
};

struct SceneryDesc {
    s32 groundHalf = 0;           // the grass square's half side (0: no ground)
    s32 textureSpan = 4 * 4096;   // ground units one texture repeat covers
    u16 groundTint = 0x7FFF;      // vertex colour the ground texture is multiplied by
    std::vector<SceneryRect> paths;
    std::vector<FlatQuad> marks;  // flat untextured quads of their own colour, above the paths
    std::vector<SceneryBox> boxes;
    std::vector<SceneryRoof> roofs;
    std::vector<SceneryPyramid> pyramids;
    // The ground texture's names, so that a model bound to an outside texture set ("tex",
    // "tex_pl") can use it; with embedTexture the model's file carries SceneryTextures().
    const char* groundTexture = "grass";
    const char* groundPalette = "grass_pl";
    bool embedTexture = true;
};

// Materials of a scenery model, in order; shapes follow the same order and a material with
// nothing to draw keeps an empty shape.
enum SceneryMaterial : u8 { kSceneryGround = 0, kSceneryPath = 1, kScenerySolid = 2, kSceneryMaterials = 3 };

inline constexpr u32 kSceneryTextureSide = 32;  // texels
// The ground textures' palettes (16 colours of 5-5-5 RGB): grass greens, cobble greys.
extern const u16 kGrassPalette[16];
extern const u16 kCobblePalette[16];
// The palette index of texel (s, t) of the grass ("grass") and cobble ("cobble") textures:
// a fixed hash of the texel, so every build writes the same bytes.
u8 GrassTexel(u32 s, u32 t);
u8 CobbleTexel(u32 s, u32 t);
// Both textures (32 × 32, 16 colours) and their palettes "grass_pl" and "cobble_pl".
gfx3dtool::TexDesc SceneryTextures();
// A texture-only NMDP of the grass texture named "tex" with its palette "tex_pl", for a field
// whose chips bind the map's texture set.
std::vector<u8> GrassTextureSet();

// The colour a face of colour rgb555 with unit normal n (4.12) shows under the fixed sun.
u16 SceneryShade(u16 rgb555, s32 nx, s32 ny, s32 nz);

// The scenery's vertex, triangle and quad counts as the model header states them.
struct SceneryCounts {
    u32 vertices = 0, triangles = 0, quads = 0;
};
SceneryCounts CountScenery(const SceneryDesc& d);

// The model itself ("scenery"), inside an NMDP.
std::vector<u8> SceneryModel(const SceneryDesc& d);

// Building blocks, in 20.12 units. A house: walls of `wall` from the ground to `eaves`, a roof
// of `roof` reaching `ridge`, a door on the side facing `doorSide` (0 north, 1 east, 2 south,
// 3 west) at its middle.
struct HouseDesc {
    s32 x0, z0, x1, z1, eaves, ridge;
    u16 wall, roof, door;
    int doorSide;
};
void AddHouse(SceneryDesc& d, const HouseDesc& h);
// A shop: a house with a sign board of `sign` over its door and an awning of `awning` stretching
// out from the door's side.
void AddShop(SceneryDesc& d, const HouseDesc& h, u16 awning, u16 sign);
// A tree: a trunk and two stacked pyramid crowns, `height` tall, standing at (x, z).
void AddTree(SceneryDesc& d, s32 x, s32 z, s32 height);
// A fence of posts and two rails from (x0, z0) to (x1, z1) along x or z (one of them equal).
void AddFence(SceneryDesc& d, s32 x0, s32 z0, s32 x1, s32 z1);

// A field chip's scenery: grass over the whole chip (chipSize, at most 8 units) tinted by
// FieldChipTint, bound to the map's texture set ("tex", "tex_pl"), with one or two low grassy
// mounds in the chip's corners, chosen by the chip's place. Nothing stands within a quarter chip
// of the chip's middle lines, where walkers cross.
u16 FieldChipTint(u8 column, u8 row);
SceneryDesc FieldChipScenery(u8 column, u8 row, s32 chipSize);
// WriteFieldArchive's archive with these chips in place of the flat coloured squares: the same
// names, chip size, floor collision and grid block.
std::vector<u8> WriteSceneryFieldArchive(u8 mapNumber, u8 columns, u8 rows, s32 chipSize, u32 wordA = 1,
                                         u32 wordB = 0, s32 gridHalfHeight = 4096);

}  // namespace stagetool
