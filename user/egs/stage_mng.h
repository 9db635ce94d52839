// The stage manager: the map or background the characters stand in. A stage is a field map
// streamed as a 3×3 window of chips over a larger grid (stage kinds 0-2), or a single model
// with optional material animation, joint motion and collision (towns and dungeons, battle
// backgrounds, event and opening sets). Stage collision reaches the field through
// restrictors; only the chip under the walker has its collision active.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/mcl/map_collision_data.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "user/egs/motion_data_mng.h"
#include "user/egs/stage_desc.h"
#include "user/egs/stage_profile.h"

namespace ds::sys3d {
class Scene;
}

class CStageMng {
public:
    enum StageKind : s32 { KIND_NONE = -1, KIND_BATTLE = 7, KIND_EVENT = 8 };
    enum ChipState : s32 { CHIP_EMPTY = 0, CHIP_READING = 1, CHIP_BUILT = 2, CHIP_READ = 3 };
    static constexpr u32 kFlagField = 1u << 3;
    static constexpr u32 kChipCount = 9;
    static constexpr u32 kStreamStep = 8096;
    static constexpr u32 kToonEntries = 32;
    static constexpr u16 kToonWhite = 0x7FFF;
    // Bytes expanded in the first step of a chip stream (the field states set it).
    static u32 s_firstChunkSize;
    // Updates until chip 0's collision is activated again after a field set-up.
    static s32 s_collisionCountdown;

    // One chip of the field window.
    class Chip : public stg::ChipPlace {
    public:
        Chip() = default;
        Chip(const Chip&) = delete;
        Chip& operator=(const Chip&) = delete;

        void load(ds::sys3d::Scene* scene, ds::sys3d::CModelTexture* texture, s32 kind, ds::fs::CMassFile* archive,
                  const StageProfile* profile);
        void loadAsync(ds::DivideArchiver* reader, ds::fs::CMassFile* archive, const StageProfile* profile);
        void build(s32 kind);
        void release();
        void releaseBuilt();
        bool contains(const FixedVec3* p) const;
        void getPosition(FixedVec3* out) const { *out = centre; }
        void getCoords(u8* column, u8* row) const
        {
            *column = nameColumn;
            *row = nameRow;
        }
        // Moves a built chip's model to its centre.
        void place();
        void addToScene();
        void removeFromScene();

        dgs::CRestrictor collision;
        MapCollisionData collisionData;
        ds::sys3d::CModelSet modelSet;
        ds::sys3d::CAnimSet animSet;
        ds::sys3d::CRenderObject renderObj;
        ds::sys3d::Scene* scene = nullptr;
        ds::sys3d::CModelTexture* texture = nullptr;
        ds::DivideArchiver* reader = nullptr;
        ds::fs::CMassFile* archive = nullptr;
        u8* buffer = nullptr;
        u32 bufferSize = 0;
        u32 dataSize = 0;  // bytes of the pack expanded into the buffer
        s32 state = CHIP_EMPTY;
        bool inScene = false;

    private:
        s32 entryIndex(const StageProfile* profile) const;
    };

    using ChipCallback = s32 (*)(Chip* chip);

    static CStageMng& instance();

    CStageMng() = default;
    ~CStageMng();
    CStageMng(const CStageMng&) = delete;
    CStageMng& operator=(const CStageMng&) = delete;

    void initialize(ds::sys3d::Scene* scene);
    void setStage(const char* name, u32 ignored, bool reserveBanks);
    void setupField(const stg::FieldDesc* desc);
    void setupTownDungeon(const stg::TownDungeonDesc* desc);
    s32 setupSingleModel(const char* name, bool reserveBanks);
    s32 setStageFromMass(ds::fs::CMassFile* archive, const char* name);
    s32 setStageFromFiles(ds::CFileData* model, ds::CFileData* anim, ds::CFileData* collision);
    void setStageMotion(const char* name);
    void startMotion(u32 id, bool loop, s32 blendFrames);
    bool changeAnimation(s32 number, u32 kind, Fixed32 speed);
    void update();
    void releaseStage();

    void setHidden(bool hide);
    void setMaterialAlpha(const char* material, u32 alpha);
    s32 getMaterialAlpha(const char* material);
    void setRotationY(u16 angle);
    void setFog(u8 enable, u32, u32, u32);
    void setHighlightMode(bool on, bool);
    void startToonFade(u32 frames, u16 colour);
    void updateToonFade();
    bool isToonFadeEnd() const { return m_toonEnabled && m_toonCounter >= m_toonCount; }
    u16 getToonColor() const { return m_toonCurrent; }
    void setupVramBanks();
    void releaseTextureVram();
    void rebindTextures();

