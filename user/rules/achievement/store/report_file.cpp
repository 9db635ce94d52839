/*
 * Translates between the report file's bytes and the records in memory. Reading skips bad records
 * and counts each kind of problem for the caller to log, instead of failing as a whole. Writing
 * produces the count and the records alone; the caller places them in the full-size file.
 */
#include "user/rules/achievement/store/report_file.h"

#include <cmath>
#include <cstring>

namespace {

f64 readF64(const u8* p)
{
    u64 bits = 0;
    // Starting at the last byte puts p[0] in the lowest bits, whatever the machine's own byte
    // order.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    f64 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeF64(u8* p, f64 value)
{
    u64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<u8>(bits >> (8 * i));
}

}  // namespace

ReportFileContents achParseReportFile(const u8* data, std::size_t size)
{
    ReportFileContents out;
    if (!data || size == 0) return out;
    out.declared = data[0];
    // A 32768-byte file holds 32767 / 264 = 124 whole records, so a count of 200 gives 124
    // readable and 76 missing.
    const std::size_t held = (size - 1) / kAchievementRecordBytes;
    const std::size_t readable = out.declared < held ? out.declared : held;
    out.missing = static_cast<u32>(out.declared - readable);
    for (std::size_t i = 0; i < readable; ++i) {
        const u8* bytes = data + 1 + i * kAchievementRecordBytes;
        if (!std::memchr(bytes, 0, kAchievementIdBytes)) {
            ++out.unterminated;
            continue;
        }
        // The limit is on records kept, so skipped ones use up no place.
        if (out.records.size() >= kReportFileMaxRecords) {
            ++out.overLimit;
            continue;
        }
        AchievementRecord record;
        std::memcpy(record.id, bytes, kAchievementIdBytes);
        const f64 percent = readF64(bytes + kAchievementIdBytes);
        // Counted before achSanePercent replaces the value and hides the problem.
        if (!std::isfinite(percent)) ++out.nonFinite;
        record.percent = achSanePercent(percent);
        out.records.push_back(record);
    }
    return out;
}

std::vector<u8> achEncodeReportHead(const std::vector<const AchievementRecord*>& records)
{
    const std::size_t n = records.size() < kReportFileMaxRecords ? records.size() : kReportFileMaxRecords;
    std::vector<u8> out(1 + n * kAchievementRecordBytes, 0);
    out[0] = static_cast<u8>(n);
    for (std::size_t i = 0; i < n; ++i) {
        u8* bytes = out.data() + 1 + i * kAchievementRecordBytes;
        std::memcpy(bytes, records[i]->id, kAchievementIdBytes);
        writeF64(bytes + kAchievementIdBytes, records[i]->percent);
    }
    return out;
}
