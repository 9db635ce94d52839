/*
 * Adapts the decoders to one interface, either whole-image extract or initStream followed by feed
 * calls. The LZ77 stream state lives in the object, so one object serves one stream at a time and
 * initStream must come before feed.
 */
#include "system/ds/device/file/ds_types_archiver.h"

#include "system/ds/device/file/ds_file_log.h"

namespace ds {

s32 ArchiveImpLz77::extract(void* dst, std::size_t dstSize, const void* src, std::size_t srcSize)
{
    return Lz77Uncompress(src, srcSize, dst, dstSize);
}

u32 ArchiveImpLz77::initStream(void* dst, std::size_t dstSize, const u32* header)
{
    m_header = *header;
    m_dst = dst;
    // A negative result from the decoder becomes FEED_BROKEN, so callers need test only for
    // nonzero.
    return Lz77StreamInit(&m_state, dst, dstSize, header) < 0 ? u32{FEED_BROKEN} : 0u;
}

// Turns the decoder's remaining count into a status: negative is broken, 0 is finished, and a
// positive count such as 12 asks for more input. A size of zero or less feeds no bytes.
u32 ArchiveImpLz77::feed(const u8* data, s32 size)
{
    const s32 left = Lz77StreamFeed(&m_state, data, size > 0 ? static_cast<std::size_t>(size) : 0);
    if (left < 0) return FEED_BROKEN;
    return left == 0 ? FEED_FINISHED : FEED_CONTINUE;
}

// Huffman and run-length data are accepted but not expanded; the game's data use LZ77 only.
s32 ArchiveImpHuffman::extract(void*, std::size_t, const void*, std::size_t) { return 0; }

u32 ArchiveImpHuffman::initStream(void* dst, std::size_t, const u32* header)
{
    m_header = *header;
    m_dst = dst;
    return 0;
}

// Finishes on the first call whatever the input, leaving the destination untouched.
u32 ArchiveImpHuffman::feed(const u8*, s32) { return FEED_FINISHED; }

s32 ArchiveImpRL::extract(void*, std::size_t, const void*, std::size_t) { return 0; }

u32 ArchiveImpRL::initStream(void* dst, std::size_t, const u32* header)
{
    m_header = *header;
    m_dst = dst;
    return 0;
}

u32 ArchiveImpRL::feed(const u8*, s32) { return FEED_FINISHED; }

s32 ArchiveImpDiff::extract(void*, std::size_t, const void*, std::size_t) { return 0; }

u32 ArchiveImpDiff::initStream(void*, std::size_t, const u32*)
{
    FileLog("Not Implement Diff Streaming.");
    return 0;
}

u32 ArchiveImpDiff::feed(const u8*, s32)
{
    FileLog("Not Implement Diff Streaming.");
    return 0;
}

}  // namespace ds
