// Material set-up of a model draw (texture matrices, texture and alpha animations) and the
// two draw passes over the collected runs.
#include <GL/gl.h>

#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/walker_detail.h"

namespace gfx3d {

namespace {
// Prepares one texture matrix per material and then draws the collected runs twice, first the
// opaque materials and then the translucent ones. textureMatrices must come before drawRuns,
// because it fills the matrices that setUpMaterial loads and writes animated alpha into the
// records that setUpMaterial reads. A DrawState carried through the passes mirrors part of the GL
// state, so that unchanged settings are not sent again, and endDraw uses it to see what to put
// back. Within a lit run, submitRun splits the triangles into lit and unlit stretches.
void SetCap(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }
}  // namespace

// {info, value} pair of a material animation: a constant or a table entry at frame f.
static s32 AnimValue(ByteSpan anim, u32 info, u32 value, u32 f)
{
    if (info & (1u << 29)) return static_cast<s32>(value);
    // The top two bits of info thin the table to one entry per 1, 2, 4 or 8 frames, and the entry
    // is held without blending: with a shift of 2, frame 9 reads entry 2. Bit 28 selects signed
    // 16-bit entries over 32-bit ones.
    const u64 index = f >> (info >> 30);
    if (info & (1u << 28)) {
        u16 v = 0;
        anim.readU16(value + 2 * index, v);
        return static_cast<s16>(v);
    }
    u32 v = 0;
    anim.readU32(value + 4 * index, v);
    return static_cast<s32>(v);
}

void Walker::textureMatrices()
{
    texMatrices_.assign(materialCount_, {});
    for (u32 i = 0; i < materialCount_; ++i) {
        std::array<f32, 16>& t = texMatrices_[i];
        const G3dPart rec = Emu3dMdlGetMaterial(model_, i);
        const ByteSpan r = rec.bytes();
        const f32 w = static_cast<f32>(Rd16(r, 32)), h = static_cast<f32>(Rd16(r, 34));
        const u32 texParam = Rd32(r, 20);
        // A material without a texture size keeps texel coordinates unscaled.
        t[0] = 1.0f / (w > 0 ? w : 1.0f);
        t[5] = 1.0f / (h > 0 ? h : 1.0f);
        t[10] = t[15] = 1.0f;
        // Flipping doubles the span of the coordinate: a width of 64 gives 1/128, so 0 to 1 covers
        // 128 texels.
        if (texParam & TEXPARAM_FLIP_S) t[0] *= 0.5f;
        if (texParam & TEXPARAM_FLIP_T) t[5] *= 0.5f;

        Name16 name{};
        if (const Name16* n = Emu3dDictGetName(rec ? ByteSpan(Emu3dGetMatBlock(model_).bytes().sub(4, Emu3dGetMatBlock(model_).size - 4)) : ByteSpan(), i))
            name = *n;
        for (const AnmObj* a = obj_ ? obj_->matAnm : nullptr; a; a = a->next) {
            const ByteSpan anim = a->resource;
            if (anim.size < 8) continue;
            const ByteSpan dict = anim.sub(8, anim.size - 8);
            const s32 idx = Emu3dDictFind(dict, &name);
            if (idx < 0) continue;
            const ByteSpan entry = Emu3dDictGetEntry(dict, static_cast<u32>(idx));
            const u32 frames = Rd16(anim, 4);
            const s32 f0 = a->frame >> 12;
            // Clamped to the animation's length, so a frame past the end holds the last one; a
            // length of 0 gives frame 0.
            const u32 f = frames ? static_cast<u32>(std::min<s32>(std::max<s32>(f0, 0), static_cast<s32>(frames) - 1)) : 0;
            const u16 kind = Rd16(anim, 2);
            if (kind == ANIM_KIND_TEXTURE && entry.size >= 40) {
                s32 v[5];
                // The five 8-byte pairs are the scale in s and t, a packed rotation, and the
                // translation in s and t; hence the 40 bytes required above.
                for (int k = 0; k < 5; ++k) v[k] = AnimValue(anim, Rd32(entry, 8 * k), Rd32(entry, 8 * k + 4), f);
                // Both scales are taken before t[0] and t[5] are overwritten below, as each is
                // built from the old value.
                const f32 a0 = static_cast<f32>(v[0]) / 4096.0f * t[0], b0 = static_cast<f32>(v[1]) / 4096.0f * t[5];
                // The rotation packs its cosine in the high half and its sine in the low half,
                // both signed with 4096 for 1.
                const f32 c = static_cast<f32>(static_cast<s16>(static_cast<u32>(v[2]) >> 16)) / 4096.0f;
                const f32 s = static_cast<f32>(static_cast<s16>(static_cast<u32>(v[2]) & 0xFFFF)) / 4096.0f;
                t[0] = a0 * c;
                t[1] = a0 * s;
                t[4] = -b0 * s;
                t[5] = b0 * c;
                // Scale and rotation turn about the texture's centre: texel (w/2, h/2) lands on
                // 0.5 minus the s translation and 0.5 plus the t translation. With scale 1, no
                // rotation and no flip, w * t[0] is 1 and the halves cancel, leaving just the
                // translation.
                t[12] = 0.5f - ((w * t[0] + h * t[4]) * 0.5f + static_cast<f32>(v[3]) / 4096.0f);
                t[13] = static_cast<f32>(v[4]) / 4096.0f - (w * t[1] + h * t[5]) * 0.5f + 0.5f;
            } else if (kind == ANIM_KIND_MATERIAL && entry.size >= 20) {
                const u32 info = Rd32(entry, 16);
                u32 value;
                if (info & (1u << 29))
                    value = info & 0xFFFF;
                else
                    value = Rd8(anim, static_cast<u64>(info & 0xFFFF) + (f >> (info >> 30)));
                u8* p = rec.mutableData() + 12;
                u32 attr = Rd32(r, 12);
                // Replaces bits 16-20, the field Emu3dMdlSetMatAlpha edits. The value stays in the
                // model's record after the draw, and it shows where the mask word at 16 selects
                // these bits.
                attr = (attr & ~(0x1Fu << 16)) | (value << 16);
                for (int k = 0; k < 4; ++k) p[k] = static_cast<u8>(attr >> (8 * k));
            }
        }
    }
}

// Each pass sets a material's state only where it differs from the state already set; the
// run of every material drawn in the pass follows.
void Walker::drawRuns()
{
    DrawState state;
    for (int pass = 0; pass < 2; ++pass) {
        u32 start = 0;
        // Forgetting the last material makes each pass set up its first one anew, since the answer
        // to whether it is drawn differs between passes.
        s32 previous = -1;
        bool drawn = false;
        for (const Run& run : runs_) {
            if (static_cast<s32>(run.material) != previous) {
                previous = static_cast<s32>(run.material);
                drawn = setUpMaterial(run.material, pass == 1, state);
            }
            if (drawn && run.count) submitRun(start, run.count, state.lighting);
            // Runs lie back to back in the vertex arrays, so start must advance past skipped runs
            // too: counts 6, 0 and 9 start at 0, 6 and 6.
            start += run.count;
        }
    }
    endDraw(state);
}

bool Walker::setUpMaterial(u32 material, bool translucentPass, DrawState& state)
{
    const Global3dState& gs = Emu3dGlobalGetState();
    const G3dPart rec = Emu3dMdlGetMaterial(model_, material);
    const ByteSpan r = rec.bytes();
    const u32 mask = Rd32(r, 16);
    // Bits set in the mask come from the material, the others from the global attributes. A mask
    // of 0x1F0000 takes the material's alpha and leaves everything else global.
    const u32 attr = (gs.polygonAttr & ~mask) | (Rd32(r, 12) & mask);
    const u32 alpha = PolygonAlphaOf(attr);
    const TexRecord* tex = Emu3dMdlGetBoundTex(model_, material);
    const bool alphaTex = tex && (tex->format == TEXFMT_A3I5 || tex->format == TEXFMT_A5I3);
    // An alpha above the threshold but below 31 still counts as opaque here: it is blended, yet
    // drawn in the first pass with depth writes.
    const bool translucent = alpha <= gs.translucentThreshold || alphaTex;
    // Leaves before any GL call or change to the state, so the mirror stays true for a material
    // that is not drawn in this pass.
    if (translucentPass != translucent) return false;

    TexCacheBind(GL_TEXTURE_2D, tex ? tex->slot : 0);
    const bool wantTex = tex != nullptr;
    if (wantTex != state.texOn) SetCap(GL_TEXTURE_2D, state.texOn = wantTex);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(texMatrices_[material].data());
    glMatrixMode(GL_MODELVIEW);
    const bool wantBlend = alpha < 31 || alphaTex;
    if (wantBlend != state.blendOn) SetCap(GL_BLEND, state.blendOn = wantBlend);
    setLighting(r, attr, state);
    // Translucent triangles do not write depth, so they cannot hide other translucent ones drawn
    // after them.
    const bool wantDepth = !translucent;
    if (wantDepth != state.depthOn) glDepthMask((state.depthOn = wantDepth) ? GL_TRUE : GL_FALSE);
    const u32 cullBits = (attr >> 6) & 3;
    const bool wantCull = cullBits != 3;
    const bool wantFront = cullBits == 1;
    if (wantCull != state.cullOn) SetCap(GL_CULL_FACE, state.cullOn = wantCull);
    // The face is updated just when culling is wanted, so the mirror can still say front while
    // culling is off; endDraw allows for that.
    if (wantCull && wantFront != state.cullFront) glCullFace((state.cullFront = wantFront) ? GL_FRONT : GL_BACK);
    setFog(r, attr);
    return true;
}

void Walker::setLighting(ByteSpan material, u32 attr, DrawState& state)
{
    const u32 lights = PolygonLightsOf(attr);
    // Toon materials go without GL lights and show their vertex colours. submitRun reads this flag
    // to choose between the colour and the normal arrays.
    state.lighting = lights != 0 && PolygonModeOf(attr) != POLY_MODE_TOON;
    if (!state.lighting) {
        glDisable(GL_LIGHTING);
        return;
    }
    const u32 alpha = PolygonAlphaOf(attr);
    // Diffuse is the low half of the word at 4 and ambient the high half; emission is the high
    // half of the word at 8. The helper masks 5 bits per channel, so the diffuse call can pass the
    // whole word.
    const u32 da = Rd32(material, 4), se = Rd32(material, 8);
    const auto colour = [&](u32 c, f32 out[4]) {
        out[0] = static_cast<f32>(c & 31) / 31.0f;
        out[1] = static_cast<f32>((c >> 5) & 31) / 31.0f;
        out[2] = static_cast<f32>((c >> 10) & 31) / 31.0f;
        // With lighting on, OpenGL takes a vertex's alpha from the diffuse material colour, so the
        // polygon alpha has to be put there.
        out[3] = static_cast<f32>(alpha) / 31.0f;
    };
    f32 amb[4], dif[4], emi[4];
    colour(da >> 16, amb);
    colour(da, dif);
    colour(se >> 16, emi);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, dif);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emi);
    glEnable(GL_LIGHTING);
    for (int i = 0; i < 4; ++i) SetCap(GL_LIGHT0 + i, lights & (1u << i));
}

