// The character manager: every 3D character of the running game part (party, monsters,
// people, objects, weapons) in a fixed array of records. A character is its record index;
// -1 is no character. Model, animation, texture, motion and face data come from shared,
// reference-counted pools, so characters of one kind load their files once.
//
// Every per-character operation checks the index (0 <= index < maximum, record in use) and
// otherwise does nothing and answers its none value (false, 0, -1 or null).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "system/ds/sys3d/model/ds_sys3d_shadow_object.h"
#include "user/egs/chain_texture.h"
#include "user/egs/motion_data_mng.h"
#include "user/egs/object_mng.h"
#include "user/egs/texture_mng.h"

namespace ds::fs {
// Keeps the characters of a game part as records that bundle a model, animation and motion sets, a
// render object, a shadow and small indices into shared pools. Set-up calls return a record index,
// and callers pass that index back for later work. The inline set-up variants only choose
// arguments and end in setCharacter or setupAsync. Loading state runs through the record's
// loadFlags: a request clears a bit, the polls finish the step, and the ready queries read the bit
// without advancing anything. A record refers to pool data by index, so an index must be released
// before it is overwritten.
class CMassFile;
}
namespace ds::sys3d {
class Scene;
}

class CCharacterMng {
public:
    // Sizes motionIndices and motionRegistered. The initializer of motionIndices spells out eight
    // values of -1, so raising this number means extending that list too: an unlisted element
    // would start at 0, which reads as pool entry 0 and not as a free slot.
    static constexpr u32 kMotionSlots = 8;
    static constexpr u32 kFacePacks = 5;
    static constexpr u32 kShadowSets = 3;
    // Counts the terminating zero, so a name stored as a C string has at most 34 characters.
    static constexpr u32 kNameBytes = 35;
    static constexpr u8 kCharacterLayer = 3;
    static constexpr u8 kShadowLayer = 1;

    // Load flags: a set bit means nothing is pending for that part.
    enum LoadFlag : u16 {
        // The bits are independent, so several parts can be pending at once: clearing LOAD_MODEL
        // and LOAD_TEXTURE in 0xFFFF gives 0xFFFC, and the character is complete only when both
        // are set again.
        LOAD_MODEL = 1u << 0,
        LOAD_TEXTURE = 1u << 1,
        LOAD_MOTION = 1u << 2,
        LOAD_SUB_TEXTURE = 1u << 3,
        // Has no ready query of its own, unlike the other single bits.
        LOAD_BIT4 = 1u << 4,
        LOAD_PALETTE = 1u << 5,
        // Sets the unnamed bits as well, so comparing loadFlags with this value is only meaningful
        // while nothing clears bits 6 to 15.
        LOAD_ALL = 0xFFFF,
    };
    enum StateFlag : u8 { STATE_VRAM_RELEASED = 1u << 1, STATE_FACE_READING = 1u << 2 };
    // Kept in a different byte from StateFlag, and the values overlap: RECORD_SHADOW and
    // STATE_FACE_READING are both 4. Testing a flag against the wrong byte compiles and gives a
    // wrong answer.
    enum RecordFlag : u8 { RECORD_IN_USE = 1u << 0, RECORD_SHADOW = 1u << 2, RECORD_HIDE = 1u << 3 };

    // Plain data with no destructor: deleting a backup does not free the bytes behind data, so
    // these must be freed first. The defaults, null and size 0, describe a backup that holds
    // nothing.
    struct PaletteBackup {
        u32 key = 0;
        u8* data = nullptr;
        u32 size = 0;
    };

    // The member defaults describe an empty record: not in use, nothing pending, and -1 in the
    // pool indices. The indices are plain numbers, so dropping or overwriting a record does not
    // give back its pool references by itself.
    struct CharacterRecord {
        ds::sys3d::CModelSet modelSet;
        ds::sys3d::CAnimSet animSet;
        ds::sys3d::CMotionSet motionSet;
        ds::sys3d::CRenderObject renderObj;
        ds::sys3d::CShadowObject shadow;
        // A raw pointer, null while there is no backup. The record does not free it on
        // destruction.
        PaletteBackup* paletteBackup = nullptr;
        u16 loadFlags = LOAD_ALL;
        u32 sceneIndex = 0;
        u8 stateFlags = 0;
        u8 recordFlags = 0;
        u8 shadowType = 1;
        // Signed 8 bits with -1 as none, so entries 0 to 127 can be stored. The motion, texture
        // and face pack indices below have the same range.
        s8 objectIndex = -1;
        // A value other than -1 is an entry of the motion pool, and the slot holds one reference
        // to it. The slot number has no meaning to callers, who name motions by name or id.
        s8 motionIndices[kMotionSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
        // Runs parallel to motionIndices. Zero beside a valid index means the entry is taken but
        // not yet in motionSet; nonzero means motionSet uses the file's data, which must be
        // removed from the set before the pool entry is released.
        u8 motionRegistered[kMotionSlots] = {};
        s8 mainTexture = -1;
        s8 subTexture = -1;
        s8 paletteTexture = -1;
        s8 facePack = -1;
        char name[kNameBytes] = {};
        // Which scene holds the render object and the shadow (removal of an object that a
        // scene does not hold is not allowed).
        ds::sys3d::Scene* drawnIn = nullptr;
    };

