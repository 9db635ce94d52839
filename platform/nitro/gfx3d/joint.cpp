// Joint transforms: the rest pose of a node and the joint animations of a render object,
// blended into one rotation-translation and one scale.
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "platform/nitro/gfx3d/model_opcodes.h"

namespace {

// Decodes a node's rest pose and its pose in each joint animation from raw bytes, and adds them by
// weight into the caller's matrix and scale, in fixed point with 4096 for 1. Emu3dCalcJointSRT
// reads the rest pose once, then builds a reader for each joint animation that covers the node and
// lets AnimPose decode the node's record. AnimPose is given the rest pose, both to copy parts the
// animation leaves to it and to fall back on when the record is cut short. Broken rest data halt
// the program, while broken animation data lead to a substitute value.
struct Srt {
    FixedMatrix43 m;  // rotation rows 0-2, translation row 3
    FixedVec3 s;
};

// The cast extends the sign, which rotation elements need: 0xF000 becomes -4096, that is -1.
s32 S16(ByteSpan b, u64 at)
{
    u16 v = 0;
    b.readU16(at, v);
    return static_cast<s16>(v);
}
u32 U32(ByteSpan b, u64 at)
{
    u32 v = 0;
    b.readU32(at, v);
    return v;
}

// Touches the rotation rows alone. AnimPose relies on this when it resets a failed rotation after
// the translation in row 3 has been decoded.
void Identity33(FixedMatrix43& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = r == c ? 4096 : 0;
}

// Pivot-compressed rotation: the pivot element +-1 and A, B, C, D in the four elements outside
// the pivot's row and column.
void PivotRotation(FixedMatrix43& m, u32 pivot, bool negPivot, bool negC, bool negD, s32 a, s32 b)
{
    Fixed32 e[9] = {};
    // The pivot comes from a 4-bit field, so 9 to 15 can occur; they name no element and the whole
    // rotation is written as 0.
    if (pivot < 9) {
        e[pivot] = negPivot ? -4096 : 4096;
        const s32 values[4] = {a, b, negC ? -b : b, negD ? -a : a};
        const u32 row = pivot / 3, col = pivot % 3;
        int k = 0;
        // The free elements are filled in row order. With pivot 4 (row 1, column 1) they are e[0],
        // e[2], e[6] and e[8], which receive a, b, b or -b, and a or -a; the others in the pivot's
        // row and column stay 0.
        for (u32 i = 0; i < 9; ++i)
            if (i / 3 != row && i % 3 != col) e[i] = values[k++];
    }
    for (int i = 0; i < 9; ++i) m.m[i / 3][i % 3] = e[i];
}

// Does not return, so callers can read on after a failed check without a path of their own for it.
[[noreturn]] void BadModel(const G3dModel& model, const char* what)
{
    OS_PanicHalt("Emu3d", __LINE__, "bad 3D model data (%s) in %s", what, model.file ? model.file->name.c_str() : "?");
}

// The record is a 4-byte head followed by translation, rotation and scale, in that order. A set
// flag 1, 2 or 4 means that part is absent and takes no bytes, so the offset must advance by
// exactly what is stored. Flags 6, for example, leave the head and 12 bytes of translation.
Srt RestPose(const G3dModel& model, u32 node)
{
    const G3dPart info = Emu3dGetNodeInfo(model);
    const G3dPart rec = Emu3dDictGetData(info, 0, node);
    if (!rec) BadModel(model, "node record");
    const ByteSpan b = rec.bytes();
    Srt out{};
    Identity33(out.m);
    out.s = {4096, 4096, 4096};
    u16 flags = 0;
    if (!b.readU16(0, flags) || b.size < 4) BadModel(model, "node record");
    // Element [0][0] lies in the head, apart from the other eight. The pivot form below overwrites
    // it, since PivotRotation writes all nine.
    out.m.m[0][0] = S16(b, 2);
    u64 at = 4;
    if (!(flags & 1)) {
        if (!b.contains(at, 12)) BadModel(model, "node translation");
        for (int i = 0; i < 3; ++i) out.m.m[3][i] = static_cast<Fixed32>(U32(b, at + 4 * i));
        at += 12;
    }
    if (!(flags & 2)) {
        if (flags & 8) {
            if (!b.contains(at, 4)) BadModel(model, "node rotation");
            // Bits 4-7 hold the pivot and bits 8-10 the three signs. Flags 0x248 with a = 0 and b
            // = 4096 give pivot 4 and a negated C: rows (0, 0, 4096), (0, 4096, 0), (-4096, 0, 0),
            // a quarter turn about y.
            PivotRotation(out.m, (flags >> 4) & 15, flags & 0x100, flags & 0x200, flags & 0x400, S16(b, at),
                          S16(b, at + 2));
            at += 4;
        } else {
            if (!b.contains(at, 16)) BadModel(model, "node rotation");
            static const int kIdx[8][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
            for (int i = 0; i < 8; ++i) out.m.m[kIdx[i][0]][kIdx[i][1]] = S16(b, at + 2 * i);
            at += 16;
        }
    }
    if (!(flags & 4)) {
        if (!b.contains(at, 12)) BadModel(model, "node scale");
        out.s = {static_cast<Fixed32>(U32(b, at)), static_cast<Fixed32>(U32(b, at + 4)),
                 static_cast<Fixed32>(U32(b, at + 8))};
    }
    return out;
}

// One joint animation, read with every offset checked against its bytes.
class JointAnimReader {
public:
    JointAnimReader(ByteSpan res, Fixed32 frame) : r_(res)
    {
        u16 frames = 0;
        r_.readU16(4, frames);
        const s32 f = frame >> 12;
        // A frame past the end holds the last one: of 30 frames, 31.5 becomes 29. Negative frames
        // and a length of 0 give frame 0.
        f_ = frames ? std::min<s32>(std::max<s32>(f, 0), frames - 1) : 0;
    }

    // Samples a track {info, offset}; element stride in values (2 for scale pairs).
    s32 sample(u32 info, u32 offset, u32 stride) const
    {
        const u32 s = info >> 30;
        const bool is16 = info & (1u << 29);
        // The track keeps one value per 1, 2, 4 or 8 frames; i is the value at or before the frame
        // and q the quarters of the way to the next. With s = 2, frame 5 gives i = 1 and q = 1, so
        // the result is (v1 + 3 * v0) / 4. With s = 3, finer steps than a quarter are dropped.
        const u32 i = static_cast<u32>(f_) >> s, q = (static_cast<u32>(f_) * 4 >> s) & 3;
        s32 v0 = 0, v1 = 0;
        if (!value(offset, i * stride, is16, &v0)) return 0;
        if (q == 0) return v0;
        if (!value(offset, (i + 1) * stride, is16, &v1)) return v0;  // past the data: hold the last value
        // The products need 64 bits, because a full 32-bit value times up to 4 would overflow.
        return static_cast<s32>((static_cast<s64>(v1) * q + static_cast<s64>(v0) * (4 - q)) >> 2);
    }

    bool rotation(u32 index, FixedMatrix43& m) const
    {
        // Bit 15 picks the table: set, 6-byte pivot records at the offset stored at byte 12;
        // clear, 10-byte records at the offset stored at byte 16. The low 15 bits count records.
        if (index & 0x8000) {
            const u64 at = static_cast<u64>(U32(r_, 12)) + 6ull * (index & 0x7FFF);
            if (!r_.contains(at, 6)) return false;
            u16 info = 0;
            r_.readU16(at, info);
            PivotRotation(m, info & 15, info & 0x10, info & 0x20, info & 0x40, S16(r_, at + 2), S16(r_, at + 4));
            return true;
        }
        const u64 at = static_cast<u64>(U32(r_, 16)) + 10ull * (index & 0x7FFF);
        if (!r_.contains(at, 10)) return false;
        s32 s[5];
        for (int i = 0; i < 5; ++i) s[i] = S16(r_, at + 2 * i);
        m.m[0][0] = s[0] >> 3;
        m.m[0][1] = s[1] >> 3;
        m.m[0][2] = s[2] >> 3;
        m.m[1][0] = s[3] >> 3;
        m.m[1][1] = s[4] >> 3;
        // Each value has a 13-bit element above 3 spare bits. The spare bits of the first four
        // form the low 12 bits of [1][2], and bit 0 of the fifth is its sign: spare bits 7, 0, 0,
        // 0 make 3584, or 3584 - 4096 = -512 with the sign set.
        s32 m12 = ((s[0] & 7) << 9) | ((s[1] & 7) << 6) | ((s[2] & 7) << 3) | (s[3] & 7);
        if (s[4] & 1) m12 -= 4096;
        m.m[1][2] = m12;
        const FixedVec3 r0{m.m[0][0], m.m[0][1], m.m[0][2]}, r1{m.m[1][0], m.m[1][1], m.m[1][2]};
        FixedVec3 r2;
        // The third row is not stored; the cross product of the first two completes the rotation.
        VectorCross(&r0, &r1, &r2);
        m.m[2][0] = r2.x;
        m.m[2][1] = r2.y;
        m.m[2][2] = r2.z;
        return true;
    }

    u32 rotationIndex(u32 offset, u32 i) const
    {
        u16 v = 0;
        r_.readU16(static_cast<u64>(offset) + 2ull * i, v);
        return v;
    }

    // Rotation track: one or two indices mixed element by element.
    bool rotationTrack(u32 info, u32 offset, FixedMatrix43& m) const
    {
        const u32 s = info >> 30;
        const u32 i = static_cast<u32>(f_) >> s, q = (static_cast<u32>(f_) * 4 >> s) & 3;
        if (!r_.contains(static_cast<u64>(offset) + 2ull * i, 2)) return false;
        if (!rotation(rotationIndex(offset, i), m)) return false;
        // The second index is optional: at the end of the data, or if its record cannot be read,
        // the first rotation is held and the track still succeeds.
        if (q == 0 || !r_.contains(static_cast<u64>(offset) + 2ull * (i + 1), 2)) return true;
        FixedMatrix43 m1 = m;
        if (!rotation(rotationIndex(offset, i + 1), m1)) return true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.m[r][c] = static_cast<Fixed32>((static_cast<s64>(m1.m[r][c]) * q + static_cast<s64>(m.m[r][c]) * (4 - q)) >> 2);
        return true;
    }

    ByteSpan bytes() const { return r_; }

private:
    bool value(u32 offset, u32 index, bool is16, s32* out) const
    {
        if (is16) {
            const u64 at = static_cast<u64>(offset) + 2ull * index;
            if (!r_.contains(at, 2)) return false;
            *out = S16(r_, at);
        } else {
            const u64 at = static_cast<u64>(offset) + 4ull * index;
            if (!r_.contains(at, 4)) return false;
            *out = static_cast<s32>(U32(r_, at));
        }
        return true;
    }

    ByteSpan r_;
    s32 f_ = 0;
};

// The node's pose from one animation; fields the animation leaves alone come from the flags.
Srt AnimPose(const JointAnimReader& a, u32 node, const Srt& rest)
{
    const ByteSpan r = a.bytes();
    Srt out{};
    Identity33(out.m);
    out.s = {4096, 4096, 4096};
    u16 recOff = 0;
    // A table of 16-bit record offsets, one per node, starts at byte 20; the offsets count from
    // the start of the resource.
    if (!r.readU16(20 + 2ull * node, recOff)) return rest;
    u64 at = recOff;
    u32 flags = 0;
    if (!r.readU32(at, flags)) return rest;
    at += 4;
    // This flag asks for the identity pose, not the rest pose: no translation, no rotation, scale
    // 1.
    if (flags & 1) return out;
    // Each successful read moves the offset on, so every part must take exactly its own words or
    // all later parts would be read from the wrong place.
    const auto word = [&](u32* w) { return r.readU32(at, *w) ? (at += 4, true) : false; };

    if (flags & 2) {
    } else if (flags & 4) {
        for (int i = 0; i < 3; ++i) out.m.m[3][i] = rest.m.m[3][i];
    } else {
        for (int i = 0; i < 3; ++i) {
            u32 w0 = 0, w1 = 0;
            // A constant axis takes one word and an animated one two. If the x flag alone is set,
            // the translation is 1 + 2 + 2 = 5 words.
            if (flags & (8u << i)) {
                if (!word(&w0)) return rest;
                out.m.m[3][i] = static_cast<Fixed32>(w0);
            } else {
                if (!word(&w0) || !word(&w1)) return rest;
                out.m.m[3][i] = a.sample(w0, w1, 1);
            }
        }
    }
    if (flags & 0x40) {
    } else if (flags & 0x80) {
        for (int rr = 0; rr < 3; ++rr)
            for (int c = 0; c < 3; ++c) out.m.m[rr][c] = rest.m.m[rr][c];
    } else if (flags & 0x100) {
        u32 w = 0;
        if (!word(&w)) return rest;
        // A rotation outside the data becomes identity, while the translation already decoded is
        // kept.
        if (!a.rotation(w & 0xFFFF, out.m)) Identity33(out.m);
    } else {
        u32 info = 0, off = 0;
        if (!word(&info) || !word(&off)) return rest;
        if (!a.rotationTrack(info, off, out.m)) Identity33(out.m);
    }
    if (flags & 0x200) {
    } else if (flags & 0x400) {
        out.s = rest.s;
    } else {
        Fixed32* s[3] = {&out.s.x, &out.s.y, &out.s.z};
        // Unlike translation, scale takes two words per axis even for a constant, whose second
        // word is read just to keep the place. Tracks hold pairs, and stride 2 picks the first of
        // each, so value 3 is element 6.
        for (int i = 0; i < 3; ++i) {
            u32 w0 = 0, w1 = 0;
            if (!word(&w0) || !word(&w1)) return rest;
            *s[i] = (flags & (0x800u << i)) ? static_cast<Fixed32>(w0) : a.sample(w0, w1, 2);
        }
    }
    return out;
}

void AddWeighted(const Srt& p, Fixed32 w, FixedMatrix43* m, FixedVec3* s)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m->m[r][c] = FixedAdd(m->m[r][c], FixedMul(p.m.m[r][c], w));
    s->x = FixedAdd(s->x, FixedMul(p.s.x, w));
    s->y = FixedAdd(s->y, FixedMul(p.s.y, w));
    s->z = FixedAdd(s->z, FixedMul(p.s.z, w));
}

}  // namespace

