/*
 * Lets a developer inspect and change a running battle through menu pages, each pairing an input
 * handler that acts on one numbered line with a draw that prints lines under the same numbers.
 * Battle data is reached through the shared host pointer, while config, cover number and switches
 * go to the game parameter, the common save data and the FlagBits32 instance. Selections, step
 * sizes and edited colours stay in the page objects between calls. Line numbers are written as
 * literals in both handlers, so the two must be changed together.
 */
#include "user/battle/debug_pages/battle_pages.h"

#include <algorithm>
#include <cstdio>

#include "system/debug/dg_menu_system.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/character/player/player.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/param/game_parameter.h"

namespace btl {
namespace {

using debug::DGMenuSystem;
using debug::IDGPad;

// Both are the last slot index, not a count: the pages offer player slots 0-4 and monster slots
// 0-5.
constexpr s32 kPlayerSlotMax = 4, kMonsterSlotMax = 5;

// RIGHT adds, LEFT subtracts (RIGHT first, both in one frame), and the value wraps at both ends.
void cycle(const IDGPad* pad, s32& value, s32 min, s32 max)
{
    // With the range 0-2, RIGHT at 2 gives 0 and LEFT at 0 gives 2.
    if (pad->isRight(IDGPad::kRepeat)) value = value >= max ? min : value + 1;
    // Sees the value RIGHT has just changed, so both keys cancel out even at an end: 2 becomes 0,
    // then 2 again.
    if (pad->isLeft(IDGPad::kRepeat)) value = value <= min ? max : value - 1;
}

// +1 on RIGHT, else -1 on LEFT, never below 1.
void editCtrlPoint(const IDGPad* pad, s32& ctrlPoint)
{
    if (pad->isRight(IDGPad::kRepeat)) ++ctrlPoint;
    else if (pad->isLeft(IDGPad::kRepeat)) --ctrlPoint;
    // The floor is applied after the step, so LEFT at 1 goes to 0 and back to 1. Below 1 the step
    // would vanish or reverse its direction.
    ctrlPoint = std::max(ctrlPoint, 1);
}

// +step on RIGHT, else -step on LEFT; 0 without either.
Fixed32 pulse(const IDGPad* pad, Fixed32 step)
{
    // The step stays in the caller's own unit: fixed-point tenths for positions, plain integers
    // for the command window heights. RIGHT wins when both are reported.
    return pad->isRight(IDGPad::kRepeat) ? step : pad->isLeft(IDGPad::kRepeat) ? -step : 0;
}

Fixed32& axis(FixedVec3& v, s32 i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

const char* truth(bool on) { return on ? "TRUE " : "FALSE"; }

f64 real(Fixed32 v) { return v / 4096.0; }

// Moves one axis of a fighter by ctrlPoint tenths.
void moveFighter(BattleDebugHost* host, bool monster, s32 slot, s32 axisIndex, const IDGPad* pad, s32 ctrlPoint)
{
    const Fixed32 delta = pulse(pad, btlTenthsStep(ctrlPoint));
    if (delta == 0) return;
    // A local copy: the change reaches the fighter only through setPosition, and the other two
    // axes go back as they were read.
    FixedVec3 p = host->modelPosition(monster, slot);
    axis(p, axisIndex) += delta;
    host->setPosition(monster, slot, p);
}

// Prints x, y and z on three consecutive lines. The input handlers subtract the same first line to
// get the axis index, so the two must agree.
void drawPosition(BattleDebugHost* host, bool monster, s32 slot, s32 firstLine)
{
    static constexpr const char* kLabels[3] = {"POS_X............../%f", "POS_Y............../%f",
                                               "POS_Z............../%f"};
    FixedVec3 p = host->modelPosition(monster, slot);
    for (s32 i = 0; i < 3; ++i) DGMenuSystem::printLine(firstLine + i, 2, kLabels[i], real(axis(p, i)));
}

}  // namespace

// ---- CHARACTER

void BattleCharacterDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    if (line != 0 || !pad->isDecide(IDGPad::kTrigger)) return;
    // Both ends are included, which makes 3400 calls for one press.
    for (s32 id = kFirstItem; id <= kLastItem; ++id) pl::addItem(id, kCount);
}

void BattleCharacterDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    DGMenuSystem::printLine(0, 2, "ITEM_ALLRELEASE");
}

// ---- PLAYER_PARTY

