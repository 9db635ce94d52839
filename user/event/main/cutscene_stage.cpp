/*
 * Carries out cut-scene requests on characters, faces, effects, shadows and lights by calling the
 * managers responsible for them. cutsceneStage() answers the stage installed with
 * setCutsceneStage(), or else one shared ManagerStage. Many methods are single forwards; others
 * combine several manager calls, whose order can matter, or adapt an argument. The face archive is
 * state held here: openFaceArchive() must have found it before setFace() has an effect.
 */
#include "user/event/main/cutscene_stage.h"

#include "platform/nitro/fs/emu_file.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/stage_mng.h"

namespace evt {
namespace {
constexpr const char* kFaceArchive = "FACE.dat";
// One past the last kind, 0 to 3; passed as a kind to pauseAnimation() it selects all four.
constexpr u32 kAllAnimationKinds = 4;
constexpr u32 kAnimationKinds = 4;
constexpr u8 kAsyncLoadFlag = 1;
constexpr Fixed32 kShadowHeight = 64;

CCharacterMng& characters() { return CCharacterMng::instance(); }

// Character and effect numbers pass through as given, with no range check here, so callers must
// hold a valid one, including after a creation that answered -1.
class ManagerStage : public CutsceneStage {
public:
    s32 createCharacter(const char* model, const char* texture, const char* anim, u32 layer) override
    {
        return characters().setCharacter(model, texture, anim, layer, 0);
    }
    s32 createCharacterAsync(const char* model, const char* texture, const char* anim, u32 layer) override
    {
        return characters().setCharacterAsync(model, texture, anim, layer);
    }
    void deleteCharacter(s32 c) override { characters().deleteCharacter(c); }
    void releaseStageAndEffects() override
    {
        CStageMng::instance().releaseStage();
        eff::CEffectMng::instance().destroyAllEffects();
    }
    bool anyCharacterLoading() override { return characters().isAnyLoading(); }
    bool anyMotionLoading() override { return characters().isAnyMotionLoading(); }
    // The bit is added with OR, which leaves the other bits of the flag byte alone; nothing in
    // this class clears it again.
    void markAsyncCharacter() override { characters().eventFlags[0] |= kAsyncLoadFlag; }

    // A data tree without faces runs its scenes faceless.
    void openFaceArchive() override
    {
        // A second call while the archive is open changes nothing.
        if (m_faces.isOpen()) return;
        EmuFile probe;
        FS_InitFileHandle(&probe);
        // Tests for the file first, because opening a missing archive through CMassFile stops the
        // program. When the probe fails, m_faces stays closed and setFace() does nothing.
        if (!FS_OpenFileByName(&probe, kFaceArchive)) return;
        FS_CloseFileHandle(&probe);
        m_faces.open(kFaceArchive);
    }
    void closeFaceArchive() override
    {
        if (m_faces.isOpen()) m_faces.close();
    }
    // The loader reports empty, so the answer is inverted: busy means that at least one texture is
    // still queued.
    bool textureLoaderBusy() override { return !TexDivideLoader::instance().tdlIsEmpty(); }
    void flushTextureLoader() override { TexDivideLoader::instance().tdlFlush(); }
    void setFace(s32 c, const char* face, bool async) override
    {
        // Without an archive the request is dropped silently, and the caller gets no sign of it.
        if (!m_faces.isOpen()) return;
        if (async) characters().setChainTextureAsync(c, &m_faces, face);
        else characters().setChainTexture(c, &m_faces, face);
    }
    void releaseFace(s32 c) override { characters().delChainTexture(c); }
    void bindFaceFrame(s32 c, const char* texel, const char* palette, u32 frame) override
    {
        // The manager takes the frame before the name, the reverse of this interface; texel and
        // palette are bound under the same frame number.
        characters().bindChainTexel(c, frame, texel);
        characters().bindChainPltt(c, frame, palette);
    }

    void addMotion(s32 c, const char* motion, bool async) override
    {
        if (async) characters().addMotionAsync(c, motion);
        else characters().addMotion(c, motion);
    }
    void removeMotion(s32 c, const char* motion) override { characters().removeMotion(c, motion); }
    void startMotion(s32 c, u32 motion, bool loop, s32 blendFrames, s32 frame) override
    {
        // The motion is started first so that the frame applies to it; in the reverse order the
        // frame would be set on whatever motion ran before.
        characters().startMotion(c, motion, loop, blendFrames);
        characters().setMotionFrame(c, frame);
    }
    void pauseMotion(s32 c, bool pause) override { characters().setMotionPause(c, pause); }
    bool isMotionEnded(s32 c) override { return characters().isMotionEnd(c); }
    void changeAnimation(s32 c, u32 animation, u32 kind, bool loop) override
    {
        // The loop setting follows the change and names the same kind, so it lands on the new
        // animation and leaves the other kinds as they were.
        characters().changeAnimation(c, static_cast<s32>(animation), kind, 0);
        characters().setAnimationLoop(c, loop, kind);
    }
    void pauseAnimation(s32 c, u32 kind, bool pause) override
    {
        // Kind 2 pauses or resumes that kind alone, while kind 4 goes through 0, 1, 2 and 3. The
        // same path serves both pausing and resuming.
        if (kind != kAllAnimationKinds) {
            characters().setAnimationPause(c, pause, kind);
            return;
        }
        for (u32 k = 0; k < kAnimationKinds; ++k) characters().setAnimationPause(c, pause, k);
    }

