/*
 * Interprets a model's structure commands, a byte stream that sets matrices, materials and
 * visibility and starts display lists of vertices. One Walker serves a single walk in one of
 * several modes: validating checks every command and limit, probing measures heights, calculating
 * updates matrices and runs callbacks, and drawing also collects triangles. Control goes from
 * WalkModel through run, setUp and structure to a handler per command, and from shapes on to
 * displayList, dlCommand, vertex and endPrimitive. Triangles gather in arrays sized from the
 * model's header and are drawn together at the end command.
 */
#include <cstring>

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/walker_detail.h"

#include <GL/gl.h>

namespace gfx3d {

bool Walker::run()
{
    // Validation ignores the draw switch, because its result decides whether a model is accepted
    // at all.
    if (!validating() && !Get3dDrawEnabled()) return true;
    if (probing() && OS_GetSkipDraw()) return true;
    // A skipped frame still walks the structure, so matrices and callbacks stay up to date; just
    // the shapes are left out.
    if (mode_ == WalkMode::Draw && OS_GetSkipDraw()) mode_ = WalkMode::Calc;
    // The matrix the walk began with. It is put back whether or not the walk succeeded, and
    // billboard reads its rotation in between.
    saved_ = cur_;
    const bool ok = setUp() && structure();
    cur_ = saved_;
    return ok;
}

bool Walker::setUp()
{
    if (mb_.size < 64) return fail("header");
    nodeCount_ = Rd8(mb_, 23);
    shapeCount_ = Rd8(mb_, 25);
    materialCount_ = Emu3dMdlMaterialCount(model_);
    // Finds the smallest shift whose power of two reaches the model's scale, up to 20. A scale of
    // 16.0 (65536) gives 4, and 3.0 is rounded up to 4.0, giving 2. Vertex coordinates are shifted
    // left by it.
    const Fixed32 scale = static_cast<Fixed32>(Rd32(mb_, 28));
    while (shift_ < 20 && (s64{4096} << shift_) < scale) ++shift_;
    vertexCap_ = Rd16(mb_, 36);
    // Room for output vertices, three per triangle, with two triangles per quad: 10 triangles and
    // 5 quads give 60.
    outCap_ = 3u * (Rd16(mb_, 40) + 2u * Rd16(mb_, 42));

    ctx_ = RenderCallbackContext{};
    ctx_.renderObj = obj_;
    // Runs after the context was cleared and before the first command, so hooks set here are in
    // place for the whole walk.
    if (obj_ && obj_->initCallback && !validating() && !probing()) obj_->initCallback(&ctx_);

    // The matrix a node starts from when its command names no slot to load.
    T_ = cur_;
    // Normals turn with the rotation alone, without the view's scale.
    Matrix33Orthonormalize(&cur_, &N_);

    if (probing()) {
        probeBuffer_.resize(vertexCap_);
    } else if (drawing() || validating()) {
        // Validation needs the vertex buffers too, as it runs the same vertex and primitive code
        // to test the header's counts.
        buffer_.resize(vertexCap_);
        bufferShaded_.resize(vertexCap_);
        if (drawing()) {
            shadedTris_.reserve(outCap_ / 3);
            // Each output vertex takes 3 position, 3 normal, 2 texture and 4 colour values. Sizes
            // are fixed here, and endPrimitive checks against outCap_ before it writes.
            positions_.resize(outCap_ * 3);
            normals_.resize(outCap_ * 3);
            texCoords_.resize(outCap_ * 2);
            colours_.resize(outCap_ * 4);
            runs_.reserve(shapeCount_);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            textureMatrices();
        }
    }
    return true;
}

// The command loop. The low bits of a byte select the command, and the store and load bits
// announce extra slot operands. The position only moves forward, so even damaged data ends the
// loop at the model's last byte.
bool Walker::structure()
{
    const u32 sbcOffset = Rd32(mb_, 4);
    if (sbcOffset >= mb_.size) return fail("structure offset");
    u64 pc = sbcOffset;
    const auto operand = [&](u32* out) {
        u8 v = 0;
        if (!mb_.readU8(pc, v)) return false;
        ++pc;
        *out = v;
        return true;
    };
    for (;;) {
        u32 op = 0;
        if (!operand(&op)) return fail("structure runs past the model");
        const u32 cmd = op & MODEL_CMD_MASK;
        u32 a = 0, b = 0, c = 0, dst = 0, src = 0;
        switch (cmd) {
        case MODEL_CMD_NOP:
        // The scale command has no effect here, since the scale is already applied to each vertex
        // through shift_.
        case MODEL_CMD_POS_SCALE:
            break;
        case MODEL_CMD_END:
            // Nothing reaches the screen before this point, so a walk that fails earlier draws
            // none of its shapes.
            if (drawing()) drawRuns();
            return true;
        case MODEL_CMD_NODE:
            if (!operand(&a) || !operand(&b)) return fail("node operands");
            if (!nodeCommand(a, b)) return false;
            break;
        case MODEL_CMD_MATRIX:
            if (!operand(&a)) return fail("matrix operand");
            if (a >= kSlots) return fail("matrix slot");
            // A slot has three sides that are loaded together: the matrix for vertices, the one
            // for normals, and the one that following nodes start from.
            cur_ = pos_[a];
            N_ = nrm_[a];
            T_ = node_[a];
            break;
        case MODEL_CMD_MATERIAL:
            if (!operand(&a)) return fail("material operand");
            if (!materialCommand(a)) return false;
            break;
        case MODEL_CMD_SHAPE:
            if (!operand(&a)) return fail("shape operand");
            if (!shapeCommand(a)) return false;
            break;
        case MODEL_CMD_NODE_DESC:
            // The second operand is not used, but it must be read to keep the position in step
            // with the stream.
            if (!operand(&a) || !operand(&b) || !operand(&c)) return fail("node description operands");
            // The slot to store to comes before the slot to load from when both bits are set.
            if ((op & MODEL_CMD_STORE) && !operand(&dst)) return fail("node description operands");
            if ((op & MODEL_CMD_LOAD) && !operand(&src)) return fail("node description operands");
            if (!nodeDescription(static_cast<u8>(op), a, c, dst, src)) return false;
            break;
        case MODEL_CMD_BILLBOARD:
        case MODEL_CMD_BILLBOARD_Y:
            if (!operand(&a)) return fail("billboard operands");
            if ((op & MODEL_CMD_STORE) && !operand(&dst)) return fail("billboard operands");
            if ((op & MODEL_CMD_LOAD) && !operand(&src)) return fail("billboard operands");
            if (!billboard(cmd == MODEL_CMD_BILLBOARD_Y, static_cast<u8>(op), dst, src)) return false;
            break;
        case MODEL_CMD_NODE_MIX: {
            u32 n = 0;
            if (!operand(&dst) || !operand(&n)) return fail("node mix operands");
            // Each entry is three bytes: a matrix slot, an envelope index and a weight.
            std::vector<std::array<u32, 3>> entries(n);
            for (auto& e : entries)
                if (!operand(&e[0]) || !operand(&e[1]) || !operand(&e[2])) return fail("node mix operands");
            if (!nodeMix(dst, entries)) return false;
            break;
        }
        default:
            // The length of an unknown command is not known either, so it cannot be skipped.
            // Validation refuses the model, while the other modes halt.
            if (validating()) return false;
            OS_PanicHalt("Emu3d", __LINE__, "unknown structure command %u in %s", cmd,
                         model_.file ? model_.file->name.c_str() : "?");
        }
    }
}

bool Walker::nodeCommand(u32 node, u32 flags)
{
    // The model's own flag is the starting value. Each visibility animation that has data for the
    // node overrides it, so the last one in the list wins.
    visible_ = flags & 1;
    if (validating()) return true;
    for (const AnmObj* a = obj_ ? obj_->visAnm : nullptr; a; a = a->next) {
        const ByteSpan r = a->resource;
        if (Rd16(r, 2) != ANIM_KIND_VISIBILITY) continue;
        const u32 frames = Rd16(r, 4), nodes = Rd16(r, 6);
        const s32 f0 = a->frame >> 12;
        // The frame has 12 fraction bits, dropped above, and is held within the animation, so a
        // frame past the end repeats the last one.
        const u32 f = frames ? static_cast<u32>(std::min<s32>(std::max<s32>(f0, 0), static_cast<s32>(frames) - 1)) : 0;
        // One bit per node, frame after frame, from byte 12 on. With 10 nodes, frame 3 and node 4
        // this is bit 34: bit 2 of the word at byte 16.
        const u64 bit = static_cast<u64>(nodes) * f + node;
        u32 word = 0;
        if (!r.readU32(12 + 4 * (bit / 32), word)) continue;  // past the animation's data
        visible_ = (word >> (bit % 32)) & 1;
    }
    return true;
}

bool Walker::materialCommand(u32 mat)
{
    if (mat >= materialCount_) return fail("material index");
    const G3dPart rec = Emu3dMdlGetMaterial(model_, mat);
    if (!rec) return fail("material record");
    // The hook runs before the record's fields are read, so a change it makes to the material
    // already counts for this command.
    if (!validating() && !probing() && ctx_.hooks[MODEL_CMD_MATERIAL]) ctx_.hooks[MODEL_CMD_MATERIAL](&ctx_);
    material_ = static_cast<s32>(mat);
    const ByteSpan r = rec.bytes();
    const u32 mask = Rd32(r, 16);
    // The mask picks the bits the material decides; the rest come from the global state. Global
    // 0xF0, material 0x0A and mask 0x0F give 0xFA.
    attr_ = (Emu3dGlobalGetState().polygonAttr & ~mask) | (Rd32(r, 12) & mask);
    const u32 alpha = PolygonAlphaOf(attr_);
    if (probing()) {
        const TexRecord* tex = Emu3dMdlGetBoundTex(model_, mat);
        // Heights are taken from solid surfaces: shapes with low alpha, or with a texture format
        // that carries its own alpha, are passed over until the next material.
        skipShapes_ = alpha <= 16 || (tex && (tex->format == TEXFMT_A3I5 || tex->format == TEXFMT_A5I3));
        return true;
    }
    // Toon colours from the emission and toon entries 0 and 31.
    const u32 emission = Rd32(r, 8) >> 16;
    const u16* toon = Geo3dGetState().toonTable;
    for (int ch = 0; ch < 3; ++ch) {
        const u32 e = (emission >> (5 * ch)) & 31;
        // 5-bit channels become 8-bit by a shift of 3. Toon 20 plus emission 15 would make 160 +
        // 120 = 280, hence the limit of 255.
        toon0_[ch] = static_cast<u8>(std::min<u32>(255, (((toon[0] >> (5 * ch)) & 31) << 3) + (e << 3)));
        toon31_[ch] = static_cast<u8>(std::min<u32>(255, (((toon[31] >> (5 * ch)) & 31) << 3) + (e << 3)));
    }
    const u32 mode = PolygonModeOf(attr_);
    const u32 diffuse = Rd32(r, 4) & 0x7FFF;
    shaded_ = true;
    for (int ch = 0; ch < 3; ++ch) {
        if (mode == POLY_MODE_TOON)
            colour_[ch] = static_cast<u8>((toon0_[ch] + toon31_[ch]) / 2);
        else if (mode == POLY_MODE_SHADOW)
            colour_[ch] = 0;
        else
            colour_[ch] = static_cast<u8>(((diffuse >> (5 * ch)) & 31) << 3);
    }
    // Times 8 alone would leave full alpha at 248, so 31 is mapped to 255 by itself; 30 gives 240.
    colour_[3] = alpha == 31 ? 255 : static_cast<u8>(alpha * 8);
    return true;
}

bool Walker::shapeCommand(u32 shape)
{
    if (shape >= shapeCount_) return fail("shape index");
    const G3dPart block = model_ ? G3dPart{model_.file, model_.offset, model_.size} : G3dPart{};
    const u32 blockOffset = Rd32(mb_, 12);
    if (blockOffset >= mb_.size) return fail("shape block");
    // The shape dictionary lies at the start of this part, which runs to the model's end. The
    // check above keeps the size from wrapping.
    const G3dPart shapes{model_.file, block.offset + blockOffset, block.size - blockOffset};
    const G3dPart rec = Emu3dDictGetData(shapes, 0, shape);
    if (!rec || rec.size < 16) return fail("shape record");
    // The display list's offset counts from the shape's own record, not from the model.
    const u32 dlOffset = Rd32(rec.bytes(), 8), dlSize = Rd32(rec.bytes(), 12);
    if (!rec.bytes().contains(dlOffset, dlSize)) return fail("display list");
    const ByteSpan dl = rec.bytes().sub(dlOffset, dlSize);

    if (validating()) {
        // The same limit as the one on runs_ below, met here in advance. Visibility is ignored, so
        // hidden shapes are checked as well.
        if (++shapesSeen_ > shapeCount_) return fail("more shapes than the header counts");
        material_ = -1;
        return displayList(dl);
    }
    if (probing()) {
        if (visible_ && !skipShapes_) return displayList(dl);
        return true;
    }
    if (!drawing() || !visible_) return true;
    const u32 alpha = PolygonAlphaOf(attr_);
    const TexRecord* tex = material_ >= 0 ? Emu3dMdlGetBoundTex(model_, static_cast<u32>(material_)) : nullptr;
    const bool translucent = LooksTranslucent(alpha, tex);
    const u32 pass = Emu3dGlobalGetState().pass;
    // Pass bit 0 leaves out translucent shapes and bit 1 leaves out opaque ones; with neither bit
    // set both kinds are drawn. Alpha 0 is not drawn in any pass.
    if (((pass & 1) && translucent) || ((pass & 2) && !translucent) || alpha == 0) return true;
    if (runs_.size() >= shapeCount_) return fail("more shapes than the header counts");
    // A run is measured in output vertices: what the display list adds to written_ belongs to the
    // current material.
    const u32 before = written_;
    if (!displayList(dl)) return false;
    runs_.push_back({material_ >= 0 ? static_cast<u32>(material_) : 0, written_ - before});
    return true;
}

// A display list packs four command bytes into a word, lowest byte first, followed by the
// parameter words of those four in the same order. Every command's parameter count must therefore
// be known, or all that follows would be misread.
bool Walker::displayList(ByteSpan dl)
{
    u64 pos = 0;
    while (pos < dl.size) {
        u32 word = 0;
        if (!dl.readU32(pos, word)) return fail("display list word");
        pos += 4;
        for (int i = 0; i < 4; ++i) {
            const u8 op = static_cast<u8>(word >> (8 * i));
            const int n = ParamCount(op);
            if (n < 0) {
                if (validating()) return false;
                OS_PanicHalt("Emu3d", __LINE__, "unknown display-list command 0x%02X in %s", op,
                             model_.file ? model_.file->name.c_str() : "?");
            }
            u32 p[3] = {};
            for (int k = 0; k < n; ++k) {
                if (!dl.readU32(pos, p[k])) return fail("display list parameters");
                pos += 4;
            }
            if (!dlCommand(op, p)) return false;
        }
    }
    return true;
}

bool Walker::dlCommand(u8 op, const u32* p)
{
    const auto lo = [](u32 w) { return static_cast<s32>(static_cast<s16>(w & 0xFFFF)); };
    const auto hi = [](u32 w) { return static_cast<s32>(static_cast<s16>(w >> 16)); };
    const u32 mode = PolygonModeOf(attr_);
    switch (op) {
    case DL_RESTORE_MATRIX:
        if (p[0] >= kSlots) return fail("restore slot");
        // The slot is checked in every mode, but a probe keeps the matrix set by the structure
        // commands.
        if (!probing()) {
            cur_ = pos_[p[0]];
            N_ = nrm_[p[0]];
            T_ = node_[p[0]];
        }
        return true;
    case DL_COLOUR:
        // In toon mode the colour comes from the lights, so colours in the list are ignored.
        // Elsewhere a colour also ends shading until the next normal or material.
        if (mode != POLY_MODE_TOON && !probing()) {
            colour_[0] = static_cast<u8>((p[0] & 31) << 3);
            colour_[1] = static_cast<u8>(((p[0] >> 5) & 31) << 3);
            colour_[2] = static_cast<u8>(((p[0] >> 10) & 31) << 3);
            shaded_ = false;
        }
        return true;
    case DL_NORMAL:
        if (!probing() && !validating()) normalCommand(p[0]);
        return true;
    case DL_TEXCOORD:
        // Amounts to a division by 16, as the raw value has 4 fraction bits: 40 becomes 2.5.
        s_ = static_cast<f32>(lo(p[0]) * 256) / 4096.0f;
        t_ = static_cast<f32>(hi(p[0]) * 256) / 4096.0f;
        return true;
    case DL_TEXCOORD_WIDE:
        // The same scale for full 32-bit values; the product is made in 64 bits because it may not
        // fit in 32.
        s_ = static_cast<f32>(static_cast<s64>(static_cast<s32>(p[0])) * 256) / 4096.0f;
        t_ = static_cast<f32>(static_cast<s64>(static_cast<s32>(p[1])) * 256) / 4096.0f;
        return true;
    case DL_VERTEX_16: return vertex(lo(p[0]) << shift_, hi(p[0]) << shift_, lo(p[1]) << shift_);
    case DL_VERTEX_10:
        // These 10-bit values have 6 fraction bits, and times 64 brings them to the usual 12: raw
        // 64 becomes 4096, which is 1.0.
        return vertex(Signed10(p[0], 0) * 64 << shift_, Signed10(p[0], 10) * 64 << shift_,
                      Signed10(p[0], 20) * 64 << shift_);
    // The axis taken from last_ is shifted already, so it must not be shifted again.
    case DL_VERTEX_XY: return vertex(lo(p[0]) << shift_, hi(p[0]) << shift_, last_[2]);
    case DL_VERTEX_XZ: return vertex(lo(p[0]) << shift_, last_[1], hi(p[0]) << shift_);
    case DL_VERTEX_YZ: return vertex(last_[0], lo(p[0]) << shift_, hi(p[0]) << shift_);
    // Small steps from the previous vertex, without the factor of 64. The sum is made unsigned so
    // that it wraps in a defined way.
    case DL_VERTEX_DIFF: {
        const auto add = [](s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); };
        return vertex(add(last_[0], Signed10(p[0], 0) << shift_), add(last_[1], Signed10(p[0], 10) << shift_),
                      add(last_[2], Signed10(p[0], 20) << shift_));
    }
    case DL_BEGIN: prim_ = p[0]; return true;
    case DL_END: return endPrimitive();
    default: return true;  // DL_NOP, DL_SCALE (not applied)
    }
}

