/*
 * Builds backgrounds and cell sprites from the entries of a picture archive, checking the format
 * of each entry it names before loading it. open() must succeed before the load methods are used:
 * a missing pack is only reported there, but checkEntry() stops the program when the pack is
 * closed, the index is out of range or the format is wrong. Event2dCheckFile() applies the same
 * format test to a single file.
 */
#include "user/event/main/event2d_pack.h"

#include <cstdio>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/cell_data.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/event2d_pack";

const char* kindName(Event2dKind kind)
{
    switch (kind) {
    case Event2dKind::kScreen: return "screen";
    case Event2dKind::kCharacter: return "character data";
    case Event2dKind::kCells: return "cell bank";
    case Event2dKind::kAnimation: return "cell animation";
    case Event2dKind::kBitmap: return "bitmap";
    }
    // Reached only by a value outside the enumeration, so the message still has text to print.
    return "?";
}
}  // namespace

bool Event2dEntryFits(ByteSpan entry, Event2dKind kind)
{
    if (entry.size == 0 || entry.data == nullptr) return false;
    ByteSpan block;
    switch (kind) {
    case Event2dKind::kScreen: {
        // A screen may be stored as screen data or as a cell bank, so the second parser is tried
        // before the entry is refused.
        if (Emu2dGetScreenData(entry, &block)) return true;
        CellBank bank;
        return Emu2dGetCellBank(entry, &bank);
    }
    case Event2dKind::kCharacter:
    // Both kinds go through one parser, so this test cannot tell character data from a bitmap.
    case Event2dKind::kBitmap: return Emu2dGetCharacterData(entry, &block);
    case Event2dKind::kCells: {
        CellBank bank;
        return Emu2dGetCellBank(entry, &bank);
    }
    case Event2dKind::kAnimation: {
        AnimBank bank;
        return Emu2dGetAnimBank(entry, &bank);
    }
    }
    return false;
}

bool Event2dCheckFile(const char* path, Event2dKind kind)
{
    const u32 size = path ? ds::g_File.getFileSize(path) : 0;
    // A missing or empty file is a soft failure that answers false; one that exists but cannot be
    // read or has the wrong format is fatal below.
    if (size == 0) {
        std::fprintf(stderr, "picture file %s not found\n", path ? path : "(null)");
        return false;
    }
    std::vector<u8> bytes(size);
    if (!ds::g_File.load(bytes.data(), path) || !Event2dEntryFits(ByteSpan(bytes.data(), bytes.size()), kind))
        ORV_PANIC(kSrc, "%s is not a %s", path, kindName(kind));
    return true;
}

bool Event2dPack::open(const char* path)
{
    close();
    if (ds::g_File.getFileSize(path) == 0) {
        std::fprintf(stderr, "event picture pack %s not found: pictures stay blank\n", path);
        return false;
    }
    m_mass.open(path);
    // Kept so that checkEntry() can name the pack in its messages.
    m_path = path;
    return m_mass.isOpen();
}

void Event2dPack::close()
{
    if (m_mass.isOpen()) m_mass.close();
    m_path = "";
}

void Event2dPack::checkEntry(u32 index, Event2dKind kind)
{
    if (!m_mass.isOpen()) ORV_PANIC(kSrc, "event picture pack is not open (entry %u)", index);
    // Indices start at 0, so a pack of 6 entries accepts 0 to 5.
    if (index >= m_mass.getEntryCount())
        ORV_PANIC(kSrc, "%s: entry %u missing (%u entries)", m_path, index, m_mass.getEntryCount());
    ds::fs::MassBlock* block = m_mass.load(static_cast<int>(index), 0, 0);
    // The span points into the block, so the test has to finish before the block is released. The
    // entry is loaded for this check alone; loadMass() is later given the archive and the index,
    // not this block.
    const bool fits = block != nullptr && Event2dEntryFits(ByteSpan(block->data(), block->dataSize), kind);
    if (block) block->release();
    if (!fits) ORV_PANIC(kSrc, "%s: entry %u is not a %s", m_path, index, kindName(kind));
}

void Event2dPack::loadBackground(const Event2dBackground& bg, sys2d::BgScreen& out)
{
    checkEntry(bg.screen, Event2dKind::kScreen);
    checkEntry(bg.character, Event2dKind::kCharacter);
    // Whatever the screen held before is let go only after both entries have passed.
    out.release();
    const sys2d::BgMassDesc desc{&m_mass, bg.screen, bg.character, 0, 0, 0, 0};
    out.loadMass(&desc);
}

void Event2dPack::loadCellSet(const Event2dCellSet& set, sys2d::Sprite3d& out)
{
    checkEntry(set.cells, Event2dKind::kCells);
    checkEntry(set.animation, Event2dKind::kAnimation);
    checkEntry(set.bitmap, Event2dKind::kBitmap);
    out.release();
    // Three entries make up the set; kNoEntry fills the place after the bitmap because the set
    // names no fourth one.
    const sys2d::SpriteMassDesc desc{&m_mass, set.cells, set.animation, set.bitmap, sys2d::kNoEntry, 0, 0, 0};
    out.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
}

}  // namespace evt
