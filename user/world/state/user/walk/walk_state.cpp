/*
 * Runs the field while the player walks, from setting up the state to handing over to the next
 * one. Set-up caches the context's nodes, which later code tests for null, and switches on tasks
 * and hooks that the tear-down switches off again. Each frame takes one input snapshot, runs the
 * checks that can end the frame early, then interaction, movement and the checks that follow a
 * step. Movement places the player first, then gathers the objects touched and pushes the player
 * back out of them. The state ends by marking itself finished, in the event and shop cases after
 * queuing the states to come.
 */
#include "user/world/state/user/walk/walk_state.h"

#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/os/touch.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/math/ds_math_shapes.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "system/debug/dg_menu_system.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/script/event_manager.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/menu/layout/layout.h"
#include "user/menu/map_name_window.h"
#include "user/menu/reward_window.h"
#include "user/menu/touch_widget_mng.h"
#include "user/framework/part/part_api.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/flow/tresure_states.h"
#include "user/world/state/user/walk/walk_math.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/standard_tasks.h"
#include "user/world/task/user/attr/attr_tasks.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/walk/walk_state";
constexpr u32 kFirstChunkBytes = 4096;
constexpr s32 kBlend = 2;
constexpr Fixed32 kOne = 4096;
constexpr const char* kMoonShip = "vehicle_03";
constexpr s32 kMoonShipType = 3;
constexpr u32 kMsgDebugMenuClosed = 0x4442434C;  // "DBCL"

object::VehicleObject* moonShip()
{
    return static_cast<object::VehicleObject*>(
        object::findMapObjectByName(kMoonShip, object::VehicleObject::classTypeId()));
}

// The moon ship follows its chip when the streaming window gives the chip a new place.
s32 onChipRetargeted(CStageMng::Chip* chip)
{
    WorldStateContext* root = wscGetRoot();
    auto* vehicles = root ? static_cast<WSCVehicle*>(root->wscFindNode("vehicle")) : nullptr;
    object::VehicleObject* ship = moonShip();
    if (!chip || !vehicles || !ship) return 0;
    u8 column = 0, row = 0;
    chip->getCoords(&column, &row);
    // Other chips are ignored: the match is on the column and row that wsProcess stored while the
    // ship stood there.
    if (column != vehicles->wscGetMoonShipChip(0) || row != vehicles->wscGetMoonShipChip(1)) return 0;
    FixedVec3 at;
    chip->getPosition(&at);
    // The offset was stored as ship minus chip, so adding it restores the same spot on the moved
    // chip. With an offset of 20 in x, a chip now at 500 puts the ship at 520.
    VectorAdd(&at, &vehicles->wscGetMoonShipOffset(), &at);
    ship->moSetPosition(at);
    vehicles->wscSetVehiclePosition(kMoonShipType, at);
    return 0;
}

bool isZero(const FixedVec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
}  // namespace

// Static, so the growing turn step carries over from frame to frame and is not reset by
// wsInitialize.
u32 WSMove::s_turnStep = kTurnStep;
u8 WSMove::s_leaveRequested = 0;
WSMove::SuspendSave WSMove::s_suspendSave = nullptr;

WalkInput WalkInput::read()
{
    WalkInput in;
    const ds::CPad& pad = ds::CPad::instance();
    in.hold = pad.getHold();
    in.trigger = pad.getTrigger();
    TouchState touch;
    TouchGetState(&touch);
    // A disabled panel clears the three touch flags, but the coordinates are copied regardless;
    // test the flags before using x, y or the start point.
    const bool enabled = ds::CTouchPanel::instance().isEnabled();
    in.touching = enabled && touch.touching != 0;
    in.tap = enabled && touch.tap != 0;
    in.dragged = enabled && touch.dragged != 0;
    in.x = touch.x;
    in.y = touch.y;
    in.startX = touch.startX;
    in.startY = touch.startY;
    in.decidedWidget = CTouchWidgetMng::instance().decidedId;
    return in;
}

