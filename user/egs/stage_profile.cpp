/*
 * Holds one profile as its raw bytes plus a parsed header, and answers grid and naming questions
 * from the two. Both load and loadBytes go through parse and then derive, which places the minimum
 * corner so that the origin cell's chip is centred on world zero. Cell lookups read codes straight
 * from the buffer, while position tests use the derived corner and size. chipNameAt fills a
 * ChipPlace from a grid cell, and neighbourName steps from one already filled. release clears
 * buffer, header and bounds together.
 */
#include "user/egs/stage_profile.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"

namespace {
constexpr const char* kSrc = "user\\egs\\stage_profile";
// 2.0 in 20.12 fixed point; dividing by it gives the half chips used below.
constexpr Fixed32 kTwo = 2 * 4096;

// Positions are 32-bit; a product beyond that range keeps its low word, as the handheld's does.
Fixed32 Wrap32(s64 v) { return static_cast<Fixed32>(static_cast<u32>(static_cast<u64>(v))); }
}  // namespace

bool StageProfile::parse(ByteSpan file, stg::StageProfileHeader* out)
{
    stg::StageProfileHeader h;
    // Must come before the reads below, which all lie within these first 28 bytes.
    if (file.size < stg::StageProfileHeader::kSize) return false;
    file.readU8(0, h.mapNumber);
    file.readU8(1, h.wrap);
    file.readU8(2, h.originColumn);
    file.readU8(3, h.originRow);
    file.readU8(4, h.outsideColumn);
    file.readU8(5, h.outsideRow);
    file.read(6, h.aliasColumns, 4);
    file.read(10, h.aliasRows, 4);
    file.readU8(14, h.columns);
    file.readU8(15, h.rows);
    u32 w = 0, d = 0;
    file.readU32(20, w);
    file.readU32(24, d);
    // The size is read unsigned and then made signed, so a value with the top bit set turns
    // negative and fails the check below.
    h.chipWidth = static_cast<Fixed32>(w);
    h.chipDepth = static_cast<Fixed32>(d);
    if (h.columns == 0 || h.rows == 0 || h.chipWidth <= 0 || h.chipDepth <= 0) return false;
    // One code byte per cell must follow the header: a 10 by 8 grid needs 28 + 80 = 108 bytes.
    if (!file.contains(stg::StageProfileHeader::kSize, static_cast<u64>(h.columns) * h.rows)) return false;
    // The map must fit the 20.12 range.
    if (static_cast<s64>(h.chipWidth) * (h.columns + h.originColumn + 1) > 0x7FFFFFFF ||
        static_cast<s64>(h.chipDepth) * (h.rows + h.originRow + 1) > 0x7FFFFFFF)
        return false;
    // Written only on success, so a failed parse leaves the caller's header as it was. A null out
    // makes this a pure check.
    if (out) *out = h;
    return true;
}

void StageProfile::load(const char* path)
{
    // A held profile wins: a second path is ignored until release is called.
    if (m_data) return;
    const u32 size = ds::g_File.getFileSize(path);
    if (size == 0) ORV_PANIC(kSrc, "stgprf file size invalid (%s)", path);
    m_data = static_cast<u8*>(ds::CHeap::alloc_app(size));
    if (!m_data) ORV_PANIC(kSrc, "stgprf memory allocation failed (%s)", path);
    m_dataSize = size;
    ds::g_File.load(m_data, path);
    // Set before parsing, so the base name is in place when the contents are judged. Names over 39
    // characters are cut.
    const char* slash = std::strrchr(path, '/');
    std::snprintf(m_fileName, sizeof m_fileName, "%s", slash ? slash + 1 : path);
    if (!parse(ByteSpan(m_data, m_dataSize), &m_header)) ORV_PANIC(kSrc, "stgprf file broken (%s)", path);
    derive();
}

