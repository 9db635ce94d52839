/*
 * Routes the field's model calls through one replaceable pointer to the character manager. Callers
 * get the current implementation from characterModels(); the default one keeps no state and hands
 * each call to CCharacterMng::instance(). Arguments and results pass through unchanged except in
 * getRotationY, getJointMatrix and setShadowJointOffset, which adapt the manager's calls to the
 * narrower interface.
 */
#include "user/world/object/character_models.h"

#include "user/egs/character_mng.h"

namespace object {

namespace {
// Holds no data, so a single object serves all callers. A new method in CharacterModels needs its
// forwarder here too, or this class becomes abstract and g_manager no longer compiles.
class ManagerModels final : public CharacterModels {
public:
    s32 setCharacterSameName(const char* name, u32 scene) override { return m().setCharacterSameName(name, scene); }
    s32 setCharacterByPath(const char* name, u32 scene) override { return m().setCharacterByPath(name, scene); }
    void deleteCharacter(s32 index) override { m().deleteCharacter(index); }
    void addMotion(s32 index, const char* name) override { m().addMotion(index, name); }
    void startMotion(s32 index, u32 id, bool loop, s32 blend) override { m().startMotion(index, id, loop, blend); }
    bool isMotionRegistered(s32 index, u32 id) const override { return m().isMotionRegistered(index, id); }
    s32 getMotionCount(s32 index) const override { return m().getMotionCount(index); }
    bool isMotionEnd(s32 index) const override { return m().isMotionEnd(index); }
    void setPosition(s32 index, const FixedVec3* p) override { m().setPosition(index, p); }
    void setRotation(s32 index, u16 x, u16 y, u16 z) override { m().setRotation(index, x, y, z); }
    u16 getRotationY(s32 index) const override
    {
        // The manager hands out the three angles together; x and z are dropped. The zeros give y a
        // defined value even if the call writes nothing.
        u16 x = 0, y = 0, z = 0;
        m().getRotation(index, &x, &y, &z);
        return y;
    }
    void setScale(s32 index, const FixedVec3* s) override { m().setScale(index, s); }
    void setMatrix(s32 index, const FixedMatrix43* mt) override { m().setMatrix(index, mt); }
    void setOffsetPosition(s32 index, const FixedVec3* p) override { m().setOffsetPosition(index, p); }
    bool registerJoint(s32 index, const char* joint) override { return m().registerJoint(index, joint); }
    bool getJointMatrix(s32 index, const char* joint, FixedMatrix43* out) override
    {
        // The manager's last argument is fixed to false; users of the interface cannot choose it.
        return m().getJointMatrix(index, joint, out, false);
    }
    void setHidden(s32 index, bool hide) override { m().setHidden(index, hide); }
    bool isHidden(s32 index) const override { return m().isHidden(index); }
    void setAlpha(s32 index, u32 percent) override { m().setAlpha(index, percent); }
    s32 getAlphaPercent(s32 index) const override { return m().getAlphaPercent(index); }
    void setShadowEnable(s32 index, bool on) override { m().setShadowEnable(index, on); }
    void setShadowType(s32 index, s32 type) override { m().setShadowType(index, type); }
    void setShadowAlpha(s32 index, s32 percent) override { m().setShadowAlpha(index, percent); }
    s32 getShadowAlpha(s32 index) const override { return m().getShadowAlpha(index); }
    void setShadowScale(s32 index, const FixedVec3* s) override { m().setShadowScale(index, s); }
    void setShadowHeight(s32 index, Fixed32 height) override { m().setShadowHeight(index, height); }
    s32 setCharacterAsyncSameName(const char* name, u32 scene) override
    {
        return m().setCharacterAsyncSameName(name, scene);
    }
    // Takes no index, so a caller cannot ask about one particular character.
    bool isAnyLoading() const override { return m().isAnyLoading(); }
    bool isAnyMotionLoading() const override { return m().isAnyMotionLoading(); }
    void addMotionAsync(s32 index, const char* name) override { m().addMotionAsync(index, name); }
    void removeMotion(s32 index, const char* name) override { m().removeMotion(index, name); }
    void removeAllMotions(s32 index) override { m().removeAllMotions(index); }
    void setMotionFrame(s32 index, s32 frame) override { m().setMotionFrame(index, frame); }
    void setMotionSpeed(s32 index, Fixed32 speed) override { m().setMotionSpeed(index, speed); }
    void setMotionPause(s32 index, bool pause) override { m().setMotionPause(index, pause); }
    void getPosition(s32 index, FixedVec3* out) const override { m().getPosition(index, out); }
    void setShadowJointOffset(s32 index, const FixedVec3& offset, bool enable) override
    {
        // The offset is stored even when enable is false, and it is set before the switch, so
        // enabling finds the new offset already in place.
        m().setShadowJointOffset(index, offset);
        m().setShadowJointOffsetEnable(index, enable);
    }
    void reloadTextureVram() override { m().reloadTextureVram(); }

private:
    // Fetched on each call instead of being stored, so constructing g_manager does not touch the
    // manager. Being static, it also serves the const methods.
    static CCharacterMng& m() { return CCharacterMng::instance(); }
};

ManagerModels g_manager;
// Never null: it starts at the default, and setCharacterModels replaces null with it. That is why
// characterModels() needs no check.
CharacterModels* g_models = &g_manager;
}  // namespace

// The reference names the implementation in use at the time of the call; one that is kept does not
// follow a later setCharacterModels.
CharacterModels& characterModels() { return *g_models; }
// Stores the pointer without taking ownership, so the object must live until another is set. A
// test with a local double passes null before the double goes out of scope.
void setCharacterModels(CharacterModels* models) { g_models = models ? models : &g_manager; }

}  // namespace object