WSMove::WSMove() = default;

WSMove::~WSMove()
{
    // wsFinalize nulls both pointers after deleting, so a task is not deleted twice when the state
    // was finalized first.
    if (wtMapObjectUpdate_) WorldTask::wtDeleteTask(wtMapObjectUpdate_);
    if (flashTask) WorldTask::wtDeleteTask(flashTask);
}

object::PCObject* WSMove::player() const
{
    // Null without a context. move() panics on a null player, while the motion helpers return
    // quietly.
    if (!context) return nullptr;
    return static_cast<object::PCObject*>(object::asMapObjectOf(context->player, object::PCObject::classTypeId(), true));
}

const char* WSMove::mapName() const { return context ? context->mapName : ""; }

menu::LowerScreenPanel* WSMove::panel() const
{
    return eventNode ? static_cast<menu::LowerScreenPanel*>(eventNode->panel) : nullptr;
}

bool WSMove::rewardWindowClosed() const
{
    auto* reward = eventNode ? static_cast<menu::RewardWindow*>(eventNode->windows[kEventWindowReward]) : nullptr;
    // A missing event node or window counts as closed, so a tree without one does not hold up the
    // walk.
    return !reward || reward->state() == menu::kBwcClosed;
}

void WSMove::hideMapName(bool disable)
{
    auto* name = eventNode ? static_cast<menu::MapNameWindow*>(eventNode->windows[kEventWindowMapName]) : nullptr;
    if (!name) return;
    name->hide(true);
    if (disable) name->disable();
}

void WSMove::startPlayerMotion(u32 id)
{
    object::PCObject* p = player();
    // A negative model index means there is no model to animate.
    if (!p || p->getModelIndex() < 0) return;
    object::characterModels().startMotion(p->getModelIndex(), id, true, kBlend);
}

void WSMove::standStill()
{
    object::PCObject* p = player();
    // Starts the motion only when another one is playing, so calling this on successive frames
    // does not restart the stand.
    if (p && p->getModelIndex() >= 0 && CCharacterMng::instance().getMotionId(p->getModelIndex()) != object::kMotionStand)
        startPlayerMotion(object::kMotionStand);
}

// ---- set-up and tear-down

void WSMove::wsInitialize(WorldStateContext* ctx)
{
    if (!ctx) ORV_PANIC(kSrc, "context is NULL.");
    // Set before anything else, because player() and mapName() read it; panel() likewise needs
    // eventNode, looked up just below.
    context = ctx;
    wscSetRoot(ctx);
    menuNode = static_cast<WSCMenu*>(ctx->wscFindNode("menu"));
    eventNode = static_cast<WSCEvent*>(ctx->wscFindNode("event"));
    encountNode = static_cast<WSCEncount*>(ctx->wscFindNode("encount"));
    soundNode = static_cast<WSCSound*>(ctx->wscFindNode("sound"));
    vehicleNode = static_cast<WSCVehicle*>(ctx->wscFindNode("vehicle"));
    // Kept if it is still there from an earlier set-up; wsFinalize deletes it and nulls the
    // pointer, so the next set-up makes a new one.
    if (!wtMapObjectUpdate_) wtMapObjectUpdate_ = new WTMapObjectUpdate;
    if (!wtMapObjectUpdate_) ORV_PANIC(kSrc, "Pointer must not be NULL (wtMapObjectUpdate_)");
    if (flashTask) {
        WorldTask::wtDeleteTask(flashTask);
        flashTask = nullptr;
    }
    // The preparation state builds the navigation map whenever the tree enables it; a tree
    // that disables it (a bare test tree) walks without one.
    naviMap_ = map2d::findNaviMapTask();
    if (ctx->naviMapEnabled && !naviMap_) ORV_PANIC(kSrc, "Failed assertion naviMap_");
    // The map shows over the field only while the panel has it open. The menu (on opening), the
    // map view (on leaving) and the shop put it on the lower screen for themselves and leave it
    // there: walking again, the map follows the panel.
    if (menu::LowerScreenPanel* pn = panel(); pn && naviMap_ && !pn->isMapShown()) naviMap_->hideOnLowerScreen();
    WTAttrSE::resumeAll();
    WTAttrEffect::resumeAll();
    settlePendingReward(ctx);
    CStageMng::s_firstChunkSize = kFirstChunkBytes;
    if (mapName()[0] == 'f') MapParameter::instance().mpSelectChip(nullptr);
    moving = dashing = talkStarted = boxStarted = vehicleStarted = 0;
    encounterPending = menuRequested = symbolStarted = 0;
    saveAreaState = kSaveAreaUndecided;
    menuCooldown = kMenuCooldown;
    heldFrames = 0;
    // The target starts at the yaw the player already has, so the first frame without input does
    // not turn them.
    if (object::PCObject* p = player()) targetYaw = static_cast<u16>(p->rotation[1]);
    // Zero switches the extra push off structures on and -1 leaves it off; pushOut tests for zero.
    pushBonus = std::strcmp(mapName(), "d01_00") == 0 ? 0 : -1;
    // The hook is set on maps whose name starts with f02, and wsFinalize clears it on leaving
    // whatever the map.
    if (std::strncmp(mapName(), "f02", 3) == 0) CStageMng::instance().onChipRetargeted = onChipRetargeted;
    if (AchievementManager* ach = achGetManager()) ach->requestCheck(kAchTimingFreeMove);
    // While the party walks the pad is the walk's: the menu layout steps no more.
    layout::Layout::instance().updateEnabled = 0;
}