    // Field maps.
    void loadAllChips();
    s32 trackPosition(const FixedVec3* position);
    bool updateCurrentChip();
    bool findFreeChipSlot(s8* dx, s8* dz) const;
    bool findChipToRelease(s8* dx, s8* dz) const;
    void shiftChipGrid(s8 dx, s8 dz);
    void markChipSlot(s8 dx, s8 dz);
    void clearChipSlot(s8 dx, s8 dz);
    bool isChipSlotMarked(s8 dx, s8 dz) const;
    void resortChips();
    FixedVec3* getFieldOrigin(FixedVec3* out) const;
    FixedVec3* getFieldExtent(FixedVec3* out) const;
    FixedVec3* getFieldMaxCorner(FixedVec3* out) const;
    bool isFieldLooping() const { return isField() && m_profile.isLooping(); }
    // A field map is set up (the chip queries below answer for it).
    bool isFieldStage() const { return isField(); }
    const char* getCurrentChipName() const;
    s32 getCurrentChipIndex() const;
    s32 chipIndexFromName(const char* name) const;
    void getCurrentChipCoords(u8* column, u8* row) const;
    void getCurrentChipMatrix(FixedMatrix43* out) const;
    void getCurrentChipInverseMatrix(FixedMatrix43* out) const;
    void setFootPosHandler(stg::FootPosHandler* handler) { m_footPos = handler; }
    stg::FootPosHandler* getFootPosHandler() const { return m_footPos; }

    // Callbacks of the field states.
    ChipCallback onChipBuilt = nullptr;
    ChipCallback onChipRetargeted = nullptr;
    ChipCallback onCurrentChipChanged = nullptr;

    // Inspection (tests and debug pages).
    s32 kind() const { return m_kind; }
    s32 streamState() const { return m_streamState; }
    bool isLoaded() const { return m_loaded != 0; }
    s8 centreChip() const { return m_centreChip; }
    s8 currentChip() const { return m_currentChip; }
    s8 streamedChip() const { return m_streamedChip; }
    // Whole-window reloads since the program started.
    u32 reloadCount() const { return m_reloads; }
    Chip& chip(u32 i) { return m_chips[i < kChipCount ? i : 0]; }
    ds::sys3d::CRenderObject& renderObject() { return m_renderObj; }
    ds::sys3d::CModelSet& modelSet() { return m_modelSet; }
    ds::sys3d::CMotionSet& motionSet() { return m_motionSet; }
    ds::sys3d::CAnimSet& animSet() { return m_animSet; }
    dgs::CRestrictor& restrictor() { return m_restrictor; }
    s8 stageMotionIndex() const { return m_motionIndex; }
    u32 paletteCopySize() const { return m_paletteSize; }

private:
    bool isField() const { return m_loaded && (m_flags & kFlagField) != 0; }
    bool isFieldKind() const { return static_cast<u32>(m_kind) <= 2; }
    void resetState();
    void stream();
    void fillWindow();
    void loadFieldTexture(const char* path);
    // The grid cell under the tracked position, also off the map (past the grid's edges).
    void cellUnderPosition(s32* column, s32* row) const;
    void setChipFramesFromCentre(Chip& chip);
    void addSingleModel();
    void loadSingleAnim(ds::CFileData& file);
    void loadSingleCollision(ds::CFileData& file, const char* name);
    void fillToonTable(u16 colour);

    s32 m_kind = KIND_NONE;
    s32 m_streamState = 0;
    u32 m_flags = 0;
    s8 m_centreChip = -1;
    s8 m_currentChip = -1;
    stg::FootPosHandler* m_footPos = nullptr;
    FixedVec3 m_position{0, 0, 0};
    FixedVec3 m_previous{0, 0, 0};
    u8* m_textureBlock = nullptr;
    u8* m_palette = nullptr;
    u32 m_paletteSize = 0;
    Chip m_chips[kChipCount];
    ds::sys3d::CModelTexture m_texture;
    ds::DivideArchiver m_reader;
    ds::fs::CMassFileEx m_archive;
    StageProfile m_profile;
    u8 m_grid[25] = {};
    s8 m_streamedChip = -1;
    char m_folder[32] = {};
    s32 m_mapNumber = 0;
    s8 m_motionIndex = -1;
    TexVramKey* m_texReserve = nullptr;
    u32 m_plttReserve = 0;
    u8 m_loaded = 0;
    ds::CFileData m_files[5];  // model, animation, collision, two spare
    ds::sys3d::CModelSet m_modelSet;
    ds::sys3d::CAnimSet m_animSet;
    ds::sys3d::CMotionSet m_motionSet;
    CMotionDataMng m_motionPool;
    ds::sys3d::CRenderObject m_renderObj;
    bool m_renderInScene = false;
    dgs::CRestrictor m_restrictor;
    MapCollisionData m_collision;
    ds::sys3d::Scene* m_scene = nullptr;
    u8 m_toonEnabled = 0;
    u16 m_toonStart = kToonWhite, m_toonCurrent = kToonWhite, m_toonTarget = kToonWhite;
    u32 m_toonCounter = 0, m_toonCount = 0;
    u32 m_streamStep = kStreamStep;
    u32 m_reloads = 0;
};
