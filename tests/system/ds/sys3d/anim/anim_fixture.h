// Animation files, NAMP and NCAP sets for the quad fixture (one node, "root"): joint
// motions that hold the node at a constant x translation, a visibility and a material
// animation.
#pragma once

#include <vector>

#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace fixture_sys3d {

// A joint animation of `frames` frames placing node 0 at (x, 0, 0).
inline std::vector<u8> MoveX(u16 frames, Fixed32 x)
{
    gfx3dtool::JointAnim a(frames, 1);
    // Constant translation x, y, z; identity rotation; unit scale.
    a.setNode(0, {(1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 9), static_cast<u32>(x), 0, 0});
    return a.bytes();
}

// Motion i of the file moves the node to xs[i]; every motion lasts 10 frames.
inline std::vector<u8> Ncap(const std::vector<s32>& ids, std::vector<Fixed32> xs = {})
{
    std::vector<std::vector<u8>> anims;
    for (std::size_t i = 0; i < ids.size(); ++i) anims.push_back(MoveX(10, i < xs.size() ? xs[i] : 0));
    sys3dtool::NcapDesc d;
    d.ids = ids;
    d.animFile = sys3dtool::WriteAnimFile(anims);
    return sys3dtool::WriteNcap(d);
}

// Kind 0 (entry 1) a joint animation of 12 frames; kind 2 (entry 0) a visibility animation;
// kind 1 (entry 2) a material animation.
inline std::vector<u8> JointNamp()
{
    sys3dtool::NampDesc d;
    d.files[1] = sys3dtool::WriteAnimFile({MoveX(12, 3 * 4096), MoveX(5, -3 * 4096)});
    d.files[0] = sys3dtool::WriteAnimFile({gfx3dtool::WriteVisAnim({{true}, {false}, {true}})});
    d.files[2] = sys3dtool::WriteAnimFile({gfx3dtool::WriteMatAlphaAnim(4, {{"quad_mat", 10}})});
    return sys3dtool::WriteNamp(d);
}

}  // namespace fixture_sys3d
