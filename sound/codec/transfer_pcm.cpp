/*
 * Plays uncompressed samples without copying: each fill returns a pointer into the image and a
 * length. Initialize validates the payload and loop range and moves the read position to the
 * start; Fill relies on those checks, so it must follow a successful Initialize. The image has to
 * outlive the buffers handed out.
 */
#include "sound/codec/transfer_pcm.h"

#include "sound/file/akb.h"

namespace KOVA {

TransferPcm::TransferPcm(const void* material, u32 available)
    : m_readPosition(AkbGetDataOffset(material)), m_material(static_cast<const u8*>(material)), m_available(available)
{
}

u32 TransferPcm::Initialize(u32 startMs)
{
    const u32 channels = AkbGetChannels(m_material);
    const u64 dataEnd = static_cast<u64>(AkbGetDataOffset(m_material)) + AkbGetDataSize(m_material);
    if (channels < 1 || channels > 2 || dataEnd > m_available) return TRANSFER_ERROR;
    // Fill bounds a looping read by the loop end alone, so the loop end has to lie inside the
    // payload.
    if (AkbHasLoop(m_material) && static_cast<u64>(AkbGetLoopEnd(m_material)) * channels * 2 > AkbGetDataSize(m_material))
        return TRANSFER_ERROR;
    if (startMs == 0) return TRANSFER_OK;
    s64 frame = 0;
    if (!TransferStartFrame(AkbGetSampleRate(m_material), startMs, AkbHasLoop(m_material), AkbGetLoopStart(m_material),
                            AkbGetLoopEnd(m_material), AkbGetSampleCount(m_material), &frame))
        return TRANSFER_SEEK_OVER;
    // A sample count beyond the payload puts the start at the payload's end.
    const u64 advance = static_cast<u64>(frame) * channels * 2;
    const u64 room = AkbGetDataSize(m_material);
    m_readPosition += static_cast<u32>(advance < room ? advance : room);
    return TRANSFER_OK;
}

u32 TransferPcm::Fill(TransferBuffer* out)
{
    const u32 channels = AkbGetChannels(m_material);
    const u32 frameBytes = 2 * channels;
    const u32 dataOffset = AkbGetDataOffset(m_material);
    const u32 dataSize = AkbGetDataSize(m_material);
    const u32 wholeBytes = dataSize - dataSize % frameBytes;  // a torn last frame is never played
    const u32 rel = m_readPosition - dataOffset;
    u32 bytes = kFramesPerFill * frameBytes;
    out->data = m_material + m_readPosition;

    if (!AkbHasLoop(m_material)) {
        const u32 left = rel < wholeBytes ? wholeBytes - rel : 0;
        if (bytes > left) bytes = left;
        out->bytes = bytes;
        m_readPosition += bytes;
        if (rel + bytes >= wholeBytes) {
            // The last samples and TRANSFER_END come in the same call, so out can still hold data
            // to play when the end is reported.
            m_end = 1;
            return TRANSFER_END;
        }
        return TRANSFER_OK;
    }

    // The loop covers frames loop start ... loop end - 1.
    const u32 loopEndBytes = AkbGetLoopEnd(m_material) * frameBytes;
    // rel is below the loop end here, so the difference cannot wrap. With a loop from 200 to 1500,
    // a play from 0 gets 1024 frames, then 476, then goes on from frame 200.
    if (bytes > loopEndBytes - rel) bytes = loopEndBytes - rel;
    out->bytes = bytes;
    m_readPosition += bytes;
    if (rel + bytes >= loopEndBytes) m_readPosition = dataOffset + AkbGetLoopStart(m_material) * frameBytes;
    return TRANSFER_OK;
}

}  // namespace KOVA
