// Writers of effect packages: the header, the record offset table, records with their bodies
// and the blocks they point to (group animations with their tracks, textures, model and
// animation blocks, path tables), and the resident ID table. Used by tests, fuzz seeds and
// the sample data tree.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"

namespace efptool {

using Bytes = std::vector<u8>;
using KeyBytes = std::array<u8, 16>;

KeyBytes ModelKey();
KeyBytes ParticleKey();
KeyBytes GatherKey();
KeyBytes LargeKey();
KeyBytes SequenceKey();

// A record: its key and id, the body from record offset 32, and up to two blocks that the
// head words at 24 and 28 point to (empty = word 0). Blocks are placed after all records,
// 4-byte aligned.
struct RecordDesc {
    KeyBytes key{};
    u32 id = 0;
    Bytes body;
    Bytes blockA;  // word 24
    Bytes blockB;  // word 28
    // Where a record's body holds an offset relative to its own field (sequences' path
    // table): body offset of the field and the block placed for it.
    s32 selfRelativeAt = -1;
    Bytes selfRelativeBlock;
};
Bytes WritePackage(const std::vector<RecordDesc>& records);

// Resident table: entry i lists the record ids of effect id i, one per variant.
Bytes WriteIdTable(const std::vector<std::vector<u32>>& entries);

// Particle group animation block.
struct PatternKey {
    s16 frames;
    u16 cell;
};
struct SizeKey {
    s16 frames;
    s32 width, height;  // Fixed32
};
struct ColourKey {
    s16 frames;
    s32 v[4];  // red, blue, green, alpha feeds
};
struct GroupAnim {
    u16 cellWidth = 8, cellHeight = 8, uOrigin = 0, vOrigin = 0, textureWidth = 8, scrollLimit = 0;
    u32 patternFlags = 0;  // bit 31 loop, bit 30 scroll
    std::vector<PatternKey> pattern;
    u32 sizeFlags = 0;  // bit 31 loop, bit 30 interpolate
    std::vector<SizeKey> size;
    u32 colourFlags = 0;
    std::vector<ColourKey> colour;
};
Bytes WriteGroupAnim(const GroupAnim& a);

// Parameter block of the standard and large kinds (version 0x1200).
struct ParticleParams {
    u32 version = 0x1200;
    u32 flags = 0;
    s32 spread[3] = {};
    s32 sizeBase = 4096;
    u32 sizeRange = 0;
    u16 duration = 1, life = 1, interval = 1, heads = 1, groups = 1;
    s32 direction[3] = {};
    s32 speedBase = 0;
    u32 speedRange = 0;
    s32 accelDirection[3] = {};
    s32 accelBase = 0;
    u32 accelRange = 0;
    s32 angleSpread[3] = {};
    u16 trail = 0;
    s16 trailEnd[4] = {};
    u16 rampStart = 0, rampDuration = 0;
    s16 rampEnd[4] = {};
    s32 swirlRadius = 0, swirlRadiusStep = 0;
    u32 swirlAngleStep = 0;
};
Bytes WriteParticleParams(const ParticleParams& p);

// Parameter block of the gathering kind (version 0x1100).
struct GatherParams {
    u32 version = 0x1100;
    u32 flags = 0;
    s32 spread[3] = {};
    s32 sizeBase = 4096;
    u32 sizeRange = 0;
    u16 duration = 1, life = 1, interval = 1, heads = 1, groups = 1;
    u16 trail = 0;
    s16 trailEnd[4] = {};
    u16 rampStart = 0, rampDuration = 0;
    s16 rampEnd[4] = {};
    s32 speed = 0, accel = 0;
    u32 spin[3] = {};
};
Bytes WriteGatherParams(const GatherParams& p);

// Sequences: a program of instructions and a path table.
struct SeqInstr {
    u32 opcode;
    u32 words[11];  // words 1..11 (only 3 for instructions other than spawn)
};
SeqInstr SeqWait(u32 frames);
SeqInstr SeqOffset(float x, float y, float z);
SeqInstr SeqSpawn(u32 effectId, u32 variant, float x, float y, float z, u32 tag, u32 path);
SeqInstr SeqStopChild(u32 tag);
SeqInstr SeqNop();
SeqInstr SeqEnd();
struct PathDesc {
    u32 totalLength = 0;
    u32 flags = 0;
    std::vector<std::array<s32, 4>> rows;  // R rows
    std::vector<u32> times;                // key times (K + 1 entries written; missing ones 0)
};
// Body from record offset 32: the path-table word (filled by WritePackage), the loop byte
// at 40 and the program at 48. The path table goes into RecordDesc::selfRelativeBlock.
Bytes WriteSequenceBody(bool loop, const std::vector<SeqInstr>& program);
Bytes WritePathTable(const std::vector<PathDesc>& paths);

// Model records: body from 32 (loop byte at 36, base scale at 40); the model block (16
// bytes, then the model set and the texture file) and the animation block (12 bytes, then
// the joint motion and the optional second animation), offsets relative to each block.
Bytes WriteModelBody(bool loop, s32 sx, s32 sy, s32 sz);
Bytes WriteModelBlock(const Bytes& modelSet, const Bytes& textureFile);
Bytes WriteAnimBlock(const Bytes& jointMotion, const Bytes& second);

}  // namespace efptool
