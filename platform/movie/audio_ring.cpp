/*
 * Passes sound bytes from one writer to one reader through a circular buffer. Each side publishes
 * its own offset after its copy, and both copies run under the same mutex. read() does not look at
 * the write offset, so its caller has to ask readable() first.
 */
#include "platform/movie/audio_ring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace movie {

void AudioRing::allocate(u32 size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data = size ? std::make_unique<u8[]>(size) : nullptr;
    // Size 0 leaves no buffer, and write() and read() then return at once.
    m_size = m_data ? size : 0;
    m_write.store(0, std::memory_order_release);
    m_read.store(0, std::memory_order_release);
}

void AudioRing::release() { allocate(0); }

void AudioRing::write(const u8* bytes, std::size_t count)
{
    if (!m_data || !bytes) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    u32 at = m_write.load(std::memory_order_relaxed);
    if (at + count >= m_size) {
        std::printf("WRITE OVERLAP\n");
    }
    // A block longer than the ring wraps more than once; only its end survives.
    while (count > 0) {
        // In a ring of 8 with the offset at 6, a block of 5 puts 2 bytes at 6 and 3 at 0; the
        // offset ends at 3.
        const std::size_t n = std::min<std::size_t>(count, m_size - at);
        std::memcpy(m_data.get() + at, bytes, n);
        bytes += n;
        count -= n;
        at = static_cast<u32>((at + n) % m_size);
    }
    m_write.store(at, std::memory_order_release);
}

u32 AudioRing::readable() const
{
    const u32 w = writeOffset();
    const u32 r = readOffset();
    // Wrapped case: size 8, read 6, write 3 gives 8 - 6 + 3 = 5 bytes.
    return w >= r ? w - r : m_size - r + w;
}

void AudioRing::read(u8* out, std::size_t count)
{
    if (!m_data || !out) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    u32 at = m_read.load(std::memory_order_relaxed);
    if (at + count >= m_size) {
        std::printf("READ OVERLAP\n");
    }
    while (count > 0) {
        const std::size_t n = std::min<std::size_t>(count, m_size - at);
        std::memcpy(out, m_data.get() + at, n);
        out += n;
        count -= n;
        at = static_cast<u32>((at + n) % m_size);
    }
    m_read.store(at, std::memory_order_release);
}

}  // namespace movie