    // The process-wide manager.
    static CCharacterMng& instance();

    CCharacterMng() = default;
    ~CCharacterMng();
    // A member-wise copy would point at the same m_records and repeat the pool indices without
    // taking references of its own, so copying is barred.
    CCharacterMng(const CCharacterMng&) = delete;
    CCharacterMng& operator=(const CCharacterMng&) = delete;

    // Folders of model, texture and animation files, and of motion files.
    static const char* getModelFolder(const char* name);
    static const char* getMotionFolder(const char* name);

    // Life cycle.
    void initialize(ds::sys3d::Scene* first, ds::sys3d::Scene* second, u8 maximum);
    void update();
    void terminate();
    // Only stores the value, in a static shared by the class. The call itself touches no record.
    void setGlobalScale(Fixed32 scale) { s_globalScale = scale; }

    // Set-up: the new record index, or -1.
    s32 setCharacter(const char* model, const char* texture, const char* anim, u32 sceneIndex, u32 mode);
    s32 setCharacterSameName(const char* name, u32 sceneIndex) { return setCharacter(name, name, name, sceneIndex, 0); }
    // Differs from setCharacterSameName only in the mode, 1 instead of 0.
    s32 setCharacterByPath(const char* name, u32 sceneIndex) { return setCharacter(name, name, name, sceneIndex, 1); }
    // The model name also serves as the animation name, so only the texture can differ.
    s32 setCharacterWithTexture(const char* model, const char* texture, u32 sceneIndex)
    {
        return setCharacter(model, texture, model, sceneIndex, 0);
    }
    s32 setCharacterFull(const char* model, const char* texture, const char* anim, u32 sceneIndex)
    {
        return setCharacter(model, texture, anim, sceneIndex, 0);
    }
    // The returned index is usable before the files are in memory, so check the ready queries or
    // isLoading before relying on the model or its textures.
    s32 setCharacterAsync(const char* model, const char* texture, const char* anim, u32 sceneIndex)
    {
        return setupAsync(model, texture, anim, sceneIndex, false);
    }
    // Same path as setCharacterAsync, with the ownTexture argument of setupAsync set to true.
    s32 setCharacterAsyncOwnTexture(const char* model, const char* texture, const char* anim, u32 sceneIndex)
    {
        return setupAsync(model, texture, anim, sceneIndex, true);
    }
    s32 setCharacterAsyncSameName(const char* name, u32 sceneIndex) { return setCharacterAsync(name, name, name, sceneIndex); }
    // Gives exactly the result of setCharacterAsync with the same arguments.
    s32 setCharacterAsyncFull(const char* model, const char* texture, const char* anim, u32 sceneIndex)
    {
        return setCharacterAsync(model, texture, anim, sceneIndex);
    }
    s32 setCharacterAsyncWithTexture(const char* model, const char* texture, u32 sceneIndex)
    {
        return setCharacterAsync(model, texture, model, sceneIndex);
    }
    // Reuses the model name for the animation, as setCharacterAsyncWithTexture does, but takes the
    // ownTexture path.
    s32 setCharacterAsyncOwnTextureWithTexture(const char* model, const char* texture, u32 sceneIndex)
    {
        return setCharacterAsyncOwnTexture(model, texture, model, sceneIndex);
    }
    s32 setCharacterImpCopy(s32 source, u32 sceneIndex);
    s32 copyCharacter(s32 source, u32 sceneIndex) { return setCharacterImpCopy(source, sceneIndex); }

    // Deletion and queries.
    void deleteCharacter(s32 index);
    void resetRecord(s32 index);
    bool isLoading(s32 index) const;
    bool isAnyLoading() const;
    bool isAnyMotionLoading() const;
    // Reads the flag and does not advance the load, unlike pollModelLoad. A bad index answers
    // false here but true from the poll, so a loop that waits for this query to turn true never
    // ends for a deleted character.
    bool isModelReady(s32 index) const { return hasLoadFlag(index, LOAD_MODEL); }
    bool isTextureReady(s32 index) const { return hasLoadFlag(index, LOAD_TEXTURE); }
    bool isMotionReady(s32 index) const { return hasLoadFlag(index, LOAD_MOTION); }
    // A fresh record starts with LOAD_ALL, so true can also mean that no sub texture was ever
    // requested. The same holds for the palette query below.
    bool isSubTextureReady(s32 index) const { return hasLoadFlag(index, LOAD_SUB_TEXTURE); }
    bool isPaletteTextureReady(s32 index) const { return hasLoadFlag(index, LOAD_PALETTE); }
    const char* getName(s32 index) const;
    // The model of the character; null for a bad index.
    ds::sys3d::CModel* getModel(s32 index);
    ds::sys3d::CModelTexture* getTextureResource(s32 index);
    void dumpMotionData() const { m_motions.dumpMotionData(); }

