/*
 * Streams Vorbis data from memory to a voice, with the library reading through callbacks that
 * treat the payload as a file. The constructor fixes the payload range, Initialize opens the
 * stream and seeks to the start, and each Fill decodes one stretch and moves back once it has
 * passed the loop end. The callbacks get the object itself as their data source and keep their
 * place in m_readPosition, so the object must stay at one address while the stream is open.
 */
#include "sound/codec/transfer_ogg_vorbis.h"

#include <cstring>
#include <new>

#include "sound/file/akb.h"
#include "sound/file/akb_scramble.h"
#include "sound/system/sound_log.h"

namespace KOVA {

TransferOggVorbis::TransferOggVorbis(const void* material, u32 available)
    : m_material(static_cast<const u8*>(material)), m_bufferSize(4096u * AkbGetChannels(material))
{
    std::memset(&m_file, 0, sizeof m_file);
    for (u8*& buffer : m_buffers) {
        buffer = new (std::nothrow) u8[m_bufferSize ? m_bufferSize : 1];
        if (!buffer) Warn("create transfer vorbis buffer failed! heap memory insufficient");
    }
    const u64 dataOffset = AkbGetDataOffset(material);
    const u64 dataSize = AkbGetDataSize(material);
    // The sum is taken in 64 bits so it cannot wrap. When the range does not fit, the payload
    // stays null and Initialize refuses to open it.
    m_valid = dataOffset + dataSize <= available;
    if (m_valid) {
        m_payload = m_material + dataOffset;
        m_payloadSize = static_cast<u32>(dataSize);
        m_scrambled = AkbIsScrambled(material);
    }
}

TransferOggVorbis::~TransferOggVorbis()
{
    if (m_open) ov_clear(&m_file);
    delete[] m_buffers[0];
    delete[] m_buffers[1];
}

size_t TransferOggVorbis::ReadCallback(void* ptr, size_t size, size_t count, void* datasource)
{
    auto* self = static_cast<TransferOggVorbis*>(datasource);
    if (!ptr) {
        Warn("ov_read_callback ptr NULL!!");
        return 0;
    }
    if (size == 0 || count == 0) return 0;
    const u64 left = self->m_payloadSize - self->m_readPosition;  // seeks keep it in range
    // Dividing avoids an overflow in size * count. With 10 bytes left, size 4 and count 5, wanted
    // is 10, which gives 2 whole items and 8 bytes.
    const u64 wanted = count > left / size ? left : static_cast<u64>(size) * count;
    const size_t items = static_cast<size_t>(wanted / size);
    const size_t bytes = items * size;
    const u8* src = self->m_payload + self->m_readPosition;
    if (self->m_scrambled) AkbUnscrambleCopy(static_cast<u8*>(ptr), src, bytes, self->m_readPosition);
    else if (bytes) std::memcpy(ptr, src, bytes);
    self->m_readPosition += static_cast<u32>(bytes);
    return items;
}

int TransferOggVorbis::SeekCallback(void* datasource, ogg_int64_t offset, int whence)
{
    auto* self = static_cast<TransferOggVorbis*>(datasource);
    s64 target;
    switch (whence) {
    case 0: target = offset; break;
    case 1: target = static_cast<s64>(self->m_readPosition) + offset; break;
    case 2: target = static_cast<s64>(self->m_payloadSize) + offset; break;
    default: return 0;  // nothing changes
    }
    // A position outside the payload is refused, so reads never leave it.
    if (target < 0 || target > static_cast<s64>(self->m_payloadSize)) return -1;
    self->m_readPosition = static_cast<u32>(target);
    return 0;
}

long TransferOggVorbis::TellCallback(void* datasource)
{
    return static_cast<long>(static_cast<TransferOggVorbis*>(datasource)->m_readPosition);
}

s64 TransferOggVorbis::PcmTell() { return m_open ? static_cast<s64>(ov_pcm_tell(&m_file)) : -131; }

u32 TransferOggVorbis::Initialize(u32 startMs)
{
    if (!m_valid || !m_buffers[0] || !m_buffers[1]) return TRANSFER_ERROR;
    // No close callback is given, because the payload is plain memory that this class does not
    // own.
    const ov_callbacks callbacks = {&ReadCallback, &SeekCallback, nullptr, &TellCallback};
    if (ov_open_callbacks(this, &m_file, nullptr, 0, callbacks) != 0) {
        Warn("ov_open_callbacks failed!!");
        return TRANSFER_ERROR;
    }
    // Set before the start is worked out, so the destructor also clears a stream whose start was
    // refused.
    m_open = true;
    if (startMs == 0) return TRANSFER_OK;
    s64 frame = 0;
    if (!TransferStartFrame(AkbGetSampleRate(m_material), startMs, AkbHasLoop(m_material), AkbGetLoopStart(m_material),
                            AkbGetLoopEnd(m_material), AkbGetSampleCount(m_material), &frame))
        return TRANSFER_SEEK_OVER;
    ov_pcm_seek(&m_file, frame);
    return TRANSFER_OK;
}

u32 TransferOggVorbis::Fill(TransferBuffer* out)
{
    if (!m_open || !m_buffers[m_current]) {
        m_end = 1;  // a stream that cannot decode ends its sound
        return TRANSFER_ERROR;
    }
    const bool looping = AkbHasLoop(m_material);
    const s64 channels = AkbGetChannels(m_material);
    const s64 loopStart = AkbGetLoopStart(m_material);
    const s64 loopEnd = AkbGetLoopEnd(m_material);

    // Two tries: a looping stream that meets the end of its data before its loop end goes
    // back to the loop start once rather than running dry.
    for (int attempt = 0; attempt < 2; ++attempt) {
        s64 request = m_bufferSize;
        if (looping) {
            s64 pos = PcmTell();
            if (pos > loopEnd) {
                ov_pcm_seek(&m_file, loopStart);  // beyond the loop: back to its start first
                pos = PcmTell();
            }
            // Reads stop after frame loop end: frames loop start ... loop end repeat.
            if (pos >= 0) {
                // The loop end frame itself is played, hence the + 1. In stereo with loop end 999
                // and position 0 this is 1000 frames, so the request is cut from 8192 to 4000
                // bytes; at the loop end one frame still remains.
                const s64 frames = loopEnd - pos + 1;
                if (2 * channels * frames < request) request = 2 * channels * frames;
            }
        }
        int bitstream = 0;
        // ov_read may return fewer bytes than requested, so the length of a fill varies.
        const long n = ov_read(&m_file, reinterpret_cast<char*>(m_buffers[m_current]), static_cast<int>(request),
                               &bitstream);
        if (n > 0) {
            out->data = m_buffers[m_current];
            out->bytes = static_cast<u32>(n);
            m_current ^= 1;
            if (looping) {
                const s64 pos = PcmTell();
                // The decoded bytes are already in the buffer, so moving the stream now affects
                // only the next fill.
                if (pos >= 0 && pos >= loopEnd + 1) ov_pcm_seek(&m_file, loopStart);
            }
            return TRANSFER_OK;
        }
        if (n < 0) {
            m_end = 1;
            return TRANSFER_ERROR;
        }
        if (!looping) {
            m_end = 1;
            return TRANSFER_END;
        }
        // Only an empty read of a looping stream gets here. If the second try is empty too, the
        // sound stops with an error.
        if (ov_pcm_seek(&m_file, loopStart) != 0) break;
    }
    m_end = 1;
    return TRANSFER_ERROR;
}

}  // namespace KOVA
