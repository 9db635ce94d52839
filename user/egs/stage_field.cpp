// Field maps: the 3×3 window of chips over the map's grid, streamed one chip at a time as the
// walker moves, and followed across the borders of maps that wrap.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/egs/egs_log.h"
#include "user/egs/stage_mng.h"

namespace {
constexpr const char* kSrc = "user\\egs\\stage_mng";
// A walker must be this far past the centre chip's border before the window moves.
constexpr Fixed32 kShiftMargin = 512;
constexpr s32 kCollisionDelay = 10;

// Cell offsets of the resorted draw order, (column, row).
constexpr s8 kDrawOrder[9][2] = {{1, -1}, {-1, -1}, {0, -1}, {1, 0}, {-1, 0}, {0, 0}, {1, 1}, {-1, 1}, {0, 1}};

// Cells count from the centre chip: (-2, -2) is 0, the centre 12 and (2, 2) is 24. The inner 3 by
// 3 is the window; the outer ring holds chips left behind by a move.
int GridIndex(s32 dx, s32 dz) { return (dz + 2) * 5 + (dx + 2); }
bool InGrid(s32 dx, s32 dz) { return dx >= -2 && dx <= 2 && dz >= -2 && dz <= 2; }
}  // namespace

void CStageMng::markChipSlot(s8 dx, s8 dz)
{
    if (InGrid(dx, dz)) m_grid[GridIndex(dx, dz)] = 1;
}

void CStageMng::clearChipSlot(s8 dx, s8 dz)
{
    if (InGrid(dx, dz)) m_grid[GridIndex(dx, dz)] = 0;
}

bool CStageMng::isChipSlotMarked(s8 dx, s8 dz) const { return InGrid(dx, dz) && m_grid[GridIndex(dx, dz)] != 0; }

// Looks only at the inner 3 by 3, row by row. The outputs are written only when the answer is
// true.
bool CStageMng::findFreeChipSlot(s8* dx, s8* dz) const
{
    for (s8 r = -1; r <= 1; ++r) {
        for (s8 c = -1; c <= 1; ++c) {
            if (m_grid[GridIndex(c, r)]) continue;
            *dx = c;
            *dz = r;
            return true;
        }
    }
    return false;
}

// Searches the outer ring, the top and bottom rows first and then the two side columns. After a
// move one column to the right, chips that were at column -1 stand at -2 and are offered here.
bool CStageMng::findChipToRelease(s8* dx, s8* dz) const
{
    for (s8 c = -2; c <= 2; ++c) {
        for (s8 r : {s8(-2), s8(2)}) {
            if (!m_grid[GridIndex(c, r)]) continue;
            *dx = c;
            *dz = r;
            return true;
        }
    }
    for (s8 r = -2; r <= 2; ++r) {
        for (s8 c : {s8(-2), s8(2)}) {
            if (!m_grid[GridIndex(c, r)]) continue;
            *dx = c;
            *dz = r;
            return true;
        }
    }
    return false;
}

void CStageMng::shiftChipGrid(s8 dx, s8 dz)
{
    u8 shifted[25] = {};
    for (s32 r = -2; r <= 2; ++r) {
        for (s32 c = -2; c <= 2; ++c) {
            // Each cell takes the mark lying (dx, dz) further on, so with dx = 1 a mark at column
            // 1 moves to 0. Cells entering from outside start unmarked.
            if (InGrid(c + dx, r + dz)) shifted[GridIndex(c, r)] = m_grid[GridIndex(c + dx, r + dz)];
        }
    }
    std::memcpy(m_grid, shifted, sizeof m_grid);
}

// Takes the built chips out and puts them back in the table's order. A chip in the outer ring
// matches no entry, so it stays out of the scene while it is there.
void CStageMng::resortChips()
{
    for (Chip& c : m_chips)
        if (c.state == CHIP_BUILT) c.removeFromScene();
    for (const auto& cell : kDrawOrder) {
        for (Chip& c : m_chips) {
            if (c.state == CHIP_BUILT && c.relColumn == cell[0] && c.relRow == cell[1]) c.addToScene();
        }
    }
}

