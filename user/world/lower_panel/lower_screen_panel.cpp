/*
 * Shows the drag indicator and fades the navigation map while the player moves. The sprites are
 * members of the panel but are registered with the sprite manager, so release has to run before
 * the panel goes away. Each update places the drag sprites from the touch state and then, with the
 * map open, steps a counter that mapAlpha turns into transparency. The map task is looked up at
 * each use, so the panel also works while there is none.
 */
#include "user/world/lower_panel/lower_screen_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/nitro/os/touch.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace menu {

namespace {
constexpr s32 kWidgetWidth = 480, kWidgetHeight = 284, kWidgetBgPriority = 3;
constexpr u32 kWidgetFlags = 10;
constexpr s32 kPointShift = 12;  // sprite positions carry 12 fraction bits

void hide(sys2d::Sprite& s) { s.flags |= sys2d::SPRITE_HIDDEN; }
void showAt(sys2d::Sprite& s, s32 x, s32 y)
{
    s.flags &= ~static_cast<u32>(sys2d::SPRITE_HIDDEN);
    // Whole points become fixed point: 10 is stored as 40960.
    s.position[0] = x << kPointShift;
    s.position[1] = y << kPointShift;
}

map2d::NaviMap* naviMap() { return map2d::findNaviMapTask(); }

bool loadSprite(sys2d::Sprite3d& sprite, ds::fs::CMassFile* archive, u32 cells, u32 anim, u32 image)
{
    const u32 count = archive->getEntryCount();
    // All three indices are checked before anything is loaded, so a refusal leaves the sprite
    // untouched.
    if (cells >= count || anim >= count || image >= count) return false;
    const sys2d::SpriteMassDesc desc{archive, cells, anim, image, sys2d::kNoEntry, 0, 0, 0};
    sprite.loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &desc);
    return true;
}
}  // namespace

void lspKnobOffset(s32 dx, s32 dy, s32* outX, s32* outY)
{
    // The squares are summed in 64 bits so that a long drag cannot overflow. The root is cut to a
    // whole number: (32, 8) has length 32.98, counts as 32 and passes unshortened.
    const s64 squared = static_cast<s64>(dx) * dx + static_cast<s64>(dy) * dy;
    const s32 length = static_cast<s32>(std::sqrt(static_cast<double>(squared)));
    if (length > LowerScreenPanel::kKnobReach) {
        // Here length is above 32, so the division cannot be by zero. A drag of (60, 80) has
        // length 100 and becomes (19, 25), each axis rounding toward zero.
        dx = dx * LowerScreenPanel::kKnobReach / length;
        dy = dy * LowerScreenPanel::kKnobReach / length;
    }
    *outX = dx;
    *outY = dy;
}

void LowerScreenPanel::load(ds::fs::CMassFile* archive)
{
    if (archive && archive->isOpen()) {
        for (u32 i = 0; i < 2; ++i) {
            // Both drag sprites use the same entries, so if the first is refused the second would
            // be too.
            if (!loadSprite(m_dragSprites[i], archive, kDragCells, kDragAnim, kDragImage)) break;
            m_dragSprites[i].setCell(i);
            m_dragSprites[i].setPriority(1 - static_cast<s32>(i));
        }
        if (loadSprite(m_markSprite, archive, kMarkCells, kMarkAnim, kMarkImage)) m_markSprite.setCell(0);
    }
    sys2d::Manager& sprites = sys2d::Manager::instance();
    // Sprites that failed to load are registered as well, which lets release treat all three
    // alike.
    for (sys2d::Sprite3d* s : {&m_dragSprites[0], &m_dragSprites[1], &m_markSprite}) {
        hide(*s);
        sprites.addSprite(s);
    }
    m_registered = true;
    m_mapShown = 0;
}

void LowerScreenPanel::release()
{
    // Makes a second release, or one without a load, do nothing.
    if (!m_registered) return;
    sys2d::Manager& sprites = sys2d::Manager::instance();
    for (sys2d::Sprite3d* s : {&m_dragSprites[0], &m_dragSprites[1], &m_markSprite}) {
        sprites.removeSprite(s);
        s->release();
    }
    m_registered = false;
}

void LowerScreenPanel::setMapShown(bool shown)
{
    map2d::NaviMap* map = naviMap();
    // The flag is set even when no map task exists; update looks for the task again each time.
    m_mapShown = shown ? 1 : 0;
    m_moveCounter = 0;
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    // Cleared on opening as well as on closing, so opening twice does not add a second map widget.
    widgets.clear();
    if (shown) {
        widgets.createWidget(kMapWidget, 0, 0, kWidgetWidth, kWidgetHeight, kWidgetBgPriority, 0, kWidgetFlags);
        if (map) {
            map->showOnLowerScreen();
            // Equals mapAlpha() at counter 0, (12 - 0) * 2 = 24, so the fade starts from this
            // value without a jump.
            map->setAlpha(kMapAlphaOpen);
        }
    } else if (map) {
        map->hideOnLowerScreen();
        map->setAlpha(kMapAlphaClosed);
    }
}

void LowerScreenPanel::hideAll()
{
    for (sys2d::Sprite3d* s : {&m_dragSprites[0], &m_dragSprites[1], &m_markSprite}) hide(*s);
    setMapShown(false);
}

void LowerScreenPanel::showMark(s32 x, s32 y) { showAt(m_markSprite, x, y); }

void LowerScreenPanel::hideMark() { hide(m_markSprite); }

void LowerScreenPanel::update()
{
    TouchState touch;
    TouchGetState(&touch);
    update(touch, ds::CPad::instance().getHold());
}

void LowerScreenPanel::update(const TouchState& touch, u16 padHold)
{
    // Hidden first on each update, so the indicator disappears once a drag ends, with no record of
    // the previous frame.
    hide(m_dragSprites[0]);
    hide(m_dragSprites[1]);
    if (touch.dragged) {
        s32 kx = 0, ky = 0;
        lspKnobOffset(touch.x - touch.startX, touch.y - touch.startY, &kx, &ky);
        showAt(m_dragSprites[0], touch.startX, touch.startY);
        showAt(m_dragSprites[1], touch.startX + kx, touch.startY + ky);
    }
    if (!m_mapShown) return;
    const bool moving = touch.touching != 0 || (padHold & kDirectionKeys) != 0;
    // One step per update in either direction: alpha goes 24, 22, 20, 18, 16 while moving and
    // climbs back at the same rate at rest.
    m_moveCounter = std::clamp(m_moveCounter + (moving ? 1 : -1), 0, kMoveCounterMax);
    if (map2d::NaviMap* map = naviMap()) map->setAlpha(mapAlpha());
}

}  // namespace menu
