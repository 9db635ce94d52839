/*
 * Builds the binary resources of a stage in memory, each returned as a byte vector: texture packs,
 * stage profiles, chip packs, small models, floor collision, still motions and the archives that
 * hold them. The model builders fill a ModelDesc with one node, one material and one display list,
 * then pass it through WriteResFile and WriteNmdp. The collision builders fill an MclSet, compute
 * its normals, lay a grid over it and write it out, in that order. WriteFieldArchive joins both
 * paths, packing a coloured quad and a floor per chip, while WriteTownArchive takes its parts
 * ready made. No state outlives a call.
 */
#include "tools/staging/staging_writer.h"

#include <algorithm>
#include <cstdio>

#include "tools/common/byte_writer.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/mcl/mcl_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace stagetool {

namespace le = orvtool::le;

// Lays out a 32-byte header, the 16-byte texel names, the palette names and then the pack. The
// offsets inside the pack count from the pack's own start, not from the start of the output,
// because it is built in a separate buffer and appended last.
std::vector<u8> WriteFacePack(const FacePackDesc& d)
{
    std::vector<u8> out(32, 0);
    le::PutU32(out, 0, d.magic);
    // A negative override means the real count. Zero or more is written as given while the name
    // tables keep their true length, so the header can state a count that differs from the names
    // that follow.
    le::PutU32(out, 8, d.texelCountOverride >= 0 ? static_cast<u32>(d.texelCountOverride)
                                                 : static_cast<u32>(d.texelNames.size()));
    le::PutU32(out, 12, d.paletteCountOverride >= 0 ? static_cast<u32>(d.paletteCountOverride)
                                                    : static_cast<u32>(d.paletteNames.size()));
    for (const auto* table : {&d.texelNames, &d.paletteNames}) {
        for (const std::string& name : *table) {
            // Names are zero-padded to 16 bytes and cut at 16; a name of exactly 16 characters
            // therefore has no terminating zero.
            std::vector<u8> field(16, 0);
            std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 16), field.begin());
            out.insert(out.end(), field.begin(), field.end());
        }
    }
    // The pack file: count, mode 0, then {offset, size} pairs, entries 4-byte aligned.
    std::vector<u8> pack(16 + 8 * d.textures.size(), 0);
    le::PutU32(pack, 0, static_cast<u32>(d.textures.size()));
    for (std::size_t i = 0; i < d.textures.size(); ++i) {
        // Padding must come before the offset is taken, and the offset before the data is
        // appended. With two textures the table ends at 32; if the first has 5 bytes it fills 32
        // to 36, and the second starts at 40. The sizes leave the padding out.
        le::Align4(pack);
        le::PutU32(pack, 16 + 8 * i, static_cast<u32>(pack.size()));
        le::PutU32(pack, 20 + 8 * i, static_cast<u32>(d.textures[i].size()));
        pack.insert(pack.end(), d.textures[i].begin(), d.textures[i].end());
    }
    out.insert(out.end(), pack.begin(), pack.end());
    return out;
}

