// The opening demo's models and stage. The walk covers some 2900 units, more than the model
// format's 4.12 vertices reach, so these models carry a position scale.
#include "tools/orv-mkdata/sample_tree_demo.h"

#include <vector>

#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/staging_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace orvtool {

namespace {

constexpr u32 kScaleShift = 8;  // vertices are world units / 256
constexpr u32 kOpaqueNoLights = (31u << 16) | (3u << 6);

s16 Scaled(s32 units) { return static_cast<s16>((units * 4096) >> kScaleShift); }

struct Quad {
    u16 colour;
    s32 x0, x1, z0, z1;  // flat at height y
    s32 y;
};

// One model of flat or standing quads (a standing quad has z0 == z1 and spans x0..x1 by
// y..y + (x1 - x0)).
std::vector<u8> ScaledQuads(const std::vector<Quad>& quads)
{
    using namespace gfx3dtool;
    ModelDesc m;
    m.name = "demo";
    m.posScale = 4096 << kScaleShift;
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat;
    mat.name = "mat";
    mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
    mat.polyAttr = kOpaqueNoLights;
    m.materials.push_back(mat);
    DisplayList dl;
    for (const Quad& q : quads) {
        dl.colour(q.colour).begin(1);
        if (q.z0 == q.z1) {
            const s32 top = q.y + (q.x1 - q.x0);
            dl.vertex(Scaled(q.x0), Scaled(q.y), Scaled(q.z0)).vertex(Scaled(q.x1), Scaled(q.y), Scaled(q.z0));
            dl.vertex(Scaled(q.x1), Scaled(top), Scaled(q.z0)).vertex(Scaled(q.x0), Scaled(top), Scaled(q.z0));
        } else {
            dl.vertex(Scaled(q.x0), Scaled(q.y), Scaled(q.z0)).vertex(Scaled(q.x0), Scaled(q.y), Scaled(q.z1));
            dl.vertex(Scaled(q.x1), Scaled(q.y), Scaled(q.z1)).vertex(Scaled(q.x1), Scaled(q.y), Scaled(q.z0));
        }
        dl.end();
        m.vertexCount = static_cast<u16>(m.vertexCount + 4);
        ++m.quadCount;
    }
    m.shapes.push_back({"demo_sh", dl.bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    sys3dtool::NmdpDesc d;
    d.resourceFile = WriteResFile({m}, nullptr);
    return sys3dtool::WriteNmdp(d);
}

std::vector<u8> Ground()
{
    std::vector<Quad> stripes;
    u32 k = 0;
    for (s32 z = kDemoGroundMinZ; z < kDemoGroundMaxZ; z += kDemoStripeDepth, ++k)
        stripes.push_back({kDemoGroundColours[k % 2], kDemoGroundMinX, kDemoGroundMaxX, z, z + kDemoStripeDepth, 0});
    return ScaledQuads(stripes);
}

}  // namespace

void AddDemoSample(SampleTree& tree)
{
    // The walker: a standing 24-unit square facing the camera behind it.
    tree.putFile("n300_00.nmdp.lz", LzCompress(ScaledQuads({{kDemoWalkerColour, -12, 12, 0, 0, -12}})));
    tree.putFile("n300_00.ntxp.lz", LzCompress(stagetool::SolidTextureSet(kDemoWalkerColour)));
    tree.putFile("v08.ncap.lz", LzCompress(stagetool::WriteStillMotions({1001}, 30)));
    // The companion, drawn where the walker stands.
    tree.putFile("n300_01.nmdp.lz", LzCompress(ScaledQuads({{kDemoCompanionColour, -6, 6, -6, 6, 0}})));
    tree.putFile("o00_00.nmdp.lz", LzCompress(Ground()));
}

}  // namespace orvtool
