/*
 * Feeds a voice from an ADPCM material by reading decoder output into two buffers in turn. The
 * constructor allocates the buffers, Initialize checks the payload range and creates the decoder
 * at the start frame, and each Fill reads up to one buffer's worth. A failed allocation surfaces
 * as an error from Initialize, which has to succeed before Fill can produce anything.
 */
#include "sound/codec/transfer_ms_adpcm.h"

#include <new>

#include "sound/file/akb.h"
#include "sound/system/sound_log.h"

namespace KOVA {

TransferMSAdpcm::TransferMSAdpcm(const void* material, u32 available)
    : m_material(static_cast<const u8*>(material)),
      m_available(available),
      m_bufferSize(2048u * AkbGetChannels(material))
{
    for (u8*& buffer : m_buffers) {
        buffer = new (std::nothrow) u8[m_bufferSize ? m_bufferSize : 1];
        if (!buffer) Warn("create adpcm transfer buffer failed! heap memory insufficient");
    }
}

TransferMSAdpcm::~TransferMSAdpcm()
{
    delete[] m_buffers[0];
    delete[] m_buffers[1];
    AdpcmDecoderRelease(m_decoder);
}

u32 TransferMSAdpcm::Initialize(u32 startMs)
{
    const u32 dataOffset = AkbGetDataOffset(m_material);
    const u32 dataSize = AkbGetDataSize(m_material);
    if (static_cast<u64>(dataOffset) + dataSize > m_available || !m_buffers[0] || !m_buffers[1]) return TRANSFER_ERROR;
    const bool looping = AkbHasLoop(m_material);
    const u32 loopStart = looping ? AkbGetCodecLoopStart(m_material) : 0;
    const u32 loopEnd = looping ? AkbGetCodecLoopEnd(m_material) : 0;
    s64 frame = 0;
    // A start of 0 skips the range test, so it is never refused as past the end.
    if (startMs != 0 && !TransferStartFrame(AkbGetSampleRate(m_material), startMs, looping, AkbGetCodecLoopStart(m_material),
                                            AkbGetCodecLoopEnd(m_material), AkbGetCodecSampleCount(m_material), &frame))
        return TRANSFER_SEEK_OVER;
    m_decoder = AdpcmDecoderCreate(m_material + dataOffset, dataSize, AkbGetChannels(m_material),
                                   AkbGetBlockSize(m_material), loopStart, loopEnd, static_cast<u32>(frame),
                                   AkbIsScrambled(m_material));
    return m_decoder ? TRANSFER_OK : TRANSFER_ERROR;
}

u32 TransferMSAdpcm::Fill(TransferBuffer* out)
{
    if (!m_decoder || !m_buffers[m_current]) {
        m_end = 1;  // a transfer that cannot decode ends its sound
        return TRANSFER_ERROR;
    }
    const u32 n = AdpcmDecoderRead(m_decoder, m_buffers[m_current], m_bufferSize);
    if (n > 0) {
        out->data = m_buffers[m_current];
        out->bytes = n;
        // The buffers swap only after data went out, so the next fill writes to the one not just
        // handed over.
        m_current ^= 1;
        return TRANSFER_OK;
    }
    // Reached only when nothing at all was read: a short last read still returns TRANSFER_OK, and
    // the end is reported by the fill after it.
    m_end = 1;
    // A looping payload always yields frames; nothing from one means its loop points lie
    // outside the data, and the sound ends instead of waiting for buffers that never come.
    return AkbHasLoop(m_material) ? TRANSFER_ERROR : TRANSFER_END;
}

}  // namespace KOVA
