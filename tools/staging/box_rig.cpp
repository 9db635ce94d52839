/*
 * Turns a list of rig nodes into a binary model and lists of per-frame values into joint motions
 * for it. WriteRigModel draws a node's boxes and patches through a ShapeWriter and emits the byte
 * code that places them. WriteRigMotion addresses nodes by the same index, so both must be given
 * the same node list in the same order. RigSwing computes a curve that can fill a track, and
 * WriteRigMotionSet packs finished motions with their ids. Scales and sines are fixed point, with
 * 4096 as one.
 */
#include "tools/staging/box_rig.h"

#include <algorithm>
#include <map>

#include "platform/nitro/math/angle.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace stagetool {

namespace {

constexpr u32 kOpaqueBothFacesUnlit = (31u << 16) | (3u << 6);
constexpr u8 kNodeDescStore = 6 | 0x20, kNodeDescStoreLoad = 6 | 0x20 | 0x40;
constexpr u32 kTrackInfo32 = 0;  // one 32-bit value per frame, no frame step

// Joint animation node flags.
constexpr u32 kTransRest = 1u << 2, kTransXConst = 1u << 3, kTransZConst = 1u << 5;
constexpr u32 kRotRest = 1u << 7;
constexpr u32 kScaleRest = 1u << 10, kScaleXConst = 1u << 11, kScaleZConst = 1u << 13;
// Pivot rotation info bits.
constexpr u16 kPivotNegC = 0x20;
constexpr u16 kPivotIndex = 0x8000;

// Largest distance from zero of any box or patch coordinate, 0 for a rig without them. Node
// offsets are left out because they are stored as translations, not as vertices.
s32 Reach(const std::vector<RigNode>& nodes)
{
    s32 reach = 0;
    const auto see = [&reach](s32 v) { reach = std::max(reach, v < 0 ? -v : v); };
    for (const RigNode& n : nodes) {
        for (const RigBox& b : n.boxes)
            for (int i = 0; i < 3; ++i) {
                see(b.lo[i]);
                see(b.hi[i]);
            }
        for (const RigPatch& p : n.patches)
            for (s32 v : {p.x0, p.y0, p.x1, p.y1, p.z}) see(v);
    }
    return reach;
}

// Collects one node's display list and its counts. shift must be set before the first box or
// patch, because vertices are scaled as they are added.
struct ShapeWriter {
    gfx3dtool::DisplayList dl;
    u32 shift = 0;
    u16 vertices = 0, quads = 0;

    s16 scaled(s32 v) const { return static_cast<s16>(v >> shift); }
    void quad(u16 colour, const s32 (&c)[4][3])
    {
        dl.colour(colour);
        for (const auto& v : c) dl.vertex(scaled(v[0]), scaled(v[1]), scaled(v[2]));
        vertices = static_cast<u16>(vertices + 4);
        ++quads;
    }
    void box(const RigBox& b)
    {
        const s32 x0 = b.lo[0], y0 = b.lo[1], z0 = b.lo[2], x1 = b.hi[0], y1 = b.hi[1], z1 = b.hi[2];
        const u16 front = b.frontColour >= 0 ? static_cast<u16>(b.frontColour) : b.colour;
        dl.begin(1);
        // Corners run counter-clockwise seen from outside, provided lo is below hi on each axis.
        quad(RigShade(b.colour, kRigShadeTop), {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}});
        quad(RigShade(b.colour, kRigShadeBottom), {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}});
        quad(RigShade(front, kRigShadeFront), {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}});
        quad(RigShade(b.colour, kRigShadeFront), {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}});
        quad(RigShade(b.colour, kRigShadeSide), {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}});
        quad(RigShade(b.colour, kRigShadeSide), {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}});
        dl.end();
    }
    void patch(const RigPatch& p)
    {
        dl.begin(1);
        quad(p.colour, {{p.x0, p.y0, p.z}, {p.x1, p.y0, p.z}, {p.x1, p.y1, p.z}, {p.x0, p.y1, p.z}});
        dl.end();
    }
};

void PutS32(std::vector<u8>& out, s32 v) { gfx3dtool::PutU32(out, static_cast<u32>(v)); }

}  // namespace

