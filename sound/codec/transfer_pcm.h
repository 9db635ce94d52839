// The transfer of uncompressed 16-bit PCM: hands out pointers into the loaded image itself,
// 1,024 frames at a time; the loop covers frames loop start ... loop end - 1.
#pragma once

#include "sound/codec/transfer.h"

namespace KOVA {

class TransferPcm : public Transfer {
public:
    static constexpr u32 kFramesPerFill = 1024;

    // `material` is the material header; `available` is the number of image bytes from it to
    // the end of the image (the payload is checked against it).
    TransferPcm(const void* material, u32 available);

    u32 GetType() const override { return TRANSFER_PCM; }
    u32 Initialize(u32 startMs) override;
    u32 Fill(TransferBuffer* out) override;

    u32 ReadPosition() const { return m_readPosition; }

private:
    u32 m_readPosition;
    const u8* m_material;
    u32 m_available;
};

}  // namespace KOVA
