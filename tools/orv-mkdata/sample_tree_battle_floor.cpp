// The floors of the sample's battle backgrounds: one flat square of one colour at height 0,
// wide enough to fill the battle camera's view around the fighters. Battles reach 180 units
// from the stage's centre, more than the model format's 4.12 vertices, so the model carries a
// position scale.
#include <vector>

#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/sys3d/sys3d_writer.h"

namespace orvtool {

namespace {
constexpr u32 kScaleShift = 8;  // vertices are world units / 256
constexpr u32 kOpaqueNoLights = (31u << 16) | (3u << 6);

s16 Scaled(s32 units) { return static_cast<s16>((units * 4096) >> kScaleShift); }
}  // namespace

std::vector<u8> SampleBattleFloor(u16 colour)
{
    using namespace gfx3dtool;
    ModelDesc m;
    m.name = "floor";
    m.posScale = 4096 << kScaleShift;
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat;
    mat.name = "mat";
    mat.diffAmb = 0x7FFF | (0x7FFFu << 16);
    mat.polyAttr = kOpaqueNoLights;
    m.materials.push_back(mat);
    const s16 h = Scaled(kSampleBattleFloorHalf);
    DisplayList dl;
    dl.colour(colour).begin(1);
    dl.vertex(static_cast<s16>(-h), 0, static_cast<s16>(-h)).vertex(static_cast<s16>(-h), 0, h);
    dl.vertex(h, 0, h).vertex(h, 0, static_cast<s16>(-h));
    dl.end();
    m.vertexCount = 4;
    m.quadCount = 1;
    m.shapes.push_back({"floor_sh", dl.bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    sys3dtool::NmdpDesc d;
    d.resourceFile = WriteResFile({m}, nullptr);
    return sys3dtool::WriteNmdp(d);
}

}  // namespace orvtool