    bool isHidden(s32 c) override { return characters().isHidden(c); }
    void setHidden(s32 c, bool hide) override { characters().setHidden(c, hide); }
    s32 getAlphaPercent(s32 c) override { return characters().getAlphaPercent(c); }
    void setAlphaPercent(s32 c, s32 percent) override
    {
        // A negative percentage becomes 0 before the cast, since -5 as a u32 would be 4294967291.
        // There is no upper limit here, so values above 100 go on to the manager.
        characters().setAlpha(c, static_cast<u32>(percent < 0 ? 0 : percent));
    }
    void setViewClip(s32 c, bool on) override { characters().setViewClip(c, on); }
    void setLightMask(s32 c, u32 mask) override { characters().setLightMask(c, mask); }
    void setShading(s32 c, u32 mode, u16 diffuse, u16 ambient, u16 specular, u16 emission) override
    {
        characters().setPolygonMode(c, mode);
        characters().setDiffuse(c, diffuse);
        characters().setAmbient(c, ambient);
        characters().setSpecular(c, specular);
        characters().setEmission(c, emission);
    }
    void setToonTable(const u16* colours) override { Geo3dSetToonTable(colours); }
    void setGlobalLight(u32 light, const FixedVec3& d, u16 colour) override
    {
        // Each component is narrowed to Fixed16, so the direction must already fit that type;
        // larger values would not keep their meaning.
        Emu3dGlobalLightVector(static_cast<int>(light), static_cast<Fixed16>(d.x), static_cast<Fixed16>(d.y),
                               static_cast<Fixed16>(d.z));
        Emu3dGlobalLightColor(static_cast<int>(light), colour);
    }

    void setPosition(s32 c, const FixedVec3& p) override { characters().setPosition(c, &p); }
    void setRotation(s32 c, u16 x, u16 y, u16 z) override { characters().setRotation(c, x, y, z); }
    void addRotation(s32 c, u16 x, u16 y, u16 z) override { characters().addRotation(c, x, y, z); }
    void setScale(s32 c, const FixedVec3& s) override { characters().setScale(c, &s); }
    void setMatrix(s32 c, const FixedMatrix43& m) override { characters().setMatrix(c, &m); }
    bool registerJoint(s32 c, const char* joint) override { return characters().registerJoint(c, joint); }
    bool getJointMatrix(s32 c, const char* joint, FixedMatrix43* out) override
    {
        return characters().getJointMatrix(c, joint, out, false);
    }

    void setShadowType(s32 c, s32 type) override { characters().setShadowType(c, type); }
    void setShadowEnable(s32 c, bool on) override { characters().setShadowEnable(c, on); }
    void setShadowOffset(s32 c, const FixedVec3& offset) override
    {
        // Storing an offset also switches its use on, so a caller needs no separate call; there is
        // no way back to a disabled offset through this interface.
        characters().setShadowJointOffsetEnable(c, true);
        characters().setShadowJointOffset(c, offset);
    }
    // Sets up a complete joint shadow in one call, including enabling it, so the caller need not
    // call setShadowEnable() or setShadowOffset() as well.
    void setShadowJoint(s32 c, s32 type, const char* joint, const FixedVec3& offset, Fixed32 size) override
    {
        CCharacterMng& m = characters();
        m.setShadowEnable(c, true);
        m.setShadowJoint(c, joint, true);
        m.setShadowType(c, type);
        m.setShadowJointOffsetEnable(c, true);
        m.setShadowJointOffset(c, offset);
        // One size serves both ground axes and the vertical scale is zero: a size of 4096 gives
        // {4096, 0, 4096}.
        const FixedVec3 scale = {size, 0, size};
        m.setShadowScale(c, &scale);
        // The height is the same for every shadow set up here; only the scale follows the size
        // argument.
        m.setShadowHeight(c, kShadowHeight);
    }

    bool isEffectRunning(u16 e) override { return eff::CEffectMng::instance().isEffectRunning(e); }
    void setEffectVisible(u16 e, bool visible) override { eff::CEffectMng::instance().setEffectVisible(e, visible); }
    void setEffectPosition(u16 e, const FixedVec3& p) override
    {
        eff::CEffectMng::instance().setEffectPosition(e, p.x, p.y, p.z);
    }

private:
    ds::fs::CMassFile m_faces;
};

// The object is built on the first call, so it does not depend on the order in which static
// objects are initialised.
ManagerStage& managers()
{
    static ManagerStage stage;
    return stage;
}
// Not owned: whoever installs a stage must keep it alive and pass null before destroying it.
CutsceneStage* g_stage = nullptr;

}  // namespace

// The choice is made at each call, so a reference kept across setCutsceneStage() still leads to
// the former stage. Swapping stages does not close a face archive that ManagerStage has open.
CutsceneStage& cutsceneStage() { return g_stage ? *g_stage : managers(); }
void setCutsceneStage(CutsceneStage* stage) { g_stage = stage; }

}  // namespace evt
