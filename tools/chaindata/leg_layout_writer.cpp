/*
 * Packs leg layouts into fixed 28-byte little-endian records set back to back, with no count or
 * header, so the number of records shows only in the total size.
 */
#include "tools/chaindata/leg_layout_writer.h"

namespace orvtool {

namespace {
constexpr size_t kRecordSize = 28;
constexpr size_t kOffsetAt = 4, kRotationAt = 16;

void put32(std::vector<u8>& out, size_t at, s32 v)
{
    const u32 u = static_cast<u32>(v);
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<u8>(u >> (8 * i));
}
}  // namespace

std::vector<u8> WriteLegLayoutRecord(const LegLayoutDesc& d)
{
    // Starting from zeros keeps bytes 2 and 3, which no field fills, at zero; the offset takes
    // bytes 4 to 15 and the rotation 16 to 27.
    std::vector<u8> out(kRecordSize, 0);
    out[0] = d.legs;
    out[1] = d.leg;
    for (size_t k = 0; k < 3; ++k) {
        put32(out, kOffsetAt + 4 * k, d.offset[k]);
        put32(out, kRotationAt + 4 * k, d.degrees[k]);
    }
    return out;
}

std::vector<u8> WriteLegLayoutRecords(const std::vector<LegLayoutDesc>& records)
{
    std::vector<u8> out;
    for (const LegLayoutDesc& d : records) {
        const std::vector<u8> r = WriteLegLayoutRecord(d);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

}  // namespace orvtool