bool Walker::vertex(s32 x, s32 y, s32 z)
{
    // Remembered in model space, before the matrix is applied, because the partial and relative
    // vertex commands build on it.
    last_[0] = x;
    last_[1] = y;
    last_[2] = z;
    if (mode_ == WalkMode::Calc) return true;
    if (buffered_ >= vertexCap_) return fail("more vertices than the header counts");
    const FixedMatrix43& m = cur_;
    // The products and their sum wrap in 64 bits as the hardware's do; C++ signed overflow must not.
    const auto axis = [&](int c) {
        const auto mul = [](s32 a, s32 b) { return static_cast<u64>(static_cast<s64>(a)) * static_cast<u64>(static_cast<s64>(b)); };
        // 2048 is half a unit of the last place kept, so the shift rounds to nearest: a sum of
        // 6144, or 1.5 units, becomes 2.
        const u64 sum = mul(x, m.m[0][c]) + mul(y, m.m[1][c]) + mul(z, m.m[2][c]) + 2048;
        return static_cast<Fixed32>(static_cast<u32>(static_cast<u64>(static_cast<s64>(sum) >> 12)) + static_cast<u32>(m.m[3][c]));
    };
    const Fixed32 X = axis(0), Y = axis(1), Z = axis(2);
    if (probing()) {
        // A probe needs just the positions, and keeps them in fixed point.
        probeBuffer_[buffered_++] = {X, Y, Z};
        return true;
    }
    // Written before buffered_ moves on, so the flag and the vertex share one index.
    bufferShaded_[buffered_] = shaded_;
    WalkerVertex& v = buffer_[buffered_++];
    v.s = s_;
    v.t = t_;
    v.nx = normal_[0];
    v.ny = normal_[1];
    v.nz = normal_[2];
    v.x = static_cast<f32>(X) / 4096.0f;
    v.y = static_cast<f32>(Y) / 4096.0f;
    v.z = static_cast<f32>(Z) / 4096.0f;
    std::memcpy(&v.colour, colour_, 4);
    return true;
}