// A 28-byte header followed by one byte per cell. Bytes 16 to 19 are not assigned and stay zero.
std::vector<u8> WriteStageProfile(const StageProfileDesc& d)
{
    std::vector<u8> out(28, 0);
    out[0] = d.mapNumber;
    out[1] = d.wrap;
    out[2] = d.originColumn;
    out[3] = d.originRow;
    out[4] = d.outsideColumn;
    out[5] = d.outsideRow;
    for (int i = 0; i < 4; ++i) {
        out[6 + i] = d.aliasColumns[i];
        out[10 + i] = d.aliasRows[i];
    }
    out[14] = d.columns;
    out[15] = d.rows;
    le::PutU32(out, 20, static_cast<u32>(d.chipWidth));
    le::PutU32(out, 24, static_cast<u32>(d.chipDepth));
    std::vector<u8> cells = d.cells;
    // The cell block must match the grid stated in the header: a short list is filled up with
    // zeros and a long one is cut. A 4 × 3 stage writes 12 cells whatever the caller passed.
    cells.resize(static_cast<std::size_t>(d.columns) * d.rows, 0);
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

// Uses the same table form as the pack in WriteFacePack, with three fixed slots in the order
// model, animation, collision. An empty part keeps its slot with size 0, so the later parts keep
// their index. With a 100-byte model at 40 and no animation, slots 1 and 2 both hold offset 140.
std::vector<u8> WriteChipPack(const std::vector<u8>& model, const std::vector<u8>& anim,
                              const std::vector<u8>& collision)
{
    std::vector<u8> out(16 + 8 * 3, 0);
    le::PutU32(out, 0, 3);
    const std::vector<u8>* parts[3] = {&model, &anim, &collision};
    u32 offsets[3] = {};
    for (int i = 0; i < 3; ++i) {
        le::Align4(out);
        offsets[i] = static_cast<u32>(out.size());
        out.insert(out.end(), parts[i]->begin(), parts[i]->end());
        le::PutU32(out, 16 + 8 * i, offsets[i]);
        le::PutU32(out, 20 + 8 * i, static_cast<u32>(parts[i]->size()));
    }
    le::Align4(out);
    return out;
}

// With flat set, the quad lies level at height y; otherwise it stands upright in the x-y plane and
// y is its depth along z. Both span -half to half, so the quad is centred on the origin.
std::vector<u8> FlatQuadModel(u16 rgb555, s16 half, s16 y, bool flat, const std::string& material, bool boxed)
{
    using namespace gfx3dtool;
    ModelDesc m;
    m.name = "quad";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat;
    mat.name = material;
    mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
    mat.polyAttr = (31u << 16) | (3u << 6);  // opaque, both faces, no lights
    m.materials.push_back(mat);
    DisplayList dl;
    // Primitive type 1 is separate quads, so four vertices must follow before the end.
    dl.colour(rgb555).begin(1);
    const s16 h = half;
    if (flat) {
        dl.vertex(static_cast<s16>(-h), y, static_cast<s16>(-h)).vertex(static_cast<s16>(-h), y, h);
        dl.vertex(h, y, h).vertex(h, y, static_cast<s16>(-h));
    } else {
        dl.vertex(static_cast<s16>(-h), static_cast<s16>(-h), y).vertex(h, static_cast<s16>(-h), y);
        dl.vertex(h, h, y).vertex(static_cast<s16>(-h), h, y);
    }
    dl.end();
    m.shapes.push_back({"quad_sh", dl.bytes()});
    // The draw order matters: the node's transform and the material have to be set before the
    // shape is drawn. Each index is 0 because the model has a single node, material and shape.
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 4;
    m.quadCount = 1;
    if (boxed) {
        // Halves at scale 2, so that the full width fits 16 bits.
        const s16 q = static_cast<s16>(h / 2);
        const s16 at = static_cast<s16>(y / 2);
        if (flat) {
            const s16 box[6] = {static_cast<s16>(-q), at, static_cast<s16>(-q), h, 0, h};
            std::copy(box, box + 6, m.box);
        } else {
            const s16 box[6] = {static_cast<s16>(-q), static_cast<s16>(-q), at, h, h, 0};
            std::copy(box, box + 6, m.box);
        }
        m.boxScale = 2 * 4096;
    }
    sys3dtool::NmdpDesc d;
    d.resourceFile = WriteResFile({m}, nullptr);
    return sys3dtool::WriteNmdp(d);
}

namespace {

// The 8 x 8 texture "tex" of one palette colour (entry 1) and its palette "tex_pl".
gfx3dtool::TexDesc SolidTexture(u16 rgb555, u32 paletteColours)
{
    using namespace gfx3dtool;
    TexDesc t;
    TexImage img;
    img.name = "tex";
    img.param = (3u << 26);  // 16-colour palette, 8 x 8
    // 64 texels of 4 bits take 32 bytes, and each 0x11 byte holds two texels of index 1.
    img.texels.assign(32, 0x11);
    t.textures.push_back(img);
    Palette p;
    p.name = "tex_pl";
    // At least two entries are kept, whatever count is asked for, because the texels and the next
    // line use entry 1.
    p.colours = std::vector<u16>(paletteColours < 2 ? 2 : paletteColours, 0);
    p.colours[1] = rgb555;
    t.palettes.push_back(p);
    return t;
}

}  // namespace

// With a null ownTextureColour the model only names "tex" and "tex_pl", and needs a set that
// carries them, such as the one SolidTextureSet writes. Otherwise the texture is embedded in the
// same resource file.
std::vector<u8> TexturedQuadModel(s16 half, s16 y, const u16* ownTextureColour)
{
    using namespace gfx3dtool;
    constexpr s16 kTexels = 8 * 16;  // 8 texels in 12.4
    ModelDesc m;
    m.name = "quad";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat;
    mat.name = "mat";
    mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
    mat.polyAttr = (31u << 16) | (3u << 6);  // opaque, both faces, no lights
    mat.width = 8;
    mat.height = 8;
    m.materials.push_back(mat);
    DisplayList dl;
    const s16 h = half;
    // White vertices leave the texture's colour unchanged when the two are multiplied.
    dl.colour(0x7FFF).begin(1);
    // Each texture coordinate has to precede its vertex. Across the quad s grows with z and t
    // falls as x grows, so the texture appears once, turned a quarter.
    dl.texCoord(0, kTexels).vertex(static_cast<s16>(-h), y, static_cast<s16>(-h));
    dl.texCoord(kTexels, kTexels).vertex(static_cast<s16>(-h), y, h);
    dl.texCoord(kTexels, 0).vertex(h, y, h);
    dl.texCoord(0, 0).vertex(h, y, static_cast<s16>(-h));
    dl.end();
    m.shapes.push_back({"quad_sh", dl.bytes()});
    m.texLinks.push_back({"tex", {0}});
    m.plttLinks.push_back({"tex_pl", {0}});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 4;
    m.quadCount = 1;
    sys3dtool::NmdpDesc d;
    if (ownTextureColour) {
        const TexDesc t = SolidTexture(*ownTextureColour, 16);
        // Set here and in SolidTextureSet, the two places where the resource file carries
        // textures.
        d.flags = 4;
        d.resourceFile = WriteResFile({m}, &t);
    } else {
        d.resourceFile = WriteResFile({m}, nullptr);
    }
    return sys3dtool::WriteNmdp(d);
}

std::vector<u8> SolidTextureSet(u16 rgb555, u32 paletteColours)
{
    using namespace gfx3dtool;
    const TexDesc t = SolidTexture(rgb555, paletteColours);
    sys3dtool::NmdpDesc d;
    // The resource file is written with an empty model list, and the header's count has to agree
    // with it.
    d.modelCount = 0;
    d.flags = 4;
    d.resourceFile = WriteResFile({}, &t);
    return sys3dtool::WriteNmdp(d);
}

// A level square at y = 0 made of two triangles with one shared material. The floor has no height
// of its own, so gridHalfHeight alone gives the grid its vertical extent: 4096 reaches one unit
// above and below.
std::vector<u8> FlatFloorCollision(s32 half, u32 wordA, u32 wordB, s32 gridHalfHeight)
{
    orvtool::MclSet set;
    set.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // This winding makes the normals point up: for corners 0, 2, 1 the product (b − a) × (c − a)
    // has y = 4 · half².
    set.triangles = {{0, 2, 1, 0, {}}, {0, 3, 2, 0, {}}};
    set.materials = {{wordA, wordB}};
    orvtool::MclComputeNormals(set);
    orvtool::MclBuildGrid(set, {-half, -gridHalfHeight, -half}, {half, gridHalfHeight, half}, 1, 1, 1);
    return orvtool::MclWrite({set});
}

namespace {

// Splits the floor into 3 × 3 cells over 4 × 4 shared vertices, the centre cell being the patch.
// The patch must lie inside the floor with x0 < x1 and z0 < z1, or cells would fold over and their
// winding would turn.
orvtool::MclSet PatchedFloorSet(s32 half, u32 wordA, u32 wordB, const FloorPatch& patch)
{
    orvtool::MclSet set;
    const s32 xs[4] = {-half, patch.x0, patch.x1, half};
    const s32 zs[4] = {-half, patch.z0, patch.z1, half};
    for (s32 z : zs)
        for (s32 x : xs) set.vertices.push_back({x, 0, z});
    // Matches the row-by-row order in which the vertices were pushed. The centre cell has a = 5, b
    // = 6, c = 10 and d = 9, giving triangles 5, 10, 6 and 5, 9, 10.
    auto at = [](int column, int row) { return static_cast<u16>(row * 4 + column); };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const u16 material = (row == 1 && column == 1) ? 1 : 0;
            const u16 a = at(column, row), b = at(column + 1, row), c = at(column + 1, row + 1), d = at(column, row + 1);
            set.triangles.push_back({a, c, b, material, {}});
            set.triangles.push_back({a, d, c, material, {}});
        }
    }
    set.materials = {{wordA, wordB}, {patch.wordA, patch.wordB}};
    return set;
}

