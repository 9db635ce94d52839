// The key-frame animation every particle group runs: texture cells, size and colour tracks
// read from a group animation block that registration has checked.
#pragma once

#include "efcfords/eld_types.h"
#include "platform/nitro/math/fx32.h"

namespace eld {

// Offsets of the group animation block and its tracks.
namespace anim {
inline constexpr u32 kHeader = 28;
inline constexpr u32 kPatternHeader = 32;
inline constexpr u32 kPatternKey = 4;
inline constexpr u32 kTrackHeader = 16;
inline constexpr u32 kSizeKey = 16;
inline constexpr u32 kColourKey = 32;
inline constexpr u32 kLoop = 1u << 31;
inline constexpr u32 kInterpolate = 1u << 30;  // size and colour
inline constexpr u32 kScroll = 1u << 30;       // pattern
// Whether the block and its three tracks with their keys fit [block, block + size).
bool checkBlock(const u8* block, u32 size);
}  // namespace anim

// Parsed view of a checked block.
struct GroupAnimBlock {
    const u8* base = nullptr;
    u32 patternCount = 0, sizeCount = 0, colourCount = 0;
    const u8* pattern = nullptr;
    const u8* size = nullptr;
    const u8* colour = nullptr;
    static GroupAnimBlock from(const u8* block);
};

class GroupAnim {
public:
    void start(const GroupAnimBlock* block);
    void advance();
    void evaluate();

    // Evaluated values.
    u32 uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;
    s32 colour[4] = {};
    Fixed32 width = 0, height = 0;

    // Cursors (tests read them).
    struct Cursor {
        u32 index = 0;
        s32 framesLeft = -1;
        s64 reciprocal = 0;
    };
    Cursor sizeCursor, colourCursor;
    u32 patternIndex = 0;
    u16 patternFramesLeft = 0xFFFF;
    u32 column = 0, row = 0;

private:
    void advanceTrack(Cursor& c, const u8* track, u32 count, u32 keySize);
    void enterPatternKey();
    const GroupAnimBlock* block_ = nullptr;
};

}  // namespace eld
