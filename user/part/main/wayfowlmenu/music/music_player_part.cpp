/*
 * Runs the music page as a part. The part is a static object that outlives a run, while its page
 * exists from doInitialize to doUninitialize. The shared base setup comes first, then the page is
 * allocated and handed to the host that drives it. The free heap size is taken at both ends,
 * before the setup and after the teardown, so the debug output shows whether the run gave back its
 * memory.
 */
#include "user/part/main/wayfowlmenu/music/music_player_part.h"

#include <new>

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "user/framework/part/part_api.h"

namespace part {

namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/music/music_player_ovl";
constexpr const char* kRule = "=============================================\n";
}  // namespace

MusicPlayerPart& MusicPlayerPart::instance()
{
    static MusicPlayerPart part;
    return part;
}

MusicPlayerPart::~MusicPlayerPart() { delete m_page; }

void MusicPlayerPart::doInitialize()
{
    m_freeAtStart = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("%s- MusicPlayerPart::doInitialize().\n-   Free SIZE : %u\n%s", kRule, m_freeAtStart, kRule);
    WayfowlBasePart::doInitialize();
    m_page = new (std::nothrow) music::MPSubState();
    if (!m_page) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate.\n");
    createHost(m_page);
    ds::CSystem::instance().inhibitSleep(true);
}

void MusicPlayerPart::doUninitialize()
{
    // The base call ends and deletes the host, which was started with this page, so it has to come
    // before the page is deleted.
    WayfowlBasePart::doUninitialize();
    delete m_page;
    m_page = nullptr;
    ds::CSystem::instance().inhibitSleep(false);
    const u32 freeNow = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("- MusicPlayerPart::doUninitialize().\n");
    if (freeNow != m_freeAtStart) OS_OutputDebugFormat(" Free Size is Different!! \n");
    OS_OutputDebugFormat("-   Free SIZE : %u (was %u)\n", freeNow, m_freeAtStart);
}

void mpRegister()
{
    gmRegisterPart(MusicPlayerPart::kPartId, &MusicPlayerPart::instance());
    MusicPlayerPart::instance().clearWord();
}

}  // namespace part
