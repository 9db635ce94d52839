/*
 * Passes drawing and line input to the installed jump record and, on decide, starts the jump by
 * messages to the world part. The records are borrowed, so they must outlive their use here or be
 * replaced by null.
 */
#include <cstdint>

#include "system/debug/dg_menu_system.h"
#include "user/framework/part/part_api.h"
#include "user/world/debug/field/field_pages.h"

namespace world {
namespace {

WorldJumpRecord* g_eventJump = nullptr;
WorldJumpRecord* g_mapJump = nullptr;

// The field states of a jump, in order.
constexpr const char* kJumpStates[3] = {"common fadeout process", "world mapjump", "world prepare"};

}  // namespace

void wdmSetJumpRecords(WorldJumpRecord* eventJump, WorldJumpRecord* mapJump)
{
    g_eventJump = eventJump;
    g_mapJump = mapJump;
}

WorldJumpRecord* WDMJump::record() const { return map_ ? g_mapJump : g_eventJump; }

void WDMJump::onActivate(bool active)
{
    // The map jump takes up the saved selection whenever it is shown or left.
    (void)active;
    if (!map_) return;
    if (WorldJumpRecord* r = record()) r->jrLoadSelection();
}

void WDMJump::input(s32 line, debug::IDGPad* pad)
{
    WorldJumpRecord* r = record();
    if (!r) return;
    // The record sees the input before decide is tested, so the jump includes this call's edit.
    r->jrLine(line, pad);
    if (pad->isDecide(debug::IDGPad::kTrigger)) apply();
}

void WDMJump::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    if (WorldJumpRecord* r = record()) r->jrDraw();
}

void WDMJump::apply()
{
    if (WorldJumpRecord* r = record()) r->jrExecute();
    for (const char* state : kJumpStates) {
        // The message carries the string's address; literals stay valid however late it is read.
        gmSendPartMessage(kWorldPartId, kMsgSchedule, reinterpret_cast<uintptr_t>(state), 0);
    }
    // Sent last, once the three states have been scheduled.
    gmSendPartMessage(kWorldPartId, kMsgFinishState, 0, 0);
    dgClose();
}

}  // namespace world