void Walker::setFog(ByteSpan material, u32 attr)
{
    const Geo3dState& geo = Geo3dGetState();
    // Bit 15 is the flag Emu3dMdlSetMdlFogEnableFlagAll sets. Ordinary fog wins over the toon fade
    // below when both apply.
    if (geo.fogEnabled && (attr & (1u << 15))) {
        const f32 fc[4] = {static_cast<f32>(geo.fogColour & 31) / 31.0f,
                           static_cast<f32>((geo.fogColour >> 5) & 31) / 31.0f,
                           static_cast<f32>((geo.fogColour >> 10) & 31) / 31.0f, 1.0f};
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, static_cast<f32>(geo.fogStart) / 4096.0f);
        glFogf(GL_FOG_END, static_cast<f32>(geo.fogEnd) / 4096.0f);
        glFogfv(GL_FOG_COLOR, fc);
        glEnable(GL_FOG);
    } else if (PolygonModeOf(attr) == POLY_MODE_TOON && (Rd32(material, 8) >> 16) == 0x7FFF) {
        // A toon material with a white emission fades to white with distance.
        const f32 white[4] = {1, 1, 1, 1};
        glFogi(GL_FOG_MODE, GL_LINEAR);
        // The negative start means the fade has begun at distance 0: a quarter white there, and
        // half white at 1000.
        glFogf(GL_FOG_START, -1000.0f);
        glFogf(GL_FOG_END, 3000.0f);
        glFogfv(GL_FOG_COLOR, white);
        glEnable(GL_FOG);
    } else {
        glDisable(GL_FOG);
    }
}