bool Walker::endPrimitive()
{
    const u32 n = buffered_;
    // Emptied at once, so the next primitive starts fresh on every way out; the old vertices
    // remain readable through n.
    buffered_ = 0;
    if (mode_ == WalkMode::Calc) return true;
    // Triangles this primitive yields.
    u32 tris = 0;
    // Spare vertices are dropped: 8 in a strip give 6 triangles, and 7 in a quad strip give 4.
    switch (prim_) {
    case PRIM_TRIANGLES: tris = n / 3; break;
    case PRIM_QUADS: tris = 2 * (n / 4); break;
    case PRIM_TRIANGLE_STRIP: tris = n >= 3 ? n - 2 : 0; break;
    case PRIM_QUAD_STRIP: tris = n >= 4 ? 2 * ((n - 2) / 2) : 0; break;
    default: tris = 0; break;
    }
    // The whole primitive is tested before its first triangle, so nothing is written past the
    // output arrays. Probing is exempt because it writes none.
    if (!probing() && written_ + 3ull * tris > outCap_) return fail("more triangles than the header counts");
    const auto tri = [&](u32 a, u32 b, u32 c) {
        if (probing()) {
            probeTriangle(a, b, c);
        } else if (drawing()) {
            emit(buffer_[a], buffer_[b], buffer_[c]);
            shadedTris_.push_back(bufferShaded_[a] || bufferShaded_[b] || bufferShaded_[c]);
        } else {
            // Validation just counts, and so meets the limit above as a real draw would.
            written_ += 3;
        }
    };
    switch (prim_) {
    case PRIM_TRIANGLES:
        for (u32 i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
        break;
    case PRIM_QUADS:
        for (u32 i = 0; i + 3 < n; i += 4) {
            tri(i, i + 1, i + 2);
            tri(i + 2, i + 3, i);
        }
        break;
    case PRIM_TRIANGLE_STRIP:
        // Odd triangles swap their first two corners to keep the winding: (0, 1, 2), then (2, 1,
        // 3). Back faces are culled, so without the swap every second triangle would vanish.
        for (u32 j = 2; j < n; ++j) tri(j - 2 + (j & 1), j - 1 - (j & 1), j);
        break;
    case PRIM_QUAD_STRIP:
        // Each pair of vertices adds a quad. The corners run b, b + 1, b + 3, b + 2 around its
        // edge, so the first quad becomes (0, 1, 3) and (3, 2, 0).
        for (u32 b = 0; b + 3 < n; b += 2) {
            tri(b, b + 1, b + 3);
            tri(b + 3, b + 2, b);
        }
        break;
    default:
        break;
    }
    return true;
}

void Walker::emit(const WalkerVertex& a, const WalkerVertex& b, const WalkerVertex& c)
{
    Emu3dEmitTriangle(a, b, c, positions_.data(), normals_.data(), texCoords_.data(), colours_.data(), &written_);
}

void Walker::probeTriangle(u32 a, u32 b, u32 c)
{
    Emu3dProbeTriangleHeight(&probeBuffer_[a], &probeBuffer_[b], &probeBuffer_[c], height_);
}

void Walker::normalCommand(u32 word)
{
    const u32 mode = PolygonModeOf(attr_);
    // Shadow polygons stay black, as materialCommand set them.
    if (mode == POLY_MODE_SHADOW) return;
    // Times 8 brings the 9 fraction bits of the normal to 12: 511 becomes 4088, just below 1.0.
    const FixedVec3 raw{Signed10(word, 0) * 8, Signed10(word, 10) * 8, Signed10(word, 20) * 8};
    FixedVec3 n;
    Matrix33MultVec(&raw, &N_, &n);
    if (mode == POLY_MODE_TOON) {
        s32 d = 0;
        for (int i = 0; i < 4; ++i) {
            // The low four attribute bits switch the lights on one by one.
            if (!(attr_ & (1u << i))) continue;
            const FixedVec3& L = Emu3dGlobalGetState().viewLight[i];
            const s32 dot = static_cast<s32>(static_cast<u32>(n.x) * static_cast<u32>(L.x) +
                                             static_cast<u32>(n.y) * static_cast<u32>(L.y) +
                                             static_cast<u32>(n.z) * static_cast<u32>(L.z));
            d += dot >> 12;
        }
        // Maps the light sum to a mix of the two toon colours. A sum of -4096 gives 4096, all
        // toon31_, and +4096 gives 0, all toon0_. Several lights can exceed that range, hence the
        // clamp below.
        s32 t = 2048 - (d >> 1);
        t = std::min(4096, std::max(0, t));
        for (int ch = 0; ch < 3; ++ch) colour_[ch] = static_cast<u8>((t * toon31_[ch] + (4096 - t) * toon0_[ch]) >> 12);
        return;
    }
    // White replaces any earlier list colour, and the flag marks the vertices that follow as
    // shaded.
    colour_[0] = colour_[1] = colour_[2] = 255;
    shaded_ = true;
    normal_[0] = static_cast<f32>(n.x) / 4096.0f;
    normal_[1] = static_cast<f32>(n.y) / 4096.0f;
    normal_[2] = static_cast<f32>(n.z) / 4096.0f;
}

bool Walker::envelope(u32 index, FixedMatrix43* m43, FixedMatrix33* m33)
{
    // Records are 84 bytes long, so index 2 starts 168 bytes into the table. The matrix is read
    // from the first 48 bytes, and the one for normals is its upper three rows.
    const u64 at = static_cast<u64>(Rd32(mb_, 16)) + 84ull * index;
    if (!mb_.contains(at, 84)) return fail("envelope index");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m43->m[r][c] = static_cast<Fixed32>(Rd32(mb_, at + 4 * (r * 3 + c)));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m33->m[r][c] = m43->m[r][c];
    return true;
}

bool Walker::nodeDescription(u8 op, u32 node, u32 flags, u32 dst, u32 src)
{
    if (node >= nodeCount_) return fail("node index");
    if ((op & MODEL_CMD_STORE) && dst >= kSlots) return fail("node slot");
    ctx_.currentNode = node;
    if (validating()) {
        // The node's rest pose must be readable.
        const G3dPart info = Emu3dGetNodeInfo(model_);
        const G3dPart rec = Emu3dDictGetData(info, 0, node);
        if (!rec) return false;
        u16 f = 0;
        if (!rec.bytes().readU16(0, f)) return false;
        // Each clear flag bit means that its values are stored: bit 0 for 12 bytes, bit 1 for 16
        // (or 4 when bit 3 is set), bit 2 for 12. Flags of 0 need 44 bytes in all, flags of 8 need
        // 32.
        u64 need = 4;
        if (!(f & 1)) need += 12;
        if (!(f & 2)) need += (f & 8) ? 4 : 16;
        if (!(f & 4)) need += 12;
        return rec.bytes().contains(0, need);
    }
    FixedMatrix43 J{};
    FixedVec3 S{0, 0, 0};
    Emu3dCalcJointSRT(obj_, model_, node, &J, &S);
    if (probing()) {
        if ((op & MODEL_CMD_LOAD) && src < kSlots) cur_ = pos_[src];
        Matrix43Concat(&J, &cur_, &cur_);
        const FixedMatrix43 unscaled = cur_;
        Matrix43Scale(&cur_, &cur_, S.x, S.y, S.z);
        // Flag bit 1 stores the matrix without this node's scale. A probe has one matrix per slot,
        // where the full walk below keeps two.
        if (op & MODEL_CMD_STORE) pos_[dst] = (flags & 2) ? unscaled : cur_;
        return true;
    }
    if (!(op & MODEL_CMD_LOAD)) {
        // Without a load the node continues from T_, not from cur_, which may hold a scale that is
        // not meant to be inherited.
        cur_ = T_;
    } else if (src < kSlots) {
        cur_ = node_[src];
        N_ = nrm_[src];
    }
    Matrix43Concat(&J, &cur_, &cur_);
    const FixedMatrix43 U = cur_;
    Matrix43Scale(&cur_, &cur_, S.x, S.y, S.z);
    FixedMatrix33 jr;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) jr.m[r][c] = J.m[r][c];
    // Normals take the joint's rotation but not its scale, which is why S is kept apart from J.
    Matrix33Concat(&jr, &N_, &N_);
    T_ = (flags & 2) ? U : cur_;
    if (op & MODEL_CMD_STORE) {
        pos_[dst] = cur_;
        nrm_[dst] = N_;
        node_[dst] = T_;
    }
    // Called after the slots are written, so the callback meets the finished node.
    if (obj_ && obj_->callback && obj_->callbackCommand == MODEL_CMD_NODE_DESC) obj_->callback(&ctx_);
    return true;
}

