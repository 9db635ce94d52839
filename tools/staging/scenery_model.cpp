/*
 * Turns a scenery description into a model of three shapes: textured ground, textured paths, and
 * untextured solids whose sunlight is baked into their vertex colours. The Add functions append
 * plain boxes, roofs and pyramids to the description, and SceneryModel later measures it, picks a
 * coordinate shift, emits the faces and stores their counts. Textures, tints and mounds come from
 * a fixed hash of their position, so the same input gives the same output. Field chips are built
 * this way one by one, leave their grass texture to a separate set, and are packed with a shared
 * flat floor into an archive.
 */
#include "tools/staging/scenery_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <cstdio>

#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace stagetool {

namespace {
using gfx3dtool::DisplayList;

// One unit in 20.12, the scale of positions here, and also 1.0 for normals.
constexpr s32 kOne = 4096;
// The lifts keep flat layers out of one plane. They are shifted down with the other coordinates,
// so ground, paths and marks stay distinct up to a shift of 7, where they become 0, 1 and 2.
constexpr s32 kPathLift = kOne / 32;  // paths lie this far above the grass
constexpr s32 kMarkLift = kOne / 16;  // marks above the paths
constexpr u32 kQuads = 1, kTriangles = 0;
// The repeat bits for s and t; without them coordinates beyond one texture side would not tile.
constexpr u32 kRepeatST = (1u << 16) | (1u << 17);
// 16-colour palette texture, 32 × 32 texels (size code 2 on both axes).
constexpr u32 kTexParam32 = (3u << 26) | (2u << 20) | (2u << 23);
// Alpha 31 and both face bits, with the light bits left at 0 because the shading is already in the
// vertex colours.
constexpr u32 kOpaqueBothFacesUnlit = (31u << 16) | (3u << 6);

// The sun shines from the north-west, high up (unit vector, 4.12).
constexpr double kSun[3] = {-0.40, 0.80, -0.45};
// They add up to 1, so a face turned straight at the sun keeps its full colour and one turned away
// keeps 0.55 of it.
constexpr double kAmbient = 0.55, kDirect = 0.45;

// Mixes two coordinates into 32 bits, with unsigned wraparound intended. Each use has a salt of
// its own, 1 to 7, so that for example grass blades and flowers don't follow the same pattern.
// Changing a constant or a salt changes the textures, tints and mound layouts.
u32 Hash(u32 a, u32 b, u32 salt)
{
    u32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

struct Vec {
    s32 x, y, z;
};
struct Normal {
    s32 x, y, z;  // 4.12, unit length
};

// Scales to length 4096: (0, 3, 4) becomes (0, 2458, 3277). The three inputs must not all be zero,
// since the length divides them.
Normal Unit(double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    const auto c = [len](double v) { return static_cast<s32>(std::lround(v / len * kOne)); };
    return {c(x), c(y), c(z)};
}

// Emits the solids: colour, normal and vertices per face.
class SolidWriter {
public:
    // Holds the list by reference, so the list must outlive the writer. The shift has to be the
    // one behind the model's position scale.
    SolidWriter(DisplayList& dl, u32 shift) : dl_(dl), shift_(shift) {}
    void face(u16 rgb, const Normal& n, std::initializer_list<Vec> corners)
    {
        // The normal first: a normal command resets the vertex colour as lighting would.
        dl_.normal(n.x * 511 / kOne, n.y * 511 / kOne, n.z * 511 / kOne);
        // The colour is shaded here from the same normal, as the material has its lights off.
        dl_.colour(SceneryShade(rgb, n.x, n.y, n.z));
        // Takes three or four corners; a count other than 4 is begun as triangles.
        dl_.begin(corners.size() == 4 ? kQuads : kTriangles);
        for (const Vec& v : corners) dl_.vertex(s(v.x), s(v.y), s(v.z));
        dl_.end();
    }
    // Rounds down for negative values too, so equal corners of neighbouring faces stay equal. The
    // result fits 16 bits because SceneryModel chose the shift from the farthest coordinate.
    s16 s(s32 v) const { return static_cast<s16>(v >> shift_); }

private:
    DisplayList& dl_;
    u32 shift_;
};

// Five quads, with no underside. CountScenery counts five for each box, so a face added here must
// be added there.
void WriteBox(SolidWriter& w, const SceneryBox& b)
{
    const u16 c = b.rgb555;
    w.face(c, {0, kOne, 0}, {{b.x0, b.y1, b.z0}, {b.x0, b.y1, b.z1}, {b.x1, b.y1, b.z1}, {b.x1, b.y1, b.z0}});
    w.face(c, {0, 0, -kOne}, {{b.x0, b.y0, b.z0}, {b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z0}});
    w.face(c, {0, 0, kOne}, {{b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1}, {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}});
    w.face(c, {-kOne, 0, 0}, {{b.x0, b.y0, b.z0}, {b.x0, b.y0, b.z1}, {b.x0, b.y1, b.z1}, {b.x0, b.y1, b.z0}});
    w.face(c, {kOne, 0, 0}, {{b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y1, b.z1}, {b.x1, b.y0, b.z1}});
}

void WriteRoof(SolidWriter& w, const SceneryRoof& r)
{
    // A slope rises by `rise` over `run`, so (run, rise) with the parts exchanged is perpendicular
    // to it. A roof 8 deep and 3 high has run 4, and its slopes get normals (0, 4, -3) / 5 and (0,
    // 4, 3) / 5. Each roof gives two quads and two gable triangles, and is open below.
    const s32 rise = r.y1 - r.y0;
    if (r.alongX) {
        const s32 zm = r.z0 + (r.z1 - r.z0) / 2, run = zm - r.z0;
        w.face(r.roofRgb, Unit(0, run, -rise), {{r.x0, r.y0, r.z0}, {r.x0, r.y1, zm}, {r.x1, r.y1, zm}, {r.x1, r.y0, r.z0}});
        w.face(r.roofRgb, Unit(0, run, rise), {{r.x0, r.y0, r.z1}, {r.x1, r.y0, r.z1}, {r.x1, r.y1, zm}, {r.x0, r.y1, zm}});
        w.face(r.gableRgb, {-kOne, 0, 0}, {{r.x0, r.y0, r.z0}, {r.x0, r.y0, r.z1}, {r.x0, r.y1, zm}});
        w.face(r.gableRgb, {kOne, 0, 0}, {{r.x1, r.y0, r.z0}, {r.x1, r.y1, zm}, {r.x1, r.y0, r.z1}});
    } else {
        const s32 xm = r.x0 + (r.x1 - r.x0) / 2, run = xm - r.x0;
        w.face(r.roofRgb, Unit(-rise, run, 0), {{r.x0, r.y0, r.z0}, {r.x0, r.y0, r.z1}, {xm, r.y1, r.z1}, {xm, r.y1, r.z0}});
        w.face(r.roofRgb, Unit(rise, run, 0), {{r.x1, r.y0, r.z0}, {xm, r.y1, r.z0}, {xm, r.y1, r.z1}, {r.x1, r.y0, r.z1}});
        w.face(r.gableRgb, {0, 0, -kOne}, {{r.x0, r.y0, r.z0}, {xm, r.y1, r.z0}, {r.x1, r.y0, r.z0}});
        w.face(r.gableRgb, {0, 0, kOne}, {{r.x0, r.y0, r.z1}, {r.x1, r.y0, r.z1}, {xm, r.y1, r.z1}});
    }
}

void WritePyramid(SolidWriter& w, const SceneryPyramid& p)
{
    const s32 h = p.half, t = p.topHalf, rise = p.y1 - p.y0, run = h - t;
    // The corners go round the base, and side i joins corner i to the next one. The normals below
    // follow the same order: -z, +x, +z, -x.
    const Vec b[4] = {{p.x - h, p.y0, p.z - h}, {p.x + h, p.y0, p.z - h}, {p.x + h, p.y0, p.z + h}, {p.x - h, p.y0, p.z + h}};
    const Normal n[4] = {Unit(0, run, -rise), Unit(rise, run, 0), Unit(0, run, rise), Unit(-rise, run, 0)};
    // A pointed top has no upper edge, so its sides are triangles; a cut one has four quads and a
    // lid. CountScenery splits on topHalf > 0, so topHalf must not be negative or the counts would
    // disagree.
    if (t == 0) {
        const Vec apex{p.x, p.y1, p.z};
        for (int i = 0; i < 4; ++i) w.face(p.rgb555, n[i], {b[i], apex, b[(i + 1) % 4]});
        return;
    }
    const Vec top[4] = {{p.x - t, p.y1, p.z - t}, {p.x + t, p.y1, p.z - t}, {p.x + t, p.y1, p.z + t}, {p.x - t, p.y1, p.z + t}};
    for (int i = 0; i < 4; ++i) w.face(p.rgb555, n[i], {b[i], top[i], top[(i + 1) % 4], b[(i + 1) % 4]});
    w.face(p.rgb555, {0, kOne, 0}, {top[0], top[3], top[2], top[1]});
}

// A textured flat rectangle at height y; texture coordinates follow the ground position, so
// neighbouring rectangles and chips join without a seam.
void WriteGroundRect(DisplayList& dl, u32 shift, const SceneryRect& r, s32 y, s32 span, s32 originX, s32 originZ,
                     u16 tint)
{
    const auto st = [span](s32 v, s32 origin) {
        // Texture coordinates are in sixteenths of a texel, and `span` is the ground length of one
        // repeat. With a side of 32 and a span of 4 units, a point 1 unit from the origin gets
        // 128, which is 8 texels. A rectangle must end less than 64 spans from the origin, as 64 *
        // 512 no longer fits the 16-bit result.
        const s64 texels16 = static_cast<s64>(v - origin) * kSceneryTextureSide * 16 / span;
        return static_cast<s16>(texels16);
    };
    const auto s = [shift](s32 v) { return static_cast<s16>(v >> shift); };
    dl.normal(0, 511, 0).colour(tint).begin(kQuads);
    dl.texCoord(st(r.x0, originX), st(r.z0, originZ)).vertex(s(r.x0), s(y), s(r.z0));
    dl.texCoord(st(r.x0, originX), st(r.z1, originZ)).vertex(s(r.x0), s(y), s(r.z1));
    dl.texCoord(st(r.x1, originX), st(r.z1, originZ)).vertex(s(r.x1), s(y), s(r.z1));
    dl.texCoord(st(r.x1, originX), st(r.z0, originZ)).vertex(s(r.x1), s(y), s(r.z0));
    dl.end();
}

s64 Reach(const SceneryDesc& d)
{
    // The largest distance from zero on any axis, kept in 64 bits so that negating the lowest
    // 32-bit value doesn't overflow. A new kind of solid has to be looked at here too, or its
    // corners could be cut off when narrowed to 16 bits.
    s64 reach = d.groundHalf;
    const auto see = [&reach](std::initializer_list<s32> vs) {
        for (s32 v : vs) reach = std::max<s64>(reach, v < 0 ? -static_cast<s64>(v) : v);
    };
    for (const SceneryRect& r : d.paths) see({r.x0, r.z0, r.x1, r.z1});
    for (const FlatQuad& q : d.marks) see({q.x0, q.z0, q.x1, q.z1, q.y + kMarkLift});
    for (const SceneryBox& b : d.boxes) see({b.x0, b.y0, b.z0, b.x1, b.y1, b.z1});
    for (const SceneryRoof& r : d.roofs) see({r.x0, r.z0, r.x1, r.z1, r.y0, r.y1});
    for (const SceneryPyramid& p : d.pyramids) see({p.x - p.half, p.x + p.half, p.z - p.half, p.z + p.half, p.y0, p.y1});
    return reach;
}

std::vector<u8> Texels(u8 (*texel)(u32, u32))
{
    // Two texels share a byte, the left one in the low four bits. The callback must return 0 to
    // 15, since a larger value would spill into its neighbour.
    std::vector<u8> out(kSceneryTextureSide * kSceneryTextureSide / 2, 0);
    for (u32 t = 0; t < kSceneryTextureSide; ++t)
        for (u32 s = 0; s < kSceneryTextureSide; s += 2)
            out[(t * kSceneryTextureSide + s) / 2] = static_cast<u8>(texel(s, t) | (texel(s + 1, t) << 4));
    return out;
}

// Red is lowest. The channels aren't masked, so each must be 0 to 31.
u16 Rgb(u32 r, u32 g, u32 b) { return static_cast<u16>(r | (g << 5) | (b << 10)); }
}  // namespace

// Greens from dark to light, the last a pale yellow flower.
const u16 kGrassPalette[16] = {Rgb(4, 10, 3),  Rgb(5, 12, 3),  Rgb(6, 13, 4),  Rgb(6, 14, 4),
                               Rgb(7, 15, 4),  Rgb(8, 16, 5),  Rgb(8, 17, 5),  Rgb(9, 18, 5),
                               Rgb(10, 19, 6), Rgb(10, 20, 6), Rgb(11, 21, 7), Rgb(12, 22, 7),
                               Rgb(13, 23, 8), Rgb(14, 24, 8), Rgb(15, 25, 9), Rgb(29, 28, 14)};
// Mortar first, then warm greys from dark to light.
const u16 kCobblePalette[16] = {Rgb(9, 8, 7),   Rgb(12, 11, 10), Rgb(13, 12, 11), Rgb(14, 13, 11),
                                Rgb(15, 14, 12), Rgb(16, 15, 13), Rgb(17, 16, 14), Rgb(18, 17, 14),
                                Rgb(19, 18, 15), Rgb(20, 19, 16), Rgb(21, 20, 17), Rgb(22, 21, 18),
                                Rgb(23, 22, 19), Rgb(24, 23, 20), Rgb(25, 24, 21), Rgb(26, 25, 22)};

u8 GrassTexel(u32 s, u32 t)
{
    if (Hash(s, t, 3) % 97 == 0) return 15;  // a flower
    // A brightness of 0 to 7 shared by a block of 4 by 4 texels, to which the next line adds 0 to
    // 6 for each texel. The sum stays below 15, the flower's colour.
    const u32 patch = Hash(s / 4, t / 4, 1) % 8;
    const u32 blade = Hash(s, t, 2) % 7;
    return static_cast<u8>(patch + blade);  // 0..14
}

u8 CobbleTexel(u32 s, u32 t)
{
    // Stones 8 texels square, each row shifted by half a stone; a texel of mortar between them.
    const u32 row = t / 8;
    // An odd row starts half a stone in, so its last stone is cut by the right edge.
    const u32 shifted = s + (row % 2) * 4;
    if (t % 8 == 0 || shifted % 8 == 0) return 0;
    // The remainder makes a stone cut by the edge the same stone on both sides: in an odd row s =
    // 28 to 31 give 4 % 4 = 0, as do s = 0 to 3. The texture thus repeats without a seam.
    const u32 stone = Hash(shifted / 8 % (kSceneryTextureSide / 8), row, 4) % 10;
    return static_cast<u8>(1 + stone + Hash(s, t, 5) % 5);  // 1..14
}

// SceneryModel links its materials to these by name, so a name changed here must change there and
// in the description's ground names.
gfx3dtool::TexDesc SceneryTextures()
{
    gfx3dtool::TexDesc t;
    t.textures.push_back({"grass", kTexParam32, Texels(GrassTexel)});
    t.textures.push_back({"cobble", kTexParam32, Texels(CobbleTexel)});
    t.palettes.push_back({"grass_pl", std::vector<u16>(kGrassPalette, kGrassPalette + 16)});
    t.palettes.push_back({"cobble_pl", std::vector<u16>(kCobblePalette, kCobblePalette + 16)});
    return t;
}

std::vector<u8> GrassTextureSet()
{
    gfx3dtool::TexDesc t;
    // Field chips name their ground texture and palette like this, and carry no textures
    // themselves.
    t.textures.push_back({"tex", kTexParam32, Texels(GrassTexel)});
    t.palettes.push_back({"tex_pl", std::vector<u16>(kGrassPalette, kGrassPalette + 16)});
    sys3dtool::NmdpDesc d;
    // No models, just a resource file that holds the texture and its palette.
    d.modelCount = 0;
    d.flags = 4;
    d.resourceFile = gfx3dtool::WriteResFile({}, &t);
    return sys3dtool::WriteNmdp(d);
}

u16 SceneryShade(u16 rgb555, s32 nx, s32 ny, s32 nz)
{
    // The cosine of the angle to the sun, with both vectors brought to length 1. It is negative
    // for faces turned away, and the next line takes those as 0.
    const double lit = (kSun[0] * nx + kSun[1] * ny + kSun[2] * nz) / kOne /
                       std::sqrt(kSun[0] * kSun[0] + kSun[1] * kSun[1] + kSun[2] * kSun[2]);
    const double f = kAmbient + kDirect * std::max(0.0, lit);
    u16 out = 0;
    for (int c = 0; c < 3; ++c) {
        // Flat ground has a cosine of about 0.80 and a factor of about 0.91, so a channel of 20
        // becomes 18; a face turned away makes it 11.
        const long v = std::lround(((rgb555 >> (5 * c)) & 31) * f);
        out = static_cast<u16>(out | (std::min<long>(v, 31) << (5 * c)));
    }
    return out;
}

SceneryCounts CountScenery(const SceneryDesc& d)
{
    SceneryCounts c;
    // Has to mirror what the writers emit. A house of two boxes and a roof gives 12 quads and 2
    // triangles, hence 4 * 12 + 3 * 2 = 54 vertices.
    c.quads = (d.groundHalf > 0 ? 1 : 0) + static_cast<u32>(d.paths.size() + d.marks.size() + 5 * d.boxes.size() +
                                                             2 * d.roofs.size());
    c.triangles = static_cast<u32>(2 * d.roofs.size());
    for (const SceneryPyramid& p : d.pyramids) {
        if (p.topHalf > 0) {
            c.quads += 5;
        } else {
            c.triangles += 4;
        }
    }
    c.vertices = 4 * c.quads + 3 * c.triangles;
    return c;
}

std::vector<u8> SceneryModel(const SceneryDesc& d)
{
    using namespace gfx3dtool;
    // The smallest shift that brings the farthest coordinate into 16 signed bits. A reach of 65536
    // (16 units) needs 2, since one step still leaves 32768, and the position scale below becomes
    // 4 * 4096 to undo it.
    u32 shift = 0;
    while ((Reach(d) >> shift) > 0x7FFF) ++shift;
    const SceneryCounts counts = CountScenery(d);
    // Checking the vertices is enough for all three header fields, as there are fewer quads and
    // triangles than vertices.
    if (counts.vertices > 0xFFFF) throw std::length_error("scenery: more vertices than a model header holds");

    ModelDesc m;
    m.name = "scenery";
    m.posScale = 4096 << shift;
    m.nodes.push_back(NodeDesc{"root"});
    const char* names[kSceneryMaterials] = {"ground", "path", "solid"};
    for (u8 i = 0; i < kSceneryMaterials; ++i) {
        MaterialDesc mat;
        mat.name = names[i];
        mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
        mat.polyAttr = kOpaqueBothFacesUnlit;
        if (i != kScenerySolid) {
            // Just the repeat bits, as the texture itself is tied to the material by name in the
            // links below.
            mat.texParam = kRepeatST;
            mat.width = mat.height = kSceneryTextureSide;
        }
        m.materials.push_back(mat);
    }
    // Ground and paths measure their texture from the ground's low corner.
    const s32 origin = -d.groundHalf;
    DisplayList ground, paths, solids;
    // A half size of 0 means no ground; CountScenery makes the same test.
    if (d.groundHalf > 0) {
        const s32 h = d.groundHalf;
        WriteGroundRect(ground, shift, {-h, -h, h, h}, 0, d.textureSpan, origin, origin, d.groundTint);
    }
    for (const SceneryRect& r : d.paths)
        WriteGroundRect(paths, shift, r, kPathLift, d.textureSpan, origin, origin, 0x7FFF);
    SolidWriter w(solids, shift);
    // Marks go in with the solids and get the sun's shade of a face turned up.
    for (const FlatQuad& q : d.marks) {
        const s32 y = q.y + kMarkLift;
        w.face(q.rgb555, {0, kOne, 0}, {{q.x0, y, q.z0}, {q.x0, y, q.z1}, {q.x1, y, q.z1}, {q.x1, y, q.z0}});
    }
    for (const SceneryBox& b : d.boxes) WriteBox(w, b);
    for (const SceneryRoof& r : d.roofs) WriteRoof(w, r);
    for (const SceneryPyramid& p : d.pyramids) WritePyramid(w, p);
    // The three shapes are stored even when a list is empty, because the draw commands below refer
    // to them by number.
    m.shapes.push_back({"ground_sh", ground.bytes()});
    m.shapes.push_back({"path_sh", paths.bytes()});
    m.shapes.push_back({"solid_sh", solids.bytes()});
    m.texLinks.push_back({d.groundTexture, {kSceneryGround}});
    m.plttLinks.push_back({d.groundPalette, {kSceneryGround}});
    // The cobble texture is part of the embedded set, so without that set the path material gets
    // no link.
    if (d.embedTexture) {
        m.texLinks.push_back({"cobble", {kSceneryPath}});
        m.plttLinks.push_back({"cobble_pl", {kSceneryPath}});
    }
    // Each material is set before the shape that is drawn with it: ground, paths, then solids.
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(kSceneryGround), sbc::Shape(0), sbc::Mat(kSceneryPath),
                 sbc::Shape(1), sbc::Mat(kScenerySolid), sbc::Shape(2), sbc::End()});
    m.vertexCount = static_cast<u16>(counts.vertices);
    m.triangleCount = static_cast<u16>(counts.triangles);
    m.quadCount = static_cast<u16>(counts.quads);
    sys3dtool::NmdpDesc nmdp;
    if (d.embedTexture) {
        const TexDesc tex = SceneryTextures();
        nmdp.resourceFile = WriteResFile({m}, &tex);
    } else {
        nmdp.resourceFile = WriteResFile({m}, nullptr);
    }
    return sys3dtool::WriteNmdp(nmdp);
}