namespace {

// "<id>:<name>" for a character id 0-14, "?" otherwise.
void playerLabel(s32 id, char* out, u32 bytes)
{
    if (id < 0 || id >= 15) {
        std::snprintf(out, bytes, "?");
        return;
    }
    char16_t wide[pl::Player::kNameUnits];
    pl::Player::getDefaultName(wide, id);
    char name[pl::Player::kNameUnits];
    u32 i = 0;
    // Stops one short of the buffer, so the terminator below has a place even when the name fills
    // it. Units from 0x80 up become '?', since each must fit one ASCII char.
    for (; i + 1 < pl::Player::kNameUnits && wide[i]; ++i) name[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
    name[i] = 0;
    std::snprintf(out, bytes, "%d:%s", id, name);
}

}  // namespace

void BattlePlayerPartyDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    if (line == 0) {
        dgEditValue(pad, &playerIndex, 1, 0, kPlayerSlotMax, true);
    } else if (line >= 4 && line <= 6) {
        if (host_->isPlayerPresent(playerIndex)) moveFighter(host_, false, playerIndex, line - 4, pad, ctrlPoint);
    } else if (line == 7) {
        editCtrlPoint(pad, ctrlPoint);
    }
}

void BattlePlayerPartyDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    DGMenuSystem::printLine(0, 2, "BATTLE_PLAYER_ID[ %d ]", playerIndex);
    // An empty slot shows only its number, because the rows below ask the host about a fighter in
    // that slot.
    if (!host_->isPlayerPresent(playerIndex)) return;
    char label[32];
    playerLabel(host_->playerId(playerIndex), label, sizeof label);
    DGMenuSystem::printLine(1, 2, "PLAYER_ID[ %s ]", label);
    DGMenuSystem::printLine(2, 2, "BATTLE_CHARACTER_ID[ %d ]", host_->battleCharacterId(false, playerIndex));
    DGMenuSystem::printLine(3, 2, "CHARACTER_MANAGE_ID[ %d ]", host_->characterManageId(false, playerIndex));
    drawPosition(host_, false, playerIndex, 4);
    DGMenuSystem::printLine(7, 2, "CTRL_POINT........./%d", ctrlPoint);
}

// ---- MONSTER_PARTY

void BattleMonsterPartyDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    const bool present = host_->isMonsterPresent(monsterIndex);
    if (line == 0) {
        dgEditValue(pad, &monsterIndex, 1, 0, kMonsterSlotMax, true);
    } else if (line == 4) {
        if (!pad->isDecide(IDGPad::kTrigger)) return;
        for (s32 slot = 0; slot <= kMonsterSlotMax; ++slot) {
            if (!host_->isMonsterPresent(slot)) continue;
            const s32 id = host_->monsterId(slot);
            // The reference has entries 0-255 only.
            if (id >= 0 && id < MonsterMania::kEntryCount) MonsterMania::setBit(id, MonsterMania::kBitNew);
        }
    } else if (line == 5 && present) {
        // Edited in a local copy and handed back through the setter, even when no key changed it.
        // The limits are asked for per monster. A step of 100 is about 0.024, as draw divides the
        // rate by 4096.
        s32 rate = host_->monsterAtbRate(monsterIndex);
        dgEditValue(pad, &rate, kRateStep, host_->monsterAtbRateMin(monsterIndex),
                    host_->monsterAtbRateMax(monsterIndex), false);
        host_->setMonsterAtbRate(monsterIndex, rate);
    } else if (line >= 6 && line <= 8 && present) {
        moveFighter(host_, true, monsterIndex, line - 6, pad, ctrlPoint);
    } else if (line == 9) {
        editCtrlPoint(pad, ctrlPoint);
    }
}

void BattleMonsterPartyDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    DGMenuSystem::printLine(0, 2, "BATTLE_MONSTER_ID../%d", monsterIndex);
    if (!host_->isMonsterPresent(monsterIndex)) return;
    DGMenuSystem::printLine(1, 2, "MONSTER_ID........./%d", host_->monsterId(monsterIndex));
    DGMenuSystem::printLine(2, 2, "BATTLE_CHARACTER_ID/%d", host_->battleCharacterId(true, monsterIndex));
    DGMenuSystem::printLine(3, 2, "CHARACTER_MANAGE_ID/%d", host_->characterManageId(true, monsterIndex));
    DGMenuSystem::printLine(5, 2, "ATB_RATE.........../%0.5f", host_->monsterAtbRate(monsterIndex) / 4096.0);
    drawPosition(host_, true, monsterIndex, 6);
    DGMenuSystem::printLine(9, 2, "CTRL_POINT........./%d", ctrlPoint);
}

