// The walker's state and steps, shared by its files: the structure and display-list reading
// (model_walker.cpp) and the material set-up and draw passes (model_passes.cpp).
#pragma once

#include <array>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/tex_decode.h"
#include "platform/nitro/gfx3d/model_opcodes.h"
#include "platform/nitro/gfx3d/model_walker.h"
#include "platform/nitro/gfx3d/res_read.h"
#include "platform/nitro/gfx3d/geo3d.h"

namespace gfx3d {

constexpr u32 kSlots = 64;

using WalkerVertex = Emu3dVertex;

struct Run {
    u32 material;
    u32 count;
};

// The GL state the draw passes have set so far (the walker's set-up leaves texturing,
// blending, depth writes and back-face culling on, lighting off).
struct DrawState {
    bool texOn = true, blendOn = true, depthOn = true, cullOn = true;
    bool cullFront = false;  // front faces culled instead of back faces
    bool lighting = false;
};

// Display-list parameter counts; -1 for an unknown command.
inline int ParamCount(u8 op)
{
    switch (op) {
    case DL_NOP: case DL_END: return 0;
    case DL_RESTORE_MATRIX: case DL_COLOUR: case DL_NORMAL: case DL_TEXCOORD: case DL_VERTEX_10: case DL_VERTEX_XY:
    case DL_VERTEX_XZ: case DL_VERTEX_YZ: case DL_VERTEX_DIFF: case DL_BEGIN:
        return 1;
    case DL_VERTEX_16: case DL_TEXCOORD_WIDE: return 2;
    case DL_SCALE: return 3;
    default: return -1;
    }
}

inline bool LooksTranslucent(u32 alpha, const TexRecord* tex)
{
    return alpha < 31 || (tex && (tex->format == TEXFMT_A3I5 || tex->format == TEXFMT_A5I3));
}

class Walker {
public:
    Walker(RenderObj* obj, const G3dModel& model, WalkMode mode, s32* height)
        : obj_(obj), model_(model), mode_(mode), height_(height), mb_(model.bytes())
    {
    }

    bool run();

private:
    bool fail(const char* what)
    {
        if (mode_ == WalkMode::Validate) return false;
        OS_PanicHalt("Emu3d", __LINE__, "bad 3D model data (%s) in %s", what,
                     model_.file ? model_.file->name.c_str() : "?");
    }
    bool drawing() const { return mode_ == WalkMode::Draw; }
    bool probing() const { return mode_ == WalkMode::Probe; }
    bool validating() const { return mode_ == WalkMode::Validate; }

    bool setUp();
    bool structure();
    bool nodeCommand(u32 node, u32 flags);
    bool materialCommand(u32 mat);
    bool shapeCommand(u32 shape);
    bool nodeDescription(u8 op, u32 node, u32 flags, u32 dst, u32 src);
    bool billboard(bool yAxis, u8 op, u32 dst, u32 src);
    bool nodeMix(u32 dst, const std::vector<std::array<u32, 3>>& entries);
    bool displayList(ByteSpan dl);
    bool dlCommand(u8 op, const u32* p);
    bool vertex(s32 x, s32 y, s32 z);
    bool endPrimitive();
    void emit(const WalkerVertex& a, const WalkerVertex& b, const WalkerVertex& c);
    void probeTriangle(u32 a, u32 b, u32 c);
    void setMaterialColour();
    void normalCommand(u32 word);
    void textureMatrices();
    void drawRuns();
    bool setUpMaterial(u32 material, bool translucentPass, DrawState& state);
    void setLighting(ByteSpan material, u32 attr, DrawState& state);
    void setFog(ByteSpan material, u32 attr);
    void submitRun(u32 start, u32 count, bool lighting);
    void submitTriangles(u32 start, u32 count, bool lit);
    void endDraw(const DrawState& state);
    bool envelope(u32 index, FixedMatrix43* m43, FixedMatrix33* m33);

    RenderObj* obj_;
    G3dModel model_;
    WalkMode mode_;
    s32* height_;
    ByteSpan mb_;
    RenderCallbackContext ctx_;

    u32 nodeCount_ = 0, materialCount_ = 0, shapeCount_ = 0, vertexCap_ = 0, outCap_ = 0;
    int shift_ = 0;
    FixedMatrix43 pos_[kSlots]{}, node_[kSlots]{};
    FixedMatrix33 nrm_[kSlots]{};
    FixedMatrix43 saved_{}, T_{};
    FixedMatrix33 N_{};
    FixedMatrix43& cur_ = *Geo3dCurrentMatrix();
    bool haveBillboard_ = false, haveYBillboard_ = false;
    FixedMatrix33 billboard_{}, yBillboard_{};

    s32 material_ = -1;
    u32 attr_ = 0;
    bool skipShapes_ = false;  // probe: the material hides its shapes
    bool visible_ = true;
    u8 colour_[4] = {255, 255, 255, 255};
    // Whether lighting gives the next vertex its colour: a normal command came after the last
    // colour command. A colour command after the normal sets the colour itself, lit or not.
    bool shaded_ = true;
    u8 toon0_[3] = {}, toon31_[3] = {};
    f32 normal_[3] = {};
    f32 s_ = 0, t_ = 0;
    u32 prim_ = 0;
    s32 last_[3] = {};

    std::vector<WalkerVertex> buffer_;
    std::vector<u8> bufferShaded_;
    std::vector<FixedVec3> probeBuffer_;
    u32 buffered_ = 0;
    std::vector<f32> positions_, normals_, texCoords_;
    std::vector<u8> colours_;
    std::vector<u8> shadedTris_;  // per triangle written: lighting colours it
    u32 written_ = 0;
    std::vector<Run> runs_;
    u32 shapesSeen_ = 0;
    std::vector<std::array<f32, 16>> texMatrices_;
};

}  // namespace gfx3d
