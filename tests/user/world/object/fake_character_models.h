// A recording double of the character models: a record per character (names, transform,
// motions, shadow and alpha) and nothing loaded or drawn. Motion ids are slots here: a
// character has motions 0..n−1 after n addMotion calls; a motion ends when the test says so.
#pragma once

#include <cstdio>

#include "user/world/object/character_models.h"

namespace chartest {

// Stands in for the character models in tests: calls made through the base interface write into a
// fixed array of plain records, and the test reads them back through the non-virtual getters. The
// create functions claim the first free record and return its index, which the per-character calls
// then take; deleting a character frees the record for a later claim. Motions and loads do not
// finish by themselves, so the test has to end them. The object is shared through fakeModels(), so
// reset() has to run between tests or one test sees the records of another.
class FakeModels final : public object::CharacterModels {
public:
    // The capacity also bounds the valid indexes, 0 to 37. The lookup in at() does not check them,
    // so a caller must not pass on the −1 of a failed creation.
    static constexpr s32 kRecords = 38;

    s32 setCharacterSameName(const char* name, u32 scene) override { return create(name); }
    s32 setCharacterByPath(const char* name, u32 scene) override { return create(name); }
    // Assigning a fresh record clears used along with the rest, so create() can hand the same
    // index to a later character, and an index kept past this call may come to mean another one.
    void deleteCharacter(s32 index) override { at(index) = Record{}; }
    void addMotion(s32 index, const char*) override { ++at(index).motionCount; }
    // The request is recorded even when the id is not registered, but motionId changes only for a
    // registered one. With 2 motions, starting 1001 gives lastStarted 1001 and leaves motionId as
    // it was, so a test can check either the request or its effect.
    void startMotion(s32 index, u32 id, bool, s32 blend) override
    {
        Record& r = at(index);
        r.lastStarted = static_cast<s32>(id);
        ++r.starts;
        r.lastBlend = blend;
        r.motionEnd = false;
        if (isMotionRegistered(index, id)) r.motionId = static_cast<s32>(id);
    }
    // Both sides are unsigned, so a caller's −1 turns into a huge id and comes out as not
    // registered.
    bool isMotionRegistered(s32 index, u32 id) const override { return id < at(index).motionCount; }
    s32 getMotionCount(s32 index) const override { return static_cast<s32>(at(index).motionCount); }
    bool isMotionEnd(s32 index) const override { return at(index).motionEnd; }
    void setPosition(s32 index, const FixedVec3* p) override { at(index).position = *p; }
    void setRotation(s32 index, u16 x, u16 y, u16 z) override
    {
        at(index).rotation[0] = x;
        at(index).rotation[1] = y;
        at(index).rotation[2] = z;
    }
    u16 getRotationY(s32 index) const override { return at(index).rotation[1]; }
    void setScale(s32 index, const FixedVec3* s) override { at(index).scale = *s; }
    void setMatrix(s32 index, const FixedMatrix43* m) override { at(index).matrix = *m; }
    void setOffsetPosition(s32 index, const FixedVec3* p) override { at(index).offset = *p; }
    // The call is counted before the name is looked at, so a null joint raises the count too,
    // although it is refused.
    bool registerJoint(s32 index, const char* joint) override
    {
        ++at(index).jointRegistrations;
        return joint != nullptr;
    }
    // A joint answers once the test has placed it (setJointForTest), whatever its name.
    bool getJointMatrix(s32 index, const char*, FixedMatrix43* out) override
    {
        // The output matrix is left untouched on failure, so the caller must look at the result
        // before using it.
        if (!at(index).jointPlaced) return false;
        *out = at(index).joint;
        return true;
    }
    void setJointForTest(s32 index, const FixedMatrix43& m)
    {
        at(index).joint = m;
        at(index).jointPlaced = true;
    }
    const FixedMatrix43& getMatrix(s32 index) const { return at(index).matrix; }
    u32 getJointRegistrations(s32 index) const { return at(index).jointRegistrations; }
    bool isShown(s32 index) const { return !at(index).hidden; }
    void setHidden(s32 index, bool hide) override { at(index).hidden = hide; }
    bool isHidden(s32 index) const override { return at(index).hidden; }
    // The parameter is unsigned, so a negative percentage arrives as a very large number and ends
    // at 100, not at 0; setShadowAlpha, in contrast, stores what it is given.
    void setAlpha(s32 index, u32 percent) override { at(index).alpha = percent > 100 ? 100 : static_cast<s32>(percent); }
    s32 getAlphaPercent(s32 index) const override { return at(index).alpha; }
    void setShadowEnable(s32 index, bool on) override { at(index).shadowOn = on; }
    void setShadowType(s32 index, s32 type) override { at(index).shadowType = type; }
    void setShadowAlpha(s32 index, s32 percent) override { at(index).shadowAlpha = percent; }
    s32 getShadowAlpha(s32 index) const override { return at(index).shadowAlpha; }
    void setShadowScale(s32 index, const FixedVec3* s) override { at(index).shadowScale = *s; }
    void setShadowHeight(s32 index, Fixed32 h) override { at(index).shadowHeight = h; }
    // Asynchronous loads finish when the test says so (finishLoadsForTest).
    s32 setCharacterAsyncSameName(const char* name, u32) override
    {
        const s32 i = create(name);
        // A full table starts no load, so the flag stays as it was. It is one flag for the whole
        // double: the record itself is usable at once, and finishLoadsForTest ends the loads of
        // all characters together.
        if (i >= 0) m_loading = true;
        return i;
    }
    bool isAnyLoading() const override { return m_loading; }
    bool isAnyMotionLoading() const override { return m_motionLoading; }
    void addMotionAsync(s32 index, const char* name) override
    {
        addMotion(index, name);
        m_motionLoading = true;
    }
    void removeMotion(s32 index, const char*) override
    {
        // The name is not compared: the count drops by one, so it is the highest id that goes.
        // With 3 motions, removing any of them leaves ids 0 and 1. The test for zero keeps the
        // unsigned count from wrapping.
        if (at(index).motionCount > 0) --at(index).motionCount;
    }
    void removeAllMotions(s32 index) override { at(index).motionCount = 0; }
    void setMotionFrame(s32 index, s32 frame) override { at(index).motionFrame = frame; }
    void setMotionSpeed(s32 index, Fixed32 speed) override { at(index).motionSpeed = speed; }
    void setMotionPause(s32 index, bool pause) override { at(index).motionPaused = pause; }
    void getPosition(s32 index, FixedVec3* out) const override { *out = at(index).position; }
    void setShadowJointOffset(s32 index, const FixedVec3& offset, bool enable) override
    {
        at(index).shadowJointOffset = offset;
        at(index).shadowJointOffsetOn = enable;
    }
    void reloadTextureVram() override { ++m_textureReloads; }

