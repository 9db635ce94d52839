// The Ogg Vorbis transfer: opens the stream held whole in the loaded image with the integer
// decoder over read, seek and tell callbacks of its own (which also undo the payload
// scramble), decodes into two alternating buffers, and loops sample-exactly by reading no
// further than the loop end and seeking back to the loop start (frames loop start ... loop
// end are repeated).
#pragma once

#include <cstddef>

#include <tremor/ivorbisfile.h>

#include "sound/codec/transfer.h"

namespace KOVA {

class TransferOggVorbis : public Transfer {
public:
    static constexpr u32 kFramesPerFill = 2048;

    TransferOggVorbis(const void* material, u32 available);
    ~TransferOggVorbis() override;

    u32 GetType() const override { return TRANSFER_OGG_VORBIS; }
    u32 Initialize(u32 startMs) override;
    u32 Fill(TransferBuffer* out) override;

    // The decoder's callbacks (datasource = the transfer). Public for tests.
    static size_t ReadCallback(void* ptr, size_t size, size_t count, void* datasource);
    static int SeekCallback(void* datasource, ogg_int64_t offset, int whence);
    static long TellCallback(void* datasource);

    u32 ReadPosition() const { return m_readPosition; }
    u32 PayloadSize() const { return m_payloadSize; }
    // The decoder's PCM position in frames, or -131 when the stream is not open.
    s64 PcmTell();

private:
    const u8* m_material;
    const u8* m_payload = nullptr;
    u32 m_payloadSize = 0;
    u32 m_readPosition = 0;
    u8* m_buffers[2] = {nullptr, nullptr};
    u32 m_bufferSize;
    s32 m_current = 0;
    bool m_scrambled = false;
    bool m_open = false;
    bool m_valid = false;
    OggVorbis_File m_file;
};

}  // namespace KOVA
