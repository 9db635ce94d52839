/*
 * Plays key-framed texture cells, sizes and colours for a particle group out of a binary block.
 * The block is tested with checkBlock, split into pointers by GroupAnimBlock::from and then read
 * in place, so the bytes and the parsed view must both outlive their use by a GroupAnim. start
 * loads the first keys and evaluates them. After that advance moves the cursors by one frame and
 * evaluate turns them into values, so a new frame needs both calls, in that order.
 */
#include "efcfords/particle/eld_particle_anim.h"

#include "platform/nitro/math/fx32.h"

namespace eld {

namespace anim {
bool checkBlock(const u8* block, u32 size)
{
    // The counts and offsets below come from the header, so its 28 bytes must be present before
    // they are read.
    if (size < kHeader) return false;
    const u32 counts[3] = {rd32(block), rd32(block + 4), rd32(block + 8)};
    const u32 heads[3] = {kPatternHeader, kTrackHeader, kTrackHeader};
    const u32 keys[3] = {kPatternKey, kSizeKey, kColourKey};
    for (int i = 0; i < 3; ++i) {
        const u32 off = rd32(block + 16 + 4 * i);
        if ((off & 3) != 0) return false;
        // Summed in 64 bits so that a huge count cannot wrap round and pass. Two size keys at
        // offset 100 need 100 + 16 + 2 * 16 = 148 bytes. A track without keys must still have its
        // header, because evaluate reads the pattern header regardless.
        if (u64{off} + heads[i] + u64{keys[i]} * counts[i] > size) return false;
    }
    return true;
}
}  // namespace anim

GroupAnimBlock GroupAnimBlock::from(const u8* block)
{
    GroupAnimBlock b;
    b.base = block;
    b.patternCount = rd32(block);
    b.sizeCount = rd32(block + 4);
    b.colourCount = rd32(block + 8);
    b.pattern = block + rd32(block + 16);
    b.size = block + rd32(block + 20);
    b.colour = block + rd32(block + 24);
    return b;
}

namespace {
s16 keyFrames(const u8* track, u32 header, u32 keySize, u32 i) { return rds16(track + header + keySize * i); }
}  // namespace

void GroupAnim::start(const GroupAnimBlock* block)
{
    block_ = block;
    auto init = [&](Cursor& c, const u8* track, u32 count, u32 keySize) {
        c.index = 0;
        // An empty track gets -1, the mark of a finished one, so advanceTrack leaves it alone.
        c.framesLeft = count ? keyFrames(track, anim::kTrackHeader, keySize, 0) : -1;
        const s32 f = count ? keyFrames(track, anim::kTrackHeader, keySize, 0) : 0;
        // Holds 2^24 / frames, which spares evaluate a division.
        c.reciprocal = f > 0 ? (s64{4096} * 4096) / f : 0;
    };
    init(sizeCursor, block->size, block->sizeCount, anim::kSizeKey);
    init(colourCursor, block->colour, block->colourCount, anim::kColourKey);
    patternIndex = 0;
    patternFramesLeft = block->patternCount ? static_cast<u16>(keyFrames(block->pattern, anim::kPatternHeader, anim::kPatternKey, 0))
                                            : 0xFFFF;
    column = row = 0;
    evaluate();
}

// A count of 0 still belongs to the current key, fully blended into the next. The call after that
// enters the next key and takes one frame off at once, so a first key of 3 frames runs 3, 2, 1, 0
// and a second one 2, 1, 0.
void GroupAnim::advanceTrack(Cursor& c, const u8* track, u32 count, u32 keySize)
{
    if (c.framesLeft == -1) return;
    if (c.framesLeft < 1) {
        u32 next = c.index + 1;
        if (next >= count) {
            if (!(rd32(track) & anim::kLoop)) {
                // The index stays on the last key, so evaluate goes on giving that key's values.
                c.framesLeft = -1;
                return;
            }
            next = 0;
        }
        c.index = next;
        s32 frames = keyFrames(track, anim::kTrackHeader, keySize, c.index);
        if (frames < 1) frames = 1;
        c.framesLeft = frames;
        if (rd32(track) & anim::kInterpolate) c.reciprocal = (s64{4096} * 4096) / frames;
    }
    --c.framesLeft;
}

void GroupAnim::enterPatternKey()
{
    const u8* t = block_->pattern;
    const u16 cellWidth = rd16(t);
    const u16 texWidth = rd16(t + 8);
    // Cells 16 wide on a texture 64 wide make 4 per row, so cell 6 is column 2, row 1.
    const u32 perRow = cellWidth ? texWidth / cellWidth : 0;
    const u16 cell = rd16(t + anim::kPatternHeader + anim::kPatternKey * patternIndex + 2);
    if (cell == 0 || perRow == 0) {
        column = row = 0;
    } else {
        column = cell % perRow;
        row = cell / perRow;
    }
}

void GroupAnim::advance()
{
    advanceTrack(sizeCursor, block_->size, block_->sizeCount, anim::kSizeKey);
    advanceTrack(colourCursor, block_->colour, block_->colourCount, anim::kColourKey);
    // 0xFFFF means no keys or a finished pattern; the last cell then stays.
    if (patternFramesLeft != 0xFFFF) {
        if (patternFramesLeft < 1) {
            u32 next = patternIndex + 1;
            bool ended = false;
            if (next >= block_->patternCount) {
                if (!(rd32(block_->pattern + 16) & anim::kLoop)) ended = true;
                next = 0;
            }
            if (ended) {
                patternFramesLeft = 0xFFFF;
            } else {
                patternIndex = next;
                s32 frames = keyFrames(block_->pattern, anim::kPatternHeader, anim::kPatternKey, patternIndex);
                if (frames < 1) frames = 1;
                patternFramesLeft = static_cast<u16>(frames);
                enterPatternKey();
            }
        }
        if (patternFramesLeft != 0xFFFF) --patternFramesLeft;
    }
}

void GroupAnim::evaluate()
{
    // Size and colour.
    auto lerp = [](s32 v, s32 next, s32 t) { return static_cast<s32>(v + (((s64{next} - v) * t) >> 12)); };
    auto tOf = [](const Cursor& c, s32 frames) {
        if (frames == 0) return 0;
        // Adding 2048 rounds to nearest. With 3 frames the reciprocal is 5592405, and 3 frames
        // left give 4096, hence t = 0; plain truncation would give 4095 and start the key slightly
        // blended.
        return 4096 - static_cast<s32>((c.reciprocal * c.framesLeft + 2048) >> 12);
    };
    if (block_->sizeCount) {
        const u8* t = block_->size;
        const u8* k = t + anim::kTrackHeader + anim::kSizeKey * sizeCursor.index;
        width = rds32(k + 4);
        height = rds32(k + 8);
        // The last key has no successor to blend towards, so it holds its own values even when the
        // track loops.
        if ((rd32(t) & anim::kInterpolate) && sizeCursor.framesLeft >= 0 && sizeCursor.index + 1 < block_->sizeCount) {
            const u8* n = k + anim::kSizeKey;
            const s32 tt = tOf(sizeCursor, rds16(k));
            width = lerp(width, rds32(n + 4), tt);
            height = lerp(height, rds32(n + 8), tt);
        }
    }
    if (block_->colourCount) {
        const u8* t = block_->colour;
        const u8* k = t + anim::kTrackHeader + anim::kColourKey * colourCursor.index;
        for (int i = 0; i < 4; ++i) colour[i] = rds32(k + 16 + 4 * i);
        if ((rd32(t) & anim::kInterpolate) && colourCursor.framesLeft >= 0 &&
            colourCursor.index + 1 < block_->colourCount) {
            const u8* n = k + anim::kColourKey;
            const s32 tt = tOf(colourCursor, rds16(k));
            for (int i = 0; i < 4; ++i) colour[i] = lerp(colour[i], rds32(n + 16 + 4 * i), tt);
        }
    }
    // Texture cell.
    const u8* p = block_->pattern;
    const u32 cw = rd16(p), ch = rd16(p + 2), u0 = rd16(p + 4), v0 = rd16(p + 6), limit = rd16(p + 12);
    uLeft = (column * cw + u0) << 12;
    vTop = (row * ch + v0) << 12;
    if ((rd32(p + 16) & anim::kScroll) && block_->patternCount) {
        const s32 keyF = rds16(p + anim::kPatternHeader + anim::kPatternKey * patternIndex);
        if (keyF != 0 && (limit == 0 || keyF <= static_cast<s32>(limit)) && patternFramesLeft != 0xFFFF) {
            const double add = (1.0 - static_cast<double>(patternFramesLeft) / keyF) * cw;
            uLeft = static_cast<u32>(static_cast<s64>(uLeft + add));
        }
    }
    // Taken from the scrolled left edge, so scrolling keeps the cell's width.
    uRight = uLeft + (cw << 12);
    vBottom = vTop + (ch << 12);
}

}  // namespace eld
