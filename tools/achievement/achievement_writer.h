// Writers of the achievement files: the progress file "report_achi.bin" and the parameter
// file "achievement_param.bbd". Fields are laid out one by one, little-endian.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

using Bytes = std::vector<u8>;

struct ReportRecordDesc {
    std::string id;  // its bytes fill the 256-byte field; 256 bytes leave no terminator
    f64 percent = 100.0;
};

// count byte, the records, then zeros up to fileSize (at least the bytes written). count
// -1 writes the number of records.
Bytes WriteReportFile(const std::vector<ReportRecordDesc>& records, std::size_t fileSize = 32768,
                      s32 count = -1);

struct AchievementParamDesc {
    std::string id;  // its bytes fill the 64-byte field; 64 bytes leave no terminator
    u32 timing = 0;
    u32 type = 0;
    std::vector<s32> values;  // v[0...]; the rest is `fill`
    s32 fill = -1;            // negative ends every list
};

Bytes WriteAchievementParam(const AchievementParamDesc& record);
Bytes WriteAchievementParamFile(const std::vector<AchievementParamDesc>& records);

}  // namespace orvtool
