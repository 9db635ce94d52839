// Writers of the staging data: face packs ("NRTP"), stage profiles (".stgprf"), field chip
// packs (model, animation, collision) and the small flat-coloured models and texture sets
// that the sample tree and the tests build their characters and stages from.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace stagetool {

struct FacePackDesc {
    u32 magic = 0x5054524E;  // "NRTP"
    std::vector<std::string> texelNames;
    std::vector<std::string> paletteNames;
    std::vector<std::vector<u8>> textures;  // texture-set NMDP files, one pack entry each
    s64 texelCountOverride = -1;            // a count word that differs from the table
    s64 paletteCountOverride = -1;
};
std::vector<u8> WriteFacePack(const FacePackDesc& d);

struct StageProfileDesc {
    u8 mapNumber = 1;
    u8 wrap = 0;
    u8 originColumn = 0, originRow = 0;
    u8 outsideColumn = 0, outsideRow = 0;
    u8 aliasColumns[4] = {0, 0, 0, 0};
    u8 aliasRows[4] = {0, 0, 0, 0};
    u8 columns = 1, rows = 1;
    s32 chipWidth = 4096, chipDepth = 4096;
    std::vector<u8> cells;  // columns * rows codes, row by row; missing ones are 0
};
std::vector<u8> WriteStageProfile(const StageProfileDesc& d);

// A chip's pack file: entry 0 the model, entry 1 the animation, entry 2 the collision. Without
// an animation, entry 1 starts where entry 2 does.
std::vector<u8> WriteChipPack(const std::vector<u8>& model, const std::vector<u8>& anim,
                              const std::vector<u8>& collision);

// An NMDP model set of one untextured quad of one colour, lying in the XZ plane at height y
// (flat) or standing in the XY plane, from -half to +half on both axes; lights off, both
// faces drawn. The material is named `material`.
// With `boxed`, the model carries its bounding box.
std::vector<u8> FlatQuadModel(u16 rgb555, s16 half, s16 y, bool flat = true, const std::string& material = "mat",
                              bool boxed = false);
// The same quad lying flat, white and textured with the 8 x 8 image "tex" and its palette
// "tex_pl" (the names SolidTextureSet writes), so that the texture's palette colours it.
// Given a colour, the model set carries that texture itself (as SolidTextureSet writes it).
std::vector<u8> TexturedQuadModel(s16 half, s16 y, const u16* ownTextureColour = nullptr);
// A texture-only NMDP holding one 8 x 8 texture "tex" of one palette colour; the palette
// "tex_pl" has `paletteColours` entries (at least 2).
std::vector<u8> SolidTextureSet(u16 rgb555, u32 paletteColours = 16);
// The map collision of a flat chip floor: two triangles over [-half, half] at height 0,
// carrying the ground attribute words A and B, in one grid block reaching `gridHalfHeight`
// above and below the floor (a ray finds the floor only where one of its probe points falls
// inside that block).
std::vector<u8> FlatFloorCollision(s32 half, u32 wordA = 1, u32 wordB = 0, s32 gridHalfHeight = 4096);
// A rectangle [x0, x1] × [z0, z1] of a flat floor (20.12, inside the floor, x0 < x1, z0 < z1)
// carrying its own ground attribute words.
struct FloorPatch {
    s32 x0, z0, x1, z1;
    u32 wordA, wordB = 0;
};
// The same flat floor with one patch of other words: the floor is cut along the patch's edges
// into nine rectangles of two triangles each; the middle one carries the patch's words (its own
// material), the other eight wordA and wordB.
std::vector<u8> PatchedFloorCollision(s32 half, u32 wordA, u32 wordB, const FloorPatch& patch,
                                      s32 gridHalfHeight = 4096);
// The rim of a floor: four walls standing on its edges, from `depth` below the floor to
// `height` above it, their faces turned inwards, carrying their own attribute words (the
// collision groups the walking probes test for walls).
struct FloorRim {
    u32 wordA, wordB = 0;
    s32 height, depth;
};
// The patched floor inside its rim: nothing that walks on the floor leaves it. The grid reaches
// `margin` beyond the walls, so that a probe standing against a wall still finds its block.
std::vector<u8> RimmedFloorCollision(s32 half, u32 wordA, u32 wordB, const FloorPatch& patch, const FloorRim& rim,
                                     s32 margin);

// One quad of a FlatQuadsModel: the rectangle [x0, x1] × [z0, z1] at height y (20.12).
struct FlatQuad {
    u16 rgb555;
    s32 x0, z0, x1, z1;
    s32 y = 0;
};
// An NMDP model set of flat untextured quads of their own colours in one shape, lights off,
// both faces drawn. Quads reaching beyond the 4.12 vertices' 8 units are written at a position
// scale (a power of two), exact where their corners are multiples of it.
std::vector<u8> FlatQuadsModel(const std::vector<FlatQuad>& quads);

// An NCAP motion set holding one still motion (the root node at rest, `frames` frames long)
// for each id.
std::vector<u8> WriteStillMotions(const std::vector<s32>& ids, u16 frames);

// The colour of each flat chip of a field archive, by archive column and row.
u16 ChipColour(u8 column, u8 row);

// A field chip archive "STAGEMNG_fNN.dat": one LZ-compressed chip pack per grid cell, entry
// column × rows + row named "fNN_XY"; each chip a flat square of ChipColour over the whole
// chip (chip size in 20.12 units, at most 8 units) with a flat floor collision carrying the
// attribute words A and B (and the floor's grid block `gridHalfHeight` high each way).
std::vector<u8> WriteFieldArchive(u8 mapNumber, u8 columns, u8 rows, s32 chipSize, u32 wordA = 1, u32 wordB = 0,
                                  s32 gridHalfHeight = 4096);

// A town or dungeon archive "STAGEMNG_T.dat" / "STAGEMNG_D.dat" holding one stage's
// "<name>.nmdp.lz", optional "<name>.namp.lz" and "<name>_col.mcl.lz".
std::vector<u8> WriteTownArchive(const std::string& name, const std::vector<u8>& model, const std::vector<u8>& anim,
                                 const std::vector<u8>& collision);

// The same archive holding several stages.
struct TownStage {
    std::string name;
    std::vector<u8> model, anim, collision;
};
std::vector<u8> WriteTownArchive(const std::vector<TownStage>& stages);

}  // namespace stagetool