// Copies the centre chip's frame for each animation kind that both have loaded, so a chip that
// arrives late runs in step with the rest.
void CStageMng::setChipFramesFromCentre(Chip& chip)
{
    if (m_centreChip < 0) return;
    ds::sys3d::CAnimSet& centre = m_chips[m_centreChip].animSet;
    for (u32 k = 0; k < ds::sys3d::CAnimSet::kKinds; ++k) {
        if (chip.animSet.isLoaded(k) && centre.isLoaded(k)) chip.animSet.setFrameAll(centre.getFrame(k), k);
    }
}

void CStageMng::loadFieldTexture(const char* path)
{
    ds::Archiver archiver;
    ds::CompressInfo info = {};
    if (archiver.prepare(&info, path) != ds::ARCHIVER_OK || info.size == 0) ORV_PANIC(kSrc, "%s not found", path);
    m_textureBlock = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    if (archiver.extract(m_textureBlock, info.size) != ds::ARCHIVER_FINISHED) ORV_PANIC(kSrc, "%s broken", path);
    archiver.close();
    if (!ds::sys3d::CModelTexture::isTextureSet(m_textureBlock, info.size)) ORV_PANIC(kSrc, "%s is no texture set", path);
    TexDivideLoader::instance().tdlFlush();
    m_texture.setup(m_textureBlock, info.size, false, path);
    egs::Log("size %d \n", m_texture.plttSize());
    // Keep a copy of the palette: count × 8 bytes, bounded by the texture block.
    delete[] m_palette;
    // Emptied first, so a texture without a readable palette leaves null and zero, not the pointer
    // just deleted.
    m_palette = nullptr;
    m_paletteSize = 0;
    const ByteSpan b = m_texture.texture().bytes();
    u16 count = 0;
    u32 offset = 0;
    if (b.readU16(48, count) && b.readU32(56, offset) && b.contains(offset, static_cast<u64>(count) * 8) && count) {
        m_paletteSize = static_cast<u32>(count) * 8;
        m_palette = new u8[m_paletteSize];
        std::memcpy(m_palette, b.data + offset, m_paletteSize);
    }
    m_texture.requestReleaseResource();
}

void CStageMng::fillWindow()
{
    // Chip 0 is the centre and must be loaded already, because the neighbours are named from it
    // and copy its frames. The other eight cells take chips 1 to 8.
    u8 n = 1;
    for (s8 r = -1; r <= 1; ++r) {
        for (s8 c = -1; c <= 1; ++c) {
            markChipSlot(c, r);
            if (c == 0 && r == 0) continue;
            Chip& chip = m_chips[n++];
            m_profile.neighbourName(&m_chips[0], c, r, &chip);
            chip.load(m_scene, &m_texture, m_kind, &m_archive, &m_profile);
            setChipFramesFromCentre(chip);
        }
    }
}