void WSMove::wsFinalize(WorldStateContext*)
{
    WTAttrSE::pauseAll();
    WTAttrEffect::pauseAll();
    if (wtMapObjectUpdate_) {
        WorldTask::wtDeleteTask(wtMapObjectUpdate_);
        wtMapObjectUpdate_ = nullptr;
    }
    if (flashTask) {
        WorldTask::wtDeleteTask(flashTask);
        flashTask = nullptr;
    }
    // Cleared without testing the map name, so the stage does not go on calling the ship's hook
    // after the walk has ended.
    CStageMng::instance().onChipRetargeted = nullptr;
    if (menu::LowerScreenPanel* pn = panel()) pn->hideAll();
    CTouchWidgetMng::instance().clear();
    layout::Layout::instance().updateEnabled = 1;
}

// ---- one frame

u32 WSMove::wsProcess(WorldStateContext* ctx)
{
    if (!ctx || !ctx->scheduler) ORV_PANIC(kSrc, "context is NULL.");
    context = ctx;
    // With test input on, m_input keeps what was put there, and the rest of the frame reads it
    // through the same accessor.
    if (!m_testInput) m_input = WalkInput::read();

    // The moon ship remembers the chip it stands on, so the chip hook can put it back.
    object::VehicleObject* ship = moonShip();
    if (ship && vehicleNode && std::strncmp(mapName(), "f02", 3) == 0) {
        CStageMng& stage = CStageMng::instance();
        for (u32 i = 0; i < CStageMng::kChipCount; ++i) {
            CStageMng::Chip& chip = stage.chip(i);
            // The first chip that contains the ship wins and ends the search. If none does, the
            // chip and offset stored earlier stay as they are.
            if (!chip.contains(&ship->moGetPosition())) continue;
            u8 column = 0, row = 0;
            chip.getCoords(&column, &row);
            vehicleNode->wscSetMoonShipChip(column, row);
            FixedVec3 at, offset;
            chip.getPosition(&at);
            VectorSub(&ship->moGetPosition(), &at, &offset);
            vehicleNode->wscSetMoonShipOffset(offset);
            break;
        }
    }

    // Cleared before the checks, because move() reads the talk and box flags later in this same
    // frame.
    symbolStarted = boxStarted = talkStarted = 0;
    if (checkMapCompletion()) {
        standStill();
        moving = 0;
        return 0;
    }
    if (checkMenuAndPanel()) return 0;
    // Sampled before the checks run; the test at the end of the frame reads the manager again,
    // since a check may have started an event in between.
    const bool eventRunning = evt::EventManager::instance().eventRunning != 0;
    if (!eventRunning && in().tap && eventNode) {
        auto* name = static_cast<menu::MapNameWindow*>(eventNode->windows[kEventWindowMapName]);
        if (name && name->state() != menu::kBwcClosed) name->hide(true);
    }
    if (s_leaveRequested) {
        // The request is used up here, so a later walk does not leave at once.
        s_leaveRequested = 0;
        wsSetFinished();
        return 0;
    }
    if (!eventRunning) {
        // The first accepted key sets the flag and ends the frame. If the key is accepted again on
        // the next frame, the set flag lets that frame run through and is cleared at its end.
        if (checkMenuKey() && !menuRequested) {
            menuRequested = 1;
            return 0;
        }
        // Comes before move(), which does nothing once a talk or a box has been started, so the
        // player does not step away from it.
        checkInteraction();
        move();
        checkEncounter();
        updateNaviMarker();
        if (mapName()[0] == 'f') updateEnvEffect(player());
        checkFloorDamage();
        checkSymbolChange();
        checkSaveArea();
        menuRequested = 0;
    }
    // Catches both an event that was already running and one started this frame. The preparation
    // is queued ahead of the event itself, and finishing hands over to them.
    if (evt::EventManager::instance().eventRunning) {
        ctx->scheduler->wssAddSchedule("field event prepare");
        ctx->scheduler->wssAddSchedule("field event");
        wsSetFinished();
    }
    return 0;
}

