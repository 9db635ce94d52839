// The walking state's per-frame checks: menu and panel, the menu key, talking and boxes and
// vehicles, encounters, the navigation-map marker, map completion, damage floors, the
// symbol change, save areas and the environment effect.
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/utility/ds_random.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_types.h"
#include "user/egs/character_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/menu/map_name_window.h"
#include "user/menu/menu_sound.h"
#include "user/menu/reward_window.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/field_windows.h"
#include "platform/frame/auto_save_request.h"
#include "user/world/state/user/walk/walk_math.h"
#include "user/world/state/user/walk/walk_state.h"
#include "user/world/state/user/menu/menu_pages.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/task/user/map2d/navi_map_icon.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/user/chr/character_tasks.h"
#include "user/world/task/user/chr/env_effect_task.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/walk/walk_checks";
constexpr u32 kMenuSeOpen = 4;
constexpr u32 kMenuSeFloor = 18;
constexpr s32 kPanelWidget = 24;
constexpr s32 kCancelWidget = 21;
constexpr s32 kMenuWidget = 23;
constexpr u32 kFarewellItem = 4512;
constexpr s32 kFlagBank0 = 0, kFlagBank1 = 1, kFlagBank2 = 2;
constexpr s32 kFlagNoMenu = 4;
constexpr s32 kFlagFirstSaveArea = 3;
constexpr s32 kFlagNoEncounter = 27;
constexpr s32 kFlagNoEncounterBank2 = 0;
constexpr u32 kAbilityNoEncounter = 8;
// A member with either condition is passed over by checkFloorDamage, for the floor and for poison
// alike.
constexpr s32 kConditionA = 3, kConditionB = 9;
constexpr s32 kConditionFloorProof = 15, kConditionPoison = 8;
constexpr s32 kFloorHit = 50;
constexpr Fixed32 kLeftEntry = 5 * 4096;
constexpr Fixed32 kTalkLift = 16 * 4096;
constexpr Fixed32 kSymbolLift = 8 * 4096;
// Compared with a squared distance, which saves a root: 4096 is 64 * 64, so a tap counts within 64
// pixels.
constexpr s32 kSymbolTapSquared = 4096;
constexpr s32 kTurnFrames = 4;
constexpr u32 kEnvEvery = 8;
constexpr s32 kBattleMusicFade = 30;

bool tapped(const WalkInput& in) { return in.tap; }

void schedule(WorldStateContext* c, const char* name)
{
    if (c && c->scheduler) c->scheduler->wssAddSchedule(name);
}

// A turn of the y angle towards a target over 4 frames in the first free slot of 0..3.
void addTurn(object::CharacterObject* who, const FixedVec3& target)
{
    object::OSRotationByFrame::Parameter turn;
    object::OSRotationByFrame::initParameter(&turn);
    turn.y = static_cast<u16>(AngleAtan2(target.x - who->moGetPosition().x, target.z - who->moGetPosition().z));
    turn.frames = kTurnFrames;
    turn.turningMotion = static_cast<s32>(object::kMotionTurn);
    turn.afterMotion = static_cast<s32>(object::kMotionStand);
    auto* s = new object::OSRotationByFrame(who, turn);
    if (!s) ORV_PANIC(kSrc, "Pointer must not be NULL (os)");
    who->strategies.add(s, object::StrategyHolder::kFirstFreeOfFour);
}

bool screenPoint(const FixedVec3& at, Fixed32 lift, s32* x, s32* y)
{
    // The lift is added to the height before projecting, so the screen point lies above the
    // object's origin rather than at its feet.
    const FixedVec3 raised{at.x, at.y + lift, at.z};
    int sx = 0, sy = 0;
    Emu3dWorldPosToScrPos(&raised, &sx, &sy);
    *x = sx;
    *y = sy;
    return true;
}

// A party slot can be empty in three ways: no pointer, the shared null player, or a player that is
// not active. Loops over the party need all three tests before they read a member.
bool isPresent(pl::Player* m) { return m && m != pl::PlayerParty::nullPlayer() && m->isActive(); }
}  // namespace

