/*
 * Shows engine state as debug pages: heaps, stopwatch lines, render figures, the file loader's
 * requests and the menu's colours. The draw methods read the engine again on each call and print
 * by page line number, and the input methods act on those same numbers, so moving a printed line
 * means changing the matching test in input. The pages keep little of their own, mainly pointers
 * and a selected index; the colours stay in the menu system and are reached through its getters
 * and setters.
 */
#include "system/debug/engine/ds_debug_pages.h"

#include <cinttypes>
#include <cstdio>

#include "system/debug/dg_menu_system.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/file/ds_request_object.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/utility/ds_util.h"

namespace debug {

namespace {

// Trigger mode answers only in the frame of the press, so holding the button does not repeat the
// action.
bool decided(const IDGPad* pad) { return pad && pad->isDecide(IDGPad::kTrigger); }

// Narrows 64-bit tick counts to the type %d expects; a count above 2147483647 does not keep its
// value.
s32 asInt(s64 v) { return static_cast<s32>(v); }

// A request's lines from `line` on: file name, destination address and id.
void drawRequest(const ds::fs::RequestObject& request, s32 line)
{
    // Takes three lines, so anything a caller prints below must start at line + 3.
    DGMenuSystem::printLine(line, 0, "  Filename : [ %s ]", request.name());
    DGMenuSystem::printLine(line + 1, 0, "  Dest     : [ 0x%" PRIxPTR " ]",
                            reinterpret_cast<std::uintptr_t>(request.destination()));
    DGMenuSystem::printLine(line + 2, 0, "  ReqID    : [ %d ]", static_cast<s32>(request.id()));
}

const ds::fs::RequestObject* currentRequest()
{
    // The loader is asked for its request only once it exists; otherwise the pages print "None".
    return ds::g_FileDivideLoader.exists() ? ds::g_FileDivideLoader.getCurrentRequest() : nullptr;
}

}  // namespace

DsHeapInformationMenu::DsHeapInformationMenu(ds::CHeap* heap, u16 blockIndex, const char* name)
    : m_heap(heap), m_blockIndex(blockIndex)
{
    std::snprintf(m_name, sizeof(m_name), "%s", name ? name : "");
}

void DsHeapInformationMenu::input(s32 line, IDGPad* pad)
{
    if (!m_heap) return;
    const s32 blocks = m_heap->block_count();
    // Held signed and wider than the u16 member, so that the -1 met with an empty heap can be seen
    // and corrected.
    s32 index = m_blockIndex;
    if (line == 5 && pad) {
        if (pad->isLeft(IDGPad::kRepeat)) {
            // With 4 blocks, LEFT at 0 goes to 3 and RIGHT at 3 goes to 0.
            index = index == 0 ? blocks - 1 : index - 1;
        } else if (pad->isRight(IDGPad::kRepeat)) {
            index = index >= blocks - 1 ? 0 : index + 1;
        }
    }
    // The heap may have lost blocks since the last frame, so an old index moves to the last block.
    // The order of the two tests matters: with 0 blocks the first gives -1 and the second turns it
    // into 0.
    if (index > blocks - 1) index = blocks - 1;
    if (index < 0) index = 0;
    m_blockIndex = static_cast<u16>(index);
    // Not tied to a line: decide on any of the page's own lines dumps the heap.
    if (decided(pad)) m_heap->dump();
}

void DsHeapInformationMenu::draw(DGMenuSystem&)
{
    if (!m_heap) return;
    // Zeroed first, so the address and size lines print defined values even if the call fills
    // nothing in.
    ds::HeapBlockInfo block{0, 0};
    m_heap->get_block_info(&block, m_blockIndex);
    DGMenuSystem::printLine(0, 0, "FIELD SIZE  :[ %d ]", static_cast<s32>(m_heap->size()));
    DGMenuSystem::printLine(1, 0, "MANAGE SIZE :[ %d ]", static_cast<s32>(m_heap->managed_size()));
    DGMenuSystem::printLine(2, 0, "FREE SIZE   :[ %d ]", static_cast<s32>(m_heap->get_allocatable_size()));
    DGMenuSystem::printLine(3, 0, "ALLOC SIZE   :[ %d ]", static_cast<s32>(m_heap->get_free_size()));
    DGMenuSystem::printLine(4, 0, "BLOCK NUM   :[ %d / %d ]", static_cast<s32>(m_heap->block_count()),
                            static_cast<s32>(m_heap->block_capacity()));
    DGMenuSystem::printLine(5, 0, "BLOCK INFO  :Index [ %d ]", static_cast<s32>(m_blockIndex));
    DGMenuSystem::printLine(6, 0, "      Address :[ 0x%" PRIxPTR " ]", static_cast<std::uintptr_t>(block.address));
    DGMenuSystem::printLine(7, 0, "      Size    :[ %d ] Byte", static_cast<s32>(block.size));
}

void DsPerformanceInformationMenu::draw(DGMenuSystem&)
{
    if (!m_lines) return;
    for (u16 i = 0; i < 8; ++i) DGMenuSystem::printLine(i, 0, "PFC%d : [ %5d ]", i, asInt(m_lines->get(i)));
}

void DsRenderInformationMenu::input(s32, IDGPad*)
{
    // The geometry engine keeps no statistics on this platform.
    m_vertices = 0;
    m_polygons = 0;
    m_lines = 0;
}

void DsRenderInformationMenu::draw(DGMenuSystem&)
{
    using ds::sys3d::Scene;
    DGMenuSystem::printLine(0, 0, "NUM VERTICES      : [ %d ]", static_cast<s32>(m_vertices));
    DGMenuSystem::printLine(1, 0, "POLYGONS NUM      : [ %d ]", static_cast<s32>(m_polygons));
    // Fixed text, like the underflow line below; no state is read for either.
    DGMenuSystem::printLine(2, 0, "POLYGONS OVERFLOW : [ %s ]", "OK");
    DGMenuSystem::printLine(3, 0, "TICK RENDERS      : [ %d ]", asInt(Scene::getObjectDrawTicks()));
    DGMenuSystem::printLine(4, 0, "TICK ELEMENTS     : [ %d ]", asInt(Scene::getElementDrawTicks()));
    DGMenuSystem::printLine(5, 0, "TICK SCENE        : [ %d ]", asInt(Scene::getDrawTicks()));
    DGMenuSystem::printLine(6, 0, "LINE UNDERFLOW    : [ %s ]", "OK");
    DGMenuSystem::printLine(7, 0, "LINE COUNT        : [ %d ]", static_cast<s32>(m_lines));
}

void DsFDLCurrentNodeDebugMenu::input(s32 line, IDGPad* pad)
{
    if (line == 0 && decided(pad)) ds::g_FileDivideLoader.update();
}

void DsFDLCurrentNodeDebugMenu::draw(DGMenuSystem&)
{
    DGMenuSystem::printLine(0, 0, "Update");
    DGMenuSystem::printLine(1, 0, "Current Node : ");
    if (const ds::fs::RequestObject* request = currentRequest()) {
        drawRequest(*request, 2);
    } else {
        DGMenuSystem::printLine(2, 0, "  None");
    }
}

void DsFDLRequestListDebugMenu::input(s32 line, IDGPad* pad)
{
    if (line == 0 && decided(pad)) ds::g_FileDivideLoader.update();
    // The range is fixed and does not follow the number of requests: 64 steps up to 0, and 0 steps
    // down to 64. The draw method checks the index against the real count.
    if (line == 2) dgEditValue(pad, &m_index, 1, 0, 64, true);
}

void DsFDLRequestListDebugMenu::draw(DGMenuSystem&)
{
    FileDivideLoader& loader = ds::g_FileDivideLoader;
    const u32 count = loader.exists() ? loader.getRequestCount() : 0;
    DGMenuSystem::printLine(0, 0, "Update");
    DGMenuSystem::printLine(1, 0, "Request Num : [ %d ]", static_cast<s32>(count));
    DGMenuSystem::printLine(2, 0, "Request No  : [ %d ]", m_index);
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With 3 requests, index 5 gives null and the page prints "None".
    const ds::fs::RequestObject* request =
        m_index >= 0 && static_cast<u32>(m_index) < count ? loader.getRequest(static_cast<u32>(m_index)) : nullptr;
    if (request) {
        drawRequest(*request, 3);
    } else {
        DGMenuSystem::printLine(3, 0, "  None");
    }
}

void DsDebugMenuSetting::input(s32 line, IDGPad* pad)
{
    // Copied into s32 because dgEditValue edits that type. All three are written back each time,
    // which changes nothing for the lines not edited.
    s32 colours[3] = {dgGetSystemColor(), dgGetCurrentColor(), dgGetItemColor()};
    if (line >= 0 && line < 3) dgEditValue(pad, &colours[line], 1, 0, kColorCount - 1, true);
    dgSetSystemColor(static_cast<u8>(colours[0]));
    dgSetCurrentColor(static_cast<u8>(colours[1]));
    dgSetItemColor(static_cast<u8>(colours[2]));
}

void DsDebugMenuSetting::draw(DGMenuSystem&)
{
    const auto name = [](u8 colour) {
        // The colour setters accept any byte, and dgColorName gives null for an unknown one, which
        // must not reach %s.
        const char* n = dgColorName(colour);
        return n ? n : "?";
    };
    DGMenuSystem::printLine(0, 0, "COLOR SYSTEM  [ %s ]", name(dgGetSystemColor()));
    DGMenuSystem::printLine(1, 0, "COLOR CURRENT [ %s ]", name(dgGetCurrentColor()));
    DGMenuSystem::printLine(2, 0, "COLOR ITEM    [ %s ]", name(dgGetItemColor()));
}

}  // namespace debug
