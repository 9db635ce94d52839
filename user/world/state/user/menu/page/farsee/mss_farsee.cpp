/*
 * Runs the map view page as a small phase machine: wait for the fade in, take input, wait for the
 * fade out, then restore the map and go back. Initialization loads the places first, because the
 * list, the map picture and the cursor are built from them. Rows, list positions and widget ids
 * share one index into `listed`, which in turn points into the records. Choosing a row moves the
 * cursor and redraws the map for a dungeon floor or a world mark. What the view changed on the
 * navigation map is kept in m_keep from opening until the restore phase.
 */
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"

#include <cstring>

#include "platform/base/panic.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/world_state_context.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_farsee";
constexpr u32 kPlaneBottom = 1;
constexpr u32 kSeCancel = 2, kSeCursor = 3;
constexpr s32 kEntryX = 262, kEntryTop = 2, kEntryWidth = 196, kEntryHeight = 40, kNameX = 286;
constexpr u32 kFlagsFrame = 3, kFlagsEntry = 0x300, kFlagsScroll = 2;
// The place names: list texts (moving with the list's scroll, 0x2000) centred vertically on
// their lines (0x02), in the small font; the main font comes back when the page ends.
constexpr u32 kOriginName = 0x2002;
constexpr u32 kMainFont = 0;
constexpr s32 kMapFramePriority = 3;

bool flagOn(s32 flag) { return evt::FlagManager::isOn(0, flag); }
bool explored(const char* floor) { return map2d::hasVisitData(floor); }
CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }

[[noreturn]] void cannotLoad() { ORV_PANIC(kSrc, "\nMiss! Can't Load FARSEE.dat\n"); }

std::vector<u8> readEntry(ds::fs::CMassFile& mass, int index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<u32>(index) >= mass.getEntryCount()) cannotLoad();
    std::vector<u8> bytes(mass.getEntrySize(index));
    u32 got = 0;
    // An empty entry skips the read and comes back as an empty vector, which farseeReadPlaceList
    // then refuses for want of a header.
    if (!bytes.empty() && !mass.readByIndex(bytes.data(), index, 0, static_cast<s32>(bytes.size()), &got)) cannotLoad();
    return bytes;
}
}  // namespace

FarseePlaces farseeLoadPlaces(const char* archivePath, const char* mapName)
{
    if (!mapName) ORV_PANIC(kSrc, "\nMiss! Can't Analyze.");
    ds::fs::CMassFile mass;
    mass.open(archivePath);
    FarseePlaces places;
    int index = -1;
    if (mapName[0] == 't') {
        const std::vector<u8> town = readEntry(mass, static_cast<int>(kFarseeTownEntry));
        u8 field = 0;
        const TownLookup found = farseeFindTown(ByteSpan(town.data(), town.size()), mapName, &field, &places.townMark);
        if (found == TownLookup::kBadFormat) ORV_PANIC(kSrc, "\nMiss! town.bbd is Wrong format.\n");
        // The field is added to entry 18, so it must stay within 0-2; a 3 would select entry 21,
        // the town table itself, as a place list.
        if (found != TownLookup::kFound || field > 2) cannotLoad();
        // Town t17 still needs its record in the table, because the field comes from there; the
        // flags replace just the mark.
        if (farseeIsT17(mapName)) places.townMark = farseeT17Mark(&flagOn);
        places.town = true;
        index = static_cast<int>(kFarseeFirstFieldEntry + field);
    } else {
        char name[16];
        if (!farseeEntryName(mapName, name)) cannotLoad();
        index = mass.findIndex(name, 0);
    }
    const std::vector<u8> bytes = readEntry(mass, index);
    if (!farseeReadPlaceList(ByteSpan(bytes.data(), bytes.size()), &places.list)) cannotLoad();
    places.entry = static_cast<u32>(index);
    places.kind = farseeKindOfEntry(places.entry);
    // Must follow the kind, which decides whether unexplored floors are dropped.
    places.listed = farseeListedRecords(places.list, places.kind, &flagOn, &explored);
    return places;
}