// ---- menu and panel

bool WSMove::checkMenuAndPanel()
{
    // Tries three things in order: opening the menu, showing the map panel, hiding it. The answer
    // is true when one of them happened. A running event blocks the first two, but a map already
    // shown can still be hidden.
    const bool eventRunning = evt::EventManager::instance().eventRunning != 0;
    menu::LowerScreenPanel* pn = panel();
    // While the reward window is open the request is not dropped here; it stays set and is served
    // by a later call.
    if (!eventRunning && menuRequested && rewardWindowClosed()) {
        if (menuNode) {
            menuNode->directPage = 0;
            menuNode->value = 0;
            // The first letter of the map name picks the menu's mode: 0 for 'f', 1 for 't', 2 for
            // 'd'. Standing in a save area turns the last two into 0, so a 'd' map gives 2 outside
            // such an area and 0 inside. Other letters leave the mode as it was.
            switch (mapName()[0]) {
            case 'f':
                MapParameter::instance().mpSelectChip(nullptr);
                menuNode->mode = 0;
                break;
            case 't':
                menuNode->mode = saveAreaState == 1 ? 0 : 1;
                break;
            case 'd':
                menuNode->mode = saveAreaState == 1 ? 0 : 2;
                break;
            default:
                break;
            }
        }
        hideMapName(true);
        wsHideFieldWindows(eventNode);
        startPlayerMotion(object::kMotionStand);
        if (object::PCObject* p = player()) {
            // The faders are stopped before the values are set, because one still running would go
            // on changing the alpha and shadow written below.
            p->strategies.stop(object::kOSAlphaFader, object::StrategyHolder::kAllSlots, false);
            p->strategies.stop(object::kOSShadowTransparencyFader, object::StrategyHolder::kAllSlots, false);
            if (p->getModelIndex() >= 0) {
                object::characterModels().setAlpha(p->getModelIndex(), 100);
                object::characterModels().setShadowAlpha(p->getModelIndex(), 31);
            }
        }
        menuPlaySE(kMenuSeArchive, kMenuSeOpen);
        auto* menu = static_cast<WSMenu*>(context->scheduler->wssFindState("world menu"));
        if (!menu) ORV_PANIC(kSrc, "\nMiss! Not Found WSMenu.\n");
        if (auto* mapView = static_cast<MSSFarsee*>(menu->pages().farsee)) mapView->copyPlayerIconShown(map2d::playerIconShown());
        if (auto* map = map2d::findNaviMapTask()) map->showOnLowerScreen();
        // Nothing has to restore this task by hand: updateEnvEffect starts a new one when it finds
        // none and the area has a valid effect.
        WorldTask::wtDeleteTaskByName("env effect");
        if (menuNode && !MapJumpHistory::instance().canGoBack())
            menuNode->setItemPermission(kFarewellItem, WSCMenu::kForbid);
        // Added in the order they are meant to run, with walking last so that closing the menu
        // leads back to it.
        schedule(context, "world menu");
        schedule(context, "world menu after");
        schedule(context, "world move");
        wsSetFinished();
        return true;
    }
    if (!eventRunning && pn && !pn->isMapShown() && std::strncmp(mapName(), "t23_", 4) != 0) {
        if ((in().decidedWidget == kPanelWidget || (in().trigger & kKeyR)) && rewardWindowClosed()) {
            pn->setMapShown(true);
            menuPlaySE(kMenuSeArchive, kMenuSeDecide);
            hideMapName(false);
            // Key R both shows and hides the map. Returning here keeps the press that showed it
            // from reaching the test below, which would hide it again in the same frame.
            return true;
        }
    }
    if (pn && pn->isMapShown() && (in().decidedWidget == kCancelWidget || (in().trigger & kKeyR))) {
        pn->setMapShown(false);
        menuPlaySE(kMenuSeArchive, kMenuSeCancel);
        return true;
    }
    return false;
}