    // What the tests read back.
    const char* getName(s32 index) const { return at(index).used ? at(index).name : nullptr; }
    const FixedVec3& getPosition(s32 index) const { return at(index).position; }
    const FixedVec3& getScale(s32 index) const { return at(index).scale; }
    const FixedVec3& getShadowScale(s32 index) const { return at(index).shadowScale; }
    const FixedVec3& getOffsetPosition(s32 index) const { return at(index).offset; }
    Fixed32 getShadowHeight(s32 index) const { return at(index).shadowHeight; }
    s32 getShadowType(s32 index) const { return at(index).shadowType; }
    bool isShadowEnabled(s32 index) const { return at(index).shadowOn; }
    s32 getMotionId(s32 index) const { return at(index).motionId; }
    s32 getLastStartedMotion(s32 index) const { return at(index).lastStarted; }
    // How many motions were started on the character, the same one again included.
    u32 getMotionStarts(s32 index) const { return at(index).starts; }
    s32 getLastBlendFrames(s32 index) const { return at(index).lastBlend; }
    void setMotionEndForTest(s32 index, bool ended) { at(index).motionEnd = ended; }
    void getRotation(s32 index, u16 out[3]) const
    {
        for (int i = 0; i < 3; ++i) out[i] = at(index).rotation[i];
    }
    s32 getMotionFrame(s32 index) const { return at(index).motionFrame; }
    Fixed32 getMotionSpeed(s32 index) const { return at(index).motionSpeed; }
    bool isMotionPaused(s32 index) const { return at(index).motionPaused; }
    const FixedVec3& getShadowJointOffset(s32 index) const { return at(index).shadowJointOffset; }
    bool isShadowJointOffsetOn(s32 index) const { return at(index).shadowJointOffsetOn; }
    bool isUsed(s32 index) const { return at(index).used; }
    u32 textureReloads() const { return m_textureReloads; }
    void finishLoadsForTest()
    {
        m_loading = false;
        m_motionLoading = false;
    }
    void reset()
    {
        for (Record& r : m_records) r = Record{};
        m_loading = m_motionLoading = false;
        m_textureReloads = 0;
    }

private:
    struct Record {
        bool used = false;
        char name[32] = {};
        u32 motionCount = 0;
        s32 motionId = -1, lastStarted = -1, lastBlend = 0;
        u32 starts = 0;
        bool motionEnd = false, hidden = false, shadowOn = true;
        FixedVec3 position{}, scale{4096, 4096, 4096}, offset{}, shadowScale{};
        FixedMatrix43 matrix{};
        FixedMatrix43 joint{};
        bool jointPlaced = false;
        u16 rotation[3] = {};
        s32 alpha = 100, shadowAlpha = 100, shadowType = 0;
        Fixed32 shadowHeight = 0;
        u32 jointRegistrations = 0;
        s32 motionFrame = 0;
        Fixed32 motionSpeed = 4096;
        bool motionPaused = false;
        FixedVec3 shadowJointOffset{};
        bool shadowJointOffsetOn = false;
    };
    s32 create(const char* name)
    {
        for (s32 i = 0; i < kRecords; ++i) {
            if (m_records[i].used) continue;
            // Setters do not look at used, so a free record may hold leftovers from calls made on
            // it; it goes back to the defaults before it is claimed.
            m_records[i] = Record{};
            m_records[i].used = true;
            // snprintf cuts a long name to 31 characters and ends it with a zero; a null name is
            // stored as empty, since %s must not get a null pointer.
            std::snprintf(m_records[i].name, sizeof m_records[i].name, "%s", name ? name : "");
            return i;
        }
        return -1;
    }
    Record& at(s32 index) { return m_records[index]; }
    const Record& at(s32 index) const { return m_records[index]; }

    Record m_records[kRecords];
    bool m_loading = false, m_motionLoading = false;
    u32 m_textureReloads = 0;
};

// The one double the tests share; installed by their fixtures.
inline FakeModels& fakeModels()
{
    static FakeModels models;
    return models;
}

}  // namespace chartest