bool StageProfile::loadBytes(const void* data, std::size_t size)
{
    // Frees the held bytes first, so data must not point into them. If parsing then fails, the
    // profile stays empty.
    release();
    if (!parse(ByteSpan(data, size), &m_header)) return false;
    m_data = static_cast<u8*>(ds::CHeap::alloc_app(static_cast<u32>(size)));
    std::memcpy(m_data, data, size);
    m_dataSize = size;
    derive();
    return true;
}

// Needs a parsed header; the range check in parse keeps these products within 32 bits. With 4
// columns of width 32.0 and origin column 1, the size is 128.0 and the minimum is -(16 + 32) =
// -48.0, so the map runs to 80.0 and column 1 is centred on 0.
void StageProfile::derive()
{
    const stg::StageProfileHeader& h = m_header;
    m_size = {h.columns * h.chipWidth, 0, h.rows * h.chipDepth};
    m_min = {-(FixedDiv(h.chipWidth, kTwo) + h.originColumn * h.chipWidth), 0,
             -(FixedDiv(h.chipDepth, kTwo) + h.originRow * h.chipDepth)};
}

void StageProfile::release()
{
    if (m_data) ds::CHeap::free_app(m_data);
    m_data = nullptr;
    m_dataSize = 0;
    // Clearing the header also clears wrap, which keeps neighbourName away from a modulo by zero
    // columns.
    m_header = {};
    m_min = m_size = {0, 0, 0};
    std::snprintf(m_fileName, sizeof m_fileName, "stage profile");
}

// Codes lie row by row after the header: column 2, row 1 of a 10-column grid is byte 28 + 10 + 2 =
// 40.
u8 StageProfile::cellCode(s32 column, s32 row) const
{
    if (!m_data || column < 0 || row < 0 || column >= m_header.columns || row >= m_header.rows) return 0;
    return m_data[stg::StageProfileHeader::kSize + static_cast<std::size_t>(row) * m_header.columns + column];
}

void StageProfile::cellDigits(s32 column, s32 row, stg::ChipPlace* out) const
{
    const u8 code = cellCode(column, row);
    // Codes 1-4 name an alias; any other code shows the cell's own chip.
    if (code >= 1 && code <= 4) {
        // Codes count from 1 and the alias tables from 0, so code 2 reads entry 1.
        out->nameColumn = m_header.aliasColumns[code - 1];
        out->nameRow = m_header.aliasRows[code - 1];
    } else {
        out->nameColumn = static_cast<u8>(column);
        out->nameRow = static_cast<u8>(row);
    }
}

void StageProfile::cellAt(const FixedVec3* p, u8* column, u8* row) const
{
    *column = 255;
    *row = 255;
    // Also avoids dividing by the zero chip size of an empty profile.
    if (!m_data) return;
    const FixedVec3 max = maxCorner();
    // Height is ignored. Both edges are inclusive, so in the 128.0 wide example x = 80.0 passes
    // and divides to column 4, one past the last cell; cellCode answers 0 for such a cell.
    if (p->x < m_min.x || p->x > max.x || p->z < m_min.z || p->z > max.z) return;
    *column = static_cast<u8>((static_cast<s64>(p->x) - m_min.x) / m_header.chipWidth);
    *row = static_cast<u8>((static_cast<s64>(p->z) - m_min.z) / m_header.chipDepth);
}

// Flags a position less than half a chip inside an edge, or beyond it. The comparisons are strict
// so that the centres of the outermost chips stay unflagged: with a minimum of -48.0 and half
// width 16.0, column 0 at -32.0 has no flag, while column -1 at -64.0 is west.
bool StageProfile::edgeFlags(const FixedVec3* p, u8* flags) const
{
    const FixedVec3 max = maxCorner();
    const Fixed32 hw = FixedDiv(m_header.chipWidth, kTwo), hd = FixedDiv(m_header.chipDepth, kTwo);
    u8 f = 0;
    if (p->x < m_min.x + hw) f |= EDGE_WEST;
    if (p->z < m_min.z + hd) f |= EDGE_NORTH;
    if (p->x > max.x - hw) f |= EDGE_EAST;
    if (p->z > max.z - hd) f |= EDGE_SOUTH;
    *flags = f;
    return f != 0;
}

