// report_achi.bin reader: every record kept is whole, terminated and within 0-100, and what
// is kept survives a save and a reload unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "user/rules/achievement/store/report_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ReportFileContents r = achParseReportFile(data, size);
    if (r.records.size() > kReportFileMaxRecords) std::abort();
    std::vector<const AchievementRecord*> pointers;
    for (const AchievementRecord& rec : r.records) {
        if (!std::memchr(rec.id, 0, sizeof rec.id)) std::abort();
        if (!(rec.percent >= 0.0 && rec.percent <= 100.0)) std::abort();
        pointers.push_back(&rec);
    }
    const std::vector<u8> head = achEncodeReportHead(pointers);
    const ReportFileContents again = achParseReportFile(head.data(), head.size());
    if (again.records.size() != r.records.size()) std::abort();
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        if (std::memcmp(&again.records[i], &r.records[i], sizeof(AchievementRecord)) != 0) std::abort();
    }
    return 0;
}