// Prepares everything the first chip needs, in order: the archive, the chip buffers, the shared
// texture and the profile. It then loads the whole window at once, so the map is complete on
// return.
void CStageMng::setupField(const stg::FieldDesc* desc)
{
    if (!desc || !desc->name[0]) ORV_PANIC(kSrc, "setupDesc is not performed.");
    m_mapNumber = stg::MapNumberOf(desc->name);
    std::snprintf(m_folder, sizeof m_folder, "/MAP/MODEL/F%02d/", m_mapNumber);
    m_loaded = 1;
    m_flags = kFlagField;
    m_position = m_previous = desc->startPosition;
    std::memset(m_grid, 0, sizeof m_grid);
    char archive[32];
    std::snprintf(archive, sizeof archive, "/STAGEMNG_f%02d.dat", m_mapNumber);
    m_archive.open(archive);
    if (!m_archive.isOpen()) ORV_PANIC(kSrc, "%s open failed.\n", archive);
    for (Chip& c : m_chips) {
        egs::Log("chipAllocSize = %d[ 0x%X ]\n", desc->chipBufferSize, desc->chipBufferSize);
        // Allocated here and reused by every chip that later takes this place, so the size must
        // suit the largest chip of the map; a larger one is fatal when it is read.
        c.buffer = static_cast<u8*>(ds::CHeap::alloc_app(desc->chipBufferSize));
        if (!c.buffer) ORV_PANIC(kSrc, "Pointer must not be NULL (m_pData)");
        c.bufferSize = desc->chipBufferSize;
        c.state = CHIP_EMPTY;
    }
    m_kind = m_mapNumber;
    m_streamState = 0;
    loadFieldTexture(desc->texturePath);
    m_profile.load(desc->profilePath);
    s32 column = 0, row = 0;
    cellUnderPosition(&column, &row);
    std::printf("m_FootPos \n  x = %f  \n  y = %f  \n  z = %f  \n", m_position.x / 4096.0, m_position.y / 4096.0,
                m_position.z / 4096.0);
    egs::Log("midfnoX = %d\n", column);
    egs::Log("midfnoZ = %d\n", row);
    m_centreChip = 0;
    m_profile.chipNameAt(column, row, &m_chips[0]);
    m_chips[0].load(m_scene, &m_texture, m_kind, &m_archive, &m_profile);
    fillWindow();
    m_currentChip = 0;
    // Building leaves collision off. The centre is made current by hand here, so
    // onCurrentChipChanged is not called for it.
    m_chips[0].collision.setActive(true);
    resortChips();
    s_collisionCountdown = kCollisionDelay;
    Geo3dSetFogEnable(false);
}

// Throws the window away and loads it again synchronously around the walker. trackPosition() falls
// back on this when no built chip lies at the new centre.
void CStageMng::loadAllChips()
{
    egs::Log("#################################################\n");
    egs::Log("Load All Chips!!                                 \n");
    ++m_reloads;
    // Closed before the chips are released, as a read in progress would still be filling one of
    // their buffers.
    if (m_reader.isStreaming()) m_reader.close();
    m_streamedChip = -1;
    for (Chip& c : m_chips) {
        if (c.state == CHIP_BUILT)
            c.releaseBuilt();
        else
            c.release();
        // load() skips a chip still marked as built, so each one must be empty before the new
        // window is loaded.
        c.state = CHIP_EMPTY;
    }
    s32 column = 0, row = 0;
    cellUnderPosition(&column, &row);
    m_centreChip = 0;
    m_profile.chipNameAt(column, row, &m_chips[0]);
    m_chips[0].load(m_scene, &m_texture, m_kind, &m_archive, &m_profile);
    // Old marks would stand for chips that are gone; fillWindow() then marks the nine new cells.
    std::memset(m_grid, 0, sizeof m_grid);
    fillWindow();
    // The current chip stays: the walker's chip is looked for again after the reload, and
    // only a different one counts as a change. When the walker is still on the current
    // chip, its collision (switched off by the rebuild) is switched on again.
    if (m_currentChip >= 0) {
        Chip& current = m_chips[m_currentChip];
        if (current.state == CHIP_BUILT && current.contains(&m_position)) current.collision.setActive(true);
    }
    resortChips();
    // The next stream() call finds no free cell, sorts the chips once more and goes idle.
    m_streamState = 1;
}

void CStageMng::cellUnderPosition(s32* column, s32* row) const
{
    u8 c = 0, r = 0;
    m_profile.cellAt(&m_position, &c, &r);
    *column = c;
    *row = r;
    // 255 in either coordinate means that the profile has no cell there.
    if (c != 255 && r != 255) return;
    // Off the map: the cell is counted on past the grid's edge, so the chip placed there
    // (the outside chip, or the far side of a wrapping map) lies under the walker. A cell
    // of 255 would put every chip away from it, and the window would be reloaded again on
    // every update.
    const stg::StageProfileHeader& h = m_profile.header();
    const FixedVec3& min = m_profile.minCorner();
    // Rounds down where plain division rounds towards zero: -1 over 4 gives -1 and -5 over 4 gives
    // -2, so cells before the edge count on as -1, -2. The 64-bit values keep the subtraction from
    // overflowing.
    auto floorDiv = [](s64 a, s64 b) { return static_cast<s32>(a >= 0 ? a / b : -((-a + b - 1) / b)); };
    *column = floorDiv(static_cast<s64>(m_position.x) - min.x, h.chipWidth);
    *row = floorDiv(static_cast<s64>(m_position.z) - min.z, h.chipDepth);
}