    // Load polls (the steps of update): true when the step completed now, or for a bad index.
    bool pollModelLoad(s32 index);
    bool pollTextureLoad(s32 index);
    bool pollMotionLoad(s32 index);
    bool pollSubTextureLoad(s32 index);
    bool pollPaletteTextureLoad(s32 index);
    void buildCharacter(s32 index);

    // Motions.
    void addMotion(s32 index, const char* name);
    void addMotionAsync(s32 index, const char* name);
    void addMotionAsyncFromDir(s32 index, const char* name, const char* folder);
    void addMotionFromMass(s32 index, ds::fs::CMassFile* mass, const char* name);
    void removeMotion(s32 index, const char* name);
    void removeAllMotions(s32 index);
    bool isMotionRegistered(s32 index, u32 id) const;
    s32 getMotionCount(s32 index) const;
    void startMotion(s32 index, u32 id, bool loop, s32 blendFrames);
    bool isMotionEnd(s32 index) const;
    s32 getMotionId(s32 index) const;
    s32 getMotionFrame(s32 index) const;
    s32 getMotionLastFrame(s32 index) const;
    void setMotionFrame(s32 index, s32 frame);
    Fixed32 getMotionSpeed(s32 index) const;
    void setMotionSpeed(s32 index, Fixed32 speed);
    void setMotionPause(s32 index, bool pause);

    // Material and texture animations (kind 0-3, 4 for all where allowed).
    bool changeAnimation(s32 index, s32 number, u32 kind, Fixed32 speed);
    void setAnimationFrame(s32 index, s32 frame, u32 kind);
    void setAnimationLoop(s32 index, bool on, u32 kind);
    void setAnimationPause(s32 index, bool on, u32 kind);

    // Placement.
    void setPosition(s32 index, const FixedVec3* p);
    void getPosition(s32 index, FixedVec3* out) const;
    void setRotation(s32 index, u16 x, u16 y, u16 z);
    void addRotation(s32 index, u16 dx, u16 dy, u16 dz);
    void getRotation(s32 index, u16* x, u16* y, u16* z) const;
    void setScale(s32 index, const FixedVec3* s);
    void getScale(s32 index, FixedVec3* out) const;
    void setMatrix(s32 index, const FixedMatrix43* m);
    void getMatrix(s32 index, FixedMatrix43* out) const;
    void setOffsetPosition(s32 index, const FixedVec3* p);
    void setViewClip(s32 index, bool on);
    bool isViewClipped(s32 index) const;

    // Joints.
    bool registerJoint(s32 index, const char* joint);
    bool getJointMatrix(s32 index, const char* joint, FixedMatrix43* out, bool recompute);
    void clearJoints(s32 index);
    void reregisterShadowJoint(s32 index);
    void resetJointWatches();

    // Lights and material colours.
    void enableLights(s32 index);
    void disableLights(s32 index);
    void setLightMask(s32 index, u32 mask);
    bool isLightEnabled(s32 index);
    void setLight(s32 index, s32 light, const ds::sys3d::LightDirection& dir, u16 colour);
    void setDiffuse(s32 index, u16 colour);
    void setAmbient(s32 index, u16 colour);
    void setSpecular(s32 index, u16 colour);
    void setEmission(s32 index, u16 colour);
    void setFogEnable(s32 index, bool on);
    void setPolygonMode(s32 index, u32 mode);
    // Accepts and ignores its arguments, so calling it changes nothing for any index.
    void setModelFlagNoOp(s32, s32) {}
    void addPaletteColor(s32 index, u16 colour);

    // Visibility and transparency.
    void setHidden(s32 index, bool hide);
    bool isHidden(s32 index) const;
    void setAlpha(s32 index, u32 percent);
    void setAlphaRaw(s32 index, u32 raw);
    s32 getAlphaPercent(s32 index) const;
    s32 getAlphaRaw(s32 index) const;

