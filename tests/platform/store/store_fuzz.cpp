// Feeds arbitrary bytes to the readers of the store client's files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/store/store_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    u64 id = 0;
    store::ParseUserId(text, size, id);
    const auto entries = store::ParseAchievementFile(text, size);
    // What is written back reads back the same.
    const std::string again = store::FormatAchievementFile(entries);
    const auto reparsed = store::ParseAchievementFile(again.data(), again.size());
    if (reparsed.size() != entries.size()) std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (reparsed[i].name != entries[i].name || reparsed[i].unlockTime != entries[i].unlockTime) std::abort();
    }
    return 0;
}
