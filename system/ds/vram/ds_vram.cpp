/*
 * Records the sizes and key counts asked for texture and palette memory and pairs each set-up with
 * a release. The work block from ds::CHeap also marks a manager as set up: a set-up halts while
 * the block is held, and a release frees it and clears the pointer so that another set-up can
 * follow.
 */
#include "system/ds/vram/ds_vram.h"

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"

namespace {
constexpr const char* kSource = "system/ds/device/ds_vram";
// The handheld's managers size their work buffers by key count; nothing is needed here.
constexpr u32 kWorkBytes = 0;
}  // namespace

namespace ds {
void setupVramBanks() {}
}  // namespace ds

CVram& CVram::instance()
{
    static CVram vram;
    return vram;
}

void CVram::setupTexVramMng(u32 size, u32 size4x4, u32 keyCount, u32 /*flags*/)
{
    if (m_texWork) OS_PanicHalt(kSource, __LINE__, "CVram::setupTexVramMng()は既に呼ばれています");
    m_texSize = size;
    m_tex4x4Size = size4x4;
    m_texKeyCount = keyCount;
    m_texWork = ds::CHeap::alloc_app(kWorkBytes);
}

void CVram::setupPlttVramMng(u32 size, u32 keyCount, u32 /*flags*/)
{
    if (m_plttWork) OS_PanicHalt(kSource, __LINE__, "CVram::setupPlttVramMng()は既に呼ばれています");
    m_plttSize = size;
    m_plttKeyCount = keyCount;
    m_plttWork = ds::CHeap::alloc_app(kWorkBytes);
}

void CVram::releaseTexVramMng()
{
    // A release with nothing held frees nothing. The recorded sizes stay readable after it.
    if (m_texWork) ds::CHeap::free_app(m_texWork);
    m_texWork = nullptr;
}

void CVram::releasePlttVramMng()
{
    if (m_plttWork) ds::CHeap::free_app(m_plttWork);
    m_plttWork = nullptr;
}
