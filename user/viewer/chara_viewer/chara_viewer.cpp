/*
 * Runs the viewer for one character under four lights. initialize() builds the menu pages and the
 * starting lights, update() lets the pad drive either the camera or one light, and draw() shows
 * the floor, the light markers and the scene. Pages report edits through onWidgetChanged(), which
 * changes the backdrop, the lights or the playing motion, or calls loadCharacter(). m_lightParam
 * is the shared light state: edits are stored there and update() hands it to the render object.
 * The pages exist only between initialize() and finalize(), so their pointers are null outside
 * that span.
 */
#include "user/viewer/chara_viewer/chara_viewer.h"

#include <cstdio>
#include <string>

#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "user/viewer/framework/viewer_floor.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/debug/dg_menu_system.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys3d/debug/ds_sys3d_debug_draw.h"
#include "user/viewer/framework/viewer_camera.h"

namespace kgs::vs {
namespace {

constexpr const char* kCharaFolder = "VIEWER/CHARA";
constexpr const char* kCharaList = "VIEWER/CHARA/chara_viewer.def";
constexpr const char* kCameraList = "VIEWER/CAMERA_MOTION/camera_motion_viewer.def";
constexpr const char* kColorNames[CharaViewer::kColorPageCount] = {
    "Light 0", "Light 1", "Light 2", "Light 3", "Ambient", "Diffuse", "Specular", "Emission"};
constexpr u32 kMainEngine = 0;
constexpr u32 kAllLights = 0xF;
constexpr u32 kTextPalette = 4;
constexpr u32 kModeRow = 22;
// Quarter turns at 65,536 steps a turn (16384 is 90 degrees), which spread the four lights evenly
// around the Y axis.
constexpr s32 kYaws[CharaViewer::kLightCount] = {0, 16384, 32768, 49152};
// Used only until the first update(), where updateLightVectors() replaces them with vectors worked
// out from each light's pitch and yaw.
constexpr s16 kStartVectors[CharaViewer::kLightCount][3] = {{0, 0, 4095}, {0, 0, -4096}, {4095, 0, 0}, {-4096, 0, 0}};
constexpr Fixed32 kMarkerHalfSize = kFixedOne / 2;
// Material colour words: ambient, diffuse, specular, emission.
constexpr u16 kGrey16 = 16 | 16 << 5 | 16 << 10;
constexpr u16 kStartMaterials[4] = {kGrey16, kGrey16, 0, kGrey16};

// The material colour pages in the light parameters' material order.
constexpr u32 kFirstMaterialPage = CharaViewer::kLightCount;

}  // namespace

CharaViewer::CharaViewer() = default;

CharaViewer::~CharaViewer() = default;

const char* CharaViewer::ModeName(u32 mode)
{
    static constexpr const char* kNames[kModeCount] = {"Camera", "Light0", "Light1", "Light2", "Light3"};
    // An index past the last mode gives an empty string rather than reading beyond the table.
    return mode < kModeCount ? kNames[mode] : "";
}

void CharaViewer::initialize()
{
    setupDisplay();

    m_deffile = new CharaDeffileMenu();
    m_bgClear = new BGClearMenu();
    m_lines = new LinesMenu();
    m_motion = new CharaMotionMenu();
    m_cameraMotion = new CameraMotionMenu();
    for (u32 i = 0; i < kColorPageCount; ++i) m_colors[i] = new LightColorMenu();
    ViewerWidget* widgets[] = {m_deffile, m_bgClear, m_lines, m_motion, m_cameraMotion};
    for (ViewerWidget* w : widgets) w->setOwner(this);
    for (LightColorMenu* page : m_colors) page->setOwner(this);
    m_deffile->loadList(kCharaList);
    m_bgClear->setColor(15, 15, 15);
    m_motion->reset();
    m_cameraMotion->loadList(kCameraList, &m_camera);
    // m_lightParam changes colour only when a page reports an edit, so this page starts at the
    // same 22 that light 0 is given below.
    m_colors[0]->setup(22, 22, 22, kColorNames[0]);
    for (u32 i = 1; i < kColorPageCount; ++i) m_colors[i]->setup(0, 0, 0, kColorNames[i]);

    dgSetTopMenu(kMenuSlot, &m_top);
    m_top.setSubMenu(0, m_deffile);
    m_top.setSubMenu(1, &m_chara);
    m_top.setSubMenu(2, &m_sceneCategory);
    m_top.setSubMenu(3, m_lines);
    m_chara.setSubMenu(0, m_motion);
    m_sceneCategory.setSubMenu(0, &m_light);
    m_sceneCategory.setSubMenu(1, m_bgClear);
    m_sceneCategory.setSubMenu(2, m_cameraMotion);
    for (u32 i = 0; i < kColorPageCount; ++i) m_light.setSubMenu(i, m_colors[i]);

    SetupViewerCamera(&m_camera);
    m_scene.setCamera(&m_camera);
    m_scene.clearRenderObjects();

    for (u32 i = 0; i < kLightCount; ++i) {
        m_lights[i] = LightAngles{};
        m_lights[i].yaw = kYaws[i];
        m_lightParam.setVector(i, kStartVectors[i][0], kStartVectors[i][1], kStartVectors[i][2]);
        m_lightParam.setColor(i, 0, 0, 0);
    }
    m_lightParam.setColor(0, 22, 22, 22);
    for (u32 k = 0; k < 4; ++k) m_lightParam.setMaterial(k, kStartMaterials[k]);
    m_lightParam.apply();

    m_backdrop[0] = m_backdrop[1] = m_backdrop[2] = 15;
    writeBackdrop();
    m_model.renderObject().setLightParam(m_lightParam);
}

// Undoes initialize() from the outside in. The menu tree lets go of the pages before they are
// deleted, since it would otherwise keep pointers to freed pages, and the model goes before the
// resources it was built from.
void CharaViewer::finalize()
{
    dgClearTopMenu(kMenuSlot);
    for (u32 i = 0; i < 4; ++i) m_top.clearSubMenu(i);
    m_chara.clearSubMenu(0);
    for (u32 i = 0; i < 3; ++i) m_sceneCategory.clearSubMenu(i);
    for (u32 i = 0; i < kColorPageCount; ++i) m_light.clearSubMenu(i);
    delete m_deffile;
    delete m_bgClear;
    delete m_lines;
    delete m_motion;
    delete m_cameraMotion;
    // Taken by reference to the pointer, so that the null is written into m_colors itself and not
    // into a loop copy.
    for (LightColorMenu*& page : m_colors) {
        delete page;
        page = nullptr;
    }
    m_deffile = nullptr;
    m_bgClear = nullptr;
    m_lines = nullptr;
    m_motion = nullptr;
    m_cameraMotion = nullptr;
    m_model.release();
    m_resources.release();
    releaseTextGrid();
}

void CharaViewer::writeBackdrop() const
{
    GxSetBackdropColour(kMainEngine, Rgb555(m_backdrop[0], m_backdrop[1], m_backdrop[2]));
}

// Recomputes all four vectors from the angles, so the angles in m_lights are the source and a
// vector set by hand lasts only until the next update().
void CharaViewer::updateLightVectors()
{
    for (u32 i = 0; i < kLightCount; ++i) {
        const ds::sys3d::LightDirection d = LightDirectionOf(m_lights[i].pitch, m_lights[i].yaw);
        m_lightParam.setVector(i, d.x, d.y, d.z);
    }
}

void CharaViewer::update()
{
    const bool menuOpen = dgIsOpen();
    const ds::CPad& pad = ds::CPad::instance();
    // R steps through the camera and the four lights and wraps: from mode 4, (4 + 1) % 5 is 0, the
    // camera again. An open menu blocks both this and light steering, so one press can't act on
    // both.
    if (!menuOpen && (pad.getTrigger() & ds::kPadR)) m_mode = (m_mode + 1) % kModeCount;

    if (m_mode == 0) {
        // Called with the menu open as well; the flag tells the page about it instead of stopping
        // the step here.
        m_cameraMotion->stepCamera(menuOpen);
    } else if (!menuOpen) {
        // Mode 0 is the camera, so mode 1 steers light 0 and mode 4 steers light 3.
        SteerLight(&m_lights[m_mode - 1], pad.getHold());
    }
    updateLightVectors();

    // Handed over on each update, after the vectors are fresh, so turned lights and colours edited
    // in the menu both reach the model here.
    m_model.renderObject().setLightParam(m_lightParam);
    if (m_model.hasModel()) Emu3dMdlSetMdlLightEnableFlagAll(m_model.modelSet().getModelResource(), kAllLights);
    if (m_model.motionSet().registered() > 0) m_model.motionSet().update();
    if (m_model.hasMaterialAnimation()) m_model.animSet().update();
}

void CharaViewer::draw()
{
    Emu3dGlobalFlush();
    SetDebugDrawAttributes();
    // m_lines is null outside initialize() and finalize(); the floor is then asked for neither
    // axis nor lattice.
    m_floor.draw(m_lines && m_lines->showAxis(), m_lines && m_lines->showLattice());
    for (u32 i = 0; i < kLightCount; ++i) {
        const LightAngles& l = m_lights[i];
        const FixedVec3 marker = LightMarkerPosition(l);
        // The marker scale stretches the distance from the origin as well as the box. At the
        // default distance of 16, a scale of 0.5 puts the marker 8 units out with a box scale of
        // 0.25, and a scale of 8.0 puts it 128 units out with a box scale of 4. The light's
        // direction is not affected.
        const FixedVec3 scaled = {FixedMul(marker.x, l.markerScale), FixedMul(marker.y, l.markerScale),
                                  FixedMul(marker.z, l.markerScale)};
        const ds::sys3d::CLightParam::Light& light = m_lightParam.lights[i];
        ds::sys3d::DebugBox box;
        box.position = scaled;
        const Fixed32 half = FixedMul(kMarkerHalfSize, l.markerScale);
        box.scale = {half, half, half};
        box.red = light.red;
        box.green = light.green;
        box.blue = light.blue;
        ds::sys3d::drawDebugBox(box);
        ds::sys3d::DebugLine line;
        line.to = scaled;
        // Light i is steered in mode i + 1. Its line loses the green part and turns magenta, while
        // the others stay white.
        const bool steered = m_mode == i + 1;
        line.red = 31;
        line.green = steered ? 0 : 31;
        line.blue = 31;
        ds::sys3d::drawDebugLine(line);
    }
    m_scene.draw(false);
    writeBackdrop();
    DGSPrintBegin(&textGrid());
    DGSPrintf(&textGrid(), 0, kModeRow, kTextPalette, "Mode [ %s ]", ModeName(m_mode));
    DGSPrintEnd(&textGrid());
}

// Finds the sender by comparing pointers with the pages, so a widget that is none of them changes
// nothing.
void CharaViewer::onWidgetChanged(ViewerWidget* widget)
{
    if (!widget) return;
    if (widget == m_deffile) {
        if (const char* name = m_deffile->selectedName()) loadCharacter(name);
    } else if (widget == m_bgClear) {
        m_bgClear->getColor(m_backdrop);
        writeBackdrop();
    } else if (widget == m_motion) {
        ds::sys3d::CMotionSet& motions = m_model.motionSet();
        // The page knows only a row number, which is turned into a motion id here. A negative id
        // means there is nothing to play at that row.
        const s32 id = motions.getIdAt(static_cast<s32>(m_motion->index()));
        if (id >= 0) motions.play(id, m_motion->loop(), 0);
        // Rewinds the material animations so that they start together with the chosen motion.
        if (m_model.hasMaterialAnimation()) m_model.animSet().setFrameAll(0, ds::sys3d::CAnimSet::kAllKinds);
    } else {
        for (u32 i = 0; i < kColorPageCount; ++i) {
            if (widget != m_colors[i]) continue;
            const LightColorMenu& page = *m_colors[i];
            if (i < kLightCount) {
                m_lightParam.setColor(i, static_cast<u8>(page.red()), static_cast<u8>(page.green()),
                                      static_cast<u8>(page.blue()));
            } else {
                // Pages 4 to 7 map to materials 0 to 3: the "Diffuse" page is number 5 and sets
                // material 1.
                m_lightParam.setMaterial(i - kFirstMaterialPage, Rgb555(page.red(), page.green(), page.blue()));
            }
        }
    }
}

// An empty file or a definition that doesn't parse returns early and leaves the current character
// on show. Past that point the old character is already released, so a section that fails to load
// leaves the viewer with no model.
void CharaViewer::loadCharacter(const char* name)
{
    const std::string path = std::string(kCharaFolder) + "/" + name;
    if (ds::g_File.getFileSize(path.c_str()) == 0) return;
    CharaDefinition def;
    if (!def.parse(path.c_str())) {
        std::printf("キャラ定義ファイルのパージに失敗 [ %s ].\n", path.c_str());
        return;
    }
    m_model.release();
    m_resources.release();
    // Indexed by section. The null entry means a material animation that fails to load prints no
    // message, though it still ends the load like the others.
    static constexpr const char* kMissing[kSectionCount] = {".nmdp", ".ntxp", ".ncap", nullptr};
    for (u32 s = 0; s < kSectionCount; ++s) {
        const auto section = static_cast<CharaSection>(s);
        // A section that is absent from the definition or named "null" is skipped, and its slot
        // stays empty.
        if (!def.has(section)) continue;
        const std::string file = std::string(kCharaFolder) + "/" + def.name(section);
        if (!m_resources.load(section, file.c_str())) {
            if (kMissing[s]) std::printf("%sが見つかりません [ %s ].\n", kMissing[s], def.name(section));
            // Drops the sections loaded so far, so that a half-loaded character is never bound.
            m_resources.release();
            return;
        }
    }
    m_model.bind(&m_resources, &m_scene);
    m_model.renderObject().setLightParam(m_lightParam);
    // The motion page's range follows the new character; this has to come after bind(), which
    // registers the motions.
    if (m_motion) m_motion->setMotionCount(static_cast<u32>(m_model.motionSet().registered()));
}

}  // namespace kgs::vs
