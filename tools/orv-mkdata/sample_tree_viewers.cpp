// The developer viewers' files (the lobby's "VIEWER" page starts them): the character
// viewer's list and definitions over the sample characters p001 and n021, a camera motion
// circling the origin, and the effect viewer's list, id table and packages. Loose files are
// found by their base name, so the folders VIEWER/CHARA, VIEWER/CAMERA_MOTION and
// VIEWER/EFFECT the viewers name all read from files/.
#include "tools/camera/camera_motion_writer.h"
#include "tools/keychannel/keychannel_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_effects.h"
#include "tools/viewer/viewer_writer.h"

namespace orvtool {
namespace {

constexpr s32 kUnit = 4096;
constexpr u32 kOrbitFrames = 120;

// The camera 40 units in front of the origin and 12 up, sliding from left to right and back.
CameraMotionDesc ViewerSlide()
{
    CameraMotionDesc m;
    m.id = 0;
    m.frameCount = kOrbitFrames;
    m.channels[0] = WriteConstantChannel(0);
    m.channels[1] = WriteConstantChannel(0);
    m.channels[2] = WriteConstantChannel(0);
    m.channels[3] = WriteConstantChannel(kUnit);
    m.channels[4] = WriteDeltaChannel(2, {{kOrbitFrames / 2, kUnit / 2}, {kOrbitFrames / 2, -kUnit / 2}});
    m.channels[5] = WriteConstantChannel(12 * kUnit);
    m.channels[6] = WriteConstantChannel(40 * kUnit);
    m.channels[7] = WriteConstantChannel(kUnit);
    return m;
}

}  // namespace

void AddViewersSample(SampleTree& tree)
{
    tree.putFile("chara_viewer.def", ViewerNameList({"p001.def", "n021.def"}));
    tree.putFile("p001.def", ViewerCharaDefinition({"p001.nmdp.lz", "p001.ntxp.lz", "f_p001.ncap.lz", ""}));
    tree.putFile("n021.def", ViewerCharaDefinition({"n021.nmdp.lz", "n021.ntxp.lz", "f_n021.ncap.lz", ""}));
    tree.putFile("camera_motion_viewer.def", ViewerNameList({"viewer_slide.dsc"}));
    tree.putFile("viewer_slide.dsc", WriteCameraMotionSet({ViewerSlide()}));
    std::vector<std::string> packages;
    for (const auto& [name, bytes] : EffectViewerSampleFiles()) {
        tree.putFile(name, bytes);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".efp") == 0) packages.push_back(name);
    }
    tree.putFile("effect_viewer.def", ViewerNameList(packages));
}

}  // namespace orvtool
