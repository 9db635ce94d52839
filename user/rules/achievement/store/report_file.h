// The bytes of report_achi.bin, the list of achievements still to be reported again at the
// next start. Layout (little-endian): u8 count N; N records of 264 bytes; the rest of the
// file is not read. The file is kept at 32,768 bytes, which holds 124 records.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"
#include "user/rules/achievement/store/achievement_record.h"

inline constexpr const char* kReportFileName = "report_achi.bin";
inline constexpr std::size_t kReportFileBytes = 32768;
inline constexpr std::size_t kReportFileMaxRecords = (kReportFileBytes - 1) / kAchievementRecordBytes;  // 124
// The most bytes a reader looks at: the count byte and 255 records.
inline constexpr std::size_t kReportFileReadLimit = 1 + 255 * kAchievementRecordBytes;

struct ReportFileContents {
    std::vector<AchievementRecord> records;  // in file order, at most 124
    u32 declared = 0;       // the count byte
    u32 missing = 0;        // declared records the file is too short to hold
    u32 unterminated = 0;   // records skipped: no NUL within the 256 id bytes
    u32 overLimit = 0;      // records beyond the 124 the file is kept for
    u32 nonFinite = 0;      // percents that were NaN or infinite (read as 0 or 100)
};

// Reads the file's bytes. Never reads past size; every record kept has a terminated id and
// a percent within 0-100.
ReportFileContents achParseReportFile(const u8* data, std::size_t size);

// The bytes a save writes at offset 0: the count byte and the records (at most 124; the
// caller keeps the list within that).
std::vector<u8> achEncodeReportHead(const std::vector<const AchievementRecord*>& records);
