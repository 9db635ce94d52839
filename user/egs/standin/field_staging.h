// STAND-IN for the staging managers the field calls (orv_standin_field_staging) until the
// staging subsystem builds them: the stage manager's set-up and field queries, the effect
// manager's frame calls and the character manager's set-up, frame and end. They load and
// draw nothing; the stage manager holds a field stage only when a caller (a test, or the
// sample tree's maps) sets one.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"

namespace ds::sys3d {
class Scene;
}

class CStageMng {
public:
    static CStageMng& instance();

    void initialize(ds::sys3d::Scene* scene);
    void update();
    void release();
    ds::sys3d::Scene* scene() const { return m_scene; }

    // A field stage of rows × columns chips, or none.
    void setFieldStage(s32 rows, s32 columns, s32 currentChip);
    void clearFieldStage() { m_rows = m_columns = 0; }
    bool isFieldStage() const { return m_rows > 0; }
    // rows × X + Y for a name "fNN_XY" (hexadecimal digits after the first '_'); -1 for a
    // name without them.
    s32 chipIndexFromName(const char* name) const;
    s32 getCurrentChipIndex() const { return m_current; }
    // The current chip's placement is a plain translation by its origin.
    void setCurrentChipOrigin(const FixedVec3& origin) { m_chipOrigin = origin; }
    void getCurrentChipMatrix(FixedMatrix43* out) const;
    void getCurrentChipInverseMatrix(FixedMatrix43* out) const;
    // The looping field's box: origin, far corner and extent (x and z).
    void setFieldBox(const FixedVec3& origin, const FixedVec3& extent) { m_fieldOrigin = origin; m_fieldExtent = extent; }
    const FixedVec3& getFieldOrigin() const { return m_fieldOrigin; }
    const FixedVec3& getFieldExtent() const { return m_fieldExtent; }
    FixedVec3 getFieldMaxCorner() const;
    u32 updateCount() const { return m_updates; }

private:
    ds::sys3d::Scene* m_scene = nullptr;
    s32 m_rows = 0;
    s32 m_columns = 0;
    s32 m_current = 0;
    u32 m_updates = 0;
    FixedVec3 m_chipOrigin = {};
    FixedVec3 m_fieldOrigin = {};
    FixedVec3 m_fieldExtent = {};
};

namespace eff {

class CEffectMng {
public:
    static CEffectMng& instance();
    void initialize(ds::sys3d::Scene* scene);
    void loadResident(u32 count);
    void flush() {}
    void update() {}
    void terminate();
    // Effects are counted, not drawn: a handle, or -1 when all are taken.
    s32 createEffect(u32 id, u32 sub);
    void setEffectPosition(s32 handle, const FixedVec3& position);
    void stopLoop(s32 handle);
    bool isAlive(s32 handle) const;
    u32 liveCount() const;
    const FixedVec3& effectPosition(s32 handle) const;
    void resetEffects();

private:
    static constexpr s32 kSlots = 16;
    struct Slot {
        bool used;
        u32 id, sub;
        FixedVec3 position;
    };
    Slot m_slots[kSlots] = {};
};

}  // namespace eff

// The character manager's set-up, frame and end for a part (its scene or two, its budget).
void characterMngInitialize(ds::sys3d::Scene* scene, ds::sys3d::Scene* menuScene, u32 budget);
void characterMngUpdate();
void characterMngTerminate();