// ---- movement

void WSMove::move()
{
    if (talkStarted || boxStarted || encounterPending) return;
    object::PCObject* p = player();
    if (!p) ORV_PANIC(kSrc, "Pointer must not be NULL (context->wscGetPlayerCharacter())");

    menu::LowerScreenPanel* pn = panel();
    if (pn) pn->update();
    // While the reward window is open the player stands, the panel is hidden and no position
    // changes. Clearing the flags makes the next step start its motion afresh.
    if (!rewardWindowClosed()) {
        if (p->getModelIndex() >= 0 && CCharacterMng::instance().getMotionId(p->getModelIndex()) != object::kMotionStand)
            startPlayerMotion(object::kMotionStand);
        moving = dashing = 0;
        if (pn) pn->hideAll();
        hideMapName(false);
        return;
    }

    FixedVec3 input{0, 0, 0};
    // The start of the step is kept apart from its end: pushOut needs both to know how much motion
    // to take back.
    const FixedVec3 previous = p->moGetPosition();
    FixedVec3 next = previous;

    bool touchUp = false, touchDown = false, touchLeft = false, touchRight = false, touchMoves = false;
    if (in().touching) {
        const s32 dx = in().x - in().startX;
        const s32 dy = in().y - in().startY;
        // Compares squares, so no root is needed. A touch inside the dead zone gives no direction.
        if (dx * dx + dy * dy >= kTouchDeadZoneSquared) {
            const s32 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
            // An axis counts when it is more than half the other. A drag of 30 across and 10 down
            // gives right alone, since 20 is not above 30; one of 20 across and 15 down gives
            // right and down.
            if (2 * ay > ax) (dy > 0 ? touchDown : touchUp) = true;
            if (2 * ax > ay) (dx < 0 ? touchLeft : touchRight) = true;
            touchMoves = true;
        }
    }
    const u16 keys = resolvedDirectionHold(in().hold);
    const bool held = (keys & kDirectionKeys) != 0;
    // Counts pad directions alone, so a touch by itself does not lead to running, and one frame
    // without a direction starts the count again.
    heldFrames = held ? heldFrames + 1 : 0;
    const bool running = heldFrames > kDashAfterFrames;

    // Pad and touch share each axis and cannot add up to a double step. Down and left are tested
    // first, so they win if the pad and the touch disagree.
    if ((keys & kKeyDown) || touchDown) input.z += kOne;
    else if ((keys & kKeyUp) || touchUp) input.z -= kOne;
    if ((keys & kKeyLeft) || touchLeft) input.x -= kOne;
    else if ((keys & kKeyRight) || touchRight) input.x += kOne;

    if (touchMoves || held) {
        const FixedVec3& view = context->camera.getDirection();
        const u16 cameraYaw = static_cast<u16>(AngleAtan2(view.x, view.z));
        const u16 inputYaw = static_cast<u16>(AngleAtan2(input.x, input.z));
        // Up gives an input yaw of 0x8000, which cancels the half turn snapMoveYaw adds, so up
        // walks the way the camera looks.
        const u16 m = snapMoveYaw(cameraYaw, inputYaw);
        FixedMatrix43 rot;
        Matrix43RotY(&rot, AngleSin(m), AngleCos(m));
        const FixedVec3 ahead{0, 0, kOne};
        Matrix43MultVec(&ahead, &rot, &input);
    }
    if (!isZero(input)) {
        FixedVec3 n;
        // Brought to unit length, so the step's length comes from walkStep or dashStep alone and a
        // diagonal is no faster than a straight line.
        VectorNormalize(&input, &n);
        VectorMultAdd(running ? p->dashStep : p->walkStep, &n, &next, &next);
    }

    // Stays zero unless the field loops. With an extent of 1000, a step ending just past the far
    // corner in x gets a shift of -1000 there.
    FixedVec3 shift{0, 0, 0};
    CStageMng& stage = CStageMng::instance();
    if (stage.isFieldLooping()) {
        addFieldWrapOffset(next, &shift);
        VectorAdd(&next, &shift, &next);
    }
    // A ship on the ground takes the same shift as the player, so the distance between them
    // survives the wrap. Its previous position is moved too, so the jump leaves no difference
    // between the two.
    if (object::VehicleObject* ship = moonShip(); ship && !ship->airborne) {
        FixedVec3 at;
        VectorAdd(&ship->moGetPosition(), &shift, &at);
        ship->moSetPosition(at);
        ship->previousPosition = at;
        if (ship->getModelIndex() >= 0) object::characterModels().setPosition(ship->getModelIndex(), &at);
        if (vehicleNode) vehicleNode->wscSetVehiclePosition(kMoonShipType, at);
    }

    p->moSetPosition(next);
    p->previousPosition = previous;
    if (p->getModelIndex() >= 0) object::characterModels().setPosition(p->getModelIndex(), &next);

    // Without input the last target stays, so a turn that has begun goes on after the keys are let
    // go.
    if (!isZero(input)) targetYaw = static_cast<u16>(AngleAtan2(input.x, input.z));
    u16 angle = static_cast<u16>(p->rotation[1]);
    turnTowards(&angle, static_cast<u16>(targetYaw), &s_turnStep);
    p->rotation[0] = 0;
    p->rotation[1] = angle;
    p->rotation[2] = 0;
    p->applyRotation();

    const bool pressed = (resolvedDirectionHold(in().trigger) & kDirectionKeys) != 0;
    const bool wantsMove = pressed || held || touchMoves;
    // Motions are started on a change of moving or dashing, not on each frame, so a walk or run in
    // progress is not restarted.
    if (!moving) {
        if (wantsMove) {
            if (running && !dashing) {
                startPlayerMotion(object::kMotionRun);
                moving = dashing = 1;
            } else {
                startPlayerMotion(object::kMotionWalk);
                moving = 1;
                dashing = 0;
            }
        }
    } else {
        if (running && !dashing) {
            startPlayerMotion(object::kMotionRun);
            dashing = 1;
        } else if (!running && dashing) {
            startPlayerMotion(object::kMotionWalk);
            dashing = 0;
        }
        if (!held && !touchMoves) {
            startPlayerMotion(object::kMotionStand);
            moving = dashing = 0;
        }
    }
    if (encountNode) encountNode->flag = dashing;
    p->moveFlags = (dashing ? object::PCObject::kMoveDashing : 0u) | (moving ? object::PCObject::kMoveMoving : 0u);

    // Runs once the player has been placed, and pushOut must follow directly because it works
    // through the list filled here.
    collectContacts(p);
    pushOut(p, next, previous);
}

