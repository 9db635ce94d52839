// What every page of the field menu shares: the menu archive and texts, the wallpaper, the
// save points and the hint bubble; and the field's state stored before a save.
#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/flow/player_place.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/world_state_context.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace world {

namespace {
// Loads, swaps and releases the resources the menu's pages share, and stores the field's state for
// a save. wsmLoadData opens the archive first, because the sprites, wallpaper and hints that
// follow are read from it; releaseData gives them back and closes the archive last. Each group of
// sprites has its own loaded flag, so a repeated load does nothing until a release clears it.
// applyWindowColour swaps the wallpaper while the archive is open. Storing the field state needs
// only the save point table and a context, so it also works through a static method without a
// menu.
constexpr const char* kSrc = "user/world/state/user/menu/ws_menu_data";
constexpr const char* kMenuData = "./MENU_Common.dat";
constexpr const char* kMenuTexts = "morvo_menu.msd";
constexpr const char* kItemTexts = "morvo_item.msd";
constexpr const char* kAbilityTexts = "morvo_ability.msd";
constexpr u32 kWallpaperScreen = 55;
// Base of a run of entries: variant n takes 49 + n, so variants 0-5 use 49-54, just before the
// screen file at 55. The cell images run the same way from 58 to 63.
constexpr u32 kWallpaperCharacter = 49;
constexpr u32 kWallpaperBg = 2;
constexpr u32 kWallpaperCells = 57, kWallpaperAnimation = 56, kWallpaperImage = 58;
constexpr u32 kWallpaperSpriteCell = 14;
constexpr s32 kWallpaperSpritePriority = 8;
constexpr u32 kPoolCells = 22, kPoolImage = 21;
constexpr u32 kStatusLabelCells = 27, kStatusLabelImage = 28;
constexpr u32 kConditionIconCells = 29, kConditionIconImage = 30;
constexpr u32 kCursorCells = 18, kCursorAnimation = 16, kCursorImage = 17;
constexpr u32 kArrowCells = 11, kArrowAnimation = 10, kArrowImage = 12;
constexpr u32 kMenuLayoutDocument = 24;
constexpr u32 kFlagBank = 0;
constexpr s32 kFlagGameCleared = 987;

// The flag is tested first, so once it is on, the clear key replaces the map name on every map,
// even without a context.
const char* locationKey(const WorldStateContext* context)
{
    if (evt::FlagManager::isOn(kFlagBank, kFlagGameCleared)) return kSavePointClearKey;
    return context ? context->mapName : "";
}

// A field map's location is its current chip's.
s32 chipLocationText() { return mssChipLocationText(CStageMng::instance().getCurrentChipName()); }

// Takes the pointer by reference to null it, so releasing the same text twice does nothing the
// second time.
void releaseMsd(DGSMsd*& msd)
{
    if (msd) DGSMsdRelease(msd);
    msd = nullptr;
}
}  // namespace

void WSMenu::wsmLoadData(u32 wallpaper)
{
    if (m_dataLoaded) return;
    layout::Layout::instance().init();
    // Noted apart from m_dataLoaded so that releaseData ends the layout only if this menu started
    // it, and only once.
    m_layoutPrepared = true;
    if (egs::LocalizerRef* ref = egsGetLocalizer(); ref && ref->localizer) ref->localizer->selectRomRoot();
    m_menuData.open(kMenuData);
    m_menuTexts = DGSMsdLoad(kMenuTexts);
    m_itemTexts = DGSMsdLoad(kItemTexts);
    m_abilityTexts = DGSMsdLoad(kAbilityTexts);
    loadPool();
    loadStatusSprites();
    loadWidgetTemplates();
    m_hintBubble.load(&m_menuData);
    // An index of 6 or more is ignored by loadWallpaper: the menu then has no new wallpaper, but
    // the rest of the data still loads.
    loadWallpaper(wallpaper);
    // A damaged document is refused by the layout and the menu runs without it.
    layout::Layout::instance().loadDocument(kMenuLayoutDocument);
    m_savePoints.load();
    m_dataLoaded = true;
}

