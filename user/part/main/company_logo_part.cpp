/*
 * Ties a logo sequence to the life of a part. Initialisation records the free size of both heaps,
 * sets up the display and starts the sequence; update then steps it once per call until it reports
 * that it has finished. Uninitialisation destroys it, releases the palette and texture memory
 * managers and reports the heap sizes against those recorded before the sequence was allocated.
 */
#include "user/part/main/company_logo_part.h"

#include <new>

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/port/alloc.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "user/framework/front/front_display.h"
#include "user/framework/front/heap_report.h"
#include "user/framework/part/part_api.h"
#include "user/title/logo_sequence.h"

namespace part {

namespace {
constexpr const char* kSrc = "company_logo_ovl";
}

CompanyLogoPart& CompanyLogoPart::instance()
{
    static CompanyLogoPart part;
    return part;
}

// Covers a part destroyed without doUninitialize; that method nulls the pointer, so the sequence
// is never freed twice.
CompanyLogoPart::~CompanyLogoPart()
{
    if (m_sequence) {
        m_sequence->~LogoSequence();
        OS_Free(m_sequence);
    }
}

void CompanyLogoPart::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    m_appFreeAtStart = ds::CHeap::get_free_size_app();
    m_sysFreeAtStart = ds::CHeap::get_free_size_sys();
    OS_OutputDebugFormat("- CompanyLogoPart::doInitialize().\n");
    PrintHeapSizes(1, m_appFreeAtStart, m_sysFreeAtStart);
    SetupFrontDisplay();
    // Memory from OS_Alloc with placement new has to be released by an explicit destructor call
    // and then OS_Free, as both release paths do; a plain delete would not match the allocator.
    void* memory = OS_Alloc(sizeof(title::LogoSequence));
    if (!memory) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate.\n");
    m_sequence = new (memory) title::LogoSequence;
    m_sequence->start();
}

void CompanyLogoPart::update()
{
    if (!m_sequence) return;
    if (m_sequence->isFinished()) {
        setFinished(true);
        return;
    }
    m_sequence->step();
}

void CompanyLogoPart::draw() { sys2d::Manager::instance().draw(0); }

void CompanyLogoPart::doUninitialize()
{
    if (m_sequence) {
        m_sequence->~LogoSequence();
        OS_Free(m_sequence);
        m_sequence = nullptr;
    }
    CVram::instance().releasePlttVramMng();
    CVram::instance().releaseTexVramMng();
    OS_OutputDebugFormat("- CompanyLogoPart::doUninitialize().\n");
    PrintHeapChange(m_appFreeAtStart, ds::CHeap::get_free_size_app(), m_sysFreeAtStart,
                    ds::CHeap::get_free_size_sys());
}

}  // namespace part