// ---- menu key

bool WSMove::checkMenuKey()
{
    // Counts down once per call. Until it reaches zero the key is ignored, and an auto-save
    // request waits as well, since it is looked at further down.
    if (menuCooldown > 0) {
        --menuCooldown;
        return false;
    }
    object::PCObject* p = player();
    const bool dungeon = mapName()[0] == 'd';
    // In a dungeon, a player who is missing or stands on no known area (-1) can neither open the
    // menu nor have the game saved.
    const bool lostArea = dungeon && (!p || p->areaAttribute == -1);
    // The key is tested as held, not as newly pressed, so holding it through the cooldown opens
    // the menu as soon as the count is over.
    bool accept = ((in().hold & kKeyX) || in().decidedWidget == kMenuWidget) &&
                  !evt::FlagManager::isOn(kFlagBank0, kFlagNoMenu);
    if (dungeon && lostArea) accept = false;
    // The request is reset just when it is handled. On a lost area or with the no-menu flag on it
    // stays set and is tried again in a later frame.
    if (OS_GetAutoSaveRequest() && !lostArea && !evt::FlagManager::isOn(kFlagBank0, kFlagNoMenu)) {
        if (s_suspendSave) s_suspendSave();
        OS_SetAutoSaveRequest(0);
    }
    return accept;
}

// ---- talking, boxes and vehicles

void WSMove::checkInteraction()
{
    // Picks at most one target, shows the talk icon for it and acts on a press. The order is a
    // character, then a closed box, then a vehicle. Contacts are read from the event and vehicle
    // nodes and wiped at the end, so they have to be reported afresh for each frame.
    object::PCObject* p = player();
    if (!p || !eventNode) return;
    enum class Target { None, Character, Box, Vehicle } target = Target::None;
    object::MapObject* partner = eventNode->partner;
    auto* box = static_cast<object::TresureObject*>(
        object::asMapObjectOf(eventNode->wscGetTresureObject(), object::TresureObject::classTypeId(), true));
    // Just these two kinds have an opening state to schedule below, so another kind of box never
    // becomes the target.
    const bool boxExact = box && (box->moIsType(object::MurnelBoxObject::classTypeId()) ||
                                  box->moIsType(object::ItemBoxObject::classTypeId()));
    object::MapObject* riding = vehicleNode ? vehicleNode->wscGetRidingVehicle() : nullptr;
    bool vehicleHere = false;
    if (riding) {
        if (auto* v = static_cast<object::VehicleObject*>(
                object::asMapObjectOf(riding, object::VehicleObject::classTypeId(), true)))
            vehicleHere = vehicleNode->wscVehicleStayingMap(v->type) == WSCVehicle::wscStayingMapOfName(mapName());
    }
    // Any touched character shuts out boxes and vehicles, even when the player does not face it;
    // the target then stays None and no icon is shown.
    if (eventNode->eventEntry != -1) {
        if (partner && isFacing(p->moGetPosition(), p->rotation, partner->moGetPosition())) target = Target::Character;
    } else if (box && !box->isOpened() && boxExact && isFacing(p->moGetPosition(), p->rotation, box->moGetPosition())) {
        target = Target::Box;
    } else if (vehicleHere) {
        target = Target::Vehicle;
    }

    if (menu::LowerScreenPanel* pn = panel()) {
        s32 x = 0, y = 0;
        if (target != Target::None && screenPoint(p->moGetPosition(), kTalkLift, &x, &y))
            pn->showTalkIcon(x, y, menu::LowerScreenPanel::kTalkIconKind);
        else
            pn->hideTalkIcon();
    }

    if ((in().trigger & kKeyDecide) || tapped(in())) {
        // Unlike the target, this ignores facing and kind. A closed box that is touched but not
        // faced leaves the vehicle as target, yet keeps the press from boarding it.
        const bool boxTouched = box && !box->isOpened();
        if (target == Target::Character && partner) {
            schedule(context, "field event prepare");
            schedule(context, "field event");
            object::pauseCharacterStrategies();
            auto* npc = static_cast<object::NPCObject*>(
                object::asMapObjectOf(partner, object::NPCObject::classTypeId(), true));
            // The character reacts only if the event entry is its own. Otherwise the event still
            // starts, but partnerTurned is 0 and the character keeps its facing.
            if (eventNode->partnerId == eventNode->eventEntry) {
                if (npc) {
                    if (npc->hasTalkFlags(object::kTalkSideMotions)) {
                        // Characters with this flag play a motion instead of turning: 1023 for
                        // side 0, 1024 for side 1. For any other side they stay as they are.
                        const s32 side = sideOf(static_cast<u16>(npc->rotation[1]), npc->moGetPosition(), p->moGetPosition());
                        if (side == 0 || side == 1)
                            object::characterModels().startMotion(npc->getModelIndex(), side == 0 ? 1023 : 1024, true, 5);
                    } else if (!npc->hasTalkFlags(object::kTalkNoTurn)) {
                        addTurn(npc, p->moGetPosition());
                        npc->strategies.pause(4);
                    }
                    npc->rememberFacing();
                }
                eventNode->partnerTurned = 1;
            } else {
                eventNode->partnerTurned = 0;
            }
            addTurn(p, partner->moGetPosition());
            // Comes after the general pause above, so that the turn just added to the player can
            // run while the event is prepared.
            p->strategies.resume(object::StrategyHolder::kAllSlots);
            talkStarted = 1;
            wsSetFinished();
        } else if (eventNode->eventEntry != -1) {
            // A character touches the player without being faced (from behind): the press
            // is its, and nothing else answers it this frame.
        } else if (target != Target::Box && !boxTouched && vehicleHere) {
            schedule(context, "into vehicle");
            wsSetFinished();
            vehicleStarted = 1;
        } else if (target == Target::Box) {
            schedule(context, box->moIsType(object::MurnelBoxObject::classTypeId()) ? "murnelbox open" : "itembox open");
            wsSetFinished();
            addTurn(p, box->moGetPosition());
            p->strategies.resume(object::StrategyHolder::kAllSlots);
            boxStarted = 1;
        }
    }
    // A contact is kept only when the matching action began, because the state scheduled for it
    // still needs to know the partner, box or vehicle.
    if (!talkStarted) eventNode->eventEntry = -1;
    if (!boxStarted) eventNode->tresureObject = nullptr;
    if (!vehicleStarted && vehicleNode) vehicleNode->wscSetRidingVehicle(nullptr);
}

