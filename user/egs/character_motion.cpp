// Motions, material animations, placement and joints of the character manager.
#include <cstdio>
#include <cstring>

#include "system/ds/heap/ds_heap.h"
#include "user/egs/character_mng.h"
#include "user/egs/egs_log.h"

namespace {
// Moves motions from the shared motion pool into a character's slots and forwards playback,
// animation, placement and joint calls to the sets and render object of its record. An added
// motion first claims a free slot and a pool entry, then waits with LOAD_MOTION cleared until
// pollMotionLoad puts it into the motion set. Removal runs the other way: out of the set first,
// then back to the pool. The forwarding calls look the record up with used and skip the work when
// it is null; getters with an out pointer then leave the target unchanged.
constexpr u16 kGroupMotion = 102;
}  // namespace

// Chooses the folder from the start of the name, case-sensitively, and the name must not be null.
// The letters b and w count only with an underscore: "b_idle" gives the battle folder, while
// "bear" matches no rule and falls to the others folder, as does an empty name. addMotionAsync and
// removeMotion both build pool keys from this result, so changing a rule changes the keys on both
// sides.
const char* CCharacterMng::getMotionFolder(const char* name)
{
    switch (name[0]) {
    case 'e': return "/MOTION/EVENT";
    case 'o': return "/MOTION/OBJECT";
    case 'v': return "/MOTION/FIELD";
    default: break;
    }
    if (std::strncmp(name, "b_", 2) == 0) return "/MOTION/BATTLE";
    if (std::strncmp(name, "w_", 2) == 0) return "/MOTION/WORLD";
    if (name[0] == 's') return "/MOTION/BATTLE/SUMMON";
    if (std::strncmp(name, "pre_", 4) == 0) return "/MOTION/PREPRO/";
    switch (name[0]) {
    case 'f': return "/MOTION/FIELD";
    case 'm': return "/MOTION/MENU";
    case 'g': return "/MINIGAME";
    default: return "/MOTION/OTHERS";
    }
}

// Returns the lowest free slot without reserving it; the slot stays free until takeMotion writes
// to it. Callers ask for it before loading, so that a full character does not take a pool
// reference it has nowhere to store.
s32 CCharacterMng::freeMotionSlot(CharacterRecord& r)
{
    for (u32 i = 0; i < kMotionSlots; ++i) {
        if (r.motionIndices[i] == -1) return static_cast<s32>(i);
    }
    egs::Log("Motion Num Max\n");
    return -1;
}

// Stores a pool entry in a slot; it is registered at once when its file is in memory and the
// model is built, otherwise by the update.
void CCharacterMng::takeMotion(CharacterRecord& r, s32 slot, s32 entry)
{
    // The slot now holds the reference that the load returned. The entry must fit in a signed
    // byte: 255 would be stored as -1 and the slot would look free.
    r.motionIndices[slot] = static_cast<s8>(entry);
    r.motionRegistered[slot] = 0;
    // Marks motion work as pending, for example 0xFFFF becomes 0xFFFB. One bit covers the eight
    // slots, so it says that some motion is waiting, not which one.
    r.loadFlags &= static_cast<u16>(~LOAD_MOTION);
}

// Loads without the async flag and polls at once, so the motion can be ready on return. The name
// goes to the pool as given, without the folder prefix that addMotionAsync adds.
void CCharacterMng::addMotion(s32 index, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r) {
        egs::Log("[ CCharacterMng ] addMotion failed. character is invalid.\n");
        return;
    }
    const u16 group = ds::CHeap::get_group_id_app();
    // Heap allocations made during the load are assigned to this group. The failures below nest
    // instead of returning early, so that the caller's group is restored on each path.
    ds::CHeap::set_group_id_app(kGroupMotion);
    const s32 slot = freeMotionSlot(*r);
    if (slot >= 0) {
        const s32 entry = m_motions.load(name, false);
        if (entry != -1) {
            takeMotion(*r, slot, entry);
            pollMotionLoad(index);
        }
    }
    ds::CHeap::set_group_id_app(group);
}

void CCharacterMng::addMotionAsync(s32 index, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    char key[128];
    // The pool key includes the folder, for example "/MOTION/BATTLE/b_idle". removeMotion rebuilds
    // the same text to find the entry.
    std::snprintf(key, sizeof key, "%s/%s", getMotionFolder(name), name);
    const s32 slot = freeMotionSlot(*r);
    if (slot < 0) return;
    const s32 entry = m_motions.load(key, true);
    // On a failed load nothing has been written, so the slot stays free and LOAD_MOTION keeps its
    // value.
    if (entry != -1) takeMotion(*r, slot, entry);
}

