// Joint transforms from rest poses and joint animations, and the model height probe.
#include <gtest/gtest.h>

#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "tests/platform/nitro/gfx3d/fixtures.h"

namespace {

using namespace fixture3d;

// A file holding one model whose node 0 has the given rest pose.
struct OneNodeModel {
    // Builds the resource bytes, opens them as a file and takes model 0. The buffer is a member so
    // that it lives as long as the open file; the vertex and quad counts must match the display
    // list the caller passes.
    explicit OneNodeModel(const NodeDesc& node, const std::vector<u8>& displayList = {}, u16 vertices = 0,
                          u16 quads = 0)
    {
        ModelDesc m;
        m.name = "m";
        m.nodes.push_back(node);
        m.materials.push_back(MaterialDesc{"mat"});
        m.shapes.push_back({"sh", displayList});
        m.sbc = Cat({{6, 0, 0, 0}, sbc::Mat(0), sbc::Shape(0), sbc::End()});
        m.vertexCount = vertices;
        m.quadCount = quads;
        bytes = WriteResFile({m}, nullptr);
        file = Emu3dOpenFile(bytes.data(), bytes.size(), "node.bmd");
        model = Emu3dGetMdlByIdx(file, 0);
    }
    // The body runs before the members are destroyed, so the file is closed while bytes still
    // exists.
    ~OneNodeModel() { Emu3dCloseFile(file); }
    std::vector<u8> bytes;
    G3dFile* file = nullptr;
    G3dModel model;
};

// Zeroed at the start, so a cell or scale the calculation leaves unwritten shows up as 0 rather
// than as a leftover value.
struct Pose {
    FixedMatrix43 m{};
    FixedVec3 s{0, 0, 0};
};

// Evaluates node 0, the only node these models have. A null obj means no animation, leaving the
// rest pose alone.
Pose Calc(const RenderObj* obj, const G3dModel& model)
{
    Pose p;
    Emu3dCalcJointSRT(obj, model, 0, &p.m, &p.s);
    return p;
}

TEST(JointTest, DefaultsKeepTheRecordsM00)
{
    NodeDesc n{"root"};
    // Bits 0x1, 0x2 and 0x4 say that translation, rotation and scale are absent, so defaults are
    // used; m00 is still taken from the record, as the 1234 below shows.
    n.flags = 0x0007;
    n.m00 = 1234;
    OneNodeModel f(n);
    ASSERT_TRUE(f.model);
    const Pose p = Calc(nullptr, f.model);
    const FixedMatrix43 expected{{{1234, 0, 0}, {0, 4096, 0}, {0, 0, 4096}, {0, 0, 0}}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p.m.m[r][c], expected.m[r][c]) << r << c;
    EXPECT_EQ(p.s.x, 4096);
    EXPECT_EQ(p.s.z, 4096);
}

TEST(JointTest, FullAndPivotRestPoses)
{
    NodeDesc full{"root"};
    // No bits set: translation, rotation and scale are all read from the record.
    full.flags = 0;
    full.m00 = 2896;
    full.t[0] = 4096;
    full.t[1] = 8192;
    full.t[2] = -4096;
    // The eight cells after m00 in row order: m01, m02, m10, m11, m12, m20, m21, m22. Together
    // with m00 they turn by 45 degrees about z.
    const s16 rot[8] = {2896, 0, -2896, 2896, 0, 0, 0, 4096};
    std::copy(rot, rot + 8, full.rot);
    full.scale[0] = 8192;
    OneNodeModel f(full);
    Pose p = Calc(nullptr, f.model);
    EXPECT_EQ(p.m.m[0][0], 2896);
    EXPECT_EQ(p.m.m[0][1], 2896);
    EXPECT_EQ(p.m.m[1][0], -2896);
    EXPECT_EQ(p.m.m[3][1], 8192);
    EXPECT_EQ(p.m.m[3][2], -4096);
    // Scale comes back separately and is not multiplied into the matrix: m00 above is still 2896
    // although x is scaled by two.
    EXPECT_EQ(p.s.x, 8192);

    // Pivot m11 = -1; A, B, C = -B, D = A around it.
    NodeDesc pivot{"root"};
    // 0x8 selects the pivot form, 4 << 4 names cell 4 (row 1, column 1), 0x100 makes the pivot -1
    // and 0x200 makes C = -B. Translation and scale are absent.
    pivot.flags = 0x1 | 0x4 | 0x8 | (4 << 4) | 0x100 | 0x200;
    pivot.pivotA = 100;
    pivot.pivotB = 200;
    OneNodeModel g(pivot);
    p = Calc(nullptr, g.model);
    // With the pivot's row and column taken out, A, B, C, D fill the four corners: 100, 200, -200,
    // 100.
    const Fixed32 expected[3][3] = {{100, 0, 200}, {0, -4096, 0}, {-200, 0, 100}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p.m.m[r][c], expected[r][c]) << r << c;
}

std::vector<u8> S16s(std::initializer_list<s16> v)
{
    std::vector<u8> out;
    // The cast keeps the bit pattern of negative samples.
    for (s16 x : v) PutU16(out, static_cast<u16>(x));
    return out;
}

TEST(JointTest, TracksSampleBetweenSteps)
{
    JointAnim anim(8, 1);
    // Returns where the samples lie in the animation data; the node's track refers to them by that
    // value.
    const u32 data = anim.addData(S16s({10, 20, 30, 40, 50}));
    // Translation x a 16-bit track with step shift 1; y, z constants; rotation identity; scale one.
    anim.setNode(0, {0x10 | 0x20 | 0x40 | 0x200, (1u << 30) | (1u << 29), data, 7, 9});
    const std::vector<u8> res = anim.bytes();
    OneNodeModel f(NodeDesc{"root"});
    RenderObj obj;
    Emu3dRenderObjInit(&obj, f.model);
    AnmObj a;
    Emu3dAnmObjInit(&a, ByteSpan(res.data(), res.size()), f.model, {});
    Emu3dRenderObjAddAnmObj(&obj, &a);
    struct Case {
        s32 frame;
        Fixed32 x;
    } cases[] = {{0, 10}, {1, (10 * 2 + 20 * 2) >> 2}, {2, 20}, {3, (20 * 2 + 30 * 2) >> 2}, {6, 40}, {8, 45}, {100, 45}};
    for (const Case& c : cases) {
        // Frames are fixed point too, hence the shift by 12.
        Emu3dAnmObjSetFrame(&a, c.frame << 12);
        const Pose p = Calc(&obj, f.model);
        EXPECT_EQ(p.m.m[3][0], c.x) << c.frame;
        EXPECT_EQ(p.m.m[3][1], 7);
        EXPECT_EQ(p.m.m[3][2], 9);
        EXPECT_EQ(p.m.m[1][1], 4096);
        EXPECT_EQ(p.s.y, 4096);
    }
}

TEST(JointTest, RotationIndicesDecodeBothTables)
{
    JointAnim anim(1, 1);
    // The low bits name the pivot cell, 0x10 makes it -1 and 0x40 negates D. C keeps the sign of
    // B, so the corners become 300, 400, 400, -300.
    anim.addPivot(4 | 0x10 | 0x40, 300, 400);  // pivot m11 = -1, negate D
    // The upper 13 bits of each word hold a cell: 23168 >> 3 = 2896. The low three bits of the
    // five words together hold m12, which is 0 here.
    anim.addFullRot(23168, 23168, 0, -23168, 23168);  // 45 degrees about z
    // The 5 in the fourth word gives the lowest bits of m12; the 1 in the last word lands on bit
    // 12, the sign bit, and so counts as -4096.
    anim.addFullRot(0, 0, 0, 5, 1);                    // m12 = 5 - 4096
    // Copied after the tables are filled and before the node is set, so the three animations
    // differ only in the rotation index.
    JointAnim full = anim, neg = anim;
    // Bit 0x8000 of the index selects the pivot table; without it the number picks an entry of the
    // full table.
    anim.setNode(0, {0x2 | 0x100 | 0x200, 0x8000});
    full.setNode(0, {0x2 | 0x100 | 0x200, 0});
    neg.setNode(0, {0x2 | 0x100 | 0x200, 1});
    OneNodeModel f(NodeDesc{"root"});
    RenderObj obj;
    Emu3dRenderObjInit(&obj, f.model);
    AnmObj a;
    for (JointAnim* j : {&anim, &full, &neg}) {
        const std::vector<u8> res = j->bytes();
        Emu3dAnmObjInit(&a, ByteSpan(res.data(), res.size()), f.model, {});
        // Set directly instead of added, so the object has exactly one animation on each pass.
        obj.jntAnm = &a;
        const Pose p = Calc(&obj, f.model);
        if (j == &anim) {
            const Fixed32 e[3][3] = {{300, 0, 400}, {0, -4096, 0}, {400, 0, -300}};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) EXPECT_EQ(p.m.m[r][c], e[r][c]) << r << c;
        } else if (j == &full) {
            EXPECT_EQ(p.m.m[0][0], 2896);
            EXPECT_EQ(p.m.m[0][1], 2896);
            EXPECT_EQ(p.m.m[1][0], -2896);
            EXPECT_EQ(p.m.m[1][2], 0);
            EXPECT_EQ(p.m.m[2][2], 4096);  // row 0 x row 1
        } else {
            EXPECT_EQ(p.m.m[1][2], 5 - 4096);
        }
    }
}