// Takes the walker's new position, follows a jump across the border, moves the window if needed
// and then looks for the chip underfoot. Returns 1 when that chip changed, unless the callback
// answers 0.
s32 CStageMng::trackPosition(const FixedVec3* position)
{
    m_previous = m_position;
    m_position = *position;
    const FixedVec3 delta{m_position.x - m_previous.x, 0, m_position.z - m_previous.z};
    const FixedVec3& map = m_profile.mapSize();
    if (map.x == 0 || map.z == 0) ORV_PANIC(kSrc, "size == 0\n");

    // A walker moved by a whole map width has crossed a wrapping map's border.
    Fixed32 moveX = 0, moveZ = 0;
    // With a map width of 1000, a step from 990 to 10 is -980, so the chips move by -1000. A chip
    // centred on 950 goes to -50 and lies beside the walker again.
    if (delta.x >= map.x / 2) {
        moveX = map.x;
        egs::Log("moveX + \n");
    } else if (delta.x <= -(map.x / 2)) {
        moveX = -map.x;
        egs::Log("moveX - \n");
    }
    if (delta.z >= map.z / 2) {
        moveZ = map.z;
        egs::Log("moveZ + \n");
    } else if (delta.z <= -(map.z / 2)) {
        moveZ = -map.z;
        egs::Log("moveZ - \n");
    }
    if (moveX || moveZ) {
        for (Chip& c : m_chips) {
            // Chips still being read are moved too; build() places them from the new centre later.
            c.centre.x += moveX;
            c.centre.z += moveZ;
            if (c.state == CHIP_BUILT) c.place();
        }
    }

    if (m_centreChip >= 0) {
        const Chip& centre = m_chips[m_centreChip];
        const Fixed32 w = centre.size.x, d = centre.size.z;
        const Fixed32 ox = m_position.x - centre.centre.x, oz = m_position.z - centre.centre.z;
        const Fixed32 mx = (w >> 1) - kShiftMargin, mz = (d >> 1) - kShiftMargin;
        // The quotient reaches 1 only past the border plus the margin. With w = 40960, mx is
        // 19968, so ox must reach 20992, which is 512 beyond the border at 20480. This keeps a
        // walker on the border from moving the window back and forth.
        const s32 gx = FixedDiv(ox + (ox < 0 ? -mx : mx), w) / 4096;
        const s32 gz = FixedDiv(oz + (oz < 0 ? -mz : mz), d) / 4096;
        if (gx != 0 || gz != 0) {
            if (gx != 0) egs::Log("%s\n", std::string(65, 'X').c_str());
            if (gz != 0) egs::Log("%s\n", std::string(65, 'Z').c_str());
            // The marks and the chips' relative cells must shift by the same amount, or stream()
            // would look for chips in the wrong cells.
            shiftChipGrid(static_cast<s8>(gx), static_cast<s8>(gz));
            // Only an idle stream is started. A read in progress goes on and comes back to state 1
            // by itself.
            if (m_streamState == 0) m_streamState = 1;
            s8 newCentre = -1;
            for (u32 i = 0; i < kChipCount; ++i) {
                Chip& c = m_chips[i];
                if (c.state == CHIP_EMPTY) continue;
                // Chips being read shift as well, so each is marked in the right cell when it is
                // finished.
                c.relColumn = static_cast<s8>(c.relColumn - gx);
                c.relRow = static_cast<s8>(c.relRow - gz);
                if (c.state == CHIP_BUILT && c.relColumn == 0 && c.relRow == 0) newCentre = static_cast<s8>(i);
            }
            // The new centre has to be built already. A jump further than the window, or a move
            // onto a chip still being read, ends in a full reload.
            if (newCentre >= 0)
                m_centreChip = newCentre;
            else
                loadAllChips();
            resortChips();
        }
    }
    return updateCurrentChip() ? 1 : 0;
}