// ---- CONFIG

namespace {

constexpr u32 kBattleSetting = 0;
// A byte of 0x07 means WAIT with speed 3. The speed field could hold 0-7, but the page offers 0-5.
constexpr u8 kWaitBit = 0x01, kSpeedShift = 1, kSpeedMask = 0x0E;

}  // namespace

void BattleConfigDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    GameParameter* gp = gpGetGameParameter();
    const u8 byte = gp->getSetting(kBattleSetting);
    if (line == 0) {
        s32 wait = byte & kWaitBit;
        dgEditValue(pad, &wait, 1, 0, 1, true);
        // Only bit 0 is replaced, so the speed and the upper bits survive the write.
        gp->setSetting(kBattleSetting, static_cast<u8>((byte & ~kWaitBit) | wait));
    } else if (line == 1) {
        s32 speed = (byte & kSpeedMask) >> kSpeedShift;
        dgEditValue(pad, &speed, 1, 0, kSpeedMax, true);
        // The old speed bits are cleared first, or they would mix with the new ones. From 0x07,
        // speed 4 gives 0x01 | 0x08 = 0x09, still WAIT.
        gp->setSetting(kBattleSetting, static_cast<u8>((byte & ~kSpeedMask) | (speed << kSpeedShift)));
    }
}

void BattleConfigDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    const u8 byte = gpGetGameParameter()->getSetting(kBattleSetting);
    DGMenuSystem::printLine(0, 2, "BATTLE_TYPE[ %s ]", byte & kWaitBit ? "WAIT" : "ACTIVE");
    DGMenuSystem::printLine(1, 2, "BATTLE_SPEED[ %d ]", (byte & kSpeedMask) >> kSpeedShift);
}

// ---- OUTSIDE_TO_BATTLE and BATTLE_PARAMETER

namespace {

constexpr const char* kOutsideNames[3] = {"CHANGE_FANFARE.../", "STOP_BGM........./", "RESTART........../"};
// The EMPTY entries keep the later names at their flag numbers: DARK_MAP has to stay at 8.
constexpr const char* kStateNames[11] = {
    "SUMMON_CAST_EXECUTE/", "EMPTY............../", "EMPTY............../", "EVENT_EXECUTIONING./",
    "EMPTY............../", "EMPTY............../", "EMPTY............../", "EMPTY............../",
    "DARK_MAP.........../", "HIDE_EVENT_SYMBOL../", "PROHIBITION_LIBRA../"};

}  // namespace

void OutsideToBattleDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    if (line == 0) cycle(pad, flagIndex, 0, 2);
}

void OutsideToBattleDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    DGMenuSystem::printLine(0, 2, "%s%s", kOutsideNames[flagIndex], truth(host_->isOutsideFlag(flagIndex)));
}

void BattleParameterDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    // 10 is the last index of kStateNames; a higher limit would let draw read past the array.
    if (line == 0) cycle(pad, flagIndex, 0, 10);
}

void BattleParameterDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    DGMenuSystem::printLine(0, 2, "%s%s", kStateNames[flagIndex], truth(host_->isStateFlag(flagIndex)));
}

// ---- BATTLE_CURTAIN

void BattleCurtainDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    dgs::ScreenColorPlane& plane = host_->colorPlane(location);
    s32* colour[4] = {&red, &green, &blue, &alpha};
    if (line == 0) {
        cycle(pad, location, 0, 2);
    } else if (line == 1 || line == 2) {
        if (!pad->isDecide(IDGPad::kTrigger)) return;
        const u32 bit = line == 1 ? dgs::ScreenColorPlane::kFlagEnabled : dgs::ScreenColorPlane::kFlagVisible;
        const bool on = (plane.flags & bit) != 0;
        if (line == 1) plane.setEnable(!on);
        else plane.setVisible(!on);
    } else if (line >= 3 && line <= 6) {
        // Left and right change only the page's value; the plane gets it when decide is pressed.
        // 31 is the top of a five-bit channel.
        cycle(pad, *colour[line - 3], 0, 31);
        if (!pad->isDecide(IDGPad::kTrigger)) return;
        // Alpha is sent alone, while each colour line sends red, green and blue together, five
        // bits each with red lowest: 31, 0 and 1 pack to 31 + 1024 = 1055.
        if (line == 6) plane.fadeAlpha(0, alpha);
        else plane.fadeColor(0, static_cast<u16>(red | green << 5 | blue << 10));
    } else if (line == 7) {
        // The depth in 20.12 units: 10.0 per press, without bounds.
        constexpr Fixed32 kStep = static_cast<Fixed32>(kDepthStep * 4096);
        if (pad->isRight(IDGPad::kRepeat)) plane.depth += kStep;
        if (pad->isLeft(IDGPad::kRepeat)) plane.depth -= kStep;
    }
}

void BattleCurtainDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    static constexpr const char* kLocations[3] = {"TOP", "MIDDLE", "BOTTOM"};
    const dgs::ScreenColorPlane& plane = host_->colorPlane(location);
    DGMenuSystem::printLine(0, 2, "LOCATION/%s", kLocations[location]);
    DGMenuSystem::printLine(1, 2, "ENABLE../%s", truth(plane.flags & dgs::ScreenColorPlane::kFlagEnabled));
    DGMenuSystem::printLine(2, 2, "VISIBLE./%s", truth(plane.flags & dgs::ScreenColorPlane::kFlagVisible));
    // These four are the page's own values, so they can differ from the plane's until decide is
    // pressed or after another location is chosen.
    DGMenuSystem::printLine(3, 2, "R......./%d", red);
    DGMenuSystem::printLine(4, 2, "G......./%d", green);
    DGMenuSystem::printLine(5, 2, "B......./%d", blue);
    DGMenuSystem::printLine(6, 2, "ALPHA.../%d", alpha);
    DGMenuSystem::printLine(7, 2, "Z......./%f", real(plane.depth));
}

// ---- DEBUG

namespace {

// switchIndex picks both the name and the bit in FlagBits32, so this order must match the bit
// numbers. If kSwitchCount grows without a new name, the last entry is a null pointer.
constexpr const char* kSwitchNames[BattleDebugMenu::kSwitchCount] = {
    "SURELY_MAX_DAMAGE.../", "QUICK_WAIT........../", "ENEMY_INVINCIBLE..../", "FRIEND_INVINCIBLE.../",
    "RESTART............./", "SURELY_ESCAPE......./", "SURELY_CONDITION..../", "TRANSFIX............/",
    "MDEF_INVALIDATION.../", "QUICK_EVENT........./", "SURELY_HIT........../", "SURELY_MISS........./",
    "SURELY_CRITICAL...../", "MONSTER_STOP_ACTION./", "DAMAGE_OVER_LIMIT.../", "OPEN_ENEMY_HP......./",
    "PHYSICS_RANDOM_MAX../", "MAGIC_RANDOM_MAX..../", "QUICK_TURN........../", "DRAW_CHAR_TOUCH_RECT/",
    "MODEL_CHANGE_CHECK../", "MODEL_CHANGE_SOUND../"};
constexpr s32 kDropSlotMax = 5, kDropTableMax = 3;

// The override fields are s16 while cycle takes an s32 reference, so the value passes through a
// local. The ranges used, -1 to 5 and -1 to 3, fit on the way back.
void cycle16(const IDGPad* pad, s16& value, s32 min, s32 max)
{
    s32 v = value;
    cycle(pad, v, min, max);
    value = static_cast<s16>(v);
}

}  // namespace

s32 BattleDebugMenu::dropValue() const
{
    const FlagBits32& f = FlagBits32::instance();
    // Checked first, so that neither unset field reaches the host as a negative index.
    if (f.dropOverrideMonster < 0 || f.dropOverrideSlot < 0) return -1;
    if (host_->encounterMonsterId(f.dropOverrideMonster) < 0) return -1;
    return host_->encounterDrop(f.dropOverrideMonster, f.dropOverrideSlot);
}

void BattleDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    FlagBits32& f = FlagBits32::instance();
    switch (line) {
    case 0:
        // The selection moves before decide is looked at, so with both in one call the newly
        // selected switch is the one toggled.
        cycle(pad, switchIndex, 0, kSwitchCount - 1);
        if (!pad->isDecide(IDGPad::kTrigger)) break;
        if (!f.isOn(static_cast<u32>(switchIndex))) {
            f.set(static_cast<u32>(switchIndex));
            // This switch also has the host show or hide the touch areas as it flips; for the
            // others this page changes only the bit.
            if (switchIndex == FlagBits32::kDrawCharTouchRect) host_->showFighterTouchAreas();
        } else {
            f.clear(static_cast<u32>(switchIndex));
            if (switchIndex == FlagBits32::kDrawCharTouchRect) host_->hideFighterTouchAreas();
        }
        break;
    case 1: cycle16(pad, f.dropOverrideMonster, -1, kDropSlotMax); break;
    case 2: cycle16(pad, f.dropOverrideSlot, -1, kDropTableMax); break;
    case 3:
        if (pad->isRight(IDGPad::kRepeat)) shading = 1;
        if (pad->isLeft(IDGPad::kRepeat)) shading = 0;
        break;
    case 4:
        // The volume stops at 0 and 127 instead of wrapping, and the host is called only when the
        // value changes.
        if (pad->isRight(IDGPad::kRepeat) && bgmVolume < kBgmMax) {
            ++bgmVolume;
            host_->setBgmVolume(bgmVolume);
        }
        if (pad->isLeft(IDGPad::kRepeat) && bgmVolume > 0) {
            --bgmVolume;
            host_->setBgmVolume(bgmVolume);
        }
        break;
    case 5: {
        // A stored number above kCoverMax is brought back by either key: RIGHT sets the maximum,
        // and LEFT limits it first and then subtracts, ending one below. RIGHT stops at the
        // maximum, though the sound still plays.
        const u16 cover = CommonRomSaveData::getCoverNumber();
        if (pad->isRight(IDGPad::kRepeat)) {
            CommonRomSaveData::setCoverNumber(cover >= CommonRomSaveData::kCoverMax ? CommonRomSaveData::kCoverMax
                                                                                    : static_cast<u16>(cover + 1));
            host_->playCursorSound();
        } else if (pad->isLeft(IDGPad::kRepeat)) {
            // From 0 the number comes round to the top, never past it.
            CommonRomSaveData::setCoverNumber(cover == 0 ? CommonRomSaveData::kCoverMax
                                                         : static_cast<u16>(std::min<u16>(cover, CommonRomSaveData::kCoverMax) - 1));
            host_->playCursorSound();
        }
        break;
    }
    default: break;
    }
}

void BattleDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    const FlagBits32& f = FlagBits32::instance();
    DGMenuSystem::printLine(0, 2, "%s%s", kSwitchNames[switchIndex], truth(f.isOn(static_cast<u32>(switchIndex))));
    const s32 monster = f.dropOverrideMonster < 0 ? -1 : host_->encounterMonsterId(f.dropOverrideMonster);
    DGMenuSystem::printLine(1, 2, "DROP_MONSTER_INDEX[%d]=%d", f.dropOverrideMonster, monster);
    DGMenuSystem::printLine(2, 2, "DROP_TABLE_INDEX[%d]=%d", f.dropOverrideSlot, dropValue());
    DGMenuSystem::printLine(3, 2, "SHADING.../%s", shading == 0 ? "TOON" : "HIGHLIGHT");
    DGMenuSystem::printLine(4, 2, "BGM_VOLUME/%d", bgmVolume);
    DGMenuSystem::printLine(5, 2, "WIRELESS_BATTLE_NUM/%d", CommonRomSaveData::getCoverNumber());
}

// ---- BATTLE_CAMERA

namespace {

struct CameraPreset {
    FixedVec3 position, target;
};
// Turns whole units into 20.12, so U(45) is 184320.
constexpr Fixed32 U(s32 units) { return units * 4096; }
constexpr CameraPreset kCameraPresets[BattleCameraDebugMenu::kPresetMax + 1] = {
    {{U(0), U(45), U(240)}, {U(0), U(-5), U(-40)}},  {{U(0), U(35), U(245)}, {U(0), U(-5), U(-30)}},
    {{U(0), U(50), U(220)}, {U(0), U(-10), U(-35)}}, {{U(0), U(45), U(240)}, {U(0), U(-3), U(-40)}},
    {{U(0), U(36), U(117)}, {U(0), U(-10), U(-44)}}, {{U(0), U(55), U(212)}, {U(0), U(-10), U(-44)}},
    {{U(0), U(44), U(212)}, {U(0), U(0), U(-44)}},
};

}  // namespace

void BattleCameraDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    ds::sys3d::CCamera& camera = host_->camera();
    if (line >= 0 && line <= 5) {
        const Fixed32 delta = pulse(pad, btlTenthsStep(ctrlPoint));
        if (delta == 0) return;
        FixedVec3 v = line <= 2 ? camera.position : camera.getTarget();
        axis(v, line % 3) += delta;
        if (line <= 2) camera.setPosition(v);
        else camera.setTarget(v);
    } else if (line == 6) {
        if (pad->isRight(IDGPad::kRepeat)) ++ctrlPoint;
        if (pad->isLeft(IDGPad::kRepeat)) --ctrlPoint;
        ctrlPoint = std::max(ctrlPoint, 1);
    } else if (line == 7) {
        if (pad->isRight(IDGPad::kRepeat)) ++entryPlay;
        if (pad->isLeft(IDGPad::kRepeat)) --entryPlay;
        // No wrap here: RIGHT at 6 stays at 6. The clamp must come before the decide check, which
        // uses the value as an array index.
        entryPlay = std::clamp(entryPlay, 0, kPresetMax);
        if (pad->isDecide(IDGPad::kTrigger)) {
            camera.setPosition(kCameraPresets[entryPlay].position);
            camera.setTarget(kCameraPresets[entryPlay].target);
        }
    }
}

void BattleCameraDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    static constexpr const char* kLabels[6] = {"CAMERA_X...../%f", "CAMERA_Y...../%f", "CAMERA_Z...../%f",
                                               "TARGET_X...../%f", "TARGET_Y...../%f", "TARGET_Z...../%f"};
    ds::sys3d::CCamera& camera = host_->camera();
    FixedVec3 position = camera.position, target = camera.getTarget();
    for (s32 i = 0; i < 3; ++i) {
        DGMenuSystem::printLine(i, 2, kLabels[i], real(axis(position, i)));
        DGMenuSystem::printLine(3 + i, 2, kLabels[3 + i], real(axis(target, i)));
    }
    DGMenuSystem::printLine(6, 2, "CTRL_POINT.../%d", ctrlPoint);
    DGMenuSystem::printLine(7, 2, "ENTRY_PLAY.../%d", entryPlay);
}

// ---- BATTLE_COMMAND_WINDOW

namespace {

// Frame height first, then window height. The first pair equals the page's starting values.
constexpr s32 kWindowPresets[BattleCommandWindodwDebugMenu::kPresetMax + 1][2] = {{96, 30}, {124, 40}, {184, 30}};

}  // namespace

// Line edits and presets both reach the host through here. Each height is raised to its minimum in
// the field itself, so draw shows what was sent, and both are sent even if one changed. There is
// no upper limit.
void BattleCommandWindodwDebugMenu::apply()
{
    frameHeight = std::max(frameHeight, kFrameMin);
    windowHeight = std::max(windowHeight, kWindowMin);
    host_->setCommandWindowSizes(frameHeight, windowHeight);
}

void BattleCommandWindodwDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    if (line == 0 || line == 1) {
        // ctrlPoint is used directly here, not as tenths. With 1, LEFT takes a frame height of 96
        // to 95, and apply brings it back to 96.
        const s32 delta = pulse(pad, ctrlPoint);
        if (delta == 0) return;
        (line == 0 ? frameHeight : windowHeight) += delta;
        apply();
    } else if (line == 2) {
        if (pad->isRight(IDGPad::kRepeat)) ++ctrlPoint;
        if (pad->isLeft(IDGPad::kRepeat)) --ctrlPoint;
        ctrlPoint = std::max(ctrlPoint, 1);
    } else if (line == 3) {
        if (pad->isRight(IDGPad::kRepeat)) ++entryPlay;
        if (pad->isLeft(IDGPad::kRepeat)) --entryPlay;
        entryPlay = std::clamp(entryPlay, 0, kPresetMax);
        if (pad->isDecide(IDGPad::kTrigger)) {
            frameHeight = kWindowPresets[entryPlay][0];
            windowHeight = kWindowPresets[entryPlay][1];
            apply();
        }
    }
}

void BattleCommandWindodwDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    DGMenuSystem::printLine(0, 2, "FRAME_H....../%d", frameHeight);
    DGMenuSystem::printLine(1, 2, "WINDOW_H...../%d", windowHeight);
    DGMenuSystem::printLine(2, 2, "CTRL_POINT.../%d", ctrlPoint);
    DGMenuSystem::printLine(3, 2, "ENTRY_PLAY.../%d", entryPlay);
}

}  // namespace btl
