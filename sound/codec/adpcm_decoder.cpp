/*
 * Turns blocks of 4-bit ADPCM codes into interleaved 16-bit samples and serves them in the byte
 * counts the caller asks for. AdpcmDecoderRead first hands out what is left of the last decoded
 * block, then decodes block after block into the handle's one buffer. Loop points become a trimmed
 * block end, a jump of the byte position and a count of frames to skip in the block jumped to. The
 * handle only points to the payload, which must stay in memory until the last read.
 */
#include "sound/codec/adpcm_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sound/file/akb_scramble.h"
#include "sound/system/sound_log.h"

namespace KOVA {
namespace {

// Step factors in 1/256, indexed by the raw code, where 8-15 stand for -8 to -1. Code 8 triples
// the step (768/256), while code 15 shrinks it to about 0.9.
const int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
const int kCoefficient1[7] = {256, 512, 0, 192, 240, 460, 392};
const int kCoefficient2[7] = {0, -256, 0, 64, 0, -208, -232};
constexpr int kMaxDelta = 0x7FFFFFFF / 768;

s16 ReadS16(const u8* p) { return static_cast<s16>(static_cast<u16>(p[0] | (p[1] << 8))); }

struct ChannelState {
    int coef1, coef2, delta, sample1, sample2;

    s16 Next(int code)
    {
        // With coefficients 256 and 0, sample1 at 100 and a step of 16, code 15 becomes -1 and the
        // result is 100 - 16 = 84.
        const int signedCode = code >= 8 ? code - 16 : code;
        int predicted = ((sample1 * coef1) + (sample2 * coef2)) >> 8;
        predicted += signedCode * delta;
        predicted = std::clamp(predicted, -32768, 32767);
        sample2 = sample1;
        sample1 = predicted;
        delta = (kAdaptation[code] * delta) >> 8;
        // The shift rounds down, so without a floor the step could sink to 0 and stay there, and
        // later codes would change nothing.
        if (delta < 16) delta = 16;
        // Corrupt data can grow the step without bound; keep the products in range.
        if (delta > kMaxDelta) delta = kMaxDelta;
        return static_cast<s16>(predicted);
    }
};

}  // namespace

u32 AdpcmDecodeBlock(const u8* block, u32 blockBytes, u8 channels, s16* out, u32 maxFrames)
{
    if (channels < 1 || channels > 2) return 0;
    const u32 header = 7u * channels;
    if (blockBytes < header) return 0;
    // Two frames come from the header and each further byte holds two codes: a mono block of 256
    // bytes gives 2 + 249 * 2 = 500.
    const u32 frames = std::min<u32>(maxFrames, 2 + (blockBytes - header) * 2 / channels);
    if (frames == 0) return 0;

    ChannelState st[2];
    for (u8 c = 0; c < channels; ++c) {
        // The header groups its fields by kind, not by channel: in stereo the predictors are bytes
        // 0-1, the steps 2-5, the newer samples 6-9 and the older ones 10-13.
        const u8 predictor = block[c];
        if (predictor > 6) {
            // Outside the seven standard pairs: the block plays as silence, keeping its length.
            std::memset(out, 0, static_cast<std::size_t>(frames) * channels * 2);
            return frames;
        }
        st[c].coef1 = kCoefficient1[predictor];
        st[c].coef2 = kCoefficient2[predictor];
        st[c].delta = ReadS16(block + channels + 2 * c);
        st[c].sample1 = ReadS16(block + 3 * channels + 2 * c);
        st[c].sample2 = ReadS16(block + 5 * channels + 2 * c);
    }
    // The second header sample comes first.
    for (u8 c = 0; c < channels; ++c) out[c] = static_cast<s16>(st[c].sample2);
    if (frames > 1)
        for (u8 c = 0; c < channels; ++c) out[channels + c] = static_cast<s16>(st[c].sample1);

    const u8* codes = block + header;
    const u32 codeCount = (frames > 2 ? frames - 2 : 0) * channels;
    s16* dst = out + 2 * channels;
    for (u32 i = 0; i < codeCount; ++i) {
        const u8 byte = codes[i >> 1];
        // The high half of a byte comes first. In stereo the codes alternate between the channels,
        // so one byte carries one frame.
        const int code = (i & 1) ? (byte & 0x0F) : (byte >> 4);
        dst[i] = st[i % channels].Next(code);
    }
    return frames;
}

AdpcmDecoder* AdpcmDecoderCreate(const void* payload, u32 payloadSize, u8 channels, u16 blockSize, u32 loopStart,
                                 u32 loopEnd, u32 startSample, bool scrambled)
{
    // A block that passes the size test holds at least 2 samples per channel, so subtracting 12
    // cannot wrap and the later divisions by samplesPerBlock are never by zero.
    if (channels < 1 || channels > 2 || blockSize < 7u * channels || blockSize * 2u / channels - 12u > 0xFFFFu) {
        Warn("ADPCM decode refused: %u channels, block size %u", channels, blockSize);
        return nullptr;
    }
    AdpcmDecoder* h = new (std::nothrow) AdpcmDecoder;
    if (!h) {
        Warn("create ADPCM decode handle failed!! heap memory insufficient");
        return nullptr;
    }
    h->payload = static_cast<const u8*>(payload);
    h->payloadSize = payload ? payloadSize : 0;
    h->channels = channels;
    h->blockSize = blockSize;
    h->samplesPerBlock = static_cast<u16>(blockSize * 2u / channels - 12u);
    h->loopStart = loopStart;
    h->loopEnd = loopEnd;
    h->decodeBytes = static_cast<u32>(h->samplesPerBlock) * channels * 2;
    h->decodeBuffer = new (std::nothrow) s16[static_cast<std::size_t>(h->samplesPerBlock) * channels];
    if (!h->decodeBuffer) {
        Warn("create ADPCM decode buffer failed!! heap memory insufficient");
        delete h;
        return nullptr;
    }
    // With 256-byte blocks of 500 frames, a start of 1200 falls in block 2: position 512, so
    // output begins at frame 1000.
    const u64 position = static_cast<u64>(startSample / h->samplesPerBlock) * blockSize;
    h->position = position > h->payloadSize ? h->payloadSize : static_cast<u32>(position);
    if (scrambled) {
        h->descramble = new (std::nothrow) u8[blockSize];
        if (!h->descramble) {
            Warn("create ADPCM decode buffer failed!! heap memory insufficient");
            AdpcmDecoderRelease(h);
            return nullptr;
        }
    }
    return h;
}

u32 AdpcmDecoderRead(AdpcmDecoder* h, void* destination, u32 bytes)
{
    if (!h || !destination) return 0;
    const u32 frameBytes = 2u * h->channels;
    bytes -= bytes % frameBytes;
    u8* dst = static_cast<u8*>(destination);
    u32 written = 0;

    auto handOut = [&]() {
        const u32 n = std::min(h->pendingBytes, bytes - written);
        std::memcpy(dst + written, reinterpret_cast<const u8*>(h->decodeBuffer) + h->pendingOffset, n);
        written += n;
        h->pendingOffset += n;
        h->pendingBytes -= n;
    };
    // Leftovers go first, since the loop overwrites decodeBuffer. The loop goes round again only
    // while the caller wants more, which means handOut has emptied the buffer.
    handOut();

    const bool looping = h->loopStart < h->loopEnd;
    int emptyJumps = 0;  // loop jumps that produced nothing: bad loop points, not a loop
    while (written < bytes && h->position < h->payloadSize) {
        const u32 available = std::min<u32>(h->blockSize, h->payloadSize - h->position);
        const u8* src = h->payload + h->position;
        if (h->descramble) {
            AkbUnscrambleCopy(h->descramble, src, available, h->position);
            src = h->descramble;
        }
        const u32 frames = AdpcmDecodeBlock(src, available, h->channels, h->decodeBuffer, h->samplesPerBlock);
        const u64 blockIndex = h->position / h->blockSize;
        h->position = static_cast<u32>(std::min<u64>(static_cast<u64>(h->position) + h->blockSize, h->payloadSize));
        if (available < h->blockSize) h->position = h->payloadSize;

        s64 keepFrom = h->skipCount;
        s64 keepTo = frames;
        h->skipCount = 0;
        const u64 endIndex = (blockIndex + 1) * h->samplesPerBlock;
        bool jumped = false;
        if (looping && endIndex >= h->loopEnd) {
            // With 500-frame blocks and a loop from 100 to 1200, block 2 starts at 1000: its first
            // 200 frames are kept, position returns to block 0 and the next pass drops 100 frames.
            const s64 beforeLoopEnd = static_cast<s64>(h->loopEnd) - static_cast<s64>(endIndex - h->samplesPerBlock);
            keepTo = std::min<s64>(keepTo, beforeLoopEnd);
            h->skipCount = static_cast<u16>(h->loopStart % h->samplesPerBlock);
            const u64 target = static_cast<u64>(h->loopStart / h->samplesPerBlock) * h->blockSize;
            h->position = target > h->payloadSize ? h->payloadSize : static_cast<u32>(target);
            jumped = true;
        }
        // A first block wholly past the loop end makes one empty jump and then plays from the loop
        // start, so a single one is tolerated.
        if (keepTo > keepFrom) {
            h->pendingOffset = static_cast<u32>(keepFrom) * frameBytes;
            h->pendingBytes = static_cast<u32>(keepTo - keepFrom) * frameBytes;
            emptyJumps = 0;
            handOut();
        } else if (jumped && ++emptyJumps > 1) {
            break;
        }
    }
    return written;
}

void AdpcmDecoderRelease(AdpcmDecoder* h)
{
    if (!h) return;
    delete[] h->decodeBuffer;
    delete[] h->descramble;
    delete h;
}

}  // namespace KOVA