// ---- encounters

void WSMove::checkEncounter()
{
    // Works over two calls: a successful roll just sets encounterPending, and a later call leaves
    // for the battle. If talking, a box, the menu or a vehicle comes first, the pending encounter
    // is kept rather than lost.
    if (talkStarted || boxStarted || menuRequested || vehicleStarted) return;
    if (evt::FlagManager::isOn(kFlagBank2, kFlagNoEncounterBank2) || !rewardWindowClosed()) return;
    if (encounterPending) {
        startPlayerMotion(object::kMotionStand);
        if (s_suspendSave) s_suspendSave();
        object::PCObject* p = player();
        // The model's own position is preferred to the object's. What is stored here is also the
        // point from which rollEncounter measures how far the player has moved.
        if (p && p->getModelIndex() >= 0) CCharacterMng::instance().getPosition(p->getModelIndex(), &context->position);
        else if (p) context->position = p->moGetPosition();
        if (p)
            for (int i = 0; i < 3; ++i) context->direction[i] = p->rotation[i];
        if (WorldTask* map = WorldTask::wtFindTask("NaviMap")) WorldTask::wtPause(map);
        WorldTask::wtDeleteTaskByName("event exec");
        if (std::strncmp(mapName(), "f02", 3) == 0) WorldTask::wtDeleteTaskByName("restrict");
        schedule(context, "world encount2");
        if (soundNode) {
            soundNode->battleMusic = 1;
            ds::snd::dssndFadeBgm(&soundNode->bgm[0], 0, kBattleMusicFade);
        }
        schedule(context, "world encount set");
        wsHideFieldWindows(eventNode);
        wsSetFinished();
        return;
    }
    if (rollEncounter()) encounterPending = 1;
}

