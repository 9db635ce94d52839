#include "platform/nitro/gfx3d/model_walker.h"

#include <GL/gl.h>

#include <array>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"

namespace {

constexpr u32 kSlots = 64;

u32 Rd32(ByteSpan s, u64 at)
{
    u32 v = 0;
    s.readU32(at, v);
    return v;
}
u16 Rd16(ByteSpan s, u64 at)
{
    u16 v = 0;
    s.readU16(at, v);
    return v;
}
u8 Rd8(ByteSpan s, u64 at)
{
    u8 v = 0;
    s.readU8(at, v);
    return v;
}
s32 Signed10(u32 word, int shift)
{
    const s32 v = static_cast<s32>((word >> shift) & 0x3FF);
    return v >= 0x200 ? v - 0x400 : v;
}

using WalkerVertex = Emu3dVertex;

struct Run {
    u32 material;
    u32 count;
};

// Display-list parameter counts; -1 for an unknown command.
int ParamCount(u8 op)
{
    switch (op) {
    case 0x00: case 0x41: return 0;
    case 0x14: case 0x20: case 0x21: case 0x22: case 0x24: case 0x25: case 0x26: case 0x27: case 0x28: case 0x40:
        return 1;
    case 0x23: case 0x2C: return 2;
    case 0x1B: return 3;
    default: return -1;
    }
}

bool LooksTranslucent(u32 alpha, const TexRecord* tex)
{
    return alpha < 31 || (tex && (tex->format == 1 || tex->format == 6));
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
    u8 toon0_[3] = {}, toon31_[3] = {};
    f32 normal_[3] = {};
    f32 s_ = 0, t_ = 0;
    u32 prim_ = 0;
    s32 last_[3] = {};

    std::vector<WalkerVertex> buffer_;
    std::vector<FixedVec3> probeBuffer_;
    u32 buffered_ = 0;
    std::vector<f32> positions_, normals_, texCoords_;
    std::vector<u8> colours_;
    u32 written_ = 0;
    std::vector<Run> runs_;
    u32 shapesSeen_ = 0;
    std::vector<std::array<f32, 16>> texMatrices_;
};

bool Walker::run()
{
    if (!validating() && !Get3dDrawEnabled()) return true;
    if (probing() && OS_GetSkipDraw()) return true;
    if (mode_ == WalkMode::Draw && OS_GetSkipDraw()) mode_ = WalkMode::Calc;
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
    const Fixed32 scale = static_cast<Fixed32>(Rd32(mb_, 28));
    while (shift_ < 20 && (s64{4096} << shift_) < scale) ++shift_;
    vertexCap_ = Rd16(mb_, 36);
    outCap_ = 3u * (Rd16(mb_, 40) + 2u * Rd16(mb_, 42));

    ctx_ = RenderCallbackContext{};
    ctx_.renderObj = obj_;
    if (obj_ && obj_->initCallback && !validating() && !probing()) obj_->initCallback(&ctx_);

    T_ = cur_;
    FixedVec3 r0{cur_.m[0][0], cur_.m[0][1], cur_.m[0][2]}, r1{cur_.m[1][0], cur_.m[1][1], cur_.m[1][2]},
        r2{cur_.m[2][0], cur_.m[2][1], cur_.m[2][2]};
    VectorNormalize(&r1, &r1);
    VectorCross(&r1, &r2, &r0);
    VectorNormalize(&r0, &r0);
    VectorCross(&r0, &r1, &r2);
    const FixedVec3 rows[3] = {r0, r1, r2};
    for (int r = 0; r < 3; ++r) {
        N_.m[r][0] = rows[r].x;
        N_.m[r][1] = rows[r].y;
        N_.m[r][2] = rows[r].z;
    }

    if (probing()) {
        probeBuffer_.resize(vertexCap_);
    } else if (drawing() || validating()) {
        buffer_.resize(vertexCap_);
        if (drawing()) {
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
        const u32 cmd = op & 0x1F;
        u32 a = 0, b = 0, c = 0, dst = 0, src = 0;
        switch (cmd) {
        case 0:
        case 11:
            break;
        case 1:
            if (drawing()) drawRuns();
            return true;
        case 2:
            if (!operand(&a) || !operand(&b)) return fail("node operands");
            if (!nodeCommand(a, b)) return false;
            break;
        case 3:
            if (!operand(&a)) return fail("matrix operand");
            if (a >= kSlots) return fail("matrix slot");
            cur_ = pos_[a];
            N_ = nrm_[a];
            T_ = node_[a];
            break;
        case 4:
            if (!operand(&a)) return fail("material operand");
            if (!materialCommand(a)) return false;
            break;
        case 5:
            if (!operand(&a)) return fail("shape operand");
            if (!shapeCommand(a)) return false;
            break;
        case 6:
            if (!operand(&a) || !operand(&b) || !operand(&c)) return fail("node description operands");
            if ((op & 0x20) && !operand(&dst)) return fail("node description operands");
            if ((op & 0x40) && !operand(&src)) return fail("node description operands");
            if (!nodeDescription(static_cast<u8>(op), a, c, dst, src)) return false;
            break;
        case 7:
        case 8:
            if (!operand(&a)) return fail("billboard operands");
            if ((op & 0x20) && !operand(&dst)) return fail("billboard operands");
            if ((op & 0x40) && !operand(&src)) return fail("billboard operands");
            if (!billboard(cmd == 8, static_cast<u8>(op), dst, src)) return false;
            break;
        case 9: {
            u32 n = 0;
            if (!operand(&dst) || !operand(&n)) return fail("node mix operands");
            std::vector<std::array<u32, 3>> entries(n);
            for (auto& e : entries)
                if (!operand(&e[0]) || !operand(&e[1]) || !operand(&e[2])) return fail("node mix operands");
            if (!nodeMix(dst, entries)) return false;
            break;
        }
        default:
            if (validating()) return false;
            OS_PanicHalt("Emu3d", __LINE__, "unknown structure command %u in %s", cmd,
                         model_.file ? model_.file->name.c_str() : "?");
        }
    }
}

bool Walker::nodeCommand(u32 node, u32 flags)
{
    visible_ = flags & 1;
    if (validating()) return true;
    for (const AnmObj* a = obj_ ? obj_->visAnm : nullptr; a; a = a->next) {
        const ByteSpan r = a->resource;
        if (Rd16(r, 2) != 0x5641) continue;
        const u32 frames = Rd16(r, 4), nodes = Rd16(r, 6);
        const s32 f0 = a->frame >> 12;
        const u32 f = frames ? static_cast<u32>(std::min<s32>(std::max<s32>(f0, 0), static_cast<s32>(frames) - 1)) : 0;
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
    if (!validating() && !probing() && ctx_.hooks[4]) ctx_.hooks[4](&ctx_);
    material_ = static_cast<s32>(mat);
    const ByteSpan r = rec.bytes();
    const u32 mask = Rd32(r, 16);
    attr_ = (Emu3dGlobalGetState().polygonAttr & ~mask) | (Rd32(r, 12) & mask);
    const u32 alpha = (attr_ >> 16) & 31;
    if (probing()) {
        const TexRecord* tex = Emu3dMdlGetBoundTex(model_, mat);
        skipShapes_ = alpha <= 16 || (tex && (tex->format == 1 || tex->format == 6));
        return true;
    }
    // Toon colours from the emission and toon entries 0 and 31.
    const u32 emission = Rd32(r, 8) >> 16;
    const u16* toon = Geo3dGetState().toonTable;
    for (int ch = 0; ch < 3; ++ch) {
        const u32 e = (emission >> (5 * ch)) & 31;
        toon0_[ch] = static_cast<u8>(std::min<u32>(255, (((toon[0] >> (5 * ch)) & 31) << 3) + (e << 3)));
        toon31_[ch] = static_cast<u8>(std::min<u32>(255, (((toon[31] >> (5 * ch)) & 31) << 3) + (e << 3)));
    }
    const u32 mode = (attr_ >> 4) & 3;
    const u32 diffuse = Rd32(r, 4) & 0x7FFF;
    for (int ch = 0; ch < 3; ++ch) {
        if (mode == 2)
            colour_[ch] = static_cast<u8>((toon0_[ch] + toon31_[ch]) / 2);
        else if (mode == 3)
            colour_[ch] = 0;
        else
            colour_[ch] = static_cast<u8>(((diffuse >> (5 * ch)) & 31) << 3);
    }
    colour_[3] = alpha == 31 ? 255 : static_cast<u8>(alpha * 8);
    return true;
}

bool Walker::shapeCommand(u32 shape)
{
    if (shape >= shapeCount_) return fail("shape index");
    const G3dPart block = model_ ? G3dPart{model_.file, model_.offset, model_.size} : G3dPart{};
    const u32 blockOffset = Rd32(mb_, 12);
    if (blockOffset >= mb_.size) return fail("shape block");
    const G3dPart shapes{model_.file, block.offset + blockOffset, block.size - blockOffset};
    const G3dPart rec = Emu3dDictGetData(shapes, 0, shape);
    if (!rec || rec.size < 16) return fail("shape record");
    const u32 dlOffset = Rd32(rec.bytes(), 8), dlSize = Rd32(rec.bytes(), 12);
    if (!rec.bytes().contains(dlOffset, dlSize)) return fail("display list");
    const ByteSpan dl = rec.bytes().sub(dlOffset, dlSize);

    if (validating()) {
        if (++shapesSeen_ > shapeCount_) return fail("more shapes than the header counts");
        material_ = -1;
        return displayList(dl);
    }
    if (probing()) {
        if (visible_ && !skipShapes_) return displayList(dl);
        return true;
    }
    if (!drawing() || !visible_) return true;
    const u32 alpha = (attr_ >> 16) & 31;
    const TexRecord* tex = material_ >= 0 ? Emu3dMdlGetBoundTex(model_, static_cast<u32>(material_)) : nullptr;
    const bool translucent = LooksTranslucent(alpha, tex);
    const u32 pass = Emu3dGlobalGetState().pass;
    if (((pass & 1) && translucent) || ((pass & 2) && !translucent) || alpha == 0) return true;
    if (runs_.size() >= shapeCount_) return fail("more shapes than the header counts");
    const u32 before = written_;
    if (!displayList(dl)) return false;
    runs_.push_back({material_ >= 0 ? static_cast<u32>(material_) : 0, written_ - before});
    return true;
}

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
    const u32 mode = (attr_ >> 4) & 3;
    switch (op) {
    case 0x14:
        if (p[0] >= kSlots) return fail("restore slot");
        if (!probing()) {
            cur_ = pos_[p[0]];
            N_ = nrm_[p[0]];
            T_ = node_[p[0]];
        }
        return true;
    case 0x20:
        if (mode != 2 && !probing()) {
            colour_[0] = static_cast<u8>((p[0] & 31) << 3);
            colour_[1] = static_cast<u8>(((p[0] >> 5) & 31) << 3);
            colour_[2] = static_cast<u8>(((p[0] >> 10) & 31) << 3);
        }
        return true;
    case 0x21:
        if (!probing() && !validating()) normalCommand(p[0]);
        return true;
    case 0x22:
        s_ = static_cast<f32>(lo(p[0]) * 256) / 4096.0f;
        t_ = static_cast<f32>(hi(p[0]) * 256) / 4096.0f;
        return true;
    case 0x2C:
        s_ = static_cast<f32>(static_cast<s64>(static_cast<s32>(p[0])) * 256) / 4096.0f;
        t_ = static_cast<f32>(static_cast<s64>(static_cast<s32>(p[1])) * 256) / 4096.0f;
        return true;
    case 0x23: return vertex(lo(p[0]) << shift_, hi(p[0]) << shift_, lo(p[1]) << shift_);
    case 0x24:
        return vertex(Signed10(p[0], 0) * 64 << shift_, Signed10(p[0], 10) * 64 << shift_,
                      Signed10(p[0], 20) * 64 << shift_);
    case 0x25: return vertex(lo(p[0]) << shift_, hi(p[0]) << shift_, last_[2]);
    case 0x26: return vertex(lo(p[0]) << shift_, last_[1], hi(p[0]) << shift_);
    case 0x27: return vertex(last_[0], lo(p[0]) << shift_, hi(p[0]) << shift_);
    case 0x28: {
        const auto add = [](s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); };
        return vertex(add(last_[0], Signed10(p[0], 0) << shift_), add(last_[1], Signed10(p[0], 10) << shift_),
                      add(last_[2], Signed10(p[0], 20) << shift_));
    }
    case 0x40: prim_ = p[0]; return true;
    case 0x41: return endPrimitive();
    default: return true;  // no operation, scale (skipped)
    }
}

bool Walker::vertex(s32 x, s32 y, s32 z)
{
    last_[0] = x;
    last_[1] = y;
    last_[2] = z;
    if (mode_ == WalkMode::Calc) return true;
    if (buffered_ >= vertexCap_) return fail("more vertices than the header counts");
    const FixedMatrix43& m = cur_;
    // The products and their sum wrap in 64 bits as the hardware's do; C++ signed overflow must not.
    const auto axis = [&](int c) {
        const auto mul = [](s32 a, s32 b) { return static_cast<u64>(static_cast<s64>(a)) * static_cast<u64>(static_cast<s64>(b)); };
        const u64 sum = mul(x, m.m[0][c]) + mul(y, m.m[1][c]) + mul(z, m.m[2][c]) + 2048;
        return static_cast<Fixed32>(static_cast<u32>(static_cast<u64>(static_cast<s64>(sum) >> 12)) + static_cast<u32>(m.m[3][c]));
    };
    const Fixed32 X = axis(0), Y = axis(1), Z = axis(2);
    if (probing()) {
        probeBuffer_[buffered_++] = {X, Y, Z};
        return true;
    }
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
    buffered_ = 0;
    if (mode_ == WalkMode::Calc) return true;
    // Triangles this primitive yields.
    u32 tris = 0;
    switch (prim_) {
    case 0: tris = n / 3; break;
    case 1: tris = 2 * (n / 4); break;
    case 2: tris = n >= 3 ? n - 2 : 0; break;
    case 3: tris = n >= 4 ? 2 * ((n - 2) / 2) : 0; break;
    default: tris = 0; break;
    }
    if (!probing() && written_ + 3ull * tris > outCap_) return fail("more triangles than the header counts");
    const auto tri = [&](u32 a, u32 b, u32 c) {
        if (probing())
            probeTriangle(a, b, c);
        else if (drawing())
            emit(buffer_[a], buffer_[b], buffer_[c]);
        else
            written_ += 3;
    };
    switch (prim_) {
    case 0:
        for (u32 i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
        break;
    case 1:
        for (u32 i = 0; i + 3 < n; i += 4) {
            tri(i, i + 1, i + 2);
            tri(i + 2, i + 3, i);
        }
        break;
    case 2:
        for (u32 j = 2; j < n; ++j) tri(j - 2 + (j & 1), j - 1 - (j & 1), j);
        break;
    case 3:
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
    const u32 mode = (attr_ >> 4) & 3;
    if (mode == 3) return;
    const FixedVec3 raw{Signed10(word, 0) * 8, Signed10(word, 10) * 8, Signed10(word, 20) * 8};
    FixedVec3 n;
    Matrix33MultVec(&raw, &N_, &n);
    if (mode == 2) {
        s32 d = 0;
        for (int i = 0; i < 4; ++i) {
            if (!(attr_ & (1u << i))) continue;
            const FixedVec3& L = Emu3dGlobalGetState().viewLight[i];
            const s32 dot = static_cast<s32>(static_cast<u32>(n.x) * static_cast<u32>(L.x) +
                                             static_cast<u32>(n.y) * static_cast<u32>(L.y) +
                                             static_cast<u32>(n.z) * static_cast<u32>(L.z));
            d += dot >> 12;
        }
        s32 t = 2048 - (d >> 1);
        t = std::min(4096, std::max(0, t));
        for (int ch = 0; ch < 3; ++ch) colour_[ch] = static_cast<u8>((t * toon31_[ch] + (4096 - t) * toon0_[ch]) >> 12);
        return;
    }
    colour_[0] = colour_[1] = colour_[2] = 255;
    normal_[0] = static_cast<f32>(n.x) / 4096.0f;
    normal_[1] = static_cast<f32>(n.y) / 4096.0f;
    normal_[2] = static_cast<f32>(n.z) / 4096.0f;
}

bool Walker::envelope(u32 index, FixedMatrix43* m43, FixedMatrix33* m33)
{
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
    if ((op & 0x20) && dst >= kSlots) return fail("node slot");
    ctx_.currentNode = node;
    if (validating()) {
        // The node's rest pose must be readable.
        const G3dPart info = Emu3dGetNodeInfo(model_);
        const G3dPart rec = Emu3dDictGetData(info, 0, node);
        if (!rec) return false;
        u16 f = 0;
        if (!rec.bytes().readU16(0, f)) return false;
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
        if ((op & 0x40) && src < kSlots) cur_ = pos_[src];
        Matrix43Concat(&J, &cur_, &cur_);
        const FixedMatrix43 unscaled = cur_;
        Matrix43Scale(&cur_, &cur_, S.x, S.y, S.z);
        if (op & 0x20) pos_[dst] = (flags & 2) ? unscaled : cur_;
        return true;
    }
    if (!(op & 0x40)) {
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
    Matrix33Concat(&jr, &N_, &N_);
    T_ = (flags & 2) ? U : cur_;
    if (op & 0x20) {
        pos_[dst] = cur_;
        nrm_[dst] = N_;
        node_[dst] = T_;
    }
    if (obj_ && obj_->callback && obj_->callbackCommand == 6) obj_->callback(&ctx_);
    return true;
}

bool Walker::billboard(bool yAxis, u8 op, u32 dst, u32 src)
{
    if ((op & 0x40) && src >= kSlots) return fail("billboard slot");
    if ((op & 0x20) && dst >= kSlots) return fail("billboard slot");
    if (validating()) return true;
    if (probing()) {
        if (op & 0x40) cur_ = pos_[src];
        if (op & 0x20) pos_[dst] = cur_;
        return true;
    }
    if (op & 0x40) cur_ = pos_[src];
    FixedMatrix33 B;
    if (!yAxis) {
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
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) cur_.m[i][c] = rot.m[i][c];
    T_ = cur_;
    if (op & 0x20) node_[dst] = pos_[dst] = cur_;
    return true;
}

bool Walker::nodeMix(u32 dst, const std::vector<std::array<u32, 3>>& entries)
{
    if (dst >= kSlots) return fail("node mix slot");
    s64 sum43[4][3] = {}, sum33[3][3] = {};
    for (const auto& e : entries) {
        if (e[0] >= kSlots) return fail("node mix slot");
        FixedMatrix43 env;
        FixedMatrix33 env33;
        if (!envelope(e[1], &env, &env33)) return false;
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
    pos_[dst] = node_[dst] = cur_ = T_ = R43;
    nrm_[dst] = N_ = R33;
    return true;
}

// {info, value} pair of a material animation: a constant or a table entry at frame f.
s32 AnimValue(ByteSpan anim, u32 info, u32 value, u32 f)
{
    if (info & (1u << 29)) return static_cast<s32>(value);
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
        if (texParam & (1u << 18)) t[0] *= 0.5f;
        if (texParam & (1u << 19)) t[5] *= 0.5f;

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
            const u32 f = frames ? static_cast<u32>(std::min<s32>(std::max<s32>(f0, 0), static_cast<s32>(frames) - 1)) : 0;
            const u16 kind = Rd16(anim, 2);
            if (kind == 0x5441 && entry.size >= 40) {
                s32 v[5];
                for (int k = 0; k < 5; ++k) v[k] = AnimValue(anim, Rd32(entry, 8 * k), Rd32(entry, 8 * k + 4), f);
                const f32 a0 = static_cast<f32>(v[0]) / 4096.0f * t[0], b0 = static_cast<f32>(v[1]) / 4096.0f * t[5];
                const f32 c = static_cast<f32>(static_cast<s16>(static_cast<u32>(v[2]) >> 16)) / 4096.0f;
                const f32 s = static_cast<f32>(static_cast<s16>(static_cast<u32>(v[2]) & 0xFFFF)) / 4096.0f;
                t[0] = a0 * c;
                t[1] = a0 * s;
                t[4] = -b0 * s;
                t[5] = b0 * c;
                t[12] = 0.5f - ((w * t[0] + h * t[4]) * 0.5f + static_cast<f32>(v[3]) / 4096.0f);
                t[13] = static_cast<f32>(v[4]) / 4096.0f - (w * t[1] + h * t[5]) * 0.5f + 0.5f;
            } else if (kind == 0x4D41 && entry.size >= 20) {
                const u32 info = Rd32(entry, 16);
                u32 value;
                if (info & (1u << 29))
                    value = info & 0xFFFF;
                else
                    value = Rd8(anim, static_cast<u64>(info & 0xFFFF) + (f >> (info >> 30)));
                u8* p = rec.mutableData() + 12;
                u32 attr = Rd32(r, 12);
                attr = (attr & ~(0x1Fu << 16)) | (value << 16);
                for (int k = 0; k < 4; ++k) p[k] = static_cast<u8>(attr >> (8 * k));
            }
        }
    }
}

void Walker::drawRuns()
{
    const Global3dState& gs = Emu3dGlobalGetState();
    const Geo3dState& geo = Geo3dGetState();
    bool texOn = true, blendOn = true, depthOn = true;
    GLenum cull = GL_BACK;
    bool cullOn = true;
    const auto setCap = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    bool lighting = false;

    for (int pass = 0; pass < 2; ++pass) {
        u32 start = 0;
        s32 previous = -1;
        bool drawn = false;
        for (const Run& run : runs_) {
            if (static_cast<s32>(run.material) != previous) {
                previous = static_cast<s32>(run.material);
                const G3dPart rec = Emu3dMdlGetMaterial(model_, run.material);
                const ByteSpan r = rec.bytes();
                const u32 mask = Rd32(r, 16);
                const u32 attr = (gs.polygonAttr & ~mask) | (Rd32(r, 12) & mask);
                const u32 alpha = (attr >> 16) & 31, mode = (attr >> 4) & 3, lights = attr & 15;
                const TexRecord* tex = Emu3dMdlGetBoundTex(model_, run.material);
                const bool alphaTex = tex && (tex->format == 1 || tex->format == 6);
                const bool translucent = alpha <= gs.translucentThreshold || alphaTex;
                drawn = (pass == 1) == translucent;
                if (drawn) {
                    TexCacheBind(GL_TEXTURE_2D, tex ? tex->slot : 0);
                    const bool wantTex = tex != nullptr;
                    if (wantTex != texOn) setCap(GL_TEXTURE_2D, texOn = wantTex);
                    glMatrixMode(GL_TEXTURE);
                    glLoadMatrixf(texMatrices_[run.material].data());
                    glMatrixMode(GL_MODELVIEW);
                    const bool wantBlend = alpha < 31 || alphaTex;
                    if (wantBlend != blendOn) setCap(GL_BLEND, blendOn = wantBlend);
                    lighting = lights != 0 && mode != 2;
                    if (lighting) {
                        const u32 da = Rd32(r, 4), se = Rd32(r, 8);
                        const auto colour = [&](u32 c, f32 out[4]) {
                            out[0] = static_cast<f32>(c & 31) / 31.0f;
                            out[1] = static_cast<f32>((c >> 5) & 31) / 31.0f;
                            out[2] = static_cast<f32>((c >> 10) & 31) / 31.0f;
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
                        for (int i = 0; i < 4; ++i) setCap(GL_LIGHT0 + i, lights & (1u << i));
                    } else {
                        glDisable(GL_LIGHTING);
                    }
                    const bool wantDepth = !translucent;
                    if (wantDepth != depthOn) glDepthMask((depthOn = wantDepth) ? GL_TRUE : GL_FALSE);
                    const u32 cullBits = (attr >> 6) & 3;
                    const bool wantCull = cullBits != 3;
                    const GLenum wantFace = cullBits == 1 ? GL_FRONT : GL_BACK;
                    if (wantCull != cullOn) setCap(GL_CULL_FACE, cullOn = wantCull);
                    if (wantCull && wantFace != cull) glCullFace(cull = wantFace);
                    if (geo.fogEnabled && (attr & (1u << 15))) {
                        const f32 fc[4] = {static_cast<f32>(geo.fogColour & 31) / 31.0f,
                                           static_cast<f32>((geo.fogColour >> 5) & 31) / 31.0f,
                                           static_cast<f32>((geo.fogColour >> 10) & 31) / 31.0f, 1.0f};
                        glFogi(GL_FOG_MODE, GL_LINEAR);
                        glFogf(GL_FOG_START, static_cast<f32>(geo.fogStart) / 4096.0f);
                        glFogf(GL_FOG_END, static_cast<f32>(geo.fogEnd) / 4096.0f);
                        glFogfv(GL_FOG_COLOR, fc);
                        glEnable(GL_FOG);
                    } else if (mode == 2 && (Rd32(r, 8) >> 16) == 0x7FFF) {
                        const f32 white[4] = {1, 1, 1, 1};
                        glFogi(GL_FOG_MODE, GL_LINEAR);
                        glFogf(GL_FOG_START, -1000.0f);
                        glFogf(GL_FOG_END, 3000.0f);
                        glFogfv(GL_FOG_COLOR, white);
                        glEnable(GL_FOG);
                    } else {
                        glDisable(GL_FOG);
                    }
                }
            }
            if (drawn && run.count) {
                glVertexPointer(3, GL_FLOAT, 0, positions_.data() + start * 3);
                glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data() + start * 2);
                if (lighting) {
                    glDisableClientState(GL_COLOR_ARRAY);
                    glColor4ub(255, 255, 255, 255);
                    glEnableClientState(GL_NORMAL_ARRAY);
                    glNormalPointer(GL_FLOAT, 0, normals_.data() + start * 3);
                } else {
                    glDisableClientState(GL_NORMAL_ARRAY);
                    glEnableClientState(GL_COLOR_ARRAY);
                    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours_.data() + start * 4);
                }
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(run.count));
            }
            start += run.count;
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (!blendOn) glEnable(GL_BLEND);
    if (texOn) glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    if (!cullOn || cull != GL_BACK) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    if (!depthOn) glDepthMask(GL_TRUE);
    float proj[16];
    Matrix44ToGl(Emu3dGlobalGetProjectionMtx(), proj);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proj);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

bool WalkModel(RenderObj* obj, const G3dModel& model, WalkMode mode, s32* probeHeight)
{
    Walker w(obj, model, mode, probeHeight);
    return w.run();
}

void Emu3dEmitTriangle(const Emu3dVertex& a, const Emu3dVertex& b, const Emu3dVertex& c, f32* positions, f32* normals,
                       f32* texCoords, u8* colours, u32* count)
{
    for (const Emu3dVertex* v : {&a, &b, &c}) {
        const u32 i = (*count)++;
        texCoords[i * 2] = v->s;
        texCoords[i * 2 + 1] = v->t;
        normals[i * 3] = v->nx;
        normals[i * 3 + 1] = v->ny;
        normals[i * 3 + 2] = v->nz;
        positions[i * 3] = v->x;
        positions[i * 3 + 1] = v->y;
        positions[i * 3 + 2] = v->z;
        std::memcpy(&colours[i * 4], &v->colour, 4);
    }
}

bool Emu3dValidateModel(const G3dModel& model)
{
    if (!model) return false;
    return WalkModel(nullptr, model, WalkMode::Validate);
}

void Emu3dDrawModel(RenderObj* obj, const G3dModel& model) { WalkModel(obj, model, WalkMode::Draw); }

void Emu3dDrawRenderObj(RenderObj* obj)
{
    if (obj) Emu3dDrawModel(obj, obj->model);
}

void Emu3dCalcRenderObj(RenderObj* obj)
{
    if (!obj) return;
    const u32 skip = OS_GetSkipDraw();
    OS_SetSkipDraw(1);
    WalkModel(obj, obj->model, WalkMode::Calc);
    OS_SetSkipDraw(skip);
}

void Emu3dDrawModelDepthOffset(const G3dModel& model)
{
    float proj[16];
    Matrix44ToGl(Emu3dGlobalGetProjectionMtx(), proj);
    proj[14] -= Emu3dGlobalGetState().depthOffset;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proj);
    glMatrixMode(GL_MODELVIEW);
    Emu3dDrawModel(nullptr, model);
    Matrix44ToGl(Emu3dGlobalGetProjectionMtx(), proj);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proj);
    glMatrixMode(GL_MODELVIEW);
}

void Emu3dProbeModelHeight(RenderObj* obj, s32* height)
{
    if (!obj || !height) return;
    WalkModel(obj, obj->model, WalkMode::Probe, height);
}

void Emu3dProbeTriangleHeight(const FixedVec3* a, const FixedVec3* b, const FixedVec3* c, s32* height)
{
    // Differences of 32-bit values need 33 bits, their products 66: computed in 128 bits.
    using Wide = __int128;
    const auto cross = [](s64 ax, s64 az, s64 bx, s64 bz) {
        return static_cast<s64>((static_cast<Wide>(az) * bx - static_cast<Wide>(ax) * bz) >> 12);
    };
    const s64 abx = static_cast<s64>(b->x) - a->x, abz = static_cast<s64>(b->z) - a->z;
    const s64 apx = -static_cast<s64>(a->x), apz = -static_cast<s64>(a->z);
    const s64 acx = static_cast<s64>(c->x) - a->x, acz = static_cast<s64>(c->z) - a->z;
    const s64 u = cross(abx, abz, apx, apz);
    if (u < 0) return;
    const s64 v = cross(apx, apz, acx, acz);
    const s64 d = cross(abx, abz, acx, acz);
    if (!(v >= 0 && u + v <= d && d != 0)) return;
    const Wide y = a->y + ((static_cast<Wide>(static_cast<s64>(b->y) - a->y) * v +
                            static_cast<Wide>(static_cast<s64>(c->y) - a->y) * u) /
                           d);
    if (*height < y && y <= 0) *height = static_cast<s32>(y);
}
