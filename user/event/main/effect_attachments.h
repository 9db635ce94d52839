// Effects that follow a character's joint or stay fixed relative to the camera during a
// cut-scene. The cut-scene manager creates the list at the start of a scene and destroys it
// at the end; effect commands add records; the cut-scene part moves the effects each frame.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace ds::sys3d {
class Scene;
}

namespace evt {

class EffectAttachmentList {
public:
    static constexpr u32 kJointNameBytes = 16;
    static constexpr u32 kCutsceneRecords = 16;
    enum Kind : u8 { kJoint = 0, kCamera = 1 };

    struct Record {
        u8 flags = 0;  // bit 0 used; bits 1-3 kind
        u16 character = 0;
        u16 effect = 0;
        FixedVec3 offset{};
        char joint[kJointNameBytes] = {};

        bool used() const { return (flags & 1) != 0; }
        u8 kind() const { return static_cast<u8>((flags >> 1) & 7); }
    };

    static EffectAttachmentList& instance();

    // count unused records; the scene's camera places the camera-fixed kind.
    void create(ds::sys3d::Scene* scene, s32 count);
    void destroy();
    // Nothing when every record is used. The joint name keeps at most 15 characters.
    void attachToJoint(u16 effect, u16 character, const FixedVec3& offset, const char* joint);
    void attachToCamera(u16 effect, const FixedVec3& position);
    // Asks the character manager to capture each joint while the models are drawn.
    void registerJoints();
    // Frees the records of ended effects, places the others.
    void update();

    s32 count() const { return m_count; }
    const Record* record(s32 i) const { return i >= 0 && i < m_count ? &m_records[i] : nullptr; }

private:
    Record* takeFree();
    void placeOnJoint(const Record& r);
    void placeOnCamera(const Record& r);

    s32 m_count = 0;
    ds::sys3d::Scene* m_scene = nullptr;
    Record* m_records = nullptr;
};

}  // namespace evt
