// Damaged 3D resource files against the binder, the validation, the walkers and the joint,
// visibility and material animation readers. Drawing runs without a graphics context (the
// library's calls then do nothing), so the interpreter's reading of the data is exercised.
#include <cstring>
#include <vector>

#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "platform/nitro/gfx3d/model_walker.h"

namespace {

// Feeds each input to two sets of readers: opened as a model file, and, in three relabelled
// copies, read as joint, visibility and material animation data. If the file opens, its textures
// are bound first; then up to four models are evaluated, probed for height and drawn with all
// three animations attached. Each model's texture references go before the key, and the key before
// the file. No result is compared: a run passes when it ends without a crash.
std::vector<u8> AsAnim(const u8* data, std::size_t size, u8 category, u16 kind)
{
    std::vector<u8> out(data, data + size);
    if (out.size() < 8) out.resize(8, 0);
    out[0] = category;
    out[2] = static_cast<u8>(kind);
    out[3] = static_cast<u8>(kind >> 8);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    // libFuzzer's input must not be modified, so the file is opened over a copy, which also
    // outlives it.
    std::vector<u8> bytes(data, data + size);
    G3dFile* file = Emu3dOpenFile(bytes.data(), bytes.size(), "fuzz.bmd");
    if (!file) return 0;
    Set3dDrawEnabled(true);
    const G3dTex tex = NNS_G3dGetTex(file);
    TexVramKey* key = nullptr;
    if (tex) {
        key = NNS_GfdAllocLnkTexVram(Emu3dTexGetRequiredSize(tex), false, 0);
        Emu3dTexSetTexKey(tex, key, nullptr);
        NNS_G3dBindMdlSet(Emu3dGetMdlSet(file), tex);
        Emu3dTex4x4GetRequiredSize(tex);
        Emu3dPlttGetRequiredSize(tex);
    }
    // Even and odd input sizes choose between the two material animation kinds, so the fuzzer
    // reaches both readers.
    std::vector<u8> joint = AsAnim(data, size, 'J', 0x4341), vis = AsAnim(data, size, 'V', 0x5641),
                    mat = AsAnim(data, size, 'M', (size & 1) ? 0x4D41 : 0x5441);
    // The cap bounds the time one input can take, whatever count the damaged file claims.
    const u32 models = std::min<u32>(Emu3dMdlSetCount(Emu3dGetMdlSet(file)), 4);
    for (u32 i = 0; i < models; ++i) {
        const G3dModel model = Emu3dGetMdlByIdx(file, i);
        if (!model) continue;
        RenderObj obj;
        Emu3dRenderObjInit(&obj, model);
        AnmObj a, b, c;
        Emu3dAnmObjInit(&a, ByteSpan(joint.data(), joint.size()), model, tex);
        Emu3dAnmObjInit(&b, ByteSpan(vis.data(), vis.size()), model, tex);
        Emu3dAnmObjInit(&c, ByteSpan(mat.data(), mat.size()), model, tex);
        // The frame follows from the size and mostly has a fraction: 100 bytes give 123400, about
        // frame 30.13 at 4096 per frame.
        const Fixed32 frame = static_cast<Fixed32>(size * 1234);
        Emu3dAnmObjSetFrame(&a, frame);
        Emu3dAnmObjSetFrame(&b, frame);
        Emu3dAnmObjSetFrame(&c, frame);
        Emu3dRenderObjAddAnmObj(&obj, &a);
        Emu3dRenderObjAddAnmObj(&obj, &b);
        Emu3dRenderObjAddAnmObj(&obj, &c);
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        Geo3dIdentity();
        Emu3dCalcRenderObj(&obj);
        s32 height = -0x7FFFFFFF;
        Emu3dProbeModelHeight(&obj, &height);
        Emu3dDrawRenderObj(&obj);
        Emu3dMdlSetMdlAlphaAll(model, 20);
        Emu3dReleaseMdlTex(model);
    }
    if (key) {
        // The release writes the attached key back into `key`, and that is the one freed next.
        Emu3dTexReleaseTexKey(tex, &key, nullptr);
        NNS_GfdFreeTexVram(key);
    }
    Emu3dCloseFile(file);
    return 0;
}