void WSMove::collectContacts(object::PCObject* p)
{
    contactCount = 0;
    ds::math::Box playerBox;
    playerBox.center = p->touchSphere.center;
    // The player's sphere becomes a cube with the radius as half size for the box tests, so it
    // reaches further at the corners than the sphere does.
    playerBox.half = {p->touchSphere.radius, p->touchSphere.radius, p->touchSphere.radius};
    // The search ends when the contact array is full, which keeps the write below in bounds;
    // objects further down the list are then not tested.
    for (object::MapObject* o = object::MapObject::dgsllHead(); o && contactCount < kContactCapacity;
         o = o->dgsllGetNext()) {
        if (o == p) continue;
        bool near = false;
        if (o->moIsType(object::NPCObject::classTypeId())) {
            near = ds::math::isHitSphereSphere(&static_cast<object::NPCObject*>(o)->touchSphere, &p->touchSphere);
        } else if (o->moIsKindOf(object::MurnelBoxObject::classTypeId()) ||
                   o->moIsKindOf(object::ItemBoxObject::classTypeId())) {
            auto* box = static_cast<object::TresureObject*>(o);
            ds::math::Box b;
            b.center = box->boxCentre;
            b.half = box->boxHalfExtents;
            near = ds::math::isHitBoxBox(&b, &playerBox);
        } else if (o->moIsType(object::StructureObject::classTypeId())) {
            auto* s = static_cast<object::StructureObject*>(o);
            ds::math::Box b;
            b.center = s->bodyBox.centre;
            b.half = s->bodyBox.half;
            near = ds::math::isHitBoxBox(&b, &playerBox);
        }
        if (near) contacts[contactCount++] = o;
    }
}