void CCharacterMng::addMotionAsyncFromDir(s32 index, const char* name, const char* folder)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    const s32 slot = freeMotionSlot(*r);
    if (slot < 0) return;
    const s32 entry = m_motions.loadFromDir(name, folder, true);
    if (entry != -1) takeMotion(*r, slot, entry);
}

void CCharacterMng::addMotionFromMass(s32 index, ds::fs::CMassFile* mass, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    const s32 slot = freeMotionSlot(*r);
    if (slot < 0) return;
    const s32 entry = m_motions.loadFromMassAsync(name, mass, true);
    if (entry != -1) takeMotion(*r, slot, entry);
}

// Looks for the plain name first, then for the folder key, because addMotion and addMotionAsync
// register under different names. Only the first slot with the entry is freed, so an entry held in
// two slots needs two calls. If the pool knows the motion but this character does not hold it,
// nothing changes.
void CCharacterMng::removeMotion(s32 index, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    s32 entry = m_motions.find(name);
    if (entry < 0) {
        egs::Log("%s is not registered!! but----\n", name);
        char key[128];
        std::snprintf(key, sizeof key, "%s/%s", getMotionFolder(name), name);
        entry = m_motions.find(key);
        if (entry < 0) {
            egs::Log("%s is not registered!!\n", name);
            return;
        }
    }
    for (u32 i = 0; i < kMotionSlots; ++i) {
        if (r->motionIndices[i] != entry) continue;
        // Must come before the release, which may drop the last reference and with it the file
        // data that the motion set still points to. A motion still waiting is not in the set, so
        // its data is not touched.
        if (r->motionRegistered[i]) r->motionSet.remove(m_motions.entry(entry)->file.data());
        m_motions.release(entry);
        r->motionIndices[i] = -1;
        r->motionRegistered[i] = 0;
        return;
    }
}

void CCharacterMng::removeAllMotions(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    // Unlike removeMotion, this visits each slot, so an entry held twice is released twice,
    // matching the references taken.
    for (u32 i = 0; i < kMotionSlots; ++i) {
        const s8 entry = r->motionIndices[i];
        if (entry == -1) continue;
        if (r->motionRegistered[i]) r->motionSet.remove(m_motions.entry(entry)->file.data());
        m_motions.release(entry);
        r->motionIndices[i] = -1;
        r->motionRegistered[i] = 0;
    }
}

// Searches the motion set and not the record's slots, so a motion whose file is still pending
// answers false.
bool CCharacterMng::isMotionRegistered(s32 index, u32 id) const
{
    const CharacterRecord* r = used(index);
    if (!r) return false;
    for (u32 i = 0; i < ds::sys3d::CMotionSet::kSlots; ++i) {
        if (r->motionSet.isUsed(i) && r->motionSet.getIdAt(static_cast<s32>(i)) == static_cast<s32>(id)) return true;
    }
    return false;
}

s32 CCharacterMng::getMotionCount(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? r->motionSet.registered() : 0;
}

void CCharacterMng::startMotion(s32 index, u32 id, bool loop, s32 blendFrames)
{
    // blendFrames must not be negative: the cast would turn -1 into 4294967295.
    if (CharacterRecord* r = used(index)) r->motionSet.play(static_cast<s32>(id), loop, static_cast<u32>(blendFrames));
}

// False for a bad index, so code waiting for the end of a motion must make sure that the character
// still exists.
bool CCharacterMng::isMotionEnd(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r && r->motionSet.isEnd();
}

s32 CCharacterMng::getMotionId(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? r->motionSet.getCurrentId() : -1;
}

s32 CCharacterMng::getMotionFrame(s32 index) const
{
    const CharacterRecord* r = used(index);
    // A bad index gives 0, which is also a real frame number, so the result cannot serve as an
    // existence test.
    return r ? r->motionSet.getFrame() : 0;
}

s32 CCharacterMng::getMotionLastFrame(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? r->motionSet.getLastFrame() : 0;
}

void CCharacterMng::setMotionFrame(s32 index, s32 frame)
{
    if (CharacterRecord* r = used(index)) r->motionSet.setFrame(frame);
}

Fixed32 CCharacterMng::getMotionSpeed(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? r->motionSet.getSpeed() : 0;
}

void CCharacterMng::setMotionSpeed(s32 index, Fixed32 speed)
{
    if (CharacterRecord* r = used(index)) r->motionSet.setSpeed(speed);
}

void CCharacterMng::setMotionPause(s32 index, bool pause)
{
    if (CharacterRecord* r = used(index)) r->motionSet.setPause(pause);
}

bool CCharacterMng::changeAnimation(s32 index, s32 number, u32 kind, Fixed32 speed)
{
    CharacterRecord* r = used(index);
    return r && r->animSet.change(number, kind, speed);
}

