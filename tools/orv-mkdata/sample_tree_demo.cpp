// The opening demo's models and stage. The walk covers some 2900 units, more than the model
// format's 4.12 vertices reach, so these models carry a position scale.
#include "tools/orv-mkdata/sample_tree_demo.h"

#include <string>
#include <vector>

#include "platform/nitro/gfx2d/cell_data.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_cutpart.h"
#include "tools/orv-mkdata/sample_tree_labels.h"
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

// The battle 2D archive: one band of the bitmap per cell (texels are twice the source pixels
// the cells give, as in the other sample pictures).
constexpr u32 kBand = 2 * kDigitHeight, kBitmapWidth = 2 * kWordWidth;

s16 CellWidth(u32 k) { return Battle2dIsWord(k) ? kWordWidth : kDigitWidth; }

std::vector<u8> Battle2dBitmap(std::string* error)
{
    lettering::Picture sheet(kBitmapWidth, kBand * kBattle2dCellCount);
    for (u32 k = 0; k < kBattle2dCellCount; ++k) {
        const lettering::Picture cell = Battle2dCellPicture(k, 2 * CellWidth(k), kBand, error);
        if (cell.empty()) return {};
        sheet.over(cell, 0, static_cast<int>(k * kBand));
    }
    return gfx2dtool::WritePng(kBitmapWidth, kBand * kBattle2dCellCount, sheet.bytes());
}

std::vector<u8> Battle2dCells()
{
    std::vector<std::vector<Quad2d>> cells;
    for (u32 k = 0; k < kBattle2dCellCount; ++k) {
        const s16 w = CellWidth(k);
        cells.push_back({Quad2d{static_cast<s16>(-w), static_cast<s16>(-kDigitHeight), static_cast<s16>(2 * w),
                                static_cast<s16>(2 * kDigitHeight), 0, static_cast<s16>(k * kBand), 0}});
    }
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

// Sequence 0 is the pop-up digits' and words': their cells stay fixed, and it moves them (a
// translation per frame) and sets how long they show. A digit jumps up, falls back, bounces
// once and then stands still long enough to be read, 60 frames (a second) to its last frame;
// it begins and ends at its own place, so a still copy of the sprites (the countdown digits,
// the auto icon) stands where it is put. Sequence 1 is the current-actor marker's.
constexpr u16 kPopStep = 3, kPopHold = 36, kMarkerFrames = 30;
constexpr s16 kPopRise[] = {0, -4, -8, -12, -8, -4, 0, -3};

std::vector<u8> Battle2dAnimation()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(kBattle2dMarkerSequence + 1);
    seqs[0].kind = ANIM_FRAME_T;
    for (const s16 y : kPopRise) seqs[0].frames.push_back(AnimFrame{kPopStep, 0, 0, 0, 0, 0, y});
    seqs[0].frames.push_back(AnimFrame{kPopHold, 0, 0, 0, 0, 0, 0});
    // An animation has run once it reaches its last frame, which thus only marks the end.
    seqs[0].frames.push_back(AnimFrame{1, 0, 0, 0, 0, 0, 0});
    seqs[kBattle2dMarkerSequence].frames = {AnimFrame{kMarkerFrames, kBattle2dMarkerCell, 0, 0, 0, 0, 0}};
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

}  // namespace

bool Battle2dIsWord(u32 cell)
{
    return cell == 10 || cell == 11 || cell == 12 || cell == 30 || cell == 31 || cell == 33 || cell == 34;
}

void AddDemoSample(SampleTree& tree)
{
    // The walker: a standing 24-unit square facing the camera behind it.
    tree.putFile("n300_00.nmdp.lz", LzCompress(ScaledQuads({{kDemoWalkerColour, -12, 12, 0, 0, -12}})));
    tree.putFile("n300_00.ntxp.lz", LzCompress(stagetool::SolidTextureSet(kDemoWalkerColour)));
    tree.putFile("v08.ncap.lz", LzCompress(stagetool::WriteStillMotions({1001}, 30)));
    // The companion, drawn where the walker stands.
    tree.putFile("n300_01.nmdp.lz", LzCompress(ScaledQuads({{kDemoCompanionColour, -6, 6, -6, 6, 0}})));
    tree.putFile("o00_00.nmdp.lz", LzCompress(Ground()));

    std::string error;
    const std::vector<u8> labels = Battle2dBitmap(&error);
    if (labels.empty()) tree.fail("the battle's 2D cells: " + error);
    MassWriter battle2d;
    battle2d.add("battle2d.NANR", Battle2dAnimation());
    battle2d.add("battle2d.NCBR", labels);
    battle2d.add("battle2d.NCER", Battle2dCells());
    AddCutsceneBattleEntries(battle2d);
    tree.putFile(kBattle2dArchive, battle2d.build());
}

}  // namespace orvtool