bool Walker::billboard(bool yAxis, u8 op, u32 dst, u32 src)
{
    if ((op & MODEL_CMD_LOAD) && src >= kSlots) return fail("billboard slot");
    if ((op & MODEL_CMD_STORE) && dst >= kSlots) return fail("billboard slot");
    if (validating()) return true;
    if (probing()) {
        if (op & MODEL_CMD_LOAD) cur_ = pos_[src];
        if (op & MODEL_CMD_STORE) pos_[dst] = cur_;
        return true;
    }
    if (op & MODEL_CMD_LOAD) cur_ = pos_[src];
    FixedMatrix33 B;
    if (!yAxis) {
        // Worked out once per walk, as it depends on saved_ alone. Multiplying by this inverse
        // cancels the rotation the walk began with and leaves the turn the nodes added.
        if (!haveBillboard_) {
            FixedMatrix33 r;
            for (int i = 0; i < 3; ++i)
                for (int c = 0; c < 3; ++c) r.m[i][c] = saved_.m[i][c];
            Matrix33Inverse(&r, &billboard_);
            haveBillboard_ = true;
        }
        B = billboard_;
    } else {
        if (!haveYBillboard_) {
            const FixedMatrix43& inv = *Emu3dGlobalGetInvCameraMtx();
            const FixedMatrix43& cam = *Emu3dGlobalGetCameraMtx();
            // The third row of the inverse camera is the camera's depth axis in the world.
            // Crossing it with the vertical gives a level x axis, and crossing again gives a level
            // z axis, so b0 is a pure turn about the vertical.
            const FixedVec3 c{inv.m[2][0], inv.m[2][1], inv.m[2][2]}, up{0, 4096, 0};
            FixedVec3 x, z;
            VectorCross(&up, &c, &x);
            VectorNormalize(&x, &x);
            VectorCross(&x, &up, &z);
            VectorNormalize(&z, &z);
            FixedMatrix33 b0{{{x.x, x.y, x.z}, {0, 4096, 0}, {z.x, z.y, z.z}}};
            FixedMatrix33 invRot, camRot;
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) {
                    invRot.m[i][k] = inv.m[i][k];
                    camRot.m[i][k] = cam.m[i][k];
                }
            // From right to left in effect on the view: back to the world, the level turn, then
            // into the view again.
            Matrix33Concat(&invRot, &b0, &yBillboard_);
            Matrix33Concat(&yBillboard_, &camRot, &yBillboard_);
            haveYBillboard_ = true;
        }
        B = yBillboard_;
    }
    FixedMatrix33 rot;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) rot.m[i][c] = cur_.m[i][c];
    Matrix33Concat(&rot, &B, &rot);
    // The fourth row is left as it is, so the billboard turns in place.
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) cur_.m[i][c] = rot.m[i][c];
    T_ = cur_;
    if (op & MODEL_CMD_STORE) node_[dst] = pos_[dst] = cur_;
    return true;
}