TEST(JointTest, BlendWeightsAndReorthonormalisation)
{
    JointAnim first(1, 1), last(1, 1);
    // A constant x translation of four units, with rotation and scale at their defaults.
    first.setNode(0, {0x8 | 0x10 | 0x20 | 0x40 | 0x200, 16384, 0, 0});
    // A rotation of 45 degrees about z in the last: the blend is no longer orthonormal.
    last.addFullRot(23168, 23168, 0, -23168, 23168);
    last.setNode(0, {0x2 | 0x100 | 0x200, 0});
    const std::vector<u8> r1 = first.bytes(), r2 = last.bytes();
    NodeDesc rest{"root"};
    rest.flags = 0x6;
    rest.t[1] = 40960;  // must not show: the weights use up 4096
    OneNodeModel f(rest);
    RenderObj obj;
    Emu3dRenderObjInit(&obj, f.model);
    AnmObj a, b;
    Emu3dAnmObjInit(&a, ByteSpan(r1.data(), r1.size()), f.model, {});
    Emu3dAnmObjInit(&b, ByteSpan(r2.data(), r2.size()), f.model, {});
    Emu3dAnmObjSetRatio(&a, 3072);
    Emu3dAnmObjSetRatio(&b, 77);  // the last takes what remains
    // Each addition goes to the front of the list, so adding b first makes it the last one, which
    // gets the remaining weight.
    Emu3dRenderObjAddAnmObj(&obj, &b);
    Emu3dRenderObjAddAnmObj(&obj, &a);  // list: a, then b
    const Pose p = Calc(&obj, f.model);
    // Weight 3072 is three quarters: 16384 becomes 12288. The other animation adds no translation.
    EXPECT_EQ(p.m.m[3][0], FixedMul(16384, 3072));
    EXPECT_EQ(p.m.m[3][1], 0);
    EXPECT_EQ(p.s.x, 4096);
    // Blended rotation rows before: r0 = (3796, 724, 0), r1 = (-724, 3796, 0); afterwards unit rows.
    const FixedVec3 r0v{p.m.m[0][0], p.m.m[0][1], p.m.m[0][2]}, r1v{p.m.m[1][0], p.m.m[1][1], p.m.m[1][2]};
    // The blended row (3796, 724, 0) is only about 3864 long, so without renormalising this check
    // would fail; the margin of 4 allows for fixed-point rounding.
    EXPECT_NEAR(VectorLength(&r0v), 4096, 4);
    EXPECT_NEAR(VectorLength(&r1v), 4096, 4);
    EXPECT_NEAR(VectorDot(&r0v, &r1v), 0, 4);
    EXPECT_NEAR(p.m.m[2][2], 4096, 4);
}

