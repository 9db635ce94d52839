// The movie's sound ring: the decode step writes on the main thread, SDL_mixer's audio
// thread reads. The write and read offsets are atomic (each written by one side); the one
// mutex guards the copies. The writer never waits, so it can overwrite sound that has not
// been read yet, as the player always has.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/base/types.h"

namespace movie {

class AudioRing {
public:
    // A zero-filled ring of `size` bytes; both offsets at the base.
    void allocate(u32 size);
    void release();
    bool exists() const { return m_data != nullptr; }
    u32 size() const { return m_size; }
    u32 writeOffset() const { return m_write.load(std::memory_order_acquire); }
    u32 readOffset() const { return m_read.load(std::memory_order_acquire); }

    // Appends at the write offset, wrapping to the base ("WRITE OVERLAP" when it does).
    void write(const u8* bytes, std::size_t count);
    // Bytes ready between the read and the write offset (0 when they are equal).
    u32 readable() const;
    // Copies `count` bytes from the read offset, wrapping to the base ("READ OVERLAP" when
    // the copy reaches the ring's end), and advances the read offset.
    void read(u8* out, std::size_t count);

private:
    std::unique_ptr<u8[]> m_data;
    u32 m_size = 0;
    std::atomic<u32> m_write{0};
    std::atomic<u32> m_read{0};
    std::mutex m_mutex;
};

}  // namespace movie