bool Walker::nodeMix(u32 dst, const std::vector<std::array<u32, 3>>& entries)
{
    if (dst >= kSlots) return fail("node mix slot");
    // The weighted terms are summed in 64 bits and brought back by the shift of 8 below, so the
    // weights should add up to 256. Weights 192 and 64 on 4096 and 0 give 786432 >> 8 = 3072.
    s64 sum43[4][3] = {}, sum33[3][3] = {};
    for (const auto& e : entries) {
        if (e[0] >= kSlots) return fail("node mix slot");
        FixedMatrix43 env;
        FixedMatrix33 env33;
        if (!envelope(e[1], &env, &env33)) return false;
        // Validation stops once the slot and envelope are known to be readable, as no matrices
        // have been computed.
        if (validating()) continue;
        FixedMatrix43 P;
        FixedMatrix33 Q;
        Matrix43Concat(&env, &pos_[e[0]], &P);
        Matrix33Concat(&env33, &nrm_[e[0]], &Q);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) sum43[r][c] += static_cast<s64>(P.m[r][c]) * e[2];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) sum33[r][c] += static_cast<s64>(Q.m[r][c]) * e[2];
    }
    if (validating()) return true;
    FixedMatrix43 R43;
    FixedMatrix33 R33;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) R43.m[r][c] = static_cast<Fixed32>(sum43[r][c] >> 8);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) R33.m[r][c] = static_cast<Fixed32>(sum33[r][c] >> 8);
    // The mix becomes the current state as well as the slot's, so a following shape can use it
    // without a matrix command.
    pos_[dst] = node_[dst] = cur_ = T_ = R43;
    nrm_[dst] = N_ = R33;
    return true;
}

}  // namespace gfx3d

using gfx3d::Walker;

bool WalkModel(RenderObj* obj, const G3dModel& model, WalkMode mode, s32* probeHeight)
{
    // The walker lives for this call only, so slots, hooks and buffers do not carry over to the
    // next walk.
    Walker w(obj, model, mode, probeHeight);
    return w.run();
}

bool Emu3dValidateModel(const G3dModel& model)
{
    if (!model) return false;
    // No render object is passed, so no callbacks or animations take part. Emu3dGetMdlByIdx
    // depends on this result before it hands a model out.
    return WalkModel(nullptr, model, WalkMode::Validate);
}
