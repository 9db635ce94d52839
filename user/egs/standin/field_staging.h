// STAND-IN for the staging managers the field calls (orv_standin_field_staging) until the
// staging subsystem builds them: the stage manager's set-up and field queries, the effect
// manager's frame calls and the character manager's set-up, frame and end. They load and
// draw nothing; the stage manager holds a field stage only when a caller (a test, or the
// sample tree's maps) sets one.
#pragma once

#include "platform/base/types.h"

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
    u32 updateCount() const { return m_updates; }

private:
    ds::sys3d::Scene* m_scene = nullptr;
    s32 m_rows = 0;
    s32 m_columns = 0;
    s32 m_current = 0;
    u32 m_updates = 0;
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
};

}  // namespace eff

// The character manager's set-up, frame and end for a part (its scene or two, its budget).
void characterMngInitialize(ds::sys3d::Scene* scene, ds::sys3d::Scene* menuScene, u32 budget);
void characterMngUpdate();
void characterMngTerminate();
