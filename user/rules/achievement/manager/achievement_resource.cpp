#include "user/rules/achievement/manager/achievement_resource.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"
#include "user/rules/achievement/manager/achievement_debug_menu.h"
#include "system/debug/dg_menu_system.h"

namespace {
constexpr const char* kSrc = "user/achievement/achievement_resource";
constexpr int kLoadFailLine = 279;
}  // namespace

AchievementResource::AchievementResource() = default;

AchievementResource::~AchievementResource() { unload(); }

void AchievementResource::load(const char* path)
{
    unload();
    // Looked up in the data tree like every other data file, never in the current folder:
    // whatever file lay there would decide what is reported.
    ds::CFile file;
    if (!path || !file.open(path)) OS_PanicHalt(kSrc, kLoadFailLine, "not load file");
    const u32 size = file.size();
    if (size > 0x7FFFFFFFu) OS_PanicHalt(kSrc, kLoadFailLine, "not load file");
    // One block for the whole file; at least one byte, so an empty file still has a block.
    u8* block = static_cast<u8*>(ds::CHeap::alloc_app(size ? size : 1));
    const s32 read = file.read(block, static_cast<s32>(size));
    file.close();
    if (read != static_cast<s32>(size)) {
        ds::CHeap::free_app(block);
        OS_PanicHalt(kSrc, kLoadFailLine, "not load file");
    }
    const AchievementParamCheck check = achCheckParamFile(block, size);
    if (check.unterminated >= 0) {
        ds::CHeap::free_app(block);
        OS_PanicHalt(kSrc, __LINE__, "%s: record %d has no terminated identifier", kAchievementParamFile,
                     check.unterminated);
    }
    if (check.trailingBytes) {
        std::fprintf(stderr, "%s: %u bytes after the last whole record not read\n", kAchievementParamFile,
                     check.trailingBytes);
    }
    m_records = reinterpret_cast<AchievementParam*>(block);
    m_count = check.count;

    m_menu = std::make_unique<debug::AchievementResourceDebugMenu>(this);
    dgAddTopMenu(m_menu.get());
}

void AchievementResource::unload()
{
    if (m_menu) {
        for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
            if (dgGetTopMenu(i) == m_menu.get()) dgClearTopMenu(i);
        }
        m_menu.reset();
    }
    if (m_records) ds::CHeap::free_app(m_records);
    m_records = nullptr;
    m_count = 0;
}