namespace {
// Pushes the player off a box: only the larger horizontal axis of the way back counts, and
// only the part of the frame's motion that went into the box is taken back.
// The way back runs from the box point nearest to where the player stood. Taken from the point
// nearest to where the step ended, it would hold the step's run along a face, and a player closer
// to the face than that run (squeezed there by a character's push) would stop dead or walk into
// the box. A player already inside has no nearest point apart from itself: there the step's end
// gives the way back.
bool boxPush(const ds::math::Box& box, const FixedVec3& next, const FixedVec3& previous, Fixed32 bonus,
             bool allowZero, FixedVec3* out)
{
    // The motion reversed, from the end of the step back to its start. Without motion there is
    // nothing to take back and no push.
    FixedVec3 m;
    VectorSub(&previous, &next, &m);
    if (isZero(m)) return false;
    FixedVec3 c;
    FixedVec3 n;
    ds::math::clampToBox(&c, &previous, &box, nullptr);
    VectorSub(&previous, &c, &n);
    if (isZero(n)) {
        ds::math::clampToBox(&c, &next, &box, nullptr);
        VectorSub(&previous, &c, &n);
    }
    if (isZero(n)) return false;
    const Fixed32 ax = n.x < 0 ? -n.x : n.x, az = n.z < 0 ? -n.z : n.z;
    // On a tie the z axis is kept. Dropping the other axis lets the player slide along a face
    // instead of sticking to it.
    if (az < ax) n.z = 0;
    else n.x = 0;
    n.y = 0;
    if (isZero(n)) return false;
    FixedVec3 unit;
    VectorNormalize(&n, &unit);
    // How far the step went against the way back. A step of 3 in x and 2 in z towards a face
    // across x gives k = 3: the x part is undone and the z part stays.
    Fixed32 k = VectorDot(&m, &unit);
    // A negative k means the step led away from the box. Zero means it ran along the face; with
    // allowZero this still succeeds and gives back the step's end.
    if (allowZero ? k < 0 : k <= 0) return false;
    // Added after the test, so the bonus enlarges a push but does not cause one.
    k += bonus;
    VectorMultAdd(k, &unit, &next, out);
    return true;
}
}  // namespace

