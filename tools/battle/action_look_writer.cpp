/*
 * Lays out action records as little-endian bytes at fixed offsets. WriteActionLook builds the
 * 32-byte record itself, while ToKickDesc only fills a KickDesc with an id and entries for another
 * writer to take.
 */
#include "tools/battle/action_look_writer.h"

#include "tools/common/byte_writer.h"

namespace orvtool {

namespace {
constexpr std::size_t kLookSize = 32, kEntrySize = 16;
void putS16(Bytes& b, std::size_t at, s16 v) { le::PutU16(b, at, static_cast<u16>(v)); }
void putS32(Bytes& b, std::size_t at, s32 v) { le::PutU32(b, at, static_cast<u32>(v)); }
}  // namespace

Bytes WriteActionLook(const ActionLookDesc& d)
{
    // The zero fill matters: bytes 16 to 21 and 26 to 29 are not written below.
    Bytes b(kLookSize, 0);
    putS16(b, 0, d.id);
    putS16(b, 2, d.attachKind);
    for (std::size_t i = 0; i < sizeof d.idsHead; ++i) b[4 + i] = d.idsHead[i];
    putS16(b, 10, d.package);
    putS16(b, 12, d.number);
    for (std::size_t i = 0; i < sizeof d.idsTail; ++i) b[14 + i] = d.idsTail[i];
    putS16(b, 22, d.soundGroup);
    putS16(b, 24, d.soundNumber);
    putS16(b, 30, d.length);
    return b;
}

KickDesc ToKickDesc(const PositionRecordDesc& d)
{
    KickDesc k;
    k.id = d.id;
    for (std::size_t layout = 0; layout < 3; ++layout) {
        for (std::size_t side = 0; side < 2; ++side) {
            const PositionDesc& p = d.at[layout][side];
            Bytes e(kEntrySize, 0);
            putS32(e, 0, p.x);
            putS32(e, 4, p.y);
            putS32(e, 8, p.z);
            putS32(e, 12, p.facing);
            // Sides alternate within a layout: layout 2, side 1 lands in entry 1 + 2 * 2 = 5, the
            // last of six.
            k.entries[side + layout * 2] = e;
        }
    }
    return k;
}

}  // namespace orvtool
