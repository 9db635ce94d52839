// Stage profiles (".stgprf"): how a field map is cut into chips. The grid size and chip size,
// the cell whose chip centre is the world origin, aliases (cells that show another chip's
// contents), the chip shown outside a map that does not wrap, and the wrap flag. The profile
// answers which cell lies under a position and what a chip or its neighbour is called.
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace stg {

// Where a chip lies and which archive chip it shows.
struct ChipPlace {
    static constexpr u32 kNameBytes = 32;
    char name[kNameBytes] = {};
    u8 nameColumn = 0, nameRow = 0;   // the archive chip shown (after aliases and wrapping)
    s8 gridColumn = 0, gridRow = 0;   // the grid cell, possibly outside a wrapping map
    s8 relColumn = 0, relRow = 0;     // offset from the centre chip
    FixedVec3 centre{0, 0, 0};
    FixedVec3 size{0, 0, 0};
};

// The fixed part of the file.
struct StageProfileHeader {
    static constexpr u32 kSize = 28;
    u8 mapNumber = 0;
    u8 wrap = 0;
    u8 originColumn = 0, originRow = 0;
    u8 outsideColumn = 0, outsideRow = 0;
    u8 aliasColumns[4] = {};
    u8 aliasRows[4] = {};
    u8 columns = 0, rows = 0;
    Fixed32 chipWidth = 0, chipDepth = 0;
};

}  // namespace stg

class StageProfile {
public:
    enum EdgeFlag : u8 { EDGE_WEST = 1u << 0, EDGE_EAST = 1u << 1, EDGE_NORTH = 1u << 2, EDGE_SOUTH = 1u << 3 };

    StageProfile() = default;
    ~StageProfile() { release(); }
    StageProfile(const StageProfile&) = delete;
    StageProfile& operator=(const StageProfile&) = delete;

    // Reads the header of a profile and checks that its cell codes are all there. False for
    // a file shorter than its header and grid, an empty grid or a zero chip size.
    static bool parse(ByteSpan file, stg::StageProfileHeader* out);

    // Reads the file when no profile is held. A missing, empty or short file is fatal.
    void load(const char* path);
    // Takes a copy of profile bytes (tests, tools); false when they do not parse.
    bool loadBytes(const void* data, std::size_t size);
    void release();
    bool isLoaded() const { return m_data != nullptr; }
    // The file's base name ("f01.stgprf"), or "stage profile" for bytes given directly; stops
    // caused by the profile's contents name it.
    const char* fileName() const { return m_fileName; }

    // The cell under a position; 255, 255 off the map (the maximum edges count as on it).
    void cellAt(const FixedVec3* position, u8* column, u8* row) const;
    bool edgeFlags(const FixedVec3* position, u8* flags) const;
    void chipNameAt(s32 column, s32 row, stg::ChipPlace* out) const;
    void neighbourName(const stg::ChipPlace* from, s32 dx, s32 dz, stg::ChipPlace* out) const;
    bool isLooping() const { return m_data && m_header.wrap != 0; }

    const stg::StageProfileHeader& header() const { return m_header; }
    const FixedVec3& minCorner() const { return m_min; }
    const FixedVec3& mapSize() const { return m_size; }
    FixedVec3 maxCorner() const { return {m_min.x + m_size.x, 0, m_min.z + m_size.z}; }

private:
    // The code of a cell inside the grid (0 for a cell outside it).
    u8 cellCode(s32 column, s32 row) const;
    // The archive digits that the cell (inside the grid) shows.
    void cellDigits(s32 column, s32 row, stg::ChipPlace* out) const;
    void place(stg::ChipPlace* out, s32 relColumn, s32 relRow) const;
    void derive();

    u8* m_data = nullptr;
    std::size_t m_dataSize = 0;
    stg::StageProfileHeader m_header;
    FixedVec3 m_min{0, 0, 0};
    FixedVec3 m_size{0, 0, 0};
    char m_fileName[40] = "stage profile";
};
