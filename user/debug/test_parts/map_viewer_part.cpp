/*
 * Shows the map named by mapViewerMapName() as a stage seen through a free camera. doInitialize
 * sets up the texture and palette memory, makes the scene, hands it to the stage manager and loads
 * the stage, or requests the lobby when the name has no stage. m_stageSet then decides whether
 * update and draw do anything and whether a stage is released at the end. Each update moves m_view
 * by the held pad, wraps it on looping fields and copies it into m_camera, which draw applies
 * before the scene is drawn.
 */
#include "user/debug/test_parts/map_viewer_part.h"

#include <cstdio>
#include <cstring>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/demolib/demo_print.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/vram/ds_vram.h"
#include "user/egs/stage_mng.h"
#include "user/framework/part/part_api.h"

namespace debug {

namespace {
constexpr s32 kLobbyPartId = 0;
constexpr u32 kTexVram = 393216, kTex4x4 = 65536, kPlttVram = 32768, kVramKeys = 64;
constexpr u32 kFadeFrames = 15;
constexpr s32 kTitlePalette = 4;

// A size of 0 counts as missing, so an empty file is treated like an absent one.
bool looseExists(const char* name) { return ds::g_File.getFileSize(name) != 0; }

bool archiveHolds(const char* archive, const char* entry)
{
    if (!looseExists(archive)) return false;
    ds::fs::CMassFile mass;
    mass.open(archive);
    const bool found = mass.findIndex(entry, 0) >= 0;
    mass.close();
    return found;
}

// The shift that brings a target beyond the field's far corner back by one extent, or one
// before its origin forward by it.
Fixed32 wrapShift(Fixed32 value, Fixed32 origin, Fixed32 extent)
{
    // With origin 0 and extent 100, 105 gives -100 and lands on 5, and -3 gives 100 and lands on
    // 97. Exactly 100 stays put. Only one extent is added or taken away, so a value further out is
    // still outside after one call.
    if (value > origin + extent) return -extent;
    if (value < origin) return extent;
    return 0;
}
}  // namespace

bool mapViewerStageExists(const char* mapName)
{
    if (!mapName || !mapName[0]) return false;
    // A name of at most 35 characters plus the 8 of ".nmdp.lz" fits with its terminator; snprintf
    // cuts anything longer.
    char path[64];
    switch (mapName[0]) {
    case 'f': {
        // The tests run left to right and stop at the terminator, so a name as short as "f" is not
        // read past its end. Only the two digits count: "f07_02" gives 7 and looks for
        // "f07.stgprf".
        const int number = (mapName[1] >= '0' && mapName[1] <= '9' && mapName[2] >= '0' && mapName[2] <= '9')
                               ? (mapName[1] - '0') * 10 + (mapName[2] - '0')
                               : -1;
        if (number < 0) return false;
        std::snprintf(path, sizeof path, "f%02d.stgprf", number);
        return looseExists(path);
    }
    case 't':
    case 'd':
        std::snprintf(path, sizeof path, "%s.nmdp.lz", mapName);
        return archiveHolds(mapName[0] == 't' ? "STAGEMNG_T.dat" : "STAGEMNG_D.dat", path);
    case 'b':
    case 'e':
        std::snprintf(path, sizeof path, "%s.nmdp.lz", mapName);
        return looseExists(path);
    default: return false;
    }
}

MapViewerPart& MapViewerPart::instance()
{
    static MapViewerPart part;
    return part;
}

void MapViewerPart::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), 0);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3);
    GX_SetSubVisiblePlanes(0);
    CVram::instance().setupTexVramMng(kTexVram, kTex4x4, kVramKeys, 0);
    CVram::instance().setupPlttVramMng(kPlttVram, kVramKeys, 0);
    m_scene = new ds::sys3d::Scene;
    m_scene->clearRenderObjects();
    CStageMng& stage = CStageMng::instance();
    stage.initialize(m_scene);
    const char* name = mapViewerMapName();
    // The part is a single static object, so the flag may still be set from an earlier visit. It
    // must be cleared before the early return below, or update and draw would run without a stage.
    m_stageSet = false;
    if (!mapViewerStageExists(name)) {
        std::printf("MAP VIEWER: no stage [%s] in the data tree.\n", name);
        gmRequestPart(kLobbyPartId);
        setFinished(true);
        return;
    }
    stage.setStage(name, 0, false);
    m_stageSet = true;

    m_view = mapViewerStartCamera(name);
    m_camera.reset();
    m_camera.locked = 1;
    m_camera.setAngles(0, 0, 0);
    m_camera.setFovy(m_view.fovSin, m_view.fovCos);
    m_camera.setNearFar(m_view.nearClip, m_view.farClip);
    if (m_view.aspectSet) m_camera.setAspect(m_view.aspect);
    m_foot.position = {};
    m_field = name[0] == 'f';
    if (m_field) stage.setFootPosHandler(&m_foot);
    demoPrintInit();
    demoPrintf(0, 0, kTitlePalette, "Map Viewer");
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
}

void MapViewerPart::update()
{
    if (!m_stageSet) return;
    // The text layer keeps nothing between frames: the title is written again each frame.
    demoPrintf(0, 0, kTitlePalette, "Map Viewer");
    demoPrintFlush();
    mapViewerMove(&m_view, ds::CPad::instance().getHold());
    CStageMng& stage = CStageMng::instance();
    if (stage.isFieldLooping()) {
        FixedVec3 origin, extent;
        stage.getFieldOrigin(&origin);
        stage.getFieldExtent(&extent);
        const FixedVec3 shift = {wrapShift(m_view.target.x, origin.x, extent.x), 0,
                                 wrapShift(m_view.target.z, origin.z, extent.z)};
        // Position and target get the same shift, so the viewing direction and distance do not
        // change when the view wraps.
        VectorAdd(&m_view.position, &shift, &m_view.position);
        VectorAdd(&m_view.target, &shift, &m_view.target);
    }
    m_camera.setTarget(m_view.target);
    m_camera.setPosition(m_view.position);
    // Set before stage.update(), so the field works with this frame's target and not the last
    // one's.
    if (m_field) m_foot.position = m_view.target;
    stage.update();
}

void MapViewerPart::draw()
{
    if (!m_stageSet || !m_scene) return;
    m_camera.apply();
    m_scene->draw(true);
    // The title that the update writes is text on the 2D projection.
    Emu2dSetupProjection(false);
}

void MapViewerPart::doUninitialize()
{
    CStageMng& stage = CStageMng::instance();
    // Only this part's own handler is taken out; one set by other code stays.
    if (stage.getFootPosHandler() == &m_foot) stage.setFootPosHandler(nullptr);
    // The stage was initialized with m_scene, so it is released while the scene still exists.
    if (m_stageSet) stage.releaseStage();
    m_stageSet = false;
    CVram::instance().releasePlttVramMng();
    CVram::instance().releaseTexVramMng();
    if (m_scene) {
        m_scene->clearElements();
        delete m_scene;
        m_scene = nullptr;
    }
}

}  // namespace debug
