// Material setters: they change the model's material records in place.
#include "platform/nitro/gfx3d/model_res.h"
#include "platform/nitro/gfx3d/res_read.h"

using gfx3d::Rd32;

namespace {

// Rewrites bit fields of the material records inside the loaded model, so a change lasts beyond
// the current draw. EditMat reads one 32-bit word, replaces the masked bits and stores it byte by
// byte, lowest first, which needs no alignment; EditAll repeats this for each material. The public
// setters differ in word offset, mask and shift. The word at 12 holds the material's polygon
// attributes, and the word at 16 marks which of those bits the drawing takes from the material
// instead of the global attributes.
void Wr32(u8* p, u32 v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// Changes bits of a material word in place (record + at).
void EditMat(const G3dModel& m, u32 mat, u32 at, u32 clear, u32 set)
{
    const G3dPart rec = Emu3dMdlGetMaterial(m, mat);
    if (!rec) return;
    u8* p = rec.mutableData() + at;
    const u32 v = Rd32(rec.bytes(), at);
    // The new bits are cut to the mask, so a value too large cannot spill into its neighbours:
    // alpha 33 is stored as 1. This also lets the on/off setters pass all ones.
    Wr32(p, (v & ~clear) | (set & clear));
}
void EditAll(const G3dModel& m, u32 at, u32 clear, u32 set)
{
    const u32 n = Emu3dMdlMaterialCount(m);
    for (u32 i = 0; i < n; ++i) EditMat(m, i, at, clear, set);
}

}  // namespace

void Emu3dMdlSetMatAlpha(const G3dModel& m, u32 mat, u32 alpha) { EditMat(m, mat, 12, 0x1Fu << 16, alpha << 16); }
void Emu3dMdlSetMdlAlphaAll(const G3dModel& m, u32 alpha) { EditAll(m, 12, 0x1Fu << 16, alpha << 16); }
void Emu3dMdlSetMatLightEnableFlag(const G3dModel& m, u32 mat, u32 flags) { EditMat(m, mat, 12, 0xF, flags); }
void Emu3dMdlSetMdlLightEnableFlagAll(const G3dModel& m, u32 flags) { EditAll(m, 12, 0xF, flags); }
void Emu3dMdlSetMatPolygonMode(const G3dModel& m, u32 mat, u32 mode) { EditMat(m, mat, 12, 0x30, mode << 4); }
// Drawing reads 3 as no culling, 1 as culling front faces, and 0 or 2 as culling back faces.
void Emu3dMdlSetMatCullMode(const G3dModel& m, u32 mat, u32 cull) { EditMat(m, mat, 12, 0xC0, cull << 6); }
void Emu3dMdlSetMatXLDepthUpdate(const G3dModel& m, u32 mat, u32 on) { EditMat(m, mat, 12, 1u << 11, on ? ~0u : 0); }
void Emu3dMdlSetMdlXLDepthUpdateAll(const G3dModel& m, u32 on) { EditAll(m, 12, 1u << 11, on ? ~0u : 0); }
void Emu3dMdlSetMdlFogEnableFlagAll(const G3dModel& m, u32 on) { EditAll(m, 12, 1u << 15, on ? ~0u : 0); }
void Emu3dMdlSetMatPolygonID(const G3dModel& m, u32 mat, u32 id) { EditMat(m, mat, 12, 0x3Fu << 24, id << 24); }
void Emu3dMdlSetMdlDiffAll(const G3dModel& m, u16 diffuse) { EditAll(m, 4, 0xFFFF, diffuse); }
void Emu3dMdlSetMdlAmbAll(const G3dModel& m, u16 ambient) { EditAll(m, 4, 0xFFFF0000u, static_cast<u32>(ambient) << 16); }
void Emu3dMdlSetMdlSpecAll(const G3dModel& m, u16 specular) { EditAll(m, 8, 0xFFFF, specular); }
void Emu3dMdlSetMdlEmiAll(const G3dModel& m, u16 emission) { EditAll(m, 8, 0xFFFF0000u, static_cast<u32>(emission) << 16); }
// With these mask bits clear, the polygon mode comes from the global attributes, whatever the
// material's own word says.
void Emu3dMdlClearPolygonModeMaskAll(const G3dModel& m) { EditAll(m, 16, 0x30, 0); }
void Emu3dMdlSetLightEnableMaskAll(const G3dModel& m) { EditAll(m, 16, 0xF, 0xF); }
void Emu3dMdlSetPolygonModeMaskAll(const G3dModel& m) { EditAll(m, 16, 0x30, 0x30); }
u32 Emu3dMdlGetMatAlpha(const G3dModel& m, u32 mat)
{
    // Reads the material's own word without applying the mask at 16, so the alpha drawn can
    // differ. A missing record gives 0, the same as a stored alpha of 0.
    const G3dPart rec = Emu3dMdlGetMaterial(m, mat);
    return rec ? (Rd32(rec.bytes(), 12) >> 16) & 0x1F : 0;
}
u32 Emu3dMdlGetMatLightEnableFlag(const G3dModel& m, u32 mat)
{
    const G3dPart rec = Emu3dMdlGetMaterial(m, mat);
    return rec ? Rd32(rec.bytes(), 12) & 0xF : 0;
}
