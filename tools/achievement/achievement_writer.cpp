/*
 * Lays out achievement records as byte images at fixed offsets. Buffers start zeroed, so short ids
 * and unused space read as zeros. The parameter file is built by joining single-record images,
 * while the progress file is written in one buffer.
 */
#include "tools/achievement/achievement_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/common/byte_writer.h"

namespace orvtool {

namespace {

constexpr std::size_t kReportIdBytes = 256;
// The 256-byte id followed by an 8-byte percent.
constexpr std::size_t kReportRecordBytes = 264;
constexpr std::size_t kParamBytes = 320;
constexpr std::size_t kParamIdBytes = 64;
// 0x48 + 62 * 4 = 320, so the values end exactly at the record's end.
constexpr std::size_t kParamValues = 62;

}  // namespace

Bytes WriteReportFile(const std::vector<ReportRecordDesc>& records, std::size_t fileSize, s32 count)
{
    const std::size_t used = 1 + records.size() * kReportRecordBytes;
    Bytes b(std::max(used, fileSize), 0);
    // Any negative count means the number of records; others are written as given, even if they
    // differ from it.
    b[0] = static_cast<u8>(count < 0 ? records.size() : static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t at = 1 + i * kReportRecordBytes;
        const std::string& id = records[i].id;
        // Longer ids are cut at the field's width.
        std::memcpy(&b[at], id.data(), std::min(id.size(), kReportIdBytes));
        u64 bits;
        std::memcpy(&bits, &records[i].percent, sizeof bits);
        le::PutU64(b, at + kReportIdBytes, bits);
    }
    return b;
}

Bytes WriteAchievementParam(const AchievementParamDesc& record)
{
    Bytes b(kParamBytes, 0);
    std::memcpy(b.data(), record.id.data(), std::min(record.id.size(), kParamIdBytes));
    le::PutU32(b, 0x40, record.timing);
    le::PutU32(b, 0x44, record.type);
    for (std::size_t i = 0; i < kParamValues; ++i) {
        const s32 v = i < record.values.size() ? record.values[i] : record.fill;
        le::PutU32(b, 0x48 + 4 * i, static_cast<u32>(v));
    }
    return b;
}

// No header or count: the number of records is the size divided by 320.
Bytes WriteAchievementParamFile(const std::vector<AchievementParamDesc>& records)
{
    Bytes b;
    for (const AchievementParamDesc& record : records) {
        const Bytes one = WriteAchievementParam(record);
        b.insert(b.end(), one.begin(), one.end());
    }
    return b;
}

}  // namespace orvtool
