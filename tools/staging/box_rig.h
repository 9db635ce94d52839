// Box rigs: models built of coloured boxes hung on a tree of nodes, and joint motions that
// turn, lift and squash those nodes frame by frame. The figure and monster writers build
// their models and motions from them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace stagetool {

// An axis-aligned box in its node's space (20.12 units), drawn unlit with its faces shaded
// by the way they face (top brightest, bottom darkest). The +z face, the front, may have a
// colour of its own.
struct RigBox {
    s32 lo[3], hi[3];
    u16 colour;
    s32 frontColour = -1;  // -1: the box's colour
};

// A flat rectangle facing +z at depth z (eyes, a mouth), drawn at full colour.
struct RigPatch {
    s32 x0, y0, x1, y1, z;
    u16 colour;
};

// A node: its pivot's place in its parent's space and what hangs on it. Node 0 is the root
// (parent -1); every other node's parent comes before it.
struct RigNode {
    std::string name;
    int parent = -1;
    s32 at[3] = {0, 0, 0};
    std::vector<RigBox> boxes;
    std::vector<RigPatch> patches;
};

// The face shades: each face's colour channels times these sixteenths.
inline constexpr u32 kRigShadeTop = 16, kRigShadeFront = 14, kRigShadeSide = 12, kRigShadeBottom = 9;
u16 RigShade(u16 rgb555, u32 sixteenths);

// An NMDP model set of one model: the nodes in order, node n's boxes in shape n, one
// material `material`, lights off, both faces drawn. The root's rest pose scales the whole
// model by `scale` (20.12), so one rig's motions fit it at any size. Vertices reaching
// beyond the 4.12 range are written at a position scale (a power of two).
std::vector<u8> WriteRigModel(const std::vector<RigNode>& nodes, s32 scale = 4096, const std::string& material = "mat");

enum class RigAxis : u8 { X, Y, Z };

// A node's motion: per frame its turn about one axis through its pivot (16-bit angle, a
// positive turn about x carries -y towards -z), its pivot lifted by `lift` (20.12), and its
// y size times `stretch` (20.12, 4096 the rest). An empty list leaves that part at rest.
struct RigTrack {
    u16 node;
    RigAxis axis = RigAxis::X;
    std::vector<s32> angle, lift, stretch;
};

// One joint animation of `frames` frames over the rig's nodes; nodes without a track stay
// at rest.
std::vector<u8> WriteRigMotion(const std::vector<RigNode>& nodes, u16 frames, const std::vector<RigTrack>& tracks);

// The value of a swing `amplitude * sin(2 pi * cycles * frame / frames + phase)` at each
// frame (phase a 16-bit angle), rounded to the 4.12 sine; loops seamlessly.
std::vector<s32> RigSwing(u16 frames, s32 amplitude, u32 cycles, u16 phase = 0, s32 offset = 0);

// An NCAP motion set: animation i has motion id ids[i].
std::vector<u8> WriteRigMotionSet(const std::vector<s32>& ids, const std::vector<std::vector<u8>>& motions);

}  // namespace stagetool
