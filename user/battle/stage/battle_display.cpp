/*
 * Sets up, draws and tears down the battle's 3D picture. initialize() makes the scenes, hands them
 * to the character and stage managers and loads the background; after that updateCamera() moves
 * the camera and drawMain() steps the stage and draws. Map 24 has a background object of its own,
 * while other maps go through the stage manager and the archive that initialize() opens. A
 * darkening runs from darken() through brighten() to stepDarkening(), which finishes it over two
 * frames with a bit in m_flags.
 */
#include "user/battle/stage/battle_display.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {

constexpr const char* kSrc = "battle_display";
constexpr Fixed32 kFieldFovySin = 214, kFieldFovyCos = 4090;
constexpr Fixed32 kUnitScale = 4096;
DisplaySetupHook g_setupHook = nullptr;

}  // namespace

void setDisplaySetupHook(DisplaySetupHook hook) { g_setupHook = hook; }

void FillToonTable(u16 colour)
{
    u16 table[CStageMng::kToonEntries];
    for (u16& c : table) c = colour;
    Geo3dSetToonTable(table);
}

BattleDisplay& BattleDisplay::instance()
{
    static BattleDisplay display;
    return display;
}

// The program can end in the middle of a battle, when this display goes before the managers
// that still hold its scenes (effects, characters, the stage) and let go of them in their own
// ends: scenes still here then are kept for them, never freed.
BattleDisplay::~BattleDisplay()
{
    // Allocated and never deleted, so no destructor at program end frees the scenes moved into it.
    static auto* kept = new std::vector<std::unique_ptr<ds::sys3d::Scene>>;
    for (auto& s : m_scenes) {
        if (s) kept->push_back(std::move(s));
    }
}

void BattleDisplay::createScenes()
{
    for (auto& s : m_scenes) {
        // A scene that exists is kept with its contents, which is why initialize() empties all of
        // them afterwards.
        if (!s) s = std::make_unique<ds::sys3d::Scene>();
    }
}

void BattleDisplay::deleteScenes()
{
    // Pointers got from scene() or handed to the managers in initialize() dangle after this, so
    // terminate() belongs before it.
    for (auto& s : m_scenes) {
        if (!s) continue;
        s->clearRenderObjects();
        s->clearElements();
        s.reset();
    }
}

void BattleDisplay::initialize(s32 mapId, s32 cameraIndex)
{
    createScenes();
    m_mapId = mapId;
    m_camera.reset();
    m_camera.setStandardIndex(cameraIndex);
    for (auto& s : m_scenes) {
        s->clearRenderObjects();
        s->clearElements();
        s->setCamera(&m_camera.camera());
    }
    CCharacterMng& characters = CCharacterMng::instance();
    characters.initialize(m_scenes[0].get(), m_scenes[1].get(), kCharacterCount);
    characters.setGlobalScale(kUnitScale);
    CStageMng::instance().initialize(m_scenes[0].get());
    if (!m_massFile.isOpen()) m_massFile.open(kArchive);
    // Catches an open that failed, before loadBackground() reads from the archive.
    if (!m_massFile.isOpen()) ORV_PANIC(kSrc, "Failed assertion massFile_.isOpen()");
    // The final map's object is created before loadBackground(), which starts it when the map is
    // 24.
    lbmCreate(&m_lastMap);
    loadBackground();
    std::printf("バトルマップ番号は %d です\n", m_mapId);
    m_focus[0] = m_focus[1] = -1;
    if (g_setupHook) g_setupHook();
    // 0x294A is 10 of 31 in each colour channel. It is the table's resting state, and
    // stepDarkening() returns to it.
    FillToonTable(kDarkToon);
    m_flags = 0;
}

