// STAND-IN: see character_mng.h.
#include "user/egs/standin/character_mng.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/common/standin/standin_trace.h"

namespace {
constexpr const char* kSrc = "user/egs/character_mng";
}

// Built on the first call and shared by all callers, so records persist until they are deleted or
// reset.
CCharacterMng& CCharacterMng::instance()
{
    static CCharacterMng manager;
    return manager;
}

// Checks the range only, not whether the record is in use, so setters also write to free records.
// The -1 of a failed creation does not pass the check and must be caught by the caller.
CCharacterMng::Record& CCharacterMng::at(s32 index)
{
    ORV_ASSERT_INDEX(kSrc, index >= 0 && index < kRecordCount);
    return m_records[index];
}

const CCharacterMng::Record& CCharacterMng::at(s32 index) const
{
    ORV_ASSERT_INDEX(kSrc, index >= 0 && index < kRecordCount);
    return m_records[index];
}

// Takes the lowest free record, so indices are reused: after 0, 1 and 2 are created and 0 is
// deleted, the next creation returns 0 again. An old index then reaches the new character.
s32 CCharacterMng::create(const char* name, int layer)
{
    for (s32 i = 0; i < kRecordCount; ++i) {
        Record& r = m_records[i];
        if (r.used) continue;
        // Wipes what the previous owner left, including motions and joints; the lines below set
        // what must not start at zero.
        r = Record();
        r.used = true;
        // A null name is stored as empty text, and names over 31 characters are cut.
        std::snprintf(r.name, sizeof(r.name), "%s", name ? name : "");
        r.layer = layer;
        // Motion ids start at 0, so -1 marks that none has been started.
        r.motionId = -1;
        r.alpha = 100;
        r.shadowAlpha = 100;
        r.shadowOn = true;
        r.lastStarted = -1;
        r.viewClip = true;
        // 4096 is 1.0 in 20.12, so a new character has its natural size.
        r.scale = {4096, 4096, 4096};
        standinTrace("CCharacterMng create %d %s", i, r.name);
        return i;
    }
    return -1;
}

s32 CCharacterMng::setCharacterSameName(const char* name, int layer) { return create(name, layer); }
s32 CCharacterMng::setCharacterWithTexture(const char* model, const char*, int layer) { return create(model, layer); }
// Completes at once: the record is usable on return, which agrees with isAnyLoading being false.
s32 CCharacterMng::setCharacterAsyncSameName(const char* name, int layer) { return create(name, layer); }

// Clearing the record also clears its used flag, which is what frees it. Its motion id then reads
// 0, not the -1 of a new record.
void CCharacterMng::deleteCharacter(s32 index)
{
    standinTrace("CCharacterMng delete %d", index);
    at(index) = Record();
}

// The pointer leads into the record, so its text changes once the record is deleted or reused.
const char* CCharacterMng::getName(s32 index) const { return at(index).used ? at(index).name : nullptr; }

// Only the count matters: after n calls, ids 0 to n - 1 are registered. The name is dropped, a
// repeated name takes another slot, and calls beyond the eighth have no effect.
void CCharacterMng::addMotion(s32 index, const char*)
{
    Record& r = at(index);
    if (r.motionCount < kMotionSlots) ++r.motionCount;
}

void CCharacterMng::addMotionAsync(s32 index, const char* name) { addMotion(index, name); }

// The last started id and its blend are kept; only the current motion and the count go back.
void CCharacterMng::removeAllMotions(s32 index)
{
    at(index).motionCount = 0;
    at(index).motionId = -1;
}

// With two motions registered, starting id 5 records 5 as the last started but leaves the current
// motion id unchanged. The end flag is cleared either way, so it has to be set again after each
// start.
void CCharacterMng::startMotion(s32 index, u32 motionId, bool, int blendFrames)
{
    at(index).lastStarted = static_cast<s32>(motionId);
    at(index).lastBlend = blendFrames;
    at(index).motionEnd = false;
    if (isMotionRegistered(index, motionId)) at(index).motionId = static_cast<s32>(motionId);
}

// The id is unsigned, so a -1 passed in becomes 4294967295 and counts as unregistered.
bool CCharacterMng::isMotionRegistered(s32 index, u32 motionId) const { return motionId < at(index).motionCount; }
s32 CCharacterMng::getMotionId(s32 index) const { return at(index).motionId; }
void CCharacterMng::setMotionPause(s32 index, bool pause) { at(index).paused = pause; }

