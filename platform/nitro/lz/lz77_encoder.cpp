// The LZ77 encoder: binary-tree LZSS over a 4096-byte ring. Every setting here (ring start,
// which positions enter the tree, tie-breaking) shapes the output bytes.
#include "platform/nitro/lz/lz77_encoder.h"

#include <algorithm>
#include <cstring>

#include "platform/nitro/lz/lz77.h"

namespace {
constexpr int N = Lz77Encoder::kRingSize;
constexpr int F = Lz77Encoder::kMaxMatch;
// NIL equals N, so index 4096 is a spare slot in the link arrays: writes made through an empty
// child land there and disturb no node.
constexpr int NIL = Lz77Encoder::kNil;
}  // namespace

// Only right_ needs clearing at the roots, since insert starts each walk with cmp = 1 and hangs
// the first node on the right. A position's own child links are set when it is inserted.
void Lz77Encoder::resetTree()
{
    for (int i = N + 1; i <= N + 256; ++i) right_[i] = NIL;
    for (int i = 0; i < N; ++i) parent_[i] = NIL;
    matchLength_ = 0;
    matchDistance_ = 0;
}

// Walks the tree of strings sharing key[0], noting the longest match on the way, then hangs r on
// the first empty link. The comparison starts at byte 1 because the root already fixes byte 0.
void Lz77Encoder::insert(int r)
{
    const u8* key = &ring_[r];
    int cmp = 1;
    int p = N + 1 + key[0];
    right_[r] = left_[r] = NIL;
    matchLength_ = 0;
    for (;;) {
        if (cmp >= 0) {
            if (right_[p] != NIL) {
                p = right_[p];
            } else {
                right_[p] = r;
                parent_[r] = p;
                return;
            }
        } else {
            if (left_[p] != NIL) {
                p = left_[p];
            } else {
                left_[p] = r;
                parent_[r] = p;
                return;
            }
        }
        int i = 1;
        for (; i < F; ++i) {
            cmp = key[i] - ring_[p + i];
            if (cmp != 0) break;
        }
        // The strict comparison keeps the first node met among equal lengths, which settles the
        // output bytes.
        if (i > matchLength_) {
            // The mask handles a ring wrap: r = 5 and p = 4090 give (5 - 4090) & 4095 = 11.
            matchDistance_ = (r - p) & (N - 1);
            matchLength_ = i;
            if (i >= F) break;
        }
    }
    // A full match: r takes the node's place.
    parent_[r] = parent_[p];
    left_[r] = left_[p];
    right_[r] = right_[p];
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p)
        right_[parent_[p]] = r;
    else
        left_[parent_[p]] = r;
    // Marks p as out of the tree, so the later remove(p) returns at once.
    parent_[p] = NIL;
}