// A flat square of side 2 in the xz plane at height y, wound so that it counts (or not).
std::vector<u8> FlatQuad(s16 y, bool counted)
{
    DisplayList dl;
    dl.begin(1);
    if (counted) {
        // This order gives a normal along +y, an upward-facing surface; the other branch goes
        // round the opposite way. Heights are raw units, so -100 is a small fraction of one unit.
        dl.vertex(-4096, y, -4096).vertex(-4096, y, 4096).vertex(4096, y, 4096).vertex(4096, y, -4096);
    } else {
        dl.vertex(-4096, y, -4096).vertex(4096, y, -4096).vertex(4096, y, 4096).vertex(-4096, y, 4096);
    }
    dl.end();
    return dl.bytes();
}

TEST(ProbeTest, HighestOpaqueSurfaceBelowTheOrigin)
{
    Geo3dResetState();
    Emu3dGlobalReset();
    Set3dDrawEnabled(true);
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    // Keeps the surface at the height and position it was built with.
    Geo3dIdentity();
    struct Case {
        s16 y;
        bool counted;
        s32 start, expected;
    } cases[] = {
        {-100, true, -1000, -100}, {-100, true, -50, -50}, {5, true, -1000, -1000}, {-100, false, -1000, -1000},
    };
    for (const Case& c : cases) {
        // Four vertices and one quad match the display list. The origin is the centre of the
        // square, so it lies on the diagonal whichever way the quad is split.
        OneNodeModel f(NodeDesc{"root"}, FlatQuad(c.y, c.counted), 4, 1);
        ASSERT_TRUE(f.model);
        RenderObj obj;
        Emu3dRenderObjInit(&obj, f.model);
        s32 h = c.start;
        Emu3dProbeModelHeight(&obj, &h);
        EXPECT_EQ(h, c.expected) << c.y << " " << c.counted << " " << c.start;
    }
    // A translucent material hides the surface; 3D drawing off does nothing.
    OneNodeModel f(NodeDesc{"root"}, FlatQuad(-100, true), 4, 1);
    RenderObj obj;
    Emu3dRenderObjInit(&obj, f.model);
    // Alpha 16 is still treated as translucent and 17 is the first value that counts as a surface.
    Emu3dMdlSetMatAlpha(f.model, 0, 16);
    s32 h = -1000;
    Emu3dProbeModelHeight(&obj, &h);
    EXPECT_EQ(h, -1000);
    Emu3dMdlSetMatAlpha(f.model, 0, 17);
    // The material already counts here, so the unchanged height is due to the switch alone. The
    // same h is used again because the earlier probes left it at -1000.
    Set3dDrawEnabled(false);
    Emu3dProbeModelHeight(&obj, &h);
    EXPECT_EQ(h, -1000);
    Set3dDrawEnabled(true);
    Emu3dProbeModelHeight(&obj, &h);
    EXPECT_EQ(h, -100);
}

TEST(ProbeTest, TriangleWindingAndBounds)
{
    // Seen in the xz plane the origin lies exactly on the edge from a to c, so the expected hit
    // also shows that edges belong to the triangle.
    const FixedVec3 a{-4096, -10, -4096}, b{-4096, -10, 4096}, c{4096, -10, 4096};
    s32 h = -500;
    Emu3dProbeTriangleHeight(&a, &b, &c, &h);
    EXPECT_EQ(h, -10);
    h = -500;
    // Swapping the last two corners reverses the winding, so the same triangle no longer counts.
    Emu3dProbeTriangleHeight(&a, &c, &b, &h);
    EXPECT_EQ(h, -500);
    // The origin outside the triangle.
    const FixedVec3 d{4096, -10, 4096}, e{4096, -10, 8192}, g{8192, -10, 8192};
    Emu3dProbeTriangleHeight(&d, &e, &g, &h);
    EXPECT_EQ(h, -500);
}

}  // namespace