// One wall quad (two triangles) through the corners p and q of the floor's edge, from y0 to y1,
// wound so that its face normal points along `inward`.
void AddWall(orvtool::MclSet& set, FixedVec3 p, FixedVec3 q, s32 y0, s32 y1, FixedVec3 inward, u16 material)
{
    // Taken before the pushes, so it is the index of the wall's first vertex. The wall shares no
    // vertices with the floor, and existing indices stay valid.
    const u16 first = static_cast<u16>(set.vertices.size());
    set.vertices.push_back({p.x, y0, p.z});
    set.vertices.push_back({q.x, y0, q.z});
    set.vertices.push_back({q.x, y1, q.z});
    set.vertices.push_back({p.x, y1, p.z});
    // The face normal of (a, b, c) is (b − a) × (c − a); along the edge (q − p) and up, that
    // cross product points along (q − p) × up; flip the winding when it points outwards.
    const s64 ex = q.x - p.x, ez = q.z - p.z;
    const s64 nx = -ez, nz = ex;  // (q − p) × (0, 1, 0)
    // The sign of the dot product tells whether the normal already faces inward. It needs 64 bits:
    // an edge of 128 units (2^19) times 4096 is 2^31, one more than an s32 holds.
    const bool keep = nx * inward.x + nz * inward.z > 0;
    const u16 a = first, b = static_cast<u16>(first + 1), c = static_cast<u16>(first + 2),
              d = static_cast<u16>(first + 3);
    if (keep) {
        set.triangles.push_back({a, b, c, material, {}});
        set.triangles.push_back({a, c, d, material, {}});
    } else {
        set.triangles.push_back({a, c, b, material, {}});
        set.triangles.push_back({a, d, c, material, {}});
    }
}

}  // namespace

