/*
 * Draws small debug texts over the message canvas through one text context that the live monitors
 * share. Each frame the base task asks its subclass for up to two rows of plain characters, then
 * clears and redraws those rows with the shared context swapped in and the caller's put back
 * afterwards. The first monitor made fetches the canvas and font, and the last one destroyed drops
 * them. While either is null the monitors still build their text but draw nothing.
 */
#include "user/world/task/monitor_tasks.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "user/egs/message/msg_setup.h"
#include "user/world/object/map_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {

namespace {

constexpr const char* kSrc = "USER/WORLD/TASK/USER/world_task_common";
constexpr u32 kFirstColour = 8, kLastColour = 14;
constexpr u32 kMonitorCanvas = 0, kMonitorFont = 2;  // the main screen, the 8-point font
constexpr s32 kHeapRow = 0, kPositionRow = 1, kVehicleAttrRow = 2;
constexpr u32 kFirstLayerBit = 11, kLayers = 10, kLayersPerRow = 5;
constexpr double kFixedOne = 4096.0;

u32 g_colour = kFirstColour;
u32 g_live = 0;
DGSTextContext g_context{};

void ToText16(const char* text, char16_t* out, u32 room)
{
    u32 i = 0;
    // The bound i + 1 < room keeps one place for the terminator, so a room of 64 takes at most 63
    // characters and room must not be 0. Going through u8 stops bytes of 0x80 and above from being
    // sign-extended.
    for (; text[i] != '\0' && i + 1 < room; ++i) out[i] = static_cast<char16_t>(static_cast<u8>(text[i]));
    out[i] = u'\0';
}

// Runs `body` with the monitors' context current, the caller's restored after.
template <typename Body>
void WithMonitorContext(Body body)
{
    if (g_context.canvas == nullptr || g_context.font == nullptr) return;
    DGSTextContext saved{};
    DGSGetTextContext(&saved);
    // Copied in at each use, so a wtmNextColor call shows in all monitors at their next draw.
    g_context.colour = g_colour;
    DGSSetTextContext(&g_context);
    body();
    // A caller that had no complete context gets null back, not a half-filled one.
    DGSSetTextContext(saved.canvas && saved.font ? &saved : nullptr);
}

}  // namespace

u32 wtmGetColor() { return g_colour; }

u32 wtmNextColor()
{
    // From the initial 8, six calls reach 14 and the seventh wraps to 1, so the colours below 8
    // are used only after the first wrap.
    g_colour = g_colour >= kLastColour ? 1 : g_colour + 1;
    return 1;
}

WTMonitorBase::WTMonitorBase(const char* name, s32 row, u32 rows) : WorldTask(name), row_(row), rows_(rows)
{
    // Only the step from 0 to 1 fetches the canvas and font. Later monitors reuse them, so a null
    // found here lasts until the count has returned to 0.
    if (g_live++ == 0) {
        const MsgSetup& setup = msgSetup();
        g_context = {};
        g_context.canvas = setup.canvases[kMonitorCanvas];
        g_context.font = setup.fonts[kMonitorFont];
    }
}

WTMonitorBase::~WTMonitorBase()
{
    // Must precede the count-down below: once g_context is emptied, WithMonitorContext returns
    // early and the old text would stay on the canvas.
    clearRows();
    if (g_live > 0 && --g_live == 0) g_context = {};
}

u32 WTMonitorBase::liveCount() { return g_live; }

void WTMonitorBase::clearRows() const
{
    WithMonitorContext([this] {
        DGSClearArea(0, row_ * kRowHeight, kAreaWidth, static_cast<s32>(rows_) * kRowHeight);
    });
}

void WTMonitorBase::wtUpdateTask()
{
    // Zeroed each frame, so a row that monitorText leaves alone reads as empty and is cleared
    // without being drawn.
    char rows[kMaxRows][kRowChars] = {};
    monitorText(rows);
    WithMonitorContext([&] {
        for (u32 r = 0; r < rows_; ++r) {
            // The second row of a monitor that starts at row 2 lies at (2 + 1) * 8 = 24.
            const s32 y = (row_ + static_cast<s32>(r)) * kRowHeight;
            DGSClearArea(0, y, kAreaWidth, kRowHeight);
            if (rows[r][0] == '\0') continue;
            char16_t text[kRowChars];
            ToText16(rows[r], text, kRowChars);
            DGSTextDrawString(0, y, text);
        }
    });
}

WTHeapMonitor::WTHeapMonitor() : WTMonitorBase("heap_mon", kHeapRow, 1) {}

void WTHeapMonitor::monitorText(char rows[kMaxRows][kRowChars]) const
{
    std::snprintf(rows[0], kRowChars, " MEM APP:%d MEM SYS:%d", static_cast<int>(ds::CHeap::get_free_size_app()),
                  static_cast<int>(ds::CHeap::get_free_size_sys()));
}

WTMapObjectPositionMonitor2::WTMapObjectPositionMonitor2(WorldStateContext* context)
    : WTMonitorBase("mo_pos_mon", kPositionRow, 1), context_(context)
{
    if (context_ == nullptr) ORV_PANIC(kSrc, "Failed assertion context_");
}

void WTMapObjectPositionMonitor2::monitorText(char rows[kMaxRows][kRowChars]) const
{
    const object::MapObject* shown = context_->player;
    if (auto* vehicle = static_cast<WSCVehicle*>(context_->wscFindNode("vehicle")))
        if (object::MapObject* riding = vehicle->wscGetRidingVehicle()) shown = riding;
    if (shown == nullptr) return;
    const FixedVec3& p = shown->moGetPosition();
    // Positions are fixed point with 4096 as 1.0, so a stored 6144 prints as 1.500.
    std::snprintf(rows[0], kRowChars, " %.3f %.3f %.3f", p.x / kFixedOne, p.y / kFixedOne, p.z / kFixedOne);
}

WTVehicleAttrMonitor::WTVehicleAttrMonitor(WSCVehicle* vehicle)
    : WTMonitorBase("vattr_mon", kVehicleAttrRow, 2), wscv_(vehicle)
{
    if (wscv_ == nullptr) ORV_PANIC(kSrc, "Failed assertion wscv_");
}

void WTVehicleAttrMonitor::monitorText(char rows[kMaxRows][kRowChars]) const
{
    auto* vehicle = static_cast<object::VehicleObject*>(object::asMapObjectOf(
        wscv_->wscGetRidingVehicle(), object::VehicleObject::classTypeId(), true));
    if (vehicle == nullptr) return;
    const u32 word = vehicle->groundWords[0];
    for (u32 r = 0; r < kLayers / kLayersPerRow; ++r) {
        char* out = rows[r];
        for (u32 i = 0; i < kLayersPerRow; ++i) {
            const u32 layer = r * kLayersPerRow + i;
            // In the second row with i = 1, layer is 1 * 5 + 1 = 6, which tests bit 17 and is
            // labelled L07.
            const bool set = (word >> (kFirstLayerBit + layer)) & 1u;
            // A cell is six characters plus a terminator that the next cell overwrites, so five
            // cells take 30 of the row's 64.
            out += std::snprintf(out, 8, "L%02u[%c]", static_cast<unsigned>(layer + 1), set ? '*' : ' ');
        }
    }
}

}  // namespace world