u16 RigShade(u16 rgb555, u32 sixteenths)
{
    u32 out = 0;
    // Works on each 5-bit channel, rounding down: 31 at 12 sixteenths gives 372 / 16 = 23. Keep
    // sixteenths at 16 or less, since a channel that passes 31 is cut by the mask.
    for (u32 ch = 0; ch < 3; ++ch) out |= ((((rgb555 >> (5 * ch)) & 31u) * sixteenths / 16) & 31u) << (5 * ch);
    return static_cast<u16>(out);
}

std::vector<u8> WriteRigModel(const std::vector<RigNode>& nodes, s32 scale, const std::string& material)
{
    using namespace gfx3dtool;
    // Vertices are 16-bit, so the shift grows until the farthest coordinate fits: a reach of
    // 100000 gives 50000, then 25000, so shift = 2 and posScale = 4 * 4096 restores the size.
    u32 shift = 0;
    while ((Reach(nodes) >> shift) > 0x7FFF) ++shift;
    ModelDesc m;
    m.name = "rig";
    m.posScale = 4096 << shift;
    MaterialDesc mat;
    mat.name = material;
    mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
    mat.polyAttr = kOpaqueBothFacesUnlit;
    m.materials.push_back(mat);
    std::vector<std::vector<u8>> code;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const RigNode& n = nodes[i];
        NodeDesc d{n.name};
        d.flags = 0x0006;  // translated; rotation identity, scale one
        if (i == 0 && scale != 4096) {
            d.flags = 0x0002;  // the root: scaled
            for (Fixed32& v : d.scale) v = scale;
        }
        for (int k = 0; k < 3; ++k) d.t[k] = n.at[k];
        m.nodes.push_back(d);
        ShapeWriter w;
        w.shift = shift;
        for (const RigBox& b : n.boxes) w.box(b);
        for (const RigPatch& p : n.patches) w.patch(p);
        // A node without boxes or patches still gets a shape, which keeps shape numbers equal to
        // node numbers for sbc::Shape below.
        m.shapes.push_back({n.name + "_sh", w.dl.bytes()});
        m.vertexCount = static_cast<u16>(m.vertexCount + w.vertices);
        m.quadCount = static_cast<u16>(m.quadCount + w.quads);
        const u8 node = static_cast<u8>(i);
        // A node stores its matrix in the slot of its own number and a child loads its parent's
        // slot first, so a parent must stand before its children in the list. Node 3 under node 1
        // gives 0x66, 3, 1, 0, 3, 1.
        if (n.parent < 0)
            code.push_back({kNodeDescStore, node, node, 0, node});
        else
            code.push_back({kNodeDescStoreLoad, node, static_cast<u8>(n.parent), 0, node, static_cast<u8>(n.parent)});
        code.push_back(sbc::Node(node, 1));
        if (i == 0) code.push_back(sbc::Mat(0));
        code.push_back(sbc::Shape(node));
    }
    code.push_back(sbc::End());
    for (const auto& c : code) m.sbc.insert(m.sbc.end(), c.begin(), c.end());
    sys3dtool::NmdpDesc d;
    d.resourceFile = WriteResFile({m}, nullptr);
    return sys3dtool::WriteNmdp(d);
}