// Leaves the scenes allocated; deleteScenes() frees them. The archive closes last, after the stage
// loaded from it is released.
void BattleDisplay::terminate()
{
    CStageMng& stage = CStageMng::instance();
    stage.setFog(0, 0, 0, 0);
    m_camera.camera().setFovy(kFieldFovySin, kFieldFovyCos);
    lbmRelease(&m_lastMap);
    stage.releaseStage();
    CCharacterMng::instance().terminate();
    if (m_massFile.isOpen()) m_massFile.close();
}

void BattleDisplay::loadBackground()
{
    if (m_mapId == kLastBattleMapId) {
        lbmStart(&m_lastMap, true);
        return;
    }
    char name[16];
    // Map 7 becomes "b07".
    std::snprintf(name, sizeof name, "b%02d", m_mapId);
    CStageMng::instance().setStageFromMass(&m_massFile, name);
}

void BattleDisplay::reloadBackground()
{
    CStageMng::instance().releaseStage();
    loadBackground();
}

void BattleDisplay::releaseBackground()
{
    CStageMng::instance().releaseStage();
    lbmRelease(&m_lastMap);
}

void BattleDisplay::loadNamedStage(const char* name)
{
    releaseBackground();
    // A null or empty name leaves the battle without a stage. m_mapId is untouched, so
    // reloadBackground() brings the battle's own map back.
    if (name && name[0] != '\0') CStageMng::instance().setStageFromMass(&m_massFile, name);
}

void BattleDisplay::drawMain(bool frozen)
{
    if (!frozen) {
        CStageMng::instance().update();
        stepDarkening();
    }
    if (m_scenes[0]) m_scenes[0]->draw(false);
}

void BattleDisplay::drawLayers()
{
    for (u32 i = 1; i < kSceneCount; ++i) {
        if (m_scenes[i]) m_scenes[i]->draw(false);
    }
}

void BattleDisplay::stepDarkening()
{
    BattleParameter& param = BattleParameter::instance();
    CStageMng& stage = CStageMng::instance();
    // Stands before the test below so that this reset comes one unfrozen frame after highlighting
    // ends; clearing the dark-map flag also keeps that test from passing again.
    if (m_flags & kUndoneDarkening) {
        FillToonTable(kDarkToon);
        param.clearStateFlag(BattleParameter::kDarkMap);
        m_flags &= ~kUndoneDarkening;
    }
    if (param.isStateFlag(BattleParameter::kDarkMap) && stage.getToonColor() == kBrightToon && stage.isToonFadeEnd()) {
        stage.setHighlightMode(false, false);
        m_flags |= kUndoneDarkening;
    }
}

void BattleDisplay::updateCamera()
{
    lbmStep(&m_lastMap);
    m_camera.update();
}

void BattleDisplay::darken()
{
    // The final map's background does not come from the stage manager, whose toon fade does the
    // darkening.
    if (m_mapId == kLastBattleMapId) return;
    BattleParameter::instance().setStateFlag(BattleParameter::kDarkMap);
    CStageMng& stage = CStageMng::instance();
    stage.setHighlightMode(true, false);
    stage.startToonFade(kToonFadeFrames, kDarkToon);
}

void BattleDisplay::brighten()
{
    if (m_mapId == kLastBattleMapId) return;
    // Only starts the fade: the dark-map flag stays set until stepDarkening() has seen the fade
    // end.
    CStageMng::instance().startToonFade(kToonFadeFrames, kBrightToon);
}

void BattleDisplay::setCameraTo(u32 mask)
{
    for (u32 i = 0; i < kSceneCount; ++i) {
        // Mask 5 picks scenes 0 and 2; a scene whose bit is clear keeps the camera it has.
        if ((mask >> i & 1u) && m_scenes[i]) m_scenes[i]->setCamera(&m_camera.camera());
    }
}

void BattleDisplay::worldToScreen(const FixedVec3& point, s32* x, s32* y) const
{
    // The projection call writes through int pointers, so the results pass through int locals.
    int sx = 0, sy = 0;
    Emu3dWorldPosToScrPos(&point, &sx, &sy);
    *x = sx;
    *y = sy;
}

}  // namespace btl