void AddHouse(SceneryDesc& d, const HouseDesc& h)
{
    d.boxes.push_back({h.x0, 0, h.z0, h.x1, h.eaves, h.z1, h.wall});
    const s32 over = kOne / 2;  // the roof overhangs the walls
    // The ridge runs along the longer side; a square house gets it along x.
    const bool alongX = (h.x1 - h.x0) >= (h.z1 - h.z0);
    d.roofs.push_back({h.x0 - over, h.z0 - over, h.x1 + over, h.z1 + over, h.eaves, h.ridge, alongX, h.roof, h.wall});
    // The door: a thin box standing out of the wall, 2 units wide and 3 tall.
    const s32 xm = h.x0 + (h.x1 - h.x0) / 2, zm = h.z0 + (h.z1 - h.z0) / 2;
    // Standing out by an eighth of a unit keeps the door's face off the wall's plane. The door is
    // 3 units high whatever the eaves are, so the walls should be at least that tall.
    const s32 out = kOne / 8, high = 3 * kOne;
    // Sides go round from -z: 0 is -z, 1 is +x, 2 is +z, and other values mean -x. AddShop uses
    // the same numbering.
    switch (h.doorSide) {
    case 0: d.boxes.push_back({xm - kOne, 0, h.z0 - out, xm + kOne, high, h.z0, h.door}); break;
    case 1: d.boxes.push_back({h.x1, 0, zm - kOne, h.x1 + out, high, zm + kOne, h.door}); break;
    case 2: d.boxes.push_back({xm - kOne, 0, h.z1, xm + kOne, high, h.z1 + out, h.door}); break;
    default: d.boxes.push_back({h.x0 - out, 0, zm - kOne, h.x0, high, zm + kOne, h.door}); break;
    }
}

