// The map view page of the field menu, opened by the map view item or spell: the places of
// the current area (a dungeon's floors, a world field's marked places) as a list, the chosen
// one on the navigation map. Cancel fades out and returns to the opening page.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sound/ds_sound.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/page/farsee/farsee_map_view.h"
#include "user/world/state/user/menu/page/farsee/farsee_places.h"

struct DGSMsd;

namespace sys2d {
class Cell;
}

namespace world {

inline constexpr const char* kFarseeFile = "/FARSEE.dat";
inline constexpr const char* kFarseeNames = "/morvo_farseeo.msd";
inline constexpr u32 kMapViewSoundArchive = 164, kMapViewSoundIndex = 3;
inline constexpr s32 kMapViewSoundVolume = 127;
// The floor marker beside the party's floor in a dungeon's list: its navigation-map sprite
// entries (cells, animation, image) and its place.
inline constexpr u32 kFloorMarkerCells = 924, kFloorMarkerAnim = 922, kFloorMarkerImage = 923;
inline constexpr s32 kFloorMarkerX = 448, kFloorMarkerTop = 24, kFloorMarkerStep = 40;

// What the page shows for the current map.
struct FarseePlaces {
    FarseePlaceList list;
    u32 entry = 0;
    u32 kind = kFarseeKindDungeon;
    FixedVec3 townMark = {};
    bool town = false;
    std::vector<u32> listed;  // indices of the shown records
};

// Loads the place data of a map from an open "/FARSEE.dat" (fatal "\nMiss! Can't Load
// FARSEE.dat\n" when no entry serves the map or its list is cut short).
FarseePlaces farseeLoadPlaces(const char* archivePath, const char* mapName);

class MSSFarsee : public MenuSubState {
public:
    enum Phase : u32 { kWaitFadeIn = 0, kInput = 3, kWaitFadeOut = 5, kRestore = 6 };
    enum : s32 { kWidgetList = 7, kWidgetMap = 9, kWidgetScroll = 15, kWidgetCursor = 1, kWidgetCancel = 21,
                 kWidgetEntry = 0x10000 };
    static constexpr u8 kNoneSelected = 255;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    // The item or magic page to go back to (set before the switch).
    void setReturnPage(MenuSubState* page) { m_returnPage = page; }
    MenuSubState* returnPage() const { return m_returnPage; }
    void onActivated(s32 id);

    u32 phase() const { return m_phase; }
    u8 selected() const { return m_selected; }
    const FarseePlaces& places() const { return m_places; }
    ds::snd::SeHandle* soundHandle() { return &m_sound; }
    // The floor marker sprite (null while the page is not current or without its entries).
    const sys2d::Cell* floorMarker() const { return m_marker; }

    // The shown flag of the navigation map's player icon (0 when none), kept by the field's
    // walk checks for the view.
    void copyPlayerIconShown(u8 shown) { m_playerIconShown = shown; }

private:
    void drawList();
    void selectEntry(u8 index);
    void placeCursor(u8 index);
    void buildFloorMarker();
    void showFloorMarker(u8 index);
    void releaseFloorMarker();

    u32 m_phase = kWaitFadeIn;
    u32 m_nextPhase = kWaitFadeIn;
    u8 m_selected = kNoneSelected;
    DGSMsd* m_names = nullptr;
    MenuSubState* m_returnPage = nullptr;
    FarseeMapKeep m_keep;
    sys2d::Cell* m_marker = nullptr;
    u8 m_playerIconShown = 0;
    FarseePlaces m_places;
    ds::snd::SeHandle m_sound{};
};

// Sequence 3 of archive 164 at volume 127 on the page's handle: the item and magic pages
// play it as they start the map view.
void mssPlayMapViewSound(MSSFarsee* page);

}  // namespace world