void mssPlayMapViewSound(MSSFarsee* page)
{
    ds::snd::dssndPlaySE(page->soundHandle(), kMapViewSoundArchive, kMapViewSoundIndex, kMapViewSoundVolume);
}

void MSSFarsee::mssInitialize()
{
    // setReturnPage has to be called before the page starts, as the restore phase bridges to this
    // pointer.
    if (!m_returnPage) ORV_PANIC(kSrc, "\nMiss! Can't Setup Return State.\n");
    m_names = DGSMsdLoad(kFarseeNames);
    buildFloorMarker();
    m_phase = kWaitFadeIn;
    WorldStateContext* context = getContext();
    m_places = farseeLoadPlaces(kFarseeFile, context ? context->wscGetMapName() : nullptr);
    drawList();
    m_selected = kNoneSelected;
    // In a dungeon the party's floor when it is listed, else the first.
    u32 floor = 0;
    // Kept apart from `floor`, whose 0 can mean either a match on the first row or the fallback.
    bool onListedFloor = false;
    if (m_places.kind == kFarseeKindDungeon) {
        for (u32 i = 0; i < m_places.listed.size(); ++i) {
            char name[16];
            farseeFloorName(m_places.list, m_places.list.records[m_places.listed[i]], name);
            if (context && std::strcmp(name, context->wscGetMapName()) == 0) {
                floor = i;
                onListedFloor = true;
            }
        }
    }
    m_keep = farseeBuildMapView(context, m_places, floor);
    if (m_places.kind == kFarseeKindDungeon && !m_places.listed.empty()) {
        if (onListedFloor) {
            m_selected = static_cast<u8>(floor);
            showFloorMarker(m_selected);
        }
        // Without a listed party floor the cursor rests on the first row while m_selected stays
        // kNoneSelected, so activating that row still counts as a new choice.
        placeCursor(static_cast<u8>(floor));
    }
    DGSFadeIn(true, true);
}

void MSSFarsee::buildFloorMarker()
{
    // Dropping an earlier marker first keeps a repeated build from leaking the sprite.
    releaseFloorMarker();
    ds::fs::CMassFile* archive = map2d::getNaviMapArchive();
    const u32 count = archive->isOpen() ? archive->getEntryCount() : 0;
    // With the archive closed, count is 0 and this returns too. m_marker then stays null, and
    // showing or releasing the marker does nothing.
    if (kFloorMarkerCells >= count || kFloorMarkerAnim >= count || kFloorMarkerImage >= count) return;
    m_marker = new sys2d::Cell;
    const sys2d::SpriteMassDesc desc{archive, kFloorMarkerCells, kFloorMarkerAnim, kFloorMarkerImage, sys2d::kNoEntry, 0, 0, 0};
    m_marker->loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &desc);
    m_marker->setPriority(0);
    // Stays hidden until showFloorMarker has given it a position.
    m_marker->flags |= sys2d::SPRITE_HIDDEN;
    sys2d::Manager::instance().addSprite(m_marker);
}

void MSSFarsee::showFloorMarker(u8 index)
{
    if (!m_marker) return;
    m_marker->position[0] = kFloorMarkerX * 4096;
    // Pixels become fixed point: index 2 gives (24 + 80) * 4096 = 425984. The step of 40 equals
    // the row height, which keeps the marker level with its row.
    m_marker->position[1] = (kFloorMarkerTop + kFloorMarkerStep * index) * 4096;
    m_marker->flags &= ~sys2d::SPRITE_HIDDEN;
}

void MSSFarsee::releaseFloorMarker()
{
    if (!m_marker) return;
    // Unregistered before the delete, so that the sprite manager is not left with a pointer to
    // freed memory.
    sys2d::Manager::instance().removeSprite(m_marker);
    delete m_marker;
    m_marker = nullptr;
}