std::vector<u8> PatchedFloorCollision(s32 half, u32 wordA, u32 wordB, const FloorPatch& patch, s32 gridHalfHeight)
{
    orvtool::MclSet set = PatchedFloorSet(half, wordA, wordB, patch);
    orvtool::MclComputeNormals(set);
    orvtool::MclBuildGrid(set, {-half, -gridHalfHeight, -half}, {half, gridHalfHeight, half}, 1, 1, 1);
    return orvtool::MclWrite({set});
}

std::vector<u8> RimmedFloorCollision(s32 half, u32 wordA, u32 wordB, const FloorPatch& patch, const FloorRim& rim,
                                     s32 margin)
{
    orvtool::MclSet set = PatchedFloorSet(half, wordA, wordB, patch);
    // Read before the push, so it is the index the rim's material is about to get: 2, after the
    // floor's 0 and the patch's 1.
    const u16 wall = static_cast<u16>(set.materials.size());
    set.materials.push_back({rim.wordA, rim.wordB});
    constexpr s32 kOne = 4096;
    const FixedVec3 nw{-half, 0, -half}, ne{half, 0, -half}, se{half, 0, half}, sw{-half, 0, half};
    AddWall(set, nw, ne, -rim.depth, rim.height, {0, 0, kOne}, wall);   // north edge, facing south
    AddWall(set, ne, se, -rim.depth, rim.height, {-kOne, 0, 0}, wall);  // east edge, facing west
    AddWall(set, se, sw, -rim.depth, rim.height, {0, 0, -kOne}, wall);  // south edge, facing north
    AddWall(set, sw, nw, -rim.depth, rim.height, {kOne, 0, 0}, wall);   // west edge, facing east
    orvtool::MclComputeNormals(set);
    // The walls stand exactly on the floor's edge, so the grid is widened by margin on every side
    // to keep them off its boundary. Its height follows the walls, from -depth to height, rather
    // than a separate half height.
    const s32 outer = half + margin;
    orvtool::MclBuildGrid(set, {-outer, -rim.depth - margin, -outer}, {outer, rim.height + margin, outer}, 1, 1, 1);
    return orvtool::MclWrite({set});
}

