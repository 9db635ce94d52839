// The LZ77 encoder's working storage: the binary-tree LZSS search (ring of 4096 bytes,
// matches of 3-18 bytes). Lz77Compress uses one process-wide instance; tests may make their
// own.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class Lz77Encoder {
public:
    static constexpr int kRingSize = 4096;
    static constexpr int kMaxMatch = 18;
    static constexpr int kMinMatch = 3;
    static constexpr int kNil = kRingSize;  // the empty link

    // See Lz77Compress.
    u32 compress(const u8* src, u32 size, u8* dst, std::size_t dstSize);

    // Inserts ring position r into the tree and records the longest match.
    void insert(int r);
    // Removes ring position p from the tree.
    void remove(int p);
    // Empties every tree (roots and parent links).
    void resetTree();

    u8* ring() { return ring_; }
    int matchLength() const { return matchLength_; }
    int matchDistance() const { return matchDistance_; }

private:
    u8 ring_[kRingSize + kMaxMatch - 1];  // 17 mirror bytes so a match never wraps
    int left_[kRingSize + 1];
    int right_[kRingSize + 257];  // entries 4097-4352: the roots, one per first byte
    int parent_[kRingSize + 1];
    int matchLength_ = 0;
    int matchDistance_ = 0;
};

// The process-wide instance behind Lz77Compress, Lz77TreeInsert and Lz77TreeDelete.
Lz77Encoder& Lz77SharedEncoder();