void AddShop(SceneryDesc& d, const HouseDesc& h, u16 awning, u16 sign)
{
    AddHouse(d, h);
    const s32 xm = h.x0 + (h.x1 - h.x0) / 2, zm = h.z0 + (h.z1 - h.z0) / 2;
    // The awning hangs at 3.5 units, clear of the 3-unit door, and reaches 2 units out.
    const s32 reach = 2 * kOne, thin = kOne / 8, low = 3 * kOne + kOne / 2;
    // The board covers 4 to 5.5 units and is 4 wide, so the wall needs to be that wide and its
    // eaves that high to back it fully.
    const s32 signLow = low + kOne / 2, signHigh = signLow + kOne + kOne / 2;
    // The awning: a thin slab over the door's whole side; the sign board above it.
    switch (h.doorSide) {
    case 0:
        d.boxes.push_back({h.x0, low, h.z0 - reach, h.x1, low + thin, h.z0, awning});
        d.boxes.push_back({xm - 2 * kOne, signLow, h.z0 - thin, xm + 2 * kOne, signHigh, h.z0, sign});
        break;
    case 1:
        d.boxes.push_back({h.x1, low, h.z0, h.x1 + reach, low + thin, h.z1, awning});
        d.boxes.push_back({h.x1, signLow, zm - 2 * kOne, h.x1 + thin, signHigh, zm + 2 * kOne, sign});
        break;
    case 2:
        d.boxes.push_back({h.x0, low, h.z1, h.x1, low + thin, h.z1 + reach, awning});
        d.boxes.push_back({xm - 2 * kOne, signLow, h.z1, xm + 2 * kOne, signHigh, h.z1 + thin, sign});
        break;
    default:
        d.boxes.push_back({h.x0 - reach, low, h.z0, h.x0, low + thin, h.z1, awning});
        d.boxes.push_back({h.x0 - thin, signLow, zm - 2 * kOne, h.x0, signHigh, zm + 2 * kOne, sign});
        break;
    }
}