void WSMove::pushOut(object::PCObject* p, const FixedVec3& next, const FixedVec3& previous)
{
    for (u32 i = 0; i < contactCount; ++i) {
        object::MapObject* o = contacts[i];
        if (o->moIsType(object::NPCObject::classTypeId())) {
            auto* npc = static_cast<object::NPCObject*>(object::asMapObjectOf(o, object::NPCObject::classTypeId(), true));
            if (!npc) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
            const Fixed32 dist = VectorDistance(&npc->touchSphere.center, &p->touchSphere.center);
            // Centres less than one fixed-point unit apart give no usable direction, so this
            // contact is skipped.
            if (dist < 1) continue;
            FixedVec3 d, n, at = p->moGetPosition();
            VectorSub(&npc->touchSphere.center, &p->touchSphere.center, &d);
            VectorNormalize(&d, &n);
            // The factor is negative while the spheres overlap, which moves the player away from
            // the character. With radii 5 and 3 and a distance of 6 it is -2, so the player goes
            // back by 2.
            VectorMultAdd(dist - (npc->touchSphere.radius + p->touchSphere.radius), &n, &at, &at);
            p->moSetPosition(at);
        } else if (o->moIsType(object::StructureObject::classTypeId())) {
            auto* s = static_cast<object::StructureObject*>(o);
            ds::math::Box b;
            b.center = s->bodyBox.centre;
            b.half = s->bodyBox.half;
            FixedVec3 at;
            // The bonus is 4 fixed-point units, about a thousandth of one, added when pushBonus is
            // zero.
            if (boxPush(b, next, previous, pushBonus == 0 ? 4 : 0, false, &at)) p->moSetPosition(at);
        } else {
            auto* box = static_cast<object::TresureObject*>(
                object::asMapObjectOf(o, object::TresureObject::classTypeId(), true));
            // This branch relies on collectContacts letting in, besides characters and structures,
            // just the two box kinds it reads as TresureObject.
            if (!box) ORV_PANIC(kSrc, "Pointer must not be NULL (pto)");
            ds::math::Box b;
            b.center = box->boxCentre;
            b.half = box->boxHalfExtents;
            FixedVec3 at;
            if (boxPush(b, next, previous, 0, true, &at)) p->moSetPosition(at);
        }
    }
    // Emptied so that no object pointer is kept until the next frame, by which time the object may
    // be gone.
    contactCount = 0;
}

// ---- the shop, straight from the field menu's debug page

void WSMove::openShopMenu(u32 shopNumber)
{
    // Without a menu node nothing is changed and the walk goes on.
    if (!menuNode) return;
    // The page and the shop number are left in the menu node before the menu state is queued
    // below.
    menuNode->directPage = 10;
    menuNode->value = shopNumber;
    hideMapName(true);
    startPlayerMotion(object::kMotionStand);
    map2d::NaviMap* map = map2d::findNaviMapTask();
    // Needs the navigation map even though wsInitialize accepts a tree without one, so call this
    // where the map is enabled.
    if (!map) ORV_PANIC(kSrc, "Failed assertion naviMap_");
    map->freezeVisits();
    // The debug menu closes and the part gets its planes back.
    dgClose();
    // A negative id means there is no current part, and then no message is sent.
    if (const s32 part = gmGetCurrentPartId(); part >= 0) gmSendPartMessage(part, kMsgDebugMenuClosed, 0, 0);
    if (context && context->scheduler) {
        // Queued in this order, with the walk last, so the player is back in the field after the
        // menu.
        context->scheduler->wssAddSchedule("world menu");
        context->scheduler->wssAddSchedule("world menu after");
        context->scheduler->wssAddSchedule("world move");
    }
    // Ends this walk so that the queued states can take over.
    wsSetFinished();
}

}  // namespace world
