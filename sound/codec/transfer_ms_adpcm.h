// The MS-ADPCM transfer: decodes at most 1,024 frames per fill into two alternating
// buffers, so the buffer the mixer still plays is never overwritten by the next fill.
#pragma once

#include "sound/codec/adpcm_decoder.h"
#include "sound/codec/transfer.h"

namespace KOVA {

class TransferMSAdpcm : public Transfer {
public:
    static constexpr u32 kFramesPerFill = 1024;

    TransferMSAdpcm(const void* material, u32 available);
    ~TransferMSAdpcm() override;

    u32 GetType() const override { return TRANSFER_MSADPCM; }
    u32 Initialize(u32 startMs) override;
    u32 Fill(TransferBuffer* out) override;

    const AdpcmDecoder* Decoder() const { return m_decoder; }

private:
    const u8* m_material;
    u32 m_available;
    AdpcmDecoder* m_decoder = nullptr;
    u8* m_buffers[2] = {nullptr, nullptr};
    u32 m_bufferSize;
    s32 m_current = 0;
};

}  // namespace KOVA