void AddTree(SceneryDesc& d, s32 x, s32 z, s32 height)
{
    constexpr u16 kTrunk = 0x0D2E, kCrownLow = 0x0D84, kCrownHigh = 0x0DE6;
    const s32 trunkHalf = kOne / 4, trunkTop = height / 3;
    d.boxes.push_back({x - trunkHalf, 0, z - trunkHalf, x + trunkHalf, trunkTop, z + trunkHalf, kTrunk});
    // For a tree 6 units tall the trunk ends at 2, the lower crown goes from 1.5 to about 4.7 and
    // the narrower upper one from about 3.3 to 6. The overlaps hide the trunk's end and the lower
    // tip. Below a height of 1.5 units the lower crown would start under the ground.
    const s32 crown = height / 4;
    d.pyramids.push_back({x, z, crown, trunkTop - kOne / 2, trunkTop + (height - trunkTop) * 2 / 3, kCrownLow});
    d.pyramids.push_back({x, z, crown * 3 / 4, trunkTop + (height - trunkTop) / 3, height, kCrownHigh});
}

void AddFence(SceneryDesc& d, s32 x0, s32 z0, s32 x1, s32 z1)
{
    constexpr u16 kWood = 0x15B5;
    const s32 post = kOne / 8, high = kOne + kOne / 4, gap = 2 * kOne, rail = kOne / 16;
    // A fence follows one axis. If the z values differ it runs along z at x0, and x1 is not used.
    const bool alongX = z0 == z1;
    const s32 from = alongX ? std::min(x0, x1) : std::min(z0, z1);
    const s32 to = alongX ? std::max(x0, x1) : std::max(z0, z1);
    // Posts stand every 2 units from the lower end, whichever way the ends were given. A run of 5
    // units has posts at 0, 2 and 4, and its rails go on to 5.
    for (s32 at = from; at <= to; at += gap) {
        const s32 x = alongX ? at : x0, z = alongX ? z0 : at;
        d.boxes.push_back({x - post, 0, z - post, x + post, high, z + post, kWood});
    }
    for (s32 y : {high / 2, high - kOne / 4}) {
        if (alongX) {
            d.boxes.push_back({from, y - rail, z0 - rail, to, y + rail, z0 + rail, kWood});
        } else {
            d.boxes.push_back({x0 - rail, y - rail, from, x0 + rail, y + rail, to, kWood});
        }
    }
}

