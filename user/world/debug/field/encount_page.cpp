/*
 * Chooses how random encounters behave and flips the difficulty. A new encounter setting takes
 * effect only on decide, while attack type and difficulty are written as they change. The applied
 * mode and attack type are copied from the "debug" node on activation, so the page starts from the
 * field's values; without that node it runs on its own copies alone.
 */
#include "system/debug/dg_menu_system.h"
#include "user/state/param/game_parameter.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace world {
namespace {

constexpr const char* kSettingNames[4] = {"ON", "OFF", "FORCE", "FORCE RARE"};
constexpr const char* kAttackNames[5] = {"INVALID", "NORMAL", "INITIATIVE", "BACKATTACK", "SUPRISE"};
constexpr s32 kAttackMax = 4, kSettingMax = 3;
constexpr u32 kDifficultySetting = 1;

WSCDebug* debugNode()
{
    WorldStateContext* context = wdmContext();
    return context ? static_cast<WSCDebug*>(context->wscFindNode("debug")) : nullptr;
}

// Wraps a value that has stepped past either end: with max 3, 4 becomes 0 and -1 becomes 3.
s32 cycle(s32 value, s32 max) { return value < 0 ? max : value > max ? 0 : value; }

}  // namespace

void WDMEncount::onActivate(bool active)
{
    if (!active) return;
    if (WSCDebug* node = debugNode()) {
        // chosen_ is not reloaded, so the first line can differ from the current setting until
        // decide is pressed.
        current_ = node->encounterMode;
        attack_ = node->forcedBattleKind;
    }
}

void WDMEncount::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    WSCDebug* node = debugNode();
    if (line == 0) {
        if (pad->isRight(IDGPad::kRepeat)) ++chosen_;
        else if (pad->isLeft(IDGPad::kRepeat)) --chosen_;
        chosen_ = cycle(chosen_, kSettingMax);
        if (pad->isDecide(IDGPad::kTrigger)) {
            current_ = chosen_;
            if (node) node->encounterMode = chosen_;
            // A forced encounter needs the field to run on.
            if (chosen_ == kForce || chosen_ == kForceRare) dgClose();
        }
    } else if (line == 2) {
        if (pad->isRight(IDGPad::kRepeat)) ++attack_;
        else if (pad->isLeft(IDGPad::kRepeat)) --attack_;
        attack_ = cycle(attack_, kAttackMax);
        if (node) node->forcedBattleKind = attack_;
    } else if (line == 3) {
        if (pad->isRight(IDGPad::kRepeat) || pad->isLeft(IDGPad::kRepeat)) {
            GameParameter* gp = gpGetGameParameter();
            // The XOR flips one bit and keeps the rest of the setting, so left and right do the
            // same.
            gp->setSetting(kDifficultySetting, gp->getSetting(kDifficultySetting) ^ kHardBit);
        }
    }
}

void WDMEncount::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    debug::DGMenuSystem::printLine(0, 2, "CHANGE TO [ %s ]", kSettingNames[cycle(chosen_, kSettingMax)]);
    // current_ can come straight from the node, hence the range check before indexing.
    debug::DGMenuSystem::printLine(1, 2, "CURRENT SETTING [ %s ]",
                                   current_ >= 0 && current_ <= kSettingMax ? kSettingNames[current_] : "?");
    debug::DGMenuSystem::printLine(2, 2, "ATTACK TYPE [ %s ]",
                                   attack_ >= 0 && attack_ <= kAttackMax ? kAttackNames[attack_] : "?");
    const bool hard = (gpGetGameParameter()->getSetting(kDifficultySetting) & kHardBit) != 0;
    debug::DGMenuSystem::printLine(3, 2, "DIFFICULTY [ %s ]", hard ? "HARD" : "NORMAL");
}

}  // namespace world