// Draws all the quads as one shape, each in its own colour. Coordinates are shifted right until
// the farthest fits 16 bits, and posScale undoes the shift when the model is drawn.
std::vector<u8> FlatQuadsModel(const std::vector<FlatQuad>& quads)
{
    using namespace gfx3dtool;
    // Held in 64 bits so that the most negative s32 can be negated. An empty list leaves it at 0
    // and the shift at 0.
    s64 reach = 0;
    for (const FlatQuad& q : quads)
        for (s32 v : {q.x0, q.z0, q.x1, q.z1, q.y}) reach = std::max<s64>(reach, v < 0 ? -static_cast<s64>(v) : v);
    u32 shift = 0;
    while ((reach >> shift) > 0x7FFF) ++shift;
    auto scaled = [shift](s32 v) { return static_cast<s16>(v >> shift); };
    ModelDesc m;
    m.name = "quads";
    // A reach of 65536 needs shift 2, as 32768 is still one too many for an s16, and gives a scale
    // of 4. Coordinates then round down to multiples of 4.
    m.posScale = 4096 << shift;
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat;
    mat.name = "mat";
    mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
    mat.polyAttr = (31u << 16) | (3u << 6);  // opaque, both faces, no lights
    m.materials.push_back(mat);
    DisplayList dl;
    for (const FlatQuad& q : quads) {
        const s16 y = scaled(q.y);
        dl.colour(q.rgb555).begin(1);
        dl.vertex(scaled(q.x0), y, scaled(q.z0)).vertex(scaled(q.x0), y, scaled(q.z1));
        dl.vertex(scaled(q.x1), y, scaled(q.z1)).vertex(scaled(q.x1), y, scaled(q.z0));
        dl.end();
    }
    m.shapes.push_back({"quads_sh", dl.bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    // The model's counts are 16-bit, so the list may hold at most 16383 quads.
    m.vertexCount = static_cast<u16>(4 * quads.size());
    m.quadCount = static_cast<u16>(quads.size());
    sys3dtool::NmdpDesc d;
    d.resourceFile = WriteResFile({m}, nullptr);
    return sys3dtool::WriteNmdp(d);
}

// Writes one animation per id, in the order of ids, so the two lists pair up by index. Each moves
// a single node, which suits the one-node models built above.
std::vector<u8> WriteStillMotions(const std::vector<s32>& ids, u16 frames)
{
    std::vector<std::vector<u8>> anims;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        gfx3dtool::JointAnim a(frames, 1);
        // Constant zero translation, identity rotation, unit scale.
        a.setNode(0, {(1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 9), 0, 0, 0});
        anims.push_back(a.bytes());
    }
    sys3dtool::NcapDesc d;
    d.ids = ids;
    d.animFile = sys3dtool::WriteAnimFile(anims);
    return sys3dtool::WriteNcap(d);
}

// Red steps with the column and green with the row, so neighbouring chips differ. Column 2, row 1
// gives red 13, green 8 and blue 20, which is 0x510D. Each value fits its five bits for columns
// and rows 0 to 5.
u16 ChipColour(u8 column, u8 row)
{
    return static_cast<u16>((3 + column * 5) | ((3 + row * 5) << 5) | (0x14u << 10));
}

std::vector<u8> WriteFieldArchive(u8 mapNumber, u8 columns, u8 rows, s32 chipSize, u32 wordA, u32 wordB,
                                  s32 gridHalfHeight)
{
    orvtool::MassWriter mass;
    const s16 half = static_cast<s16>(chipSize / 2);
    // Built once and copied into each chip: all chips have the same size, and their geometry is
    // centred on the chip itself.
    const std::vector<u8> floor = FlatFloorCollision(chipSize / 2, wordA, wordB, gridHalfHeight);
    for (u8 c = 0; c < columns; ++c) {
        for (u8 r = 0; r < rows; ++r) {
            char name[16];
            // Column and row are one hex digit each up to 15, which keeps names distinct; map 7,
            // column 10, row 3 becomes "f07_A3".
            std::snprintf(name, sizeof name, "f%02d_%X%X", mapNumber, c, r);
            mass.add(name, orvtool::LzCompress(WriteChipPack(FlatQuadModel(ChipColour(c, r), half, 0), {}, floor)));
        }
    }
    return mass.build();
}

std::vector<u8> WriteTownArchive(const std::string& name, const std::vector<u8>& model, const std::vector<u8>& anim,
                                 const std::vector<u8>& collision)
{
    return WriteTownArchive(std::vector<TownStage>{{name, model, anim, collision}});
}

// Each stage adds its files side by side under its own name, so stage names must differ. Unlike a
// chip pack, which keeps an empty slot, a stage without animation gets no ".namp.lz" entry at all.
std::vector<u8> WriteTownArchive(const std::vector<TownStage>& stages)
{
    orvtool::MassWriter mass;
    for (const TownStage& s : stages) {
        mass.add(s.name + ".nmdp.lz", orvtool::LzCompress(s.model));
        if (!s.anim.empty()) mass.add(s.name + ".namp.lz", orvtool::LzCompress(s.anim));
        mass.add(s.name + "_col.mcl.lz", orvtool::LzCompress(s.collision));
    }
    return mass.build();
}

}  // namespace stagetool
