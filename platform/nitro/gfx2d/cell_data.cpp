/*
 * Finds tagged blocks in a file and decodes cell and animation banks from them. The file-level
 * readers look up a block and hand its data to the matching parser, which fills a local bank and
 * moves it to the caller only after the last check, so a rejected block leaves the output bank
 * unchanged. Cells and sequences point into vectors of their own bank. Those vectors get their
 * final size before addresses are taken, and moving the bank keeps their buffers.
 */
#include "platform/nitro/gfx2d/cell_data.h"

#include <cstring>

#include "platform/base/panic.h"

namespace {

// The size of a quad in the file, used as stride and divisor; sizeof(Quad2d) need not match it.
constexpr u64 kQuadBytes = 14;
// Indexed by frame kind, so a kind must be checked to be 0-2 before it is used here.
constexpr u64 kFrameDataBytes[3] = {2, 16, 8};

}  // namespace

bool Emu2dIsPng(ByteSpan data)
{
    static const u8 kSig[4] = {0x89, 'P', 'N', 'G'};
    // Compares the first four of the signature's eight bytes; the size test comes first so that
    // memcmp stays inside the data.
    return data.size >= 4 && std::memcmp(data.data, kSig, 4) == 0;
}

bool Emu2dFindBlock(ByteSpan file, const char tag[4], ByteSpan* out)
{
    u32 fileSize = 0;
    if (!file.readU32(8, fileSize)) return false;
    // The smaller of the declared and the real size bounds the walk: a file that declares 100
    // bytes but holds 80 is read up to 80.
    const u64 end = fileSize < file.size ? fileSize : file.size;
    u64 pos = kBlockFileHeaderSize;
    while (pos + 8 <= end) {
        const u8* b = file.data + pos;
        u32 size = 0;
        file.readU32(pos + 4, size);
        // A size of 0 would keep pos in place forever. The loop condition keeps pos below end, so
        // end - pos cannot wrap.
        if (size < 8 || size > end - pos) return false;  // broken chain: stop rather than loop or overrun
        // "CEBK" lies in the file as the bytes K, B, E, C.
        if (b[0] == tag[3] && b[1] == tag[2] && b[2] == tag[1] && b[3] == tag[0]) {
            *out = file.sub(pos + 8, size - 8);
            return true;
        }
        pos += size;
    }
    return false;
}

bool Emu2dGetCharacterData(ByteSpan file, ByteSpan* out)
{
    if (Emu2dIsPng(file)) {
        *out = file;
        return true;
    }
    return Emu2dFindBlock(file, "CHAR", out);
}

bool Emu2dGetPaletteData(ByteSpan file, ByteSpan* out) { return Emu2dFindBlock(file, "PLTT", out); }
bool Emu2dGetScreenData(ByteSpan file, ByteSpan* out) { return Emu2dFindBlock(file, "SCRN", out); }

bool Emu2dParseCellBank(ByteSpan block, CellBank* out)
{
    u16 count = 0, attributes = 0;
    u32 tableOffset = 0;
    if (!block.readU16(0, count) || !block.readU16(2, attributes) || !block.readU32(4, tableOffset)) return false;
    // This also guarantees that quadBase is not past the block's end, which the unsigned
    // subtraction below relies on.
    if (!block.contains(tableOffset, static_cast<u64>(count) * 8)) return false;
    // Quad lists lie after the cell table; the whole area is decoded once.
    const u64 quadBase = static_cast<u64>(tableOffset) + static_cast<u64>(count) * 8;
    // Leftover bytes too few for a quad are ignored. With a 66-byte block, table offset 8 and 2
    // cells, quadBase is 24 and the remaining 42 bytes hold 3 quads.
    const u64 quadTotal = (block.size - quadBase) / kQuadBytes;

    CellBank bank;
    bank.cellCount = count;
    bank.attributes = attributes;
    // Sized once, before cells store addresses into it; growing it later could leave those
    // pointers dangling.
    bank.quads.resize(static_cast<std::size_t>(quadTotal));
    for (u64 i = 0; i < quadTotal; ++i) Quad2dRead(block, quadBase + i * kQuadBytes, bank.quads[i]);
    bank.cells.resize(count);
    for (u32 i = 0; i < count; ++i) {
        u16 quadCount = 0, cellAttr = 0;
        u32 quadOffset = 0;
        const u64 at = static_cast<u64>(tableOffset) + i * 8;
        block.readU16(at, quadCount);
        block.readU16(at + 2, cellAttr);
        block.readU32(at + 4, quadOffset);
        // Quad offsets count from quadBase: 28 means quad 2, while 20 is refused.
        if (quadOffset % kQuadBytes != 0) return false;
        const u64 first = quadOffset / kQuadBytes;
        // Comparing with the remainder avoids a sum. Of 3 quads, a cell starting at quad 2 may
        // have 1 but not 2; starting at quad 3 is accepted only with none.
        if (first > quadTotal || quadCount > quadTotal - first) return false;
        bank.cells[i] = Cell{quadCount, cellAttr, quadCount ? bank.quads.data() + first : nullptr};
    }
    *out = std::move(bank);
    return true;
}

bool Emu2dGetCellBank(ByteSpan file, CellBank* out)
{
    ByteSpan block;
    return Emu2dFindBlock(file, "CEBK", &block) && Emu2dParseCellBank(block, out);
}