// Changes exactly at a chip's border, unlike the centre chip, which waits for the margin.
// Collision is on for one chip at a time, so the old one is switched off first.
bool CStageMng::updateCurrentChip()
{
    s8 found = -1;
    for (u32 i = 0; i < kChipCount; ++i) {
        if (m_chips[i].state == CHIP_BUILT && m_chips[i].contains(&m_position)) {
            found = static_cast<s8>(i);
            break;
        }
    }
    // When no built chip lies under the walker, the old one stays current and keeps its collision.
    if (found < 0 || found == m_currentChip) return false;
    if (m_currentChip >= 0) m_chips[m_currentChip].collision.setActive(false);
    m_chips[found].collision.setActive(true);
    m_currentChip = found;
    return onCurrentChipChanged ? onCurrentChipChanged(&m_chips[found]) != 0 : true;
}

// Replaces chips one at a time: state 1 picks a chip and its new cell, 2 opens the entry, 3 reads
// the first chunk and 4 steps the rest and builds. Setting more runs the next state in the same
// call; otherwise the work waits for the next call and is spread over several.
void CStageMng::stream()
{
    bool more = true;
    while (more) {
        more = false;
        switch (m_streamState) {
        case 1: {
            s8 fx = 0, fz = 0, rx = 0, rz = 0;
            // All nine cells are filled, so the chips are put in draw order and streaming ends.
            if (!findFreeChipSlot(&fx, &fz)) {
                resortChips();
                m_streamState = 0;
                break;
            }
            if (!findChipToRelease(&rx, &rz) || m_centreChip < 0) break;
            s32 pick = -1;
            for (u32 i = 0; i < kChipCount; ++i) {
                if (m_chips[i].state != CHIP_EMPTY && m_chips[i].relColumn == rx && m_chips[i].relRow == rz) {
                    pick = static_cast<s32>(i);
                    break;
                }
            }
            if (pick < 0) break;
            Chip& chip = m_chips[pick];
            // Its scene and model resources go before the chip gets a new name; the buffer stays
            // for the next read.
            if (chip.state == CHIP_BUILT) chip.releaseBuilt();
            m_profile.neighbourName(&m_chips[m_centreChip], fx, fz, &chip);
            chip.scene = m_scene;
            chip.texture = &m_texture;
            chip.state = CHIP_READ;
            // Only the cell given up is cleared here. The new cell is marked after the build, and
            // no other chip can claim it because one chip is handled at a time.
            clearChipSlot(rx, rz);
            m_streamedChip = static_cast<s8>(pick);
            if (onChipRetargeted) onChipRetargeted(&chip);
            m_streamState = 2;
            more = true;
            break;
        }
        case 2:
            m_chips[m_streamedChip].loadAsync(&m_reader, &m_archive, &m_profile);
            m_streamState = 3;
            break;
        case 3: {
            Chip& chip = m_chips[m_streamedChip];
            const u32 r = m_reader.startMass(chip.buffer, chip.bufferSize, s_firstChunkSize);
            if (r != ds::ARCHIVER_OK && r != ds::ARCHIVER_FINISHED) ORV_PANIC(kSrc, "chip stream failed (%s)", chip.name);
            m_streamState = 4;
            break;
        }
        case 4: {
            Chip& chip = m_chips[m_streamedChip];
            // If the first chunk already held the whole entry, the reader is no longer streaming
            // and the chip is built at once.
            if (m_reader.isStreaming()) {
                const u32 r = m_reader.stepMass(m_streamStep);
                // OK means that more data is to come, so the state stays at 4 for the next call.
                if (r == ds::ARCHIVER_OK) break;
                if (r != ds::ARCHIVER_FINISHED) ORV_PANIC(kSrc, "chip stream failed (%s)", chip.name);
            }
            chip.state = CHIP_READ;
            chip.build(m_kind);
            setChipFramesFromCentre(chip);
            // Uses the chip's present cell and not the one first picked, since the window may have
            // moved during the read.
            markChipSlot(chip.relColumn, chip.relRow);
            m_streamState = 1;
            // Called while m_streamedChip still names this chip; it is cleared only afterwards.
            if (onChipBuilt) onChipBuilt(&chip);
            m_streamedChip = -1;
            m_reader.releaseWorkMass();
            more = true;
            break;
        }
        default: break;
        }
    }
    for (Chip& c : m_chips) {
        if (c.state != CHIP_BUILT) continue;
        c.animSet.update();
        // Set on every call, so the collision follows chips that were moved across a map border.
        c.collision.setOffset(c.centre);
    }
}