std::vector<u8> WriteRigMotion(const std::vector<RigNode>& nodes, u16 frames, const std::vector<RigTrack>& tracks)
{
    gfx3dtool::JointAnim a(frames, static_cast<u16>(nodes.size()));
    // The pivot rotations first: the tables are fixed once data is added.
    std::map<std::pair<int, u16>, u16> pivots;
    for (const RigTrack& t : tracks) {
        for (s32 angle : t.angle) {
            // The cast to u16 folds whole turns: -16384 and 49152 share one table entry. The index
            // below is the count before insertion, so it matches the order of the addPivot calls.
            const std::pair<int, u16> key{static_cast<int>(t.axis), static_cast<u16>(angle)};
            if (pivots.count(key)) continue;
            const u16 index = static_cast<u16>(pivots.size());
            pivots[key] = index;
            const s16 c = AngleCos(key.second), s = AngleSin(key.second);
            // Pivot element and the four elements outside its row and column: c, b, -b, c.
            switch (t.axis) {
            case RigAxis::X: a.addPivot(static_cast<u16>(0 | kPivotNegC), c, s); break;
            // Leaving out row and column 1 swaps the signs of the two sines compared with X and Z,
            // hence -s.
            case RigAxis::Y: a.addPivot(static_cast<u16>(4 | kPivotNegC), c, static_cast<s16>(-s)); break;
            case RigAxis::Z: a.addPivot(static_cast<u16>(8 | kPivotNegC), c, s); break;
            }
        }
    }
    // Gives a record to nodes that no track names; the loop below sets the others again.
    for (std::size_t n = 0; n < nodes.size(); ++n) a.setNode(static_cast<u16>(n), {kTransRest | kRotRest | kScaleRest});
    for (const RigTrack& t : tracks) {
        if (t.node >= nodes.size()) continue;
        const RigNode& n = nodes[t.node];
        u32 flags = 0;
        std::vector<u32> words;
        if (t.lift.empty()) {
            flags |= kTransRest;
        } else {
            flags |= kTransXConst | kTransZConst;
            std::vector<u8> ys;
            // The node's own height is added because the track holds positions, not offsets. A
            // short list holds its last value: lift {0, 100} over 4 frames adds 0, 100, 100, 100.
            for (u16 f = 0; f < frames; ++f) PutS32(ys, n.at[1] + t.lift[std::min<std::size_t>(f, t.lift.size() - 1)]);
            words.push_back(static_cast<u32>(n.at[0]));
            words.push_back(kTrackInfo32);
            words.push_back(a.addData(ys));
            words.push_back(static_cast<u32>(n.at[2]));
        }
        if (t.angle.empty()) {
            flags |= kRotRest;
        } else {
            std::vector<u8> indices;
            for (u16 f = 0; f < frames; ++f) {
                const s32 angle = t.angle[std::min<std::size_t>(f, t.angle.size() - 1)];
                gfx3dtool::PutU16(indices, static_cast<u16>(kPivotIndex | pivots.at({static_cast<int>(t.axis), static_cast<u16>(angle)})));
            }
            words.push_back(kTrackInfo32);
            words.push_back(a.addData(indices));
        }
        if (t.stretch.empty()) {
            flags |= kScaleRest;
        } else {
            flags |= kScaleXConst | kScaleZConst;
            std::vector<u8> pairs;
            for (u16 f = 0; f < frames; ++f) {
                // The floor of 1 keeps the division below from dividing by zero. The second value
                // of a pair is the inverse scale: 8192 (double) goes with 2048 (half).
                const s32 v = std::max<s32>(1, t.stretch[std::min<std::size_t>(f, t.stretch.size() - 1)]);
                PutS32(pairs, v);
                PutS32(pairs, static_cast<s32>((s64{4096} * 4096) / v));
            }
            words.push_back(4096);
            words.push_back(4096);
            words.push_back(kTrackInfo32);
            words.push_back(a.addData(pairs));
            words.push_back(4096);
            words.push_back(4096);
        }
        // The flags word leads: translation words, then rotation, then scale.
        std::vector<u32> record{flags};
        record.insert(record.end(), words.begin(), words.end());
        a.setNode(t.node, record);
    }
    return a.bytes();
}

std::vector<s32> RigSwing(u16 frames, s32 amplitude, u32 cycles, u16 phase, s32 offset)
{
    std::vector<s32> out;
    // With no frames the loop never runs, so nothing is divided by 0 and the list is empty, which
    // WriteRigMotion treats as a part at rest.
    for (u32 f = 0; f < frames; ++f) {
        // The step after the last frame would land on frame 0's angle again, so the curve loops
        // without a jump. With 8 frames, 1 cycle, phase 0 and amplitude 100, frame 2 is angle
        // 16384 and adds 100.
        const u16 angle = static_cast<u16>(static_cast<u32>((u64{65536} * cycles * f) / frames) + phase);
        out.push_back(offset + static_cast<s32>((s64{amplitude} * AngleSin(angle)) / 4096));
    }
    return out;
}

std::vector<u8> WriteRigMotionSet(const std::vector<s32>& ids, const std::vector<std::vector<u8>>& motions)
{
    sys3dtool::NcapDesc d;
    d.ids = ids;
    d.animFile = sys3dtool::WriteAnimFile(motions);
    return sys3dtool::WriteNcap(d);
}

}  // namespace stagetool
