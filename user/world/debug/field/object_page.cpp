/*
 * Two debug pages for the field: one flips the player-to-wall switch and the collision drawing,
 * the other walks the map object list and moves or turns the chosen object. The object page keeps
 * a raw pointer to its choice between calls, so input() and draw() both look it up in the list
 * before using it. A change is written to the object and to the character manager under the
 * object's model index. The collision page stores nothing and asks for both switches each time.
 */
#include "system/debug/dg_menu_system.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "user/egs/character_mng.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/object/character_object.h"

namespace world {
namespace {

// Only the player, people and structures can be moved and turned from the page.
object::CharacterObject* editable(object::MapObject* o)
{
    // Null is accepted because draw() passes the selection on even when there is none. The cast
    // below is unchecked, so a type may join this test only if it derives from CharacterObject.
    if (!o) return nullptr;
    if (o->moIsType(object::PCObject::classTypeId()) || o->moIsType(object::NPCObject::classTypeId()) ||
        o->moIsType(object::StructureObject::classTypeId())) {
        return static_cast<object::CharacterObject*>(o);
    }
    return nullptr;
}

// True when the object is still in the list (it may have been deleted since the last frame).
bool listed(const object::MapObject* o)
{
    // Only addresses are compared and o is not read, so a pointer to an object that has been
    // deleted may be passed.
    for (object::MapObject* m = object::MapObject::dgsllHead(); m; m = m->dgsllGetNext()) {
        if (m == o) return true;
    }
    return false;
}

}  // namespace

void WDMCollision::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    // Both settings have two states, so left and right do the same.
    if (!pad->isRight(IDGPad::kRepeat) && !pad->isLeft(IDGPad::kRepeat)) return;
    if (line == 0) object::setWallSwitch(!object::isWallSwitchOn());
    else if (line == 1) DGSRestrictorSetDebugView(!DGSRestrictorGetDebugView());
}

void WDMCollision::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    debug::DGMenuSystem::printLine(0, 0, "PLAYER TO WALL : [ %s ]", object::isWallSwitchOn() ? "true" : "false");
    debug::DGMenuSystem::printLine(1, 0, "COLLISION DRAW : [ %s ]", DGSRestrictorGetDebugView() ? "true" : "false");
}

void WDMObject::onActivate(bool active)
{
    (void)active;
    // The flag is ignored: each call starts again from the head of the list, whatever was selected
    // before.
    selected_ = object::MapObject::dgsllHead();
}

void WDMObject::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    if (selected_ && !listed(selected_)) selected_ = nullptr;
    if (line == 0) {
        if (!selected_) selected_ = object::MapObject::dgsllHead();
        if (!selected_) return;
        // Stepping past the last object leaves a null selection, which the next call on this line
        // replaces with the head.
        if (pad->isRight(IDGPad::kRepeat)) selected_ = selected_->dgsllGetPrevious();
        else if (pad->isLeft(IDGPad::kRepeat)) selected_ = selected_->dgsllGetNext();
        return;
    }
    if (!selected_) return;
    object::CharacterObject* character = editable(selected_);
    if (line >= 1 && line <= 3) {
        Fixed32 delta = 0;
        // One button counts per call, in this order: right together with R adds kStep alone.
        if (pad->isRight(IDGPad::kRepeat)) delta = kStep;
        else if (pad->isLeft(IDGPad::kRepeat)) delta = -kStep;
        else if (pad->isR(IDGPad::kRepeat)) delta = kFineStep;
        else if (pad->isL(IDGPad::kRepeat)) delta = -kFineStep;
        if (!character || delta == 0) return;
        FixedVec3 p = character->moGetPosition();
        (line == 1 ? p.x : line == 2 ? p.y : p.z) += delta;
        // The object and its model hold separate positions, so both are set from the same value.
        character->moSetPosition(p);
        CCharacterMng::instance().setPosition(character->getModelIndex(), &p);
    } else if (line >= 4 && line <= 6 && character) {
        s32& angle = character->rotation[line - 4];
        if (pad->isRight(IDGPad::kRepeat)) angle += kAngleStep;
        if (pad->isLeft(IDGPad::kRepeat)) angle -= kAngleStep;
        if (pad->isR(IDGPad::kRepeat)) angle += kCoarseAngleStep;
        if (pad->isL(IDGPad::kRepeat)) angle -= kCoarseAngleStep;
        // Keeps the angle within 16 bits so that turning wraps: -1 becomes 65535, and the cast to
        // u16 below loses nothing of it.
        angle &= 0xFFFF;
        CCharacterMng::instance().setRotation(character->getModelIndex(), static_cast<u16>(character->rotation[0]),
                                                   static_cast<u16>(character->rotation[1]),
                                                   static_cast<u16>(character->rotation[2]));
    }
}

void WDMObject::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    if (selected_ && !listed(selected_)) selected_ = nullptr;
    debug::DGMenuSystem::printLine(0, 2, "[ %s ]", selected_ ? selected_->moGetName() : "-");
    const FixedVec3 p = selected_ ? selected_->moGetPosition() : FixedVec3{};
    // Positions are fixed point with 4096 as 1.0, so a stored 6144 prints as 1.50. Without a
    // selection the zero vector is shown.
    debug::DGMenuSystem::printLine(1, 2, "X - %04.2F", p.x / 4096.0);
    debug::DGMenuSystem::printLine(2, 2, "Y - %04.2F", p.y / 4096.0);
    debug::DGMenuSystem::printLine(3, 2, "Z - %04.2F", p.z / 4096.0);
    const object::CharacterObject* character = editable(selected_);
    debug::DGMenuSystem::printLine(4, 2, "PITCH - %d", character ? character->rotation[0] : 0);
    debug::DGMenuSystem::printLine(5, 2, "YAW   - %d", character ? character->rotation[1] : 0);
    debug::DGMenuSystem::printLine(6, 2, "ROLL  - %d", character ? character->rotation[2] : 0);
}

}  // namespace world