// Passes a series of refusals first, then counts steps, then draws. A refusal leaves stepCounter
// and encounterChance untouched, so progress towards the next encounter is not lost by it.
bool WSMove::rollEncounter()
{
    object::PCObject* p = player();
    if (moving) {
        auto* debug = context ? static_cast<WSCDebug*>(context->wscFindNode("debug")) : nullptr;
        const s32 mode = debug ? debug->encounterMode : 0;
        // With the player moving, modes 2 and 3 force an encounter past all later tests, while
        // mode 1 or a missing debug node rules it out. Any other mode goes on to the normal roll.
        if (mode == 2 || mode == 3) return true;
        if (mode == 1 || !debug) return false;
    }
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* m = party.getMember(order);
        if (!isPresent(m)) continue;
        auto* list = static_cast<common::CurrentAbilityIDList*>(m->getAbilityList(2));
        // One present member with this ability is enough to protect the whole party.
        if (list && list->contains(kAbilityNoEncounter)) return false;
    }
    if (!moving || !p) return false;
    const Fixed32 away = VectorDistance(&p->moGetPosition(), &context->position);
    // No encounter within 5 units of the stored position while the player still faces the stored
    // way. Turning alone lifts this protection, and so does walking farther off.
    if (away < kLeftEntry && p->rotation[0] == context->direction[0] && p->rotation[1] == context->direction[1])
        return false;
    const MapParameter& parameters = MapParameter::instance();
    if (p->areaAttribute != -1 && parameters.mpBattleMapValue(0, static_cast<u32>(p->areaAttribute)) == kSaveAreaValue)
        return false;
    if (evt::FlagManager::isOn(kFlagBank0, kFlagNoEncounter)) return false;
    if (context->entryArgument) return false;
    EncountRow row;
    if (!parameters.mpReadEncountRow(0, &row)) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    s32 level = party.getAverageLevel(-1);
    if (level < 1) level = 1;
    const s32 d = level - row.areaLevel;
    // The party's level against the area's picks the row's entry. For an area of level 10, an
    // average of 12 or more takes entry 2, levels 9 to 11 take entry 1, and 8 or less takes entry
    // 0.
    const f32 correction = d >= 2 ? row.revise[2] : (d > -2 ? row.revise[1] : row.revise[0]);
    const s32 threshold = static_cast<s32>(correction);
    // A negative value switches encounters off for this level difference. Otherwise it is the
    // number of counted calls that pass without a draw: with 20, the 21st call is the first to
    // draw.
    if (threshold < 0) return false;
    if (++stepCounter <= threshold) return false;
    // The chance is carried from draw to draw and wraps at 100, so it grows after a failed draw
    // until it wraps. stepCounter restarts whether the draw succeeds or not.
    encounterChance = (encounterChance + kEncounterChanceStep) % 100;
    stepCounter = 0;
    return encounterChance > static_cast<s32>(ds::rand32(100));
}

// ---- navigation map

void WSMove::updateNaviMarker()
{
    if (object::PCObject* p = player()) updateNaviMarkerAt(p->moGetPosition());
}

void WSMove::updateNaviMarkerAt(const FixedVec3& position)
{
    auto* map = map2d::findNaviMapTask();
    if (!map) return;
    // Slots 0 and 1 hold x and z as real floats, with 4096 as one, so 10240 becomes 2.5. Slots 2
    // and 3 hold the bits of two unsigned integers; copying the bytes avoids the rounding a
    // conversion would bring, and the reader has to take them back out the same way.
    f32 record[4];
    record[0] = static_cast<f32>(position.x) / 4096.0f;
    record[1] = static_cast<f32>(position.z) / 4096.0f;
    const u32 money = gpGetGameParameter()->getMurnel();
    const u32 seconds = ds::CClock::instance().getPlaySeconds();
    std::memcpy(&record[2], &money, sizeof money);
    std::memcpy(&record[3], &seconds, sizeof seconds);
    map->setPlayerPosition(record);
}