void WSMenu::releaseData()
{
    m_savePoints.release();
    OS_Free(m_workBuffer);
    m_workBuffer = nullptr;
    if (m_layoutPrepared) {
        layout::Layout& menuLayout = layout::Layout::instance();
        menuLayout.close();
        menuLayout.unloadAllDocuments();
        menuLayout.terminate();
        m_layoutPrepared = false;
    }
    m_hintBubble.release();
    m_wallpaper.release();
    m_wallpaperCell.release();
    m_wallpaperSprite.release();
    // A released sprite stays on no list of the sprite manager.
    mssForgetSpritePool(m_pool);
    for (sys2d::Sprite3d& sprite : m_pool) sprite.release();
    m_poolLoaded = false;
    // The lower screen's party status plane is the host's to end.
    if (MSSPartyStatusSubPlane::exists()) MSSPartyStatusSubPlane::release();
    m_statusLabel.release();
    m_conditionIcon.release();
    releaseWidgetTemplates();
    m_statusSpritesLoaded = false;
    // 6 lies outside the valid indexes 0-5 and so means that no wallpaper is loaded.
    m_wallpaperIndex = kWallpaperCount;
    releaseMsd(m_menuTexts);
    releaseMsd(m_itemTexts);
    releaseMsd(m_abilityTexts);
    // Comes after every release above, since those resources were loaded through this archive.
    if (m_menuData.isOpen()) {
        m_menuData.unloadAll();
        m_menuData.close();
    }
    m_dataLoaded = false;
}

void WSMenu::applyWindowColour(u32 colour)
{
    if (colour >= kWallpaperCount || !m_menuData.isOpen()) return;
    loadWallpaper(colour);
    // loadWallpaper leaves the background hidden, so it has to be shown again here.
    setWallpaperVisible(true);
    bwSystemTerminate();
    // The window system is ended and started anew to take the new colour from the archive. The
    // cast loses nothing, as the colour is below 6 here.
    bwSystemInitialize(1, static_cast<u8>(colour), &m_menuData);
}

void WSMenu::loadWallpaper(u32 index)
{
    // Refused before anything is released, so a bad index keeps the present wallpaper.
    if (index >= kWallpaperCount) return;
    m_wallpaper.release();
    // Only the picture entry depends on the variant: index 2 gives picture 51 here and cell image
    // 60 below, with the same screen file.
    const sys2d::BgMassDesc desc{&m_menuData, kWallpaperScreen, kWallpaperCharacter + index, 0, 0, 0, 0};
    m_wallpaper.loadMass(&desc);
    m_wallpaper.setupDefault(kWallpaperBg, true);
    m_wallpaper.setVisible(false);
    // The picture is uploaded: the files are no longer needed.
    m_wallpaper.screen.release();
    m_wallpaper.character.release();
    m_wallpaper.palette.release();
    // The cell and the sprite take the variant's image; the cells and animation stay the same.
    m_wallpaperCell.release();
    // One descriptor serves both the lower-screen cell and the main-screen sprite, so the two
    // always show the same variant.
    const sys2d::SpriteMassDesc cell{&m_menuData, kWallpaperCells, kWallpaperAnimation, kWallpaperImage + index,
                                     sys2d::kNoEntry, 0, 0, 0};
    m_wallpaperCell.loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &cell);
    m_wallpaperCell.releaseImage();
    m_wallpaperSprite.release();
    m_wallpaperSprite.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &cell);
    m_wallpaperSprite.releaseImage(false);
    m_wallpaperSprite.setCell(kWallpaperSpriteCell);
    m_wallpaperSprite.setPriority(kWallpaperSpritePriority);
    m_wallpaperIndex = index;
    // The wallpaper shares the lower screen's palettes with the map's marks.
    map2d::reloadMarkPalette();
}

