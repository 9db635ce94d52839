// Writer of AKB sound images for tests and data making: every header form the reader takes
// ("AKB " versions 0-3, the "AKB2" container over an "AKB " image or a bank sound with bank
// materials), rule blocks, codec blocks, scrambled payloads, and the MS-ADPCM encoder.
// Vorbis payloads come from tools/akb/vorbis_encoder.h (a separate library: the encoder's
// library cannot share a process with the integer decoder).
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/common/byte_writer.h"

namespace akbtool {

using Bytes = std::vector<u8>;

// One condition group of a rule block.
struct RuleGroup {
    u8 termCode[2] = {0, 0};
    u8 combine = 0;  // 0: AND; else term 1 alone decides
    u8 termCount = 0;
    u32 termValue[2] = {0, 0};
    u8 newAction = 0;
    u8 targetAction = 0;
    u32 newValue = 0;
    u32 targetValue = 0;
};

struct RuleBlock {
    u16 groupId = 0;
    u16 filterGroupId = 0;
    u8 filterFlags = 0;
    u32 numberLow = 0;
    u32 numberHigh = 0;
    u8 defaultNewAction = 0;
    u8 defaultTargetAction = 0;
    u32 defaultNewValue = 0;
    u32 defaultTargetValue = 0;
    std::vector<RuleGroup> groups;
};
Bytes BuildRuleBlock(const RuleBlock& rules);

// The audio of one material. The payload is given unscrambled; the writer scrambles it
// when `scrambled` is set (and the header form can say so).
struct Material {
    u8 format = 1;
    u8 channels = 1;
    u16 sampleRate = 32000;
    u32 sampleCount = 0;
    u32 loopStart = 0;
    u32 loopEnd = 0;
    Bytes codec;    // codec block
    Bytes payload;
    bool scrambled = false;
};

// An "AKB " image.
struct AkbSound {
    u16 version = 3;
    f32 volume = 1.0f;
    u32 soundNumber = 0;
    u8 priority = 0;
    bool randomVolume = false;
    bool randomPitch = false;
    f32 randomVolumeA = 1.0f, randomVolumeB = 1.0f;
    f32 randomPitchA = 1.0f, randomPitchB = 1.0f;
    Bytes rules;  // versions 1-3
    Material material;
};
Bytes WriteAkb(const AkbSound& sound);

// A bank material of a bank sound header.
struct BankMaterial {
    u8 layoutVersion = 1;
    u8 weight = 0;
    Material material;
};

struct BankSound {
    u8 layoutVersion = 1;
    u8 selectMode = 1;
    bool randomVolume = false;
    bool randomPitch = false;
    f32 volume = 1.0f;
    u32 soundNumber = 0;
    u8 priority = 0;
    u8 lastMaterial = 0xFF;
    u32 category = 0;
    f32 values[3] = {0.0f, 0.0f, 0.0f};
    f32 randomVolumeA = 1.0f, randomVolumeB = 1.0f;
    f32 randomPitchA = 1.0f, randomPitchB = 1.0f;
    Bytes rules;
    std::vector<BankMaterial> materials;
};

// "AKB2" containers: over a whole "AKB " image, or over a bank sound.
Bytes WriteAkb2(const Bytes& akbImage, u8 containerVersion = 1);
Bytes WriteAkb2Bank(const BankSound& sound, u8 containerVersion = 1);

// Helpers for payloads.
Bytes PcmBytes(const std::vector<s16>& samples);
Bytes MsAdpcmCodecBlock(u16 blockSize, u32 sampleCount, u32 loopStart, u32 loopEnd);
Bytes VorbisCodecBlock(u32 loopStartBytes);
// Frames per MS-ADPCM block: blockSize * 2 / channels - 12.
u32 MsAdpcmSamplesPerBlock(u16 blockSize, u8 channels);
// Encodes interleaved PCM as MS-ADPCM blocks (the last block padded with silence). When
// `reconstructed` is given it receives what a decoder yields (interleaved, padding included).
Bytes EncodeMsAdpcm(const std::vector<s16>& samples, u8 channels, u16 blockSize,
                    std::vector<s16>* reconstructed = nullptr);

// Little-endian writers.
using orvtool::le::PutU8;
using orvtool::le::PutU16;
using orvtool::le::PutU32;
void PutF32(Bytes& b, u32 offset, f32 v);

}  // namespace akbtool

namespace akbtool {

// A test tone: channel 0 a sine of `frequency` Hz, channel 1 one of 1.5 × `frequency`, both
// of the given peak amplitude, rounded to the nearest sample; interleaved.
std::vector<s16> ToneSamples(u32 frames, u8 channels, u32 sampleRate, double frequency, double amplitude = 12000.0);

}  // namespace akbtool