void Emu3dCalcJointSRT(const RenderObj* obj, const G3dModel& model, u32 node, FixedMatrix43* outMatrix,
                       FixedVec3* outScale)
{
    const Srt rest = RestPose(model, node);
    Fixed32 remaining = 4096;
    bool partial = false;
    for (const AnmObj* a = obj ? obj->jntAnm : nullptr; a; a = a->next) {
        u16 kind = 0, nodes = 0;
        a->resource.readU16(2, kind);
        a->resource.readU16(6, nodes);
        if (kind != ANIM_KIND_JOINT || nodes <= node) continue;
        const JointAnimReader reader(a->resource, a->frame);
        const Srt pose = AnimPose(reader, node, rest);
        // The last animation in the list takes whatever weight the earlier ones left: after a
        // ratio of 1024 it gets 3072. A single animation gets the full 4096.
        const Fixed32 w = a->next ? a->ratio : remaining;
        AddWeighted(pose, w, outMatrix, outScale);
        remaining = FixedSub(remaining, w);
        partial |= w != 4096;
    }
    // The rest pose fills the weight nobody took, which is all of it without animations, or a part
    // when the last entry in the list was skipped.
    if (remaining != 0) AddWeighted(rest, remaining, outMatrix, outScale);
    if (partial) {
        FixedMatrix33 rotation;
        // A weighted sum of rotations is in general no rotation, so the axes are made
        // perpendicular and of unit length again. A pose taken at full weight skips this and keeps
        // its exact values.
        Matrix33Orthonormalize(outMatrix, &rotation);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) outMatrix->m[r][c] = rotation.m[r][c];
    }
}