// Unlinks p as in a binary search tree. With two children, its place goes to the largest node of
// the left subtree, which keeps the ordering.
void Lz77Encoder::remove(int p)
{
    if (parent_[p] == NIL) return;
    int q;
    if (right_[p] == NIL) {
        q = left_[p];
    } else if (left_[p] == NIL) {
        q = right_[p];
    } else {
        q = left_[p];
        if (right_[q] != NIL) {
            do {
                q = right_[q];
            } while (right_[q] != NIL);
            // q has no right child, so its left child can move up into the gap it leaves.
            right_[parent_[q]] = left_[q];
            parent_[left_[q]] = parent_[q];
            left_[q] = left_[p];
            parent_[left_[p]] = q;
        }
        right_[q] = right_[p];
        parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    // The right side must be tested first: a root's child is always there, and left_ has no
    // entries for root indexes.
    if (right_[parent_[p]] == p)
        right_[parent_[p]] = q;
    else
        left_[parent_[p]] = q;
    parent_[p] = NIL;
}

// Slides r, the position being encoded, and s, the oldest one, round the ring together. When it
// returns 0 for lack of room, the header and earlier groups may already be in dst.
u32 Lz77Encoder::compress(const u8* src, u32 size, u8* dst, std::size_t dstSize)
{
    if (dstSize < LZ77_HEADER_SIZE || size > LZ77_MAX_SIZE) return 0;
    const u32 header = size << 8;
    dst[0] = static_cast<u8>(header);
    dst[1] = static_cast<u8>(header >> 8);
    dst[2] = static_cast<u8>(header >> 16);
    dst[3] = static_cast<u8>(header >> 24);
    std::size_t outPos = LZ77_HEADER_SIZE;

    resetTree();
    u8 group[17];
    group[0] = 0;
    int groupLen = 1;
    u8 mask = 0x80;

    int s = 0;
    // The zeroed bytes before r are not inserted, so a reference cannot reach before the start of
    // the output.
    int r = N - F;
    // Positions 0-4077 must be 0; the rest is cleared too so that the look-ahead's stale
    // tail, compared but never sent, does not depend on an earlier call.
    std::memset(ring_, 0, sizeof(ring_));
    u32 in = 0;
    int len = 0;
    for (; len < F && in < size; ++len) ring_[r + len] = src[in++];
    if (len == 0) return 0;
    insert(r);

    do {
        // A match may run on into stale look-ahead bytes; only len of them are real.
        if (matchLength_ > len) matchLength_ = len;
        if (matchLength_ < Lz77Encoder::kMinMatch) {
            matchLength_ = 1;
            group[groupLen++] = ring_[r];
        } else {
            // Length 5 at distance 300 gives d = 299 (0x12B) and is stored as 0x21 0x2B.
            const int d = matchDistance_ - 1;
            group[0] |= mask;
            group[groupLen++] = static_cast<u8>(((matchLength_ - 3) << 4) | ((d >> 8) & 0x0F));
            group[groupLen++] = static_cast<u8>(d & 0xFF);
        }
        mask >>= 1;
        if (mask == 0) {
            if (outPos + static_cast<std::size_t>(groupLen) > dstSize) return 0;
            std::memcpy(dst + outPos, group, static_cast<std::size_t>(groupLen));
            outPos += static_cast<std::size_t>(groupLen);
            group[0] = 0;
            groupLen = 1;
            mask = 0x80;
        }
        // Saved because each insert below overwrites matchLength_.
        const int consumed = matchLength_;
        int i = 0;
        for (; i < consumed && in < size; ++i) {
            const u8 c = src[in++];
            // s must leave the tree before its byte is replaced by new look-ahead.
            remove(s);
            ring_[s] = c;
            // Mirrors the first 17 bytes past the ring's end, so an 18-byte comparison from
            // position 4095 needs no wrap.
            if (s < F - 1) ring_[s + N] = c;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            insert(r);
        }
        // With the source used up, the look-ahead shrinks instead, and positions past its end are
        // not inserted.
        for (; i < consumed; ++i) {
            remove(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len > 0) insert(r);
        }
    } while (len > 0);

    if (groupLen > 1) {
        if (outPos + static_cast<std::size_t>(groupLen) > dstSize) return 0;
        std::memcpy(dst + outPos, group, static_cast<std::size_t>(groupLen));
        outPos += static_cast<std::size_t>(groupLen);
    }
    return static_cast<u32>(outPos);
}

Lz77Encoder& Lz77SharedEncoder()
{
    static Lz77Encoder* encoder = new Lz77Encoder();
    return *encoder;
}

u32 Lz77Compress(const void* src, u32 size, void* dst, std::size_t dstSize)
{
    if (dst == nullptr || (src == nullptr && size > 0)) return 0;
    return Lz77SharedEncoder().compress(static_cast<const u8*>(src), size, static_cast<u8*>(dst), dstSize);
}

u32 Lz77CompressBuffer(const void* src, u32 size, void* dst, std::size_t dstSize)
{
    return Lz77Compress(src, size, dst, dstSize);
}

void Lz77TreeInsert(int r) { Lz77SharedEncoder().insert(r); }

void Lz77TreeDelete(int p) { Lz77SharedEncoder().remove(p); }