// In a lit run, triangles whose vertices all took their colour from a colour command after the
// last normal keep that colour and are drawn unlit; the rest take the lights.
void Walker::submitRun(u32 start, u32 count, bool lighting)
{
    if (!lighting) {
        submitTriangles(start, count, false);
        return;
    }
    const u32 end = start + count;
    u32 from = start;
    while (from < end) {
        // There is one flag per triangle, found by dividing the vertex index by 3, so start and
        // count must be multiples of 3. Flags 1, 1, 0 over 9 vertices give a lit batch of 6 and an
        // unlit one of 3.
        const bool lit = shadedTris_[from / 3] != 0;
        u32 to = from + 3;
        while (to < end && (shadedTris_[to / 3] != 0) == lit) to += 3;
        if (!lit) glDisable(GL_LIGHTING);
        submitTriangles(from, to - from, lit);
        // Lighting goes back on after an unlit stretch, because the next run may share the
        // material and is then submitted without another set-up.
        if (!lit) glEnable(GL_LIGHTING);
        from = to;
    }
}

void Walker::submitTriangles(u32 start, u32 count, bool lighting)
{
    glVertexPointer(3, GL_FLOAT, 0, positions_.data() + start * 3);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data() + start * 2);
    if (lighting) {
        glDisableClientState(GL_COLOR_ARRAY);
        // Drawing with a colour array leaves OpenGL's current colour undefined, so a lit batch
        // sets a definite one.
        glColor4ub(255, 255, 255, 255);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals_.data() + start * 3);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours_.data() + start * 4);
    }
    // The array pointers already start at this batch, so the position pointer passed here is
    // offset by the same three floats per vertex.
    Geo3dSubmitTriangles(positions_.data() + start * 3, count);
}

// Back to the state the walker found: arrays off, blending and back-face culling on, depth
// writes on, texturing, lighting and fog off, the projection reloaded, texture matrix cleared.
void Walker::endDraw(const DrawState& state)
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (!state.blendOn) glEnable(GL_BLEND);
    if (state.texOn) glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    // Culling may be off with the face still set to front, so either condition restores both
    // settings.
    if (!state.cullOn || state.cullFront) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    if (!state.depthOn) glDepthMask(GL_TRUE);
    float proj[16];
    Matrix44ToGl(Emu3dGlobalGetProjectionMtx(), proj);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proj);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace gfx3d