bool WSMove::checkMapCompletion()
{
    auto* map = map2d::findNaviMapTask();
    if (!map || !map->isComplete()) return false;
    const s16 flag = map->getCompletionFlag();
    // A flag of -1 means the map has none to set. Because a set flag also answers false, the
    // method is true only in the call that records the completion.
    if (flag == -1 || evt::FlagManager::isOn(kFlagBank1, flag)) return false;
    evt::FlagManager::set(kFlagBank1, flag);
    return true;
}

// ---- damage floors and conditions

void WSMove::checkFloorDamage()
{
    if (!moving) return;
    object::PCObject* p = player();
    if (!p) return;
    // The distance walked since the previous position is used up until nothing is left. The count
    // then restarts at the full value without carrying over the excess, so one long step still
    // deals a single round of damage.
    floorDistance -= VectorDistance(&p->moGetPosition(), &p->previousPosition);
    if (floorDistance > 0) return;
    floorDistance = kFloorDistance;
    bool hit = false;
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* m = party.getMember(order);
        if (!isPresent(m)) continue;
        common::ConditionSet& c = m->getConditions();
        if (c.test(kConditionA) || c.test(kConditionB)) continue;
        CurMaxValue& hp = m->getHp();
        if (p->damageAttribute != -1 && !c.test(kConditionFloorProof)) {
            // Floor damage cannot bring a member down. With a maximum of 200, 120 becomes 70 and
            // 51 becomes 1; values from 50 down to 1 end at 1, and 0 is left alone.
            if (hp.current >= kFloorHit + 1) hp.current -= std::min(hp.maximum, kFloorHit);
            else if (hp.current >= 1) hp.current = std::min(hp.maximum, 1);
            hit = true;
        }
        // Checked apart from the floor, so a poisoned member loses a point on harmless ground too,
        // and both losses can fall in one round. This one stops at 1 as well.
        if (c.test(kConditionPoison)) {
            if (hp.current >= 2) hp.current -= std::min(hp.maximum, 1);
            else if (hp.current == 1) hp.current = std::min(hp.maximum, 1);
            hit = true;
        }
    }
    if (!hit) return;
    // A flash still running is deleted first, so that flashTask stands for a single flash at a
    // time.
    if (flashTask) WorldTask::wtDeleteTask(flashTask);
    flashTask = nullptr;
    if (p->getModelIndex() >= 0) {
        auto* flash = new WTCharacterFlash(p);
        flash->setOwnerSlot(&flashTask);
        flashTask = flash;
    }
    menuPlaySE(kMenuSeArchive, kMenuSeFloor);
}

// ---- symbol change

void WSMove::checkSymbolChange()
{
    if (talkStarted || boxStarted || vehicleStarted || !rewardWindowClosed()) return;
    pl::PlayerParty& party = pl::PlayerParty::instance();
    if (party.getMemberCount() < 2) return;
    u32 up = 0;
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* m = party.getMember(order);
        if (isPresent(m) && !m->getConditions().isDown()) ++up;
    }
    // Changing the symbol needs somebody to change to: at least two present members who are not
    // down. The member count above does not tell who is down, hence the second count.
    if (up <= 1) return;
    bool request = (in().trigger & kKeyY) != 0;
    if (!request && tapped(in())) {
        if (object::PCObject* p = player()) {
            s32 sx = 0, sy = 0;
            if (screenPoint(p->moGetPosition(), kSymbolLift, &sx, &sy)) {
                const s32 dx = in().x - sx, dy = in().y - sy;
                // A tap 40 across and 48 down from the point gives 1600 + 2304 = 3904 and is
                // accepted; 48 and 48 give 4608 and are refused.
                request = dx * dx + dy * dy <= kSymbolTapSquared;
            }
        }
    }
    if (!request) return;
    context->index = 0;
    schedule(context, "chgsym");
    schedule(context, "world move");
    wsSetFinished();
    // Seen by checkSaveArea, which then holds back its first-save-area scene, so that the two do
    // not both schedule states.
    symbolStarted = 1;
}

