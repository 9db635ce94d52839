#include "user/event/main/cont_event_picture_view.h"

#include <cstdio>
#include <cstring>

#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/egs/localizer/egs_localizer.h"

namespace evt {
namespace {
constexpr u32 kFirstGroup = 1;                 // the group whose flash scene has its own flying pictures
constexpr s32 kWhite = 16;                     // brightness of an all-white screen
constexpr s32 kFlashScrollY = -25;             // the flash scene's first plane
constexpr s32 kFlashBlendRest = 16;            // second blend coefficient with no flash
constexpr PlaneMask kFlashBlendSecond = 59;
constexpr Fixed32 kCreditXShort = 150 << 12, kCreditXLong = 240 << 12;
constexpr u32 kShortCreditLines = 10;
constexpr u32 kPointShift = 12;
constexpr s32 kAlphaMax = ContEventPictures::kAlphaMax;
constexpr u32 kSlack = 8;  // "rom:" and the terminator

// The localized name, or false when it does not fit.
bool localise(const char* name, char (&out)[ContEventPictureView::kNameBytes])
{
    if (name == nullptr || std::strlen(name) + kSlack > sizeof out) return false;
    egsGetLocalizer()->localizer->aliasing_middle_event_2d_path(name, out, sizeof out);
    return true;
}

void hide(sys2d::Sprite& s, bool hidden)
{
    if (hidden) s.flags |= sys2d::SPRITE_HIDDEN;
    else s.flags &= ~sys2d::SPRITE_HIDDEN;
}

s32 clampAlpha(s32 a) { return a < 0 ? 0 : (a > kAlphaMax ? kAlphaMax : a); }
}  // namespace

bool ContEventPictureView::setupLayer(u32 layer, const char* character, const char* palette, const char* cells,
                                      const char* animation)
{
    if (layer >= ContEventPictures::kLayerCount) return false;
    cleanupLayer(layer);
    char paths[4][kNameBytes] = {};
    const char* names[4] = {character, palette, cells, animation};
    for (u32 i = 0; i < 4; ++i) {
        if (!localise(names[i], paths[i])) {
            std::fprintf(stderr, "picture file name too long: %s\n", names[i] ? names[i] : "(null)");
            return false;
        }
    }
    // A missing file leaves its part out (no cells: nothing drawn); a broken one is fatal.
    const bool bitmap = Event2dCheckFile(paths[0], Event2dKind::kBitmap);
    const bool cellBank = Event2dCheckFile(paths[2], Event2dKind::kCells);
    const bool anim = Event2dCheckFile(paths[3], Event2dKind::kAnimation);
    sys2d::Sprite3d& s = m_layers[layer];
    s.loadFiles(sys2d::DS2D_OBJ_PLANE_MAIN3D, cellBank ? paths[2] : nullptr, anim ? paths[3] : nullptr,
                bitmap ? paths[0] : nullptr, paths[1]);
    s.releaseImage(false);  // the texture stays
    s.setCell(0);
    s.alpha = kAlphaMax;
    hide(s, false);
    sys2d::Manager::instance().addSprite(&s);
    s.setPriority(0);
    m_layerLoaded[layer] = 1;
    return true;
}

void ContEventPictureView::cleanupLayer(u32 layer)
{
    if (layer >= ContEventPictures::kLayerCount || !m_layerLoaded[layer]) return;
    sys2d::Manager::instance().removeSprite(&m_layers[layer]);
    m_layers[layer].release();
    m_layerLoaded[layer] = 0;
}

void ContEventPictureView::bind(sys2d::BgScreen& screen, u32 bg)
{
    screen.setup(bg, 0, 0, false);
    screen.setVisible(true);
    m_boundBgs |= 1u << bg;
}

void ContEventPictureView::unbind(u32 bg)
{
    if (!(m_boundBgs & (1u << bg))) return;
    Emu2dReleaseBgScreens(bg);
    m_boundBgs &= ~(1u << bg);
}

void ContEventPictureView::setBackgrounds(const char* top, const char* bottom)
{
    const char* names[2] = {top, bottom};
    const u32 bgs[2] = {kTopBg, kBottomBg};
    for (u32 i = 0; i < 2; ++i) {
        if (names[i] == nullptr) continue;
        // A name too long for its buffer is refused rather than cut to another file's name.
        if (std::strlen(names[i]) + kSlack > kNameBytes) {
            std::fprintf(stderr, "background name too long: %s\n", names[i]);
            continue;
        }
        char screen[kNameBytes], character[kNameBytes];
        std::snprintf(screen, sizeof screen, "%s.NSCR", names[i]);
        std::snprintf(character, sizeof character, "%s.NCGR", names[i]);
        // Both files or nothing: a half picture would show the wrong thing.
        if (!Event2dCheckFile(screen, Event2dKind::kScreen) || !Event2dCheckFile(character, Event2dKind::kCharacter))
            continue;
        sys2d::BgScreen& s = m_named[i];
        s.release();
        s.loadFiles(screen, character, nullptr);
        // The layer keeps its own copy of the quads and the texture: the files can go.
        bind(s, bgs[i]);
        s.release();
    }
    // The handheld's (0, 31) on planes 1 and 58 means no blending over the bottom picture; here
    // coefficients are drawn as the first planes' alpha, so the blend is switched off instead.
    Sub2dResetBlend();
}

void ContEventPictureView::sync(const ContEventPictures& p, u32 eventGroup)
{
    for (u32 i = 0; i < ContEventPictures::kLayerCount; ++i) {
        if (!m_layerLoaded[i]) continue;
        const ContEventPictures::Layer& l = p.layer(i);
        sys2d::Sprite3d& s = m_layers[i];
        s.position[0] = l.x;
        s.position[1] = l.y;
        s.alpha = static_cast<u8>(clampAlpha(l.alpha));
        hide(s, !l.visible);
    }
    const s32 mode = p.mode();
    if (mode != m_loadedMode || (mode != ContEventPictures::kNoMode && p.modeStarts() != m_loadedStart)) {
        // Mode 1 hands the screen back as it ends; a mode replaced by another lets go of its
        // pictures first.
        if (m_loadedMode == ContEventPictures::kTimedPicture)
            GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
        if (m_loadedMode != ContEventPictures::kNoMode) releaseMode();
        if (mode != ContEventPictures::kNoMode) loadMode(p, eventGroup);
    }
    switch (m_loadedMode) {
    case ContEventPictures::kFlashScene: syncFlashScene(p); break;
    case ContEventPictures::kCreditLineMode: syncCredits(p); break;
    case ContEventPictures::kPicture:
    case ContEventPictures::kScreenSetup: GX_SetSubVisiblePlanes(GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ); break;
    default: break;
    }
}

void ContEventPictureView::loadMode(const ContEventPictures& p, u32 group)
{
    m_loadedMode = p.mode();
    m_loadedStart = p.modeStarts();
    switch (m_loadedMode) {
    case ContEventPictures::kFlashScene: loadFlashScene(group); break;
    case ContEventPictures::kTimedPicture:
        loadTimedPicture(p.parameter(2) != 0);
        // The picture alone on the main screen until the mode ends.
        GX_SetMainVisiblePlanes(GX_PLANEMASK_BG1);
        break;
    case ContEventPictures::kPicture: loadTimedPicture(p.parameter(2) != 0); break;
    case ContEventPictures::kCreditLineMode: loadCredits(p.creditLineCount()); break;
    case ContEventPictures::kWaitButton: {
        // Opened and let go again: the wait shows nothing of the pack.
        Event2dPack pack;
        pack.open(kEvent2dPack);
        break;
    }
    default: break;
    }
}

void ContEventPictureView::loadFlashScene(u32 group)
{
    Event2dPack local;
    if (local.open(kEvent2dPackLocalize)) {
        for (u32 i = 0; i < event2d::kFlashBackgrounds; ++i) local.loadBackground(event2d::kFlashScene[i], m_flashScreens[i]);
        bind(m_flashScreens[event2d::kFlashBackgrounds - 1], kFlashBg);
        // A flash's picture lies over the main one, the bottom screen's picture (one frame
        // with the top screen's on this platform) under both.
        Main2dSetBg0Priority(1);
        Main2dSetBg1Priority(0);
        Sub2dSetBg0Priority(3);
    }
    Event2dPack common;
    if (common.open(kEvent2dPack)) {
        const Event2dCellSet* sets = group == kFirstGroup ? event2d::kFlyingFirstGroup : event2d::kFlyingOtherGroups;
        for (u32 i = 0; i < ContEventPictures::kFlyingPictures; ++i) {
            common.loadCellSet(sets[i], m_flying[i]);
            m_flying[i].releaseImage(false);
            m_flying[i].setCell(0);
            sys2d::Manager::instance().addSprite(&m_flying[i]);
            m_flying[i].setPriority(0);
        }
        common.loadBackground(event2d::kFlashBottom, m_flashBottom);
        bind(m_flashBottom, kBottomBg);
    }
    m_flashWhite = 0;
}

void ContEventPictureView::showFlashPicture(s32 index)
{
    if (index < 0) {
        if (m_flashAltShown) m_flashScreens[m_flashShown].setVisible(false);
        m_flashAltShown = 0;
        return;
    }
    sys2d::BgScreen& s = m_flashScreens[index];
    if (!s.screen.data()) return;
    if (index != m_flashShown) bind(s, kFlashAltBg);
    else if (!m_flashAltShown) s.setVisible(true);
    m_flashShown = index;
    m_flashAltShown = 1;
}

void ContEventPictureView::syncFlashScene(const ContEventPictures& p)
{
    const ContEventPictures::FlashScene& f = p.flash();
    // The scene's second frame: both screens white.
    if (!m_flashWhite && p.modeStep() >= 2) {
        GX_SetMainBrightness(kWhite);
        GX_SetSubBrightness(kWhite);
        DGSFadeSyncMain();
        DGSFadeSyncSub();
        m_flashWhite = 1;
    }
    sys2d::BgScreen& main = m_flashScreens[event2d::kFlashBackgrounds - 1];
    if (m_boundBgs & (1u << kFlashBg)) main.setScroll(f.scrollX, kFlashScrollY);
    if (m_boundBgs & (1u << kBottomBg)) m_flashBottom.setScroll(-(f.driftX >> kPointShift), 0);
    showFlashPicture(f.alternate ? static_cast<s32>(f.count % event2d::kFlashBackgrounds) : -1);
    for (u32 i = 0; i < ContEventPictures::kFlyingPictures; ++i) {
        m_flying[i].position[0] = f.flyX[i];
        m_flying[i].position[1] = f.flyY[i];
        hide(m_flying[i], !f.flyVisible[i]);
    }
    // The flash's picture over the main one by the flash level.
    const s32 rest = kFlashBlendRest - f.level;
    Main2dSetBlendAlpha(GX_PLANEMASK_BG1, kFlashBlendSecond, f.level, rest > 0 ? rest : 0);
}

void ContEventPictureView::loadTimedPicture(bool alternate)
{
    Event2dPack common;
    if (!common.open(kEvent2dPack)) return;
    common.loadBackground(alternate ? event2d::kTimedPictureAlternate : event2d::kTimedPicture, m_timed);
    bind(m_timed, kTimedBg);
}

void ContEventPictureView::loadCredits(u32 lines)
{
    Event2dPack local;
    if (!local.open(kEvent2dPackLocalize)) return;
    const bool shortSet = lines <= kShortCreditLines;
    auto first = std::make_unique<sys2d::Sprite3d>();
    local.loadCellSet(shortSet ? event2d::kCreditsShort : event2d::kCreditsLong, *first);
    first->releaseImage(false);
    m_credits[0] = std::move(first);
    // The other lines share the first one's files and texture.
    for (u32 i = 1; i < lines && i < ContEventPictures::kCreditLines; ++i)
        m_credits[i] = std::make_unique<sys2d::Sprite3d>(*m_credits[0]);
    m_creditCount = lines < ContEventPictures::kCreditLines ? lines : ContEventPictures::kCreditLines;
    for (u32 i = 0; i < m_creditCount; ++i) {
        sys2d::Sprite3d& s = *m_credits[i];
        s.setCell(i);
        s.position[0] = shortSet ? kCreditXShort : kCreditXLong;
        s.position[1] = static_cast<Fixed32>(336 << kPointShift);
        s.alpha = 0;
        hide(s, true);
        sys2d::Manager::instance().addSprite(&s);
        s.setPriority(0);
    }
}

void ContEventPictureView::syncCredits(const ContEventPictures& p)
{
    for (u32 i = 0; i < m_creditCount; ++i) {
        const ContEventPictures::CreditLine& l = p.creditLine(i);
        sys2d::Sprite3d& s = *m_credits[i];
        s.position[1] = static_cast<Fixed32>(static_cast<u32>(l.position / 10) << kPointShift);
        s.alpha = static_cast<u8>(clampAlpha(l.alpha));
        hide(s, !l.visible);
    }
}

const sys2d::Sprite3d* ContEventPictureView::creditSprite(u32 line) const
{
    return line < m_creditCount ? m_credits[line].get() : nullptr;
}

void ContEventPictureView::releaseMode()
{
    sys2d::Manager& sprites = sys2d::Manager::instance();
    // Copies first: they share the first line's files.
    for (u32 i = ContEventPictures::kCreditLines; i-- > 0;) {
        if (!m_credits[i]) continue;
        sprites.removeSprite(m_credits[i].get());
        m_credits[i]->release();
        m_credits[i].reset();
    }
    m_creditCount = 0;
    for (sys2d::Sprite3d& s : m_flying) {
        if (s.flags & sys2d::SPRITE_REGISTERED) sprites.removeSprite(&s);
        s.release();
    }
    for (sys2d::BgScreen& s : m_flashScreens) s.release();
    m_flashBottom.release();
    m_timed.release();
    m_flashShown = -1;
    m_flashAltShown = 0;
    unbind(kFlashBg);
    unbind(kFlashAltBg);
    unbind(kTimedBg);
    if (m_loadedMode == ContEventPictures::kFlashScene) unbind(kBottomBg);
    m_loadedMode = ContEventPictures::kNoMode;
}

void ContEventPictureView::release()
{
    for (u32 i = 0; i < ContEventPictures::kLayerCount; ++i) cleanupLayer(i);
    releaseMode();
    for (sys2d::BgScreen& s : m_named) s.release();
    for (u32 bg = 0; bg < 8; ++bg) unbind(bg);
}

}  // namespace evt