void WSMenu::loadPool()
{
    if (m_poolLoaded) return;
    const sys2d::SpriteMassDesc desc{&m_menuData, kPoolCells, sys2d::kNoEntry, kPoolImage, sys2d::kNoEntry, 0, 0, 0};
    m_pool[0].loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    // Sprites 1-14 are assigned from sprite 0 instead of loading the same entries again. This must
    // come before sprite 0 gives up its image below.
    for (u32 i = 1; i < kPoolSprites; ++i) m_pool[i].assign(m_pool[0]);
    mssSetupSpritePool(m_pool);
    m_pool[0].releaseImage(false);  // the copies keep showing the texture
    m_poolLoaded = true;
}

void WSMenu::loadStatusSprites()
{
    if (m_statusSpritesLoaded) return;
    const sys2d::SpriteMassDesc labels{&m_menuData, kStatusLabelCells, sys2d::kNoEntry, kStatusLabelImage, sys2d::kNoEntry,
                                       0, 0, 0};
    m_statusLabel.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &labels);
    const sys2d::SpriteMassDesc icons{&m_menuData, kConditionIconCells, sys2d::kNoEntry, kConditionIconImage,
                                      sys2d::kNoEntry, 0, 0, 0};
    m_conditionIcon.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &icons);
    // Set only after both loads: statusLabelSprite and conditionIconSprite return null until this
    // flag is on.
    m_statusSpritesLoaded = true;
}

void WSMenu::loadWidgetTemplates()
{
    // A second run would record this menu's own templates as the former ones, and the real former
    // ones would be lost.
    if (m_widgetTemplatesLoaded) return;
    const sys2d::SpriteMassDesc cursor{&m_menuData, kCursorCells, kCursorAnimation, kCursorImage, sys2d::kNoEntry, 0, 0, 0};
    m_cursorTemplate.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &cursor);
    const sys2d::SpriteMassDesc arrow{&m_menuData, kArrowCells, kArrowAnimation, kArrowImage, sys2d::kNoEntry, 0, 0, 0};
    m_arrowTemplate.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &arrow);
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    // Read before setTemplates replaces them; releaseWidgetTemplates hands them back.
    m_formerCursorTemplate = widgets.cursorTemplate();
    m_formerArrowTemplate = widgets.arrowTemplate();
    widgets.setTemplates(&m_cursorTemplate, &m_arrowTemplate);
    m_widgetTemplatesLoaded = true;
}

void WSMenu::releaseWidgetTemplates()
{
    if (!m_widgetTemplatesLoaded) return;
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    // Gives the former pair back only while the cursor is still this menu's, so templates set by
    // someone else since then stay. It must precede the releases below, or the widgets would be
    // left pointing at released sprites.
    if (widgets.cursorTemplate() == &m_cursorTemplate) widgets.setTemplates(m_formerCursorTemplate, m_formerArrowTemplate);
    m_formerCursorTemplate = m_formerArrowTemplate = nullptr;
    m_cursorTemplate.release();
    m_arrowTemplate.release();
    m_widgetTemplatesLoaded = false;
}

void WSMenu::setWallpaperVisible(bool visible) { m_wallpaper.setVisible(visible); }

// The chip lookup is passed as a function, not a value, so findLocationText decides whether it
// runs.
s32 WSMenu::getSaveLocationText() const { return m_savePoints.findLocationText(locationKey(m_context), chipLocationText); }

void WSMenu::storeFieldState()
{
    if (m_context) m_saveLocationText = storeFieldStateForSave(m_context, m_savePoints);
}

// The context must not be null, as its player is read. The location text is stored in every case;
// the player's place and the field state follow only when there is a player, and then a "vehicle"
// node must exist.
s32 WSMenu::storeFieldStateForSave(WorldStateContext* context, const MenuSavePointTable& savePoints)
{
    const s32 text = savePoints.findLocationText(locationKey(context), chipLocationText);
    gpGetGameParameter()->setSaveLocationText(text);
    if (!context->player) return text;
    wsStorePlayerPlace(context);
    if (!context->wscFindNode("vehicle")) ORV_PANIC(kSrc, "not find.\n");
    context->wscStoreFieldState();
    return text;
}

}  // namespace world