// ---- save areas

void WSMove::checkSaveArea()
{
    if (mapName()[0] == 'f') return;
    auto* debug = static_cast<WSCDebug*>(context->wscFindNode("debug"));
    // Repeated on each call, so the entry comes back on the call after leaving a save area has
    // disabled it.
    if (debug && debug->forceEnableSave == 1 && menuNode) menuNode->setSubMenuDisabled(WSCMenu::kSaveEntry, false);
    if (!menuNode) ORV_PANIC(kSrc, "Pointer must not be NULL (wscm)");
    object::PCObject* p = player();
    // Without a known area the state is kept as it is; crossing such a spot neither enters nor
    // leaves a save area.
    if (!p || p->areaAttribute == -1) return;
    const s32 v = MapParameter::instance().mpBattleMapValue(0, static_cast<u32>(p->areaAttribute));
    if (v != kSaveAreaValue) {
        // The menu node is written only on a change: saveAreaState is 1 inside, 0 outside, or
        // undecided. The undecided value matches both this test and the one for entering, so the
        // first known area sets the menu entry either way.
        if (saveAreaState == 1 || saveAreaState == kSaveAreaUndecided) {
            menuNode->saveArea = 0;
            menuNode->setSubMenuDisabled(WSCMenu::kSaveEntry, true);
            saveAreaState = 0;
        }
        return;
    }
    if (saveAreaState == 0 || saveAreaState == kSaveAreaUndecided) {
        menuNode->saveArea = 1;
        menuNode->setSubMenuDisabled(WSCMenu::kSaveEntry, false);
        saveAreaState = 1;
        // The scene is shown once, guarded by its flag. If a symbol change has just started, the
        // area still counts as entered but the flag stays off, so the scene waits for the next
        // time the player enters one.
        if (!evt::FlagManager::isOn(kFlagBank0, kFlagFirstSaveArea) && !symbolStarted) {
            schedule(context, "1stsp");
            schedule(context, "world move");
            evt::FlagManager::set(kFlagBank0, kFlagFirstSaveArea);
            wsSetFinished();
        }
    }
}

// ---- environment effect

void WSMove::updateEnvEffect(object::PCObject* p)
{
    if (!p) ORV_PANIC(kSrc, "Pointer must not be NULL (pc)");
    // Works on counter values 0, 8, 16 and so on; the calls between them just count. A new area's
    // effect can therefore come up to eight calls late.
    if (m_envCounter++ % kEnvEvery != 0) return;
    EnvEffectRow row;
    if (!MapParameter::instance().mpReadEnvEffectRow(0, &row)) ORV_PANIC(kSrc, "Pointer must not be NULL (peff)");
    s32 e = 0;
    // No attribute (-1) means effect 0. Otherwise the attribute indexes the row's four effects,
    // and anything outside 0 to 3 is fatal.
    if (p->envAttribute != -1) {
        if (p->envAttribute < 0 || p->envAttribute > 3) ORV_PANIC(kSrc, "index over");
        e = row.effects[p->envAttribute];
    }
    auto* task = static_cast<WTEnvEffect*>(WorldTask::wtFindTask("env effect"));
    if (!task) {
        if (WTEnvEffect::isValidType(e)) (new WTEnvEffect)->start(e);
        return;
    }
    if (task->type() == e) return;
    if (!WTEnvEffect::isValidType(e)) {
        WorldTask::wtDeleteTask(task);
        return;
    }
    // One task is reused for a change of effect. It is finalized before the new start, so that the
    // old effect has ended before the next begins in the same object.
    task->wtFinalizeTask();
    task->start(e);
}

}  // namespace world