void CCharacterMng::setAnimationFrame(s32 index, s32 frame, u32 kind)
{
    if (CharacterRecord* r = used(index)) r->animSet.setFrameAll(frame, kind);
}

void CCharacterMng::setAnimationLoop(s32 index, bool on, u32 kind)
{
    if (CharacterRecord* r = used(index)) r->animSet.setLoop(on, kind);
}

void CCharacterMng::setAnimationPause(s32 index, bool on, u32 kind)
{
    if (CharacterRecord* r = used(index)) r->animSet.setPause(on, kind);
}

void CCharacterMng::setPosition(s32 index, const FixedVec3* p)
{
    if (CharacterRecord* r = used(index); r && p) r->renderObj.setPosition(*p);
}

void CCharacterMng::getPosition(s32 index, FixedVec3* out) const
{
    if (const CharacterRecord* r = used(index); r && out) *out = r->renderObj.position;
}

void CCharacterMng::setRotation(s32 index, u16 x, u16 y, u16 z)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setRotation(x, y, z);
}

void CCharacterMng::addRotation(s32 index, u16 dx, u16 dy, u16 dz)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    u16 x, y, z;
    r->renderObj.getAngles(&x, &y, &z);
    // The sums are cut back to 16 bits, so angles wrap: 0xF000 + 0x2000 gives 0x1000. A negative
    // turn is passed as its 16-bit complement, for example 0xFFFF for -1.
    r->renderObj.setRotation(static_cast<u16>(x + dx), static_cast<u16>(y + dy), static_cast<u16>(z + dz));
}

void CCharacterMng::getRotation(s32 index, u16* x, u16* y, u16* z) const
{
    if (const CharacterRecord* r = used(index); r && x && y && z) r->renderObj.getAngles(x, y, z);
}

void CCharacterMng::setScale(s32 index, const FixedVec3* s)
{
    if (CharacterRecord* r = used(index); r && s) r->renderObj.setScale(*s);
}

void CCharacterMng::getScale(s32 index, FixedVec3* out) const
{
    if (const CharacterRecord* r = used(index); r && out) *out = r->renderObj.scale;
}

void CCharacterMng::setMatrix(s32 index, const FixedMatrix43* m)
{
    if (CharacterRecord* r = used(index); r && m) r->renderObj.setMatrix(m);
}

void CCharacterMng::getMatrix(s32 index, FixedMatrix43* out) const
{
    if (const CharacterRecord* r = used(index); r && out) *out = r->renderObj.modelMatrix;
}

// Builds a pure translation, with the offset in row 3 of an identity matrix, and hands it over as
// the attach matrix. Each call replaces the previous offset instead of adding to it, and a zero
// vector gives the identity.
void CCharacterMng::setOffsetPosition(s32 index, const FixedVec3* p)
{
    CharacterRecord* r = used(index);
    if (!r || !p) return;
    FixedMatrix43 m;
    Matrix43Identity(&m);
    m.m[3][0] = p->x;
    m.m[3][1] = p->y;
    m.m[3][2] = p->z;
    r->renderObj.setAttachMatrix(m);
}

void CCharacterMng::setViewClip(s32 index, bool on)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setJointCallback(on);
}

bool CCharacterMng::isViewClipped(s32 index) const
{
    const CharacterRecord* r = used(index);
    // Reads the culling state kept by the render object; setViewClip sets a different property,
    // its joint callback.
    return r && r->renderObj.isCulled();
}

bool CCharacterMng::registerJoint(s32 index, const char* joint)
{
    CharacterRecord* r = used(index);
    return r && joint && r->renderObj.captureJoint(joint);
}

bool CCharacterMng::getJointMatrix(s32 index, const char* joint, FixedMatrix43* out, bool recompute)
{
    CharacterRecord* r = used(index);
    return r && joint && out && r->renderObj.getJointMatrix(joint, out, recompute);
}

void CCharacterMng::clearJoints(s32 index)
{
    if (CharacterRecord* r = used(index)) r->renderObj.clearJoints();
}

void CCharacterMng::reregisterShadowJoint(s32 index)
{
    CharacterRecord* r = used(index);
    // Captures the joint again only if an attachment is on and has a non-empty joint name;
    // otherwise there is nothing to restore.
    if (r && r->renderObj.attach && r->renderObj.attachJoint[0]) r->renderObj.captureJoint(r->renderObj.attachJoint);
}

// Drops the captured joints of the characters in use, then restores the one an attachment needs.
// The order matters, since clearing second would wipe the restored joint. Joints added through
// registerJoint are not restored, so callers must register them again.
void CCharacterMng::resetJointWatches()
{
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        if (!used(i)) continue;
        clearJoints(i);
        reregisterShadowJoint(i);
    }
}