u16 FieldChipTint(u8 column, u8 row)
{
    const u32 h = Hash(column, row, 6);
    // Green stays full while red varies from 24 to 29 and blue from 22 to 29, so neighbouring
    // chips differ slightly. Blue uses higher bits of the hash so that it doesn't follow red.
    return Rgb(24 + h % 6, 31, 22 + (h >> 8) % 8);
}

SceneryDesc FieldChipScenery(u8 column, u8 row, s32 chipSize)
{
    SceneryDesc d;
    d.groundHalf = chipSize / 2;
    // Half a chip per repeat gives two whole repeats across a chip, so the pattern meets itself at
    // the edges.
    d.textureSpan = chipSize / 2;
    d.groundTint = FieldChipTint(column, row);
    d.groundTexture = "tex";
    d.groundPalette = "tex_pl";
    d.embedTexture = false;
    // Corners in turn from a hash of the chip's place: one mound, or two in opposite corners.
    const u32 h = Hash(column, row, 7);
    const s32 half = chipSize / 2, base = chipSize / 9, top = chipSize / 24, rise = chipSize / 10;
    // Puts the mound's outer edge a 64th of the chip inside the border: at + base is half -
    // chipSize / 64.
    const s32 at = half - base - chipSize / 64;
    const s32 corners[4][2] = {{-at, -at}, {at, -at}, {at, at}, {-at, at}};
    const u32 first = h % 4;
    constexpr u16 kMoundLow = 0x1DA8, kMoundHigh = 0x2609;
    // Bit 4 of the hash decides between one mound and two; the lowest two bits have already picked
    // the corner.
    for (u32 k = 0; k < 1 + (h >> 4) % 2; ++k) {
        // The corners are listed going round, so a step of 2 gives the opposite one: after corner
        // 3 comes (3 + 2) % 4 = 1.
        const s32* c = corners[(first + 2 * k) % 4];
        d.pyramids.push_back({c[0], c[1], base, 0, rise, (k == 0) ? kMoundLow : kMoundHigh, top});
    }
    return d;
}

std::vector<u8> WriteSceneryFieldArchive(u8 mapNumber, u8 columns, u8 rows, s32 chipSize, u32 wordA, u32 wordB,
                                         s32 gridHalfHeight)
{
    orvtool::MassWriter mass;
    // The floor is the same for each chip, so it is built once and packed with every model.
    const std::vector<u8> floor = FlatFloorCollision(chipSize / 2, wordA, wordB, gridHalfHeight);
    for (u8 c = 0; c < columns; ++c) {
        for (u8 r = 0; r < rows; ++r) {
            char name[16];
            // Map 5, column 10, row 3 gives f05_A3. Column and row are one hex digit each up to
            // 15; beyond 16 columns or rows, different chips could get the same name.
            std::snprintf(name, sizeof name, "f%02d_%X%X", mapNumber, c, r);
            const std::vector<u8> model = SceneryModel(FieldChipScenery(c, r, chipSize));
            mass.add(name, orvtool::LzCompress(WriteChipPack(model, {}, floor)));
        }
    }
    return mass.build();
}

}  // namespace stagetool
