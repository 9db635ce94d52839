/*
 * Runs the theatre page as a part and keeps its list position between runs. The part is a static
 * object, so m_resume lasts while pages come and go: doInitialize gives the saved offset and
 * selection to a new page, and doUninitialize reads them back before deleting it.
 */
#include "user/part/main/wayfowlmenu/theater/event_theater_part.h"

#include <new>

#include "platform/base/panic.h"
#include "platform/base/debug_output.h"
#include "system/ds/heap/ds_heap.h"
#include "user/framework/part/part_api.h"

namespace part {

namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/theater/event_theater_ovl";
}

EventTheaterPart& EventTheaterPart::instance()
{
    static EventTheaterPart part;
    return part;
}

EventTheaterPart::~EventTheaterPart() { delete m_page; }

void EventTheaterPart::doInitialize()
{
    m_freeAtStart = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("- EventTheaterPart::doInitialize(). free %u\n", m_freeAtStart);
    WayfowlBasePart::doInitialize();
    // This has to run before the page starts, because the page's enter sets the very flag that is
    // read here.
    m_resume.onStart();
    m_page = new (std::nothrow) et::ETSubState(static_cast<s16>(m_resume.listOffset), static_cast<s16>(m_resume.selection));
    if (!m_page) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate.\n");
    createHost(m_page);
}

void EventTheaterPart::doUninitialize()
{
    WayfowlBasePart::doUninitialize();
    // The page must still exist here. An offset of 64 and selection 3 are kept if part 7 follows;
    // if part 6 follows, both become 0.
    m_resume.onEnd(gmGetNextPartId(), m_page ? m_page->listOffset() : 0, m_page ? m_page->selection() : 0);
    delete m_page;
    m_page = nullptr;
    const u32 freeNow = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("- EventTheaterPart::doUninitialize().\n");
    if (freeNow != m_freeAtStart) OS_OutputDebugFormat(" Free Size is Different!! \n");
    OS_OutputDebugFormat("- free %u (was %u)\n", freeNow, m_freeAtStart);
}

void etRegister()
{
    gmRegisterPart(EventTheaterPart::kPartId, &EventTheaterPart::instance());
    EventTheaterPart::instance().clearWord();
}

}  // namespace part