void MSSFarsee::drawList()
{
    CTouchWidgetMng& w = widgets();
    w.clear();
    w.createWidget(kWidgetList, 260, 0, 220, 284, 0, 0, kFlagsFrame);
    // The map frame lies under the navigation map (BG priority 1), which fills its face.
    w.createWidget(kWidgetMap, 0, 44, 260, 196, kMapFramePriority, 0, kFlagsFrame);
    mssClearTextPlane(kPlaneBottom);
    mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginName);
    mssSelectTextFont(kMssSmallFont);
    const s32 n = static_cast<s32>(m_places.listed.size());
    for (s32 i = 0; i < n; ++i) {
        // Row 2 starts at y 82 and its name is drawn at 102, the middle of its 40 lines. The
        // widget id is kWidgetEntry + 2, which onActivated turns back into the index.
        const s32 y = kEntryTop + kEntryHeight * i;
        w.createWidget(kWidgetEntry + i, kEntryX, y, kEntryWidth, kEntryHeight, 0, 0, kFlagsEntry);
        const FarseeRecord& r = m_places.list.records[m_places.listed[static_cast<u32>(i)]];
        mssDrawShadowMessage(kNameX, 22 + kEntryHeight * i, r.nameMessage, 0, m_names);
    }
    w.setItemCount(0, n);
    w.setList(kEntryTop, 280, kEntryHeight * n);
    w.createWidget(kWidgetScroll, 458, 2, 20, 280, 0, 0, kFlagsScroll);
}

void MSSFarsee::selectEntry(u8 index)
{
    m_selected = index;
    placeCursor(index);
}

void MSSFarsee::placeCursor(u8 index)
{
    CTouchWidgetMng& w = widgets();
    w.setCursor(kWidgetCursor, static_cast<u32>(kWidgetEntry + index), 0, 0);
    w.highlightInRange(kWidgetEntry, static_cast<s32>(m_places.listed.size()), static_cast<u32>(kWidgetEntry + index));
}

void MSSFarsee::mssUpdate()
{
    switch (m_phase) {
    case kWaitFadeIn:
        // Both fade records must be finished before input counts, whereas on the way out either
        // one is enough.
        if (dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn()) m_phase = kInput;
        break;
    case kInput:
        if (const s32 id = widgets().decidedId; id != 0) onActivated(id);
        break;
    case kWaitFadeOut:
        if (dgs::FadeRecord(0).isFadedOut() || dgs::FadeRecord(1).isFadedOut()) m_phase = m_nextPhase;
        break;
    case kRestore:
        // Needs m_places and m_keep as they were at opening, so it comes before the page is left;
        // mssTerminate empties m_places.
        farseeRestoreMap(getContext(), m_places, m_keep);
        // Through the menu's bridge, which arms the opening page's models again.
        getMenu()->bridgeToSubState(m_returnPage);
        break;
    default:
        break;
    }
}

void MSSFarsee::onActivated(s32 id)
{
    if (id == kWidgetCancel) {
        // The phase to enter after the fade is stored here. Leaving kInput at once also means a
        // second cancel during the fade is not acted on.
        m_nextPhase = kRestore;
        m_phase = kWaitFadeOut;
        DGSFadeOut(true, true, false);
        menuPlaySE(kMenuSeArchive, kSeCancel);
        return;
    }
    const s32 i = id - kWidgetEntry;
    // Filters ids of other widgets and the row already chosen, so the map is not rebuilt for
    // nothing. kNoneSelected (255) cannot equal an index, as at most 30 places are listed.
    if (i < 0 || i >= static_cast<s32>(m_places.listed.size()) || i == m_selected) return;
    selectEntry(static_cast<u8>(i));
    menuPlaySE(kMenuSeArchive, kSeCursor);
    if (m_places.kind == kFarseeKindDungeon)
        farseeShowFloor(getContext(), m_places, static_cast<u32>(i));
    else
        farseeShowWorldMark(m_places, static_cast<u32>(i));
}

void MSSFarsee::mssTerminate()
{
    m_places = FarseePlaces{};
    releaseFloorMarker();
    if (m_names) DGSMsdRelease(m_names);
    m_names = nullptr;
    // Undoes the small font selected in drawList, which would otherwise stay in use for text drawn
    // after this page.
    mssSelectTextFont(kMainFont);
    widgets().clear();
}

}  // namespace world
