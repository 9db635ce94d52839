// One decoding method of the archiver. Only LZ77 produces output; Huffman and run-length
// finish at once without writing, and a difference-filter stream is refused by the engine.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/lz/lz77.h"

namespace ds {

// Results of feed.
enum : u32 {
    FEED_CONTINUE = 0,  // more input needed
    FEED_BROKEN = 3,    // malformed stream (this platform's addition)
    FEED_FINISHED = 4,  // output complete
};

class ITypesArchiver {
public:
    virtual ~ITypesArchiver() = default;
    // Decodes a whole image (header included) into dst. 0 on success.
    virtual s32 extract(void* dst, std::size_t dstSize, const void* src, std::size_t srcSize) = 0;
    // Remembers the header and dst (dstSize bytes) and resets the stream. 0, or FEED_BROKEN
    // when the header's size does not fit dstSize.
    virtual u32 initStream(void* dst, std::size_t dstSize, const u32* header) = 0;
    // Decodes one piece of the stream.
    virtual u32 feed(const u8* data, s32 size) = 0;

protected:
    u32 m_header = 0;
    void* m_dst = nullptr;
};

class ArchiveImpLz77 final : public ITypesArchiver {
public:
    s32 extract(void* dst, std::size_t dstSize, const void* src, std::size_t srcSize) override;
    u32 initStream(void* dst, std::size_t dstSize, const u32* header) override;
    u32 feed(const u8* data, s32 size) override;

private:
    Lz77StreamState m_state = {};
};

class ArchiveImpHuffman final : public ITypesArchiver {
public:
    s32 extract(void* dst, std::size_t dstSize, const void* src, std::size_t srcSize) override;
    u32 initStream(void* dst, std::size_t dstSize, const u32* header) override;
    u32 feed(const u8* data, s32 size) override;
};

class ArchiveImpRL final : public ITypesArchiver {
public:
    s32 extract(void* dst, std::size_t dstSize, const void* src, std::size_t srcSize) override;
    u32 initStream(void* dst, std::size_t dstSize, const u32* header) override;
    u32 feed(const u8* data, s32 size) override;
};

class ArchiveImpDiff final : public ITypesArchiver {
public:
    s32 extract(void* dst, std::size_t dstSize, const void* src, std::size_t srcSize) override;
    // Both print "Not Implement Diff Streaming." and return 0.
    u32 initStream(void* dst, std::size_t dstSize, const u32* header) override;
    u32 feed(const u8* data, s32 size) override;
};

}  // namespace ds
