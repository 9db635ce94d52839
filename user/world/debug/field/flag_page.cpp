#include <algorithm>

#include "system/debug/dg_menu_system.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/debug/field/field_pages.h"

namespace world {
namespace {

constexpr const char* kFlagTitles[3] = {"FLAG GLOBAL", "FLAG TRESURE", "FLAG LOCAL"};
constexpr const char* kBankNames[3] = {"GLOBAL", "TRESURE", "LOCAL"};
constexpr s32 kLineAllOn = 1, kLineAllOff = 2, kFirstFlagLine = 4;

}  // namespace

// A bank outside 0-2 falls back to 0 for title and index alike.
WDMFlag::WDMFlag(u32 bank) : FieldDebugPage(kFlagTitles[bank < 3 ? bank : 0], 20), bank_(bank < 3 ? bank : 0) {}

void WDMFlag::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    const s32 step = pad->isY(IDGPad::kHold) ? 100 : pad->isX(IDGPad::kHold) ? 10 : 1;
    dgEditValue(pad, &first_, step, 0, kFirstMax, false);
    if (pad->isL(IDGPad::kRepeat)) first_ -= kPageStep;
    else if (pad->isR(IDGPad::kRepeat)) first_ += kPageStep;
    // Paging can overshoot: 970 + 20 gives 990, cut to 984, whose window ends at 999, the bank's
    // last flag.
    first_ = std::clamp(first_, 0, kFirstMax);
    if (!pad->isDecide(IDGPad::kTrigger)) return;
    if (line == kLineAllOn || line == kLineAllOff) {
        // Covers the whole bank, not just the flags shown.
        for (s32 i = 0; i < kBankFlags; ++i) {
            if (line == kLineAllOn) evt::FlagManager::set(bank_, i);
            else evt::FlagManager::clear(bank_, i);
        }
    } else if (line >= kFirstFlagLine && line < kFirstFlagLine + kShown) {
        evt::FlagManager::toggle(bank_, first_ + line - kFirstFlagLine);
    }
}

void WDMFlag::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    debug::DGMenuSystem::printLine(0, 0, "FLAG GROUPE[ %s ]", kBankNames[bank_]);
    debug::DGMenuSystem::printLine(1, 0, "FLAG ALL ON");
    debug::DGMenuSystem::printLine(2, 0, "FLAG ALL OFF");
    debug::DGMenuSystem::printLine(3, 0, "----------------------------");
    for (s32 i = 0; i < kShown; ++i) {
        const s32 flag = first_ + i;
        debug::DGMenuSystem::printLine(kFirstFlagLine + i, 0, "%3d : [ %c ]", flag,
                                       evt::FlagManager::isOn(bank_, flag) ? '*' : '-');
    }
}

}  // namespace world