namespace {

// Clears the frame and stores the duration before the bounds check, so a frame whose data does not
// fit keeps its duration with the rest zero. The kind must already be valid.
bool ReadFrameData(ByteSpan block, u64 at, u16 kind, u16 duration, AnimFrame& f)
{
    f = AnimFrame{};
    f.duration = duration;
    if (!block.contains(at, kFrameDataBytes[kind])) return false;
    block.readU16(at, f.cellIndex);
    u16 a = 0, b = 0;
    u32 sx = 0, sy = 0;
    switch (kind) {
    case ANIM_FRAME_SRT:
        block.readU16(at + 2, f.rotation);
        block.readU32(at + 4, sx);
        block.readU32(at + 8, sy);
        block.readU16(at + 12, a);
        block.readU16(at + 14, b);
        f.scaleX = static_cast<s32>(sx);
        f.scaleY = static_cast<s32>(sy);
        break;
    // Bytes 2 and 3 are not read for this kind; the position starts at byte 4.
    case ANIM_FRAME_T:
        block.readU16(at + 4, a);
        block.readU16(at + 6, b);
        break;
    default:
        break;
    }
    // The stored words are signed positions: 0xFFF8 becomes -8. A plain cell frame reads neither,
    // so both stay 0.
    f.x = static_cast<s16>(a);
    f.y = static_cast<s16>(b);
    return true;
}

}  // namespace

bool Emu2dParseAnimBank(ByteSpan block, AnimBank* out)
{
    u16 seqCount = 0, totalFrames = 0;
    u32 seqOffset = 0, frameOffset = 0;
    if (!block.readU16(0, seqCount) || !block.readU16(2, totalFrames) || !block.readU32(4, seqOffset) ||
        !block.readU32(8, frameOffset))
        return false;
    if (!block.contains(seqOffset, static_cast<u64>(seqCount) * 16)) return false;
    if (!block.contains(frameOffset, static_cast<u64>(totalFrames) * 8)) return false;
    // Frame data offsets count from the end of the frame table.
    const u64 dataBase = static_cast<u64>(frameOffset) + static_cast<u64>(totalFrames) * 8;

    AnimBank bank;
    bank.sequenceCount = seqCount;
    bank.totalFrames = totalFrames;
    bank.sequences.resize(seqCount);
    // Start indices are kept aside because the frame pointers can be set only after the arrays of
    // each kind are sized.
    std::vector<u64> firsts(seqCount);
    bool kindUsed[3] = {false, false, false};
    for (u32 i = 0; i < seqCount; ++i) {
        const u64 at = static_cast<u64>(seqOffset) + i * 16;
        AnimSequence& s = bank.sequences[i];
        u16 unused = 0;
        u32 first = 0;
        block.readU16(at, s.frameCount);
        block.readU16(at + 2, s.loopStart);
        block.readU16(at + 4, s.kind);
        block.readU16(at + 6, unused);
        block.readU32(at + 8, s.playMode);
        block.readU32(at + 12, first);
        if (s.kind > ANIM_FRAME_T) return false;
        if (first % 8 != 0) return false;
        const u64 index = first / 8;
        if (index > totalFrames || s.frameCount > totalFrames - index) return false;
        firsts[i] = index;
        kindUsed[s.kind] = true;
    }
    // Decode the frame table once per kind in use; only frames a sequence of that kind
    // reaches must have data that fits (counted with a difference array, linear in size).
    for (u16 kind = 0; kind < 3; ++kind) {
        if (!kindUsed[kind]) continue;
        // The extra element takes the end mark of a sequence that finishes with the last frame.
        // For first = 1 and 3 frames, +1 goes to index 1 and -1 to index 4, so depth is 1 at
        // frames 1 to 3.
        std::vector<s32> reach(static_cast<std::size_t>(totalFrames) + 1, 0);
        for (u32 i = 0; i < seqCount; ++i) {
            const AnimSequence& s = bank.sequences[i];
            if (s.kind != kind || s.frameCount == 0) continue;
            ++reach[firsts[i]];
            --reach[firsts[i] + s.frameCount];
        }
        std::vector<AnimFrame>& frames = bank.frames[kind];
        // Each kind's array spans the whole table, so a start index is valid in whichever array
        // the sequence uses.
        frames.resize(totalFrames);
        s32 depth = 0;
        for (u32 f = 0; f < totalFrames; ++f) {
            depth += reach[f];
            u32 dataOffset = 0;
            u16 duration = 0;
            block.readU32(static_cast<u64>(frameOffset) + f * 8, dataOffset);
            block.readU16(static_cast<u64>(frameOffset) + f * 8 + 4, duration);
            // The read comes first in the test, so frames that no sequence of this kind reaches
            // are decoded too, but their failure is ignored.
            if (!ReadFrameData(block, dataBase + dataOffset, kind, duration, frames[f]) && depth > 0) return false;
        }
    }
    for (u32 i = 0; i < seqCount; ++i) {
        AnimSequence& s = bank.sequences[i];
        // Sequences of the same kind may share frames, since each one points into the same array.
        s.frames = s.frameCount ? bank.frames[s.kind].data() + firsts[i] : nullptr;
    }
    *out = std::move(bank);
    return true;
}

bool Emu2dGetAnimBank(ByteSpan file, AnimBank* out)
{
    ByteSpan block;
    return Emu2dFindBlock(file, "ABNK", &block) && Emu2dParseAnimBank(block, out);
}

const Cell* Emu2dGetCell(const CellBank* bank, u16 index)
{
    if (!bank || index >= bank->cells.size()) return nullptr;
    return &bank->cells[index];
}

const AnimSequence* Emu2dGetSequence(const AnimBank* bank, u16 index)
{
    if (!bank || index >= bank->sequences.size()) return nullptr;
    return &bank->sequences[index];
}

void* Emu2dRequire(void* p)
{
    ORV_ASSERT_PTR("emu2d", p);
    return p;
}