    // Shadows.
    void setShadowEnable(s32 index, bool on);
    bool isShadowEnabled(s32 index) const;
    void setShadowType(s32 index, s32 type);
    void setShadowAlphaRaw(s32 index, u8 alpha);
    s32 getShadowAlphaRaw(s32 index) const;
    void setShadowAlpha(s32 index, s32 percent);
    s32 getShadowAlpha(s32 index) const;
    void setShadowScale(s32 index, const FixedVec3* s);
    void getShadowScale(s32 index, FixedVec3* out) const;
    void setShadowHeight(s32 index, Fixed32 height);
    void setShadowGround(s32 index, ds::sys3d::ShadowGround* ground);
    void setShadowJoint(s32 index, const char* joint, bool follow);
    void setShadowJointOffset(s32 index, const FixedVec3& offset);
    void setShadowJointOffsetEnable(s32 index, bool on);

    // Textures.
    void setSubTexture(s32 index, const char* name);
    void setSubTextureAsync(s32 index, const char* name);
    void releaseSubTexture(s32 index);
    void setPaletteTexture(s32 index, const char* name);
    void setPaletteTextureAsync(s32 index, const char* name);
    void rebindPaletteTexture(s32 index);
    void releasePaletteTexture(s32 index);
    void releaseMainTexture(s32 index);
    void loadPaletteFromFile(s32 index, const char* name);
    void savePalette(s32 index, const char* name);
    void freePaletteBackups();
    void requestTextureRelease(s32 index);
    void releaseTextureVram();
    void restoreTextureVram(s32 divided);
    void reloadTextureVram();

    // Face packs.
    bool setChainTexture(s32 index, ds::fs::CMassFile* mass, const char* name);
    bool setChainTextureAsync(s32 index, ds::fs::CMassFile* mass, const char* name);
    void delChainTexture(s32 index);
    void bindChainTexel(s32 index, u32 entry, const char* name);
    void bindChainPltt(s32 index, u32 entry, const char* name);

    // Inspection (tests and debug pages).
    u8 maximum() const { return m_maximum; }
    // Checks the range but not RECORD_IN_USE, so it also returns free records; used is the
    // stricter lookup. Callers that need a live character must test recordFlags themselves.
    CharacterRecord* record(s32 index) { return valid(index) ? &m_records[index] : nullptr; }
    const CharacterRecord* record(s32 index) const { return valid(index) ? &m_records[index] : nullptr; }
    CObjectDataMng& objectPool() { return m_objects; }
    CMotionDataMng& motionPool() { return m_motions; }
    CTextureDataMng& texturePool() { return m_textures; }
    // An out-of-range number falls back to pack 0, because a reference cannot be null: facePack(5)
    // is the same object as facePack(0). Callers cannot tell the fallback from a real request.
    sys::ChainTextureManager& facePack(u32 i) { return m_faces[i < kFacePacks ? i : 0]; }
    // Has the same fallback as facePack: with three sets, shadowSet(3) returns set 0.
    ds::sys3d::CModelSet& shadowSet(u32 i) { return m_shadowSets[i < kShadowSets ? i : 0]; }

    // The cut-scene commands' flag bytes.
    u8 eventFlags[3] = {};

private:
    // The null test rejects any index while there is no record array, so calls made before set-up
    // fall through harmlessly. With a maximum of 16, indices 0 to 15 pass and -1 and 16 fail.
    // Whether the record is in use is not tested here.
    bool valid(s32 index) const { return m_records && index >= 0 && index < m_maximum; }
    // The record in use at index, or null.
    CharacterRecord* used(s32 index);
    const CharacterRecord* used(s32 index) const;
    bool hasLoadFlag(s32 index, u16 bit) const;
    s32 freeRecord() const;
    s32 setupAsync(const char* model, const char* texture, const char* anim, u32 sceneIndex, bool ownTexture);
    ds::sys3d::Scene* sceneOf(const CharacterRecord& r) const;
    void removeFromScene(CharacterRecord& r);
    void releaseRecordData(CharacterRecord& r);
    void bindWhole(CharacterRecord& r, s32 texture);
    void bindPalettes(CharacterRecord& r, s32 texture);
    s32 freeMotionSlot(CharacterRecord& r);
    void takeMotion(CharacterRecord& r, s32 slot, s32 entry);
    void releaseFacePack(CharacterRecord& r);
    void applyShadowType(CharacterRecord& r);
    bool paletteSource(s32 index, const char* name, ds::CFileData* file, u8** dst, u32* dstSize);

    // Eight bits wide, so there can be at most 255 records. It must match the length of m_records,
    // since valid uses it as the only upper bound.
    u8 m_maximum = 0;
    CharacterRecord* m_records = nullptr;
    CObjectDataMng m_objects;
    CMotionDataMng m_motions;
    CTextureDataMng m_textures;
    sys::ChainTextureManager m_faces[kFacePacks];
    ds::sys3d::Scene* m_scenes[2] = {nullptr, nullptr};
    ds::sys3d::CModelSet m_shadowSets[kShadowSets];
    ds::CFileData m_shadowFiles[kShadowSets];

    static Fixed32 s_globalScale;
};