// Refuses a null name or a thirteenth joint. Duplicates are not detected and use up a slot, and
// slots come back only when the whole record is cleared.
bool CCharacterMng::registerJoint(s32 index, const char* jointName)
{
    Record& r = at(index);
    if (!jointName || r.jointCount >= kJointSlots) return false;
    std::snprintf(r.joints[r.jointCount++], kNameCapacity, "%s", jointName);
    return true;
}

bool CCharacterMng::getJointMatrix(s32, const char*, FixedMatrix43*, bool) const { return false; }

void CCharacterMng::setViewClip(s32 index, bool on) { at(index).viewClip = on; }
void CCharacterMng::setHidden(s32 index, bool hide) { at(index).hidden = hide; }
bool CCharacterMng::isHidden(s32 index) const { return at(index).hidden; }
// Copied, so the caller's matrix may go afterwards, but it must not be null. Matrix and position
// are kept apart: setting one does not update the other.
void CCharacterMng::setMatrix(s32 index, const FixedMatrix43* m) { at(index).matrix = *m; }
void CCharacterMng::setPosition(s32 index, const FixedVec3* p) { at(index).position = *p; }

void CCharacterMng::setRotation(s32 index, u16 x, u16 y, u16 z)
{
    Record& r = at(index);
    r.rotation[0] = x;
    r.rotation[1] = y;
    r.rotation[2] = z;
}

void CCharacterMng::setScale(s32 index, const FixedVec3* s) { at(index).scale = *s; }
void CCharacterMng::setOffsetPosition(s32 index, const FixedVec3* p) { at(index).offset = *p; }
// A reference into the record: it follows later setPosition calls, so copy it to keep an old
// value.
const FixedVec3& CCharacterMng::getPosition(s32 index) const { return at(index).position; }
// Capped at 100, so 150 is stored as 100; a negative argument converts to a huge unsigned value
// and also ends at 100.
void CCharacterMng::setAlpha(s32 index, u32 percent) { at(index).alpha = percent > 100 ? 100 : percent; }
void CCharacterMng::setShadowType(s32 index, int type) { at(index).shadowType = type; }
void CCharacterMng::setShadowScale(s32 index, const FixedVec3* s) { at(index).shadowScale = *s; }

bool CCharacterMng::isMotionEnd(s32 index) const { return at(index).motionEnd; }
void CCharacterMng::setMotionEndForTest(s32 index, bool ended) { at(index).motionEnd = ended; }
s32 CCharacterMng::getLastStartedMotion(s32 index) const { return at(index).lastStarted; }
int CCharacterMng::getLastBlendFrames(s32 index) const { return at(index).lastBlend; }
u32 CCharacterMng::getAlphaPercent(s32 index) const { return at(index).alpha; }
void CCharacterMng::setShadowAlpha(s32 index, u32 percent) { at(index).shadowAlpha = percent > 100 ? 100 : percent; }
u32 CCharacterMng::getShadowAlpha(s32 index) const { return at(index).shadowAlpha; }
void CCharacterMng::setShadowHeight(s32 index, Fixed32 height) { at(index).shadowHeight = height; }
Fixed32 CCharacterMng::getShadowHeight(s32 index) const { return at(index).shadowHeight; }
// Independent of the shadow type and alpha; switching the shadow off keeps both.
void CCharacterMng::setShadowEnable(s32 index, bool on) { at(index).shadowOn = on; }
bool CCharacterMng::isShadowEnabled(s32 index) const { return at(index).shadowOn; }
const FixedVec3& CCharacterMng::getShadowScale(s32 index) const { return at(index).shadowScale; }
const FixedVec3& CCharacterMng::getScale(s32 index) const { return at(index).scale; }
int CCharacterMng::getShadowType(s32 index) const { return at(index).shadowType; }
const FixedVec3& CCharacterMng::getOffsetPosition(s32 index) const { return at(index).offset; }

void CCharacterMng::getRotation(s32 index, u16 out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = at(index).rotation[i];
}

// Frees all records without logging deletions, so indices held by callers no longer name a
// character.
void CCharacterMng::reset()
{
    for (Record& r : m_records) r = Record();
}