// Fills only the offset and the size; name, grid cell and centre are left to the caller.
void StageProfile::place(stg::ChipPlace* out, s32 relColumn, s32 relRow) const
{
    out->relColumn = static_cast<s8>(relColumn);
    out->relRow = static_cast<s8>(relRow);
    out->size = {m_header.chipWidth, 0, m_header.chipDepth};
}

void StageProfile::chipNameAt(s32 column, s32 row, stg::ChipPlace* out) const
{
    const stg::StageProfileHeader& h = m_header;
    out->gridColumn = static_cast<s8>(column);
    out->gridRow = static_cast<s8>(row);
    if (column < 0 || row < 0 || column >= h.columns || row >= h.rows) {
        std::snprintf(out->name, sizeof out->name, "f%02d_00", h.mapNumber);
        out->nameColumn = out->nameRow = 0;
    }
    place(out, 0, 0);
    out->centre = {Wrap32(static_cast<s64>(column - h.originColumn) * h.chipWidth), 0,
                   Wrap32(static_cast<s64>(row - h.originRow) * h.chipDepth)};
    u8 flags = 0;
    // The centre of a cell in the grid never raises a flag, so this branch takes those cells and
    // the other two take cells outside.
    if (!edgeFlags(&out->centre, &flags)) {
        cellDigits(column, row, out);
    } else if (h.wrap) {
        // With 4 columns, column -1 shows 3, and below, column 4 shows 0.
        if (flags & EDGE_WEST) out->nameColumn = static_cast<u8>(h.columns + column);
        if (flags & EDGE_EAST) out->nameColumn = static_cast<u8>(column - h.columns);
        if (flags & EDGE_NORTH) out->nameRow = static_cast<u8>(h.rows + row);
        if (flags & EDGE_SOUTH) out->nameRow = static_cast<u8>(row - h.rows);
    } else {
        out->nameColumn = h.outsideColumn;
        out->nameRow = h.outsideRow;
    }
    // The digits are uppercase here and lowercase in neighbourName: column 10, row 3 of map 1 is
    // "f01_A3" here and "f01_a3" there.
    std::snprintf(out->name, sizeof out->name, "f%02d_%X%X", h.mapNumber, out->nameColumn, out->nameRow);
}

void StageProfile::neighbourName(const stg::ChipPlace* from, s32 dx, s32 dz, stg::ChipPlace* out) const
{
    const stg::StageProfileHeader& h = m_header;
    s32 column = from->gridColumn + dx;
    s32 row = from->gridRow + dz;
    place(out, dx, dz);
    // The centre is stepped without folding, so a neighbour across a wrapping edge still lies next
    // to its source. Nothing is read from the source after this, so from and out may be the same
    // object.
    out->centre = {Wrap32(from->centre.x + static_cast<s64>(dx) * h.chipWidth), 0,
                   Wrap32(from->centre.z + static_cast<s64>(dz) * h.chipDepth)};
    const bool inside = column >= 0 && row >= 0 && column < h.columns && row < h.rows;
    if (inside) {
        cellDigits(column, row, out);
    } else if (!h.wrap) {
        out->nameColumn = h.outsideColumn;
        out->nameRow = h.outsideRow;
    } else {
        // In C++ the remainder keeps the sign of the left side, hence the added width: with 4
        // columns, -1 gives -1, then 3. Aliases are looked up on the folded cell.
        column = ((column % h.columns) + h.columns) % h.columns;
        row = ((row % h.rows) + h.rows) % h.rows;
        cellDigits(column, row, out);
    }
    // On a wrapping map this is the folded cell; on others it keeps the outside position, so
    // further steps can lead back in.
    out->gridColumn = static_cast<s8>(column);
    out->gridRow = static_cast<s8>(row);
    std::snprintf(out->name, sizeof out->name, "f%02d_%x%x", h.mapNumber, out->nameColumn, out->nameRow);
}
