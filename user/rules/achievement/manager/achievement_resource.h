// AchievementResource: the loaded achievement parameters, one block of the application heap.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/rules/achievement/manager/achievement_param.h"

namespace debug {
class AchievementResourceDebugMenu;
}

class AchievementResource {
public:
    AchievementResource();
    ~AchievementResource();
    AchievementResource(const AchievementResource&) = delete;
    AchievementResource& operator=(const AchievementResource&) = delete;

    // Loads path from the data tree (looked up as every data file is). A missing file is the
    // fatal check "not load file"; an identifier without its terminator is a fatal check
    // naming the file. Then the "AchievementParameter" debug page is added to the top menu.
    void load(const char* path);
    void unload();

    u32 count() const { return m_count; }
    // Record index, or null past the count.
    const AchievementParam* get(u32 index) const { return index < m_count ? &m_records[index] : nullptr; }
    debug::AchievementResourceDebugMenu* debugMenu() const { return m_menu.get(); }

private:
    AchievementParam* m_records = nullptr;
    u32 m_count = 0;
    std::unique_ptr<debug::AchievementResourceDebugMenu> m_menu;
};