FixedVec3* CStageMng::getFieldOrigin(FixedVec3* out) const
{
    *out = isField() ? m_profile.minCorner() : FixedVec3{0, 0, 0};
    // The same pointer is handed back so that calls can be nested. Stages that are not fields give
    // zeros, as in the two getters below.
    return out;
}

FixedVec3* CStageMng::getFieldExtent(FixedVec3* out) const
{
    *out = isField() ? m_profile.mapSize() : FixedVec3{0, 0, 0};
    return out;
}

FixedVec3* CStageMng::getFieldMaxCorner(FixedVec3* out) const
{
    *out = isField() ? m_profile.maxCorner() : FixedVec3{0, 0, 0};
    return out;
}

const char* CStageMng::getCurrentChipName() const
{
    // Bounded, and the grid cell taken as unsigned bytes, so a cell outside a wrapping map's
    // grid cannot widen the name.
    static char name[32];
    const Chip& c = m_chips[m_currentChip >= 0 ? m_currentChip : 0];
    // Map 5, column 10 and row 3 give "f05_a3"; a column of -1 gives "ff". The array is shared, so
    // the next call overwrites the name.
    std::snprintf(name, sizeof name, "f%02d_%x%x", m_mapNumber & 0xFF, static_cast<u8>(c.gridColumn) & 0xFF,
                  static_cast<u8>(c.gridRow) & 0xFF);
    return name;
}

s32 CStageMng::getCurrentChipIndex() const
{
    const Chip& c = m_chips[m_currentChip >= 0 ? m_currentChip : 0];
    // The same column-by-column order as Chip::entryIndex(), but taken from the grid cell: with 12
    // rows, column 2 and row 3 give 27.
    return m_profile.header().rows * c.gridColumn + c.gridRow;
}

// Reads one hex digit each for column and row after the first underscore: with 12 rows, "f05_2b"
// gives 12 * 2 + 11 = 35.
s32 CStageMng::chipIndexFromName(const char* name) const
{
    const char* us = name ? std::strchr(name, '_') : nullptr;
    auto hex = [](char ch) -> s32 {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    const s32 x = us && us[1] ? hex(us[1]) : -1;
    // Read only when the column digit was valid, so a name that ends early is not read past its
    // end.
    const s32 y = x >= 0 && us[2] ? hex(us[2]) : -1;
    const stg::StageProfileHeader& h = m_profile.header();
    // A missing name, a bad digit and column 0 all end here as fatal errors, as does a column
    // outside the grid; the row is held to the same rule.
    if (x < 1 || x >= h.columns) ORV_PANIC(kSrc, "x:[%d]\n", x);
    if (y < 1 || y >= h.rows) ORV_PANIC(kSrc, "z:[%d]\n", y);
    return h.rows * x + y;
}

void CStageMng::getCurrentChipCoords(u8* column, u8* row) const
{
    m_chips[m_currentChip >= 0 ? m_currentChip : 0].getCoords(column, row);
}

void CStageMng::getCurrentChipMatrix(FixedMatrix43* out) const
{
    // Chip 0 stands in while no chip is current.
    const Chip& c = m_chips[m_currentChip >= 0 ? m_currentChip : 0];
    Matrix43Identity(out);
    out->m[3][0] = c.centre.x;
    out->m[3][1] = c.centre.y;
    out->m[3][2] = c.centre.z;
}

void CStageMng::getCurrentChipInverseMatrix(FixedMatrix43* out) const
{
    const Chip& c = m_chips[m_currentChip >= 0 ? m_currentChip : 0];
    Matrix43Identity(out);
    // The chip's matrix is a pure translation, so negating the offset gives the full inverse.
    out->m[3][0] = -c.centre.x;
    out->m[3][1] = -c.centre.y;
    out->m[3][2] = -c.centre.z;
}
