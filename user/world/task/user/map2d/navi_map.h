// The lower screen's navigation map: the map picture, a fog over the cells not yet walked
// near, the visit records saved with the game (one 32 × 24-bit mask per map, found by the
// hash of the map's name) and the explored share of dungeons. One world task, "NaviMap";
// the module keeps one archive, one current map and one received player position.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "user/world/task/user/map2d/navi_map_data.h"
#include "user/world/task/world_task.h"

namespace ds::fs {
class CMassFile;
}

namespace sys2d {
class Cell;
}

namespace map2d {

inline constexpr u32 kSavedMaps = 150;
inline constexpr s32 kNoSaveNumber = -1;
inline constexpr s32 kMapBg = 4;  // lower screen BG0: the picture, drawn on visited cells
inline constexpr s32 kFogBg = 5;  // lower screen BG1: the fog, drawn on the others
inline constexpr s32 kPanelX = 110;  // the map's shift in the panel view
inline constexpr u32 kFogScreenSmall = 594, kFogCharSmall = 593;  // towns and dungeons
inline constexpr u32 kFogScreenWorld = 611, kFogCharWorld = 610;  // world maps
inline constexpr s32 kNoSaveFlag = 143;  // bank 0: maps are not registered while it is on

enum NaviMapKind : s32 { kTown = 0, kWorld = 1, kDungeon = 2 };

// What the preparation state hands over.
struct NaviMapSetUp {
    f32 extentX = 0, extentZ = 0;
    char mapName[32] = {};
    u32 archiveFlags = 0;
    u8 gatedBoxesAllowed = 0;
};

// A sprite of the map's own (marker, percent digits): where it is and what it shows, and the
// registered copy of its template that draws it (null when the template is missing).
struct NaviSprite {
    s32 x = 0, y = 0;
    s32 cell = 0;
    bool hidden = true;
    bool registered = false;
    s32 alpha = 31;
    sys2d::Cell* sprite = nullptr;
};

class NaviMap : public world::WorldTask {
public:
    static constexpr s32 kDigitCellBlank = 2;
    static constexpr s32 kDigitCellOne = 4;
    static constexpr s32 kDigitCellZero = 3;
    static constexpr s32 kPercentCell = 13;

    NaviMap();
    ~NaviMap() override;

    // Too big for a task unit: from the application heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    u32 wtInitializeTask(void*) override { return 1; }
    void wtFinalizeTask() override { releaseImages(); }
    void wtUpdateTask() override;

    void load(NaviMapSetUp* setUp);
    void reload(NaviMapSetUp* setUp) { setMap(setUp); }
    // The name in the record is adjusted in place.
    void setMap(NaviMapSetUp* setUp);
    void releaseImages();
    // The marker's and the digits' sprites out of the sprite manager (before their templates
    // go).
    void releaseSprites();

    // x, a value used as z, and two more (money and seconds in the sender's record).
    const f32* setPlayerPosition(const f32 position[4]);
    // The last record handed to setPlayerPosition.
    static const f32* receivedPlayerPosition();
    void freezeVisits();
    void restoreVisits();
    void showOnLowerScreen();
    void hideOnLowerScreen();
    void revealAll();
    void endReveal();
    void refreshMasks();
    void setAlpha(s32 value);
    bool isComplete() const { return complete != 0; }
    s16 getCompletionFlag() const { return completionFlag; }

    // Marks the cells of the visit stencil around (cx, cy), then saves, refreshes and
    // recounts.
    void visit(s32 cx, s32 cy);
    void loadVisits();
    void storeVisits();
    void updateCompletion();

    sys2d::BgScreen mapScreen;
    sys2d::BgScreen fogScreen;
    NaviSprite marker;
    s32 kind = kTown;
    s32 extent[2] = {};
    u8 wraps = 0;
    char buildingDigit = '0';
    NaviSprite percentDigits[4];
    s32 percent = 0;
    s16 completionFlag = -1;
    u8 complete = 0;
    u8 positionKnown = 0;
    u8 visitsFrozen = 0;
    u8 savedFrozen = 0;
    u8 loaded = 0;
    u8 visited[kCellRows][kCellColumns] = {};
    s16 saveNumber = 0;
    NaviCellTable cells;

private:
    void loadTown(const char* name);
    void loadWorld(const char* name);
    void loadDungeon(const char* name, bool gatedAllowed);
    bool readCells(const char* name);
    void loadPictures(const char* name);
    void placeDigits();
    void showDigits(bool shown);
    // Hands the marker's and the digits' state to their sprites.
    void syncSprites();
};

// The module's archive and state.
s32 openNaviMapData(const char* path = "/NAVIMAP.dat");
void releaseNaviMapData();
ds::fs::CMassFile* getNaviMapArchive();
NaviMap* getNaviMap();
// The running "NaviMap" task of the field's task list; null when none runs.
NaviMap* findNaviMapTask();
bool isPlayerIconShown();
void setCompletionShown(bool on);
bool isCompletionShown();
bool isExpanded();
// Loads "map_mark.NCLR" as the lower screen's mark palette through the icon-sheet template
// and lets go of the file again; nothing while the archive is closed. The field menu calls it
// after a wallpaper, whose palettes share the lower screen, was loaded.
void reloadMarkPalette();
// In world-map mode the map hides its four extra marks while this is set (an event asks).
void setWorldMarkSuppress(bool on);
bool isWorldMarkSuppressed();
const FixedVec3& getNaviMapSize();
const FixedVec3& getNaviMapShift();

// The map-completion test: when the navigation map reports its dungeon fully explored and
// its completion flag (bank 1) is still off, the flag is set and the answer is yes.
bool giveMapCompletionFlag();

// Visit records in the game parameters.
s32 saveMapNumber(const char* name);
bool hasVisitData(const char* name);
// The map-view page's title text number; other letters leave `out` alone.
void getMapTitleText(const char* name, s32* out);
// World position (x, z; shifted already) → lower-screen pixel (x, y).
void worldToMapPixel(const FixedVec3& size, const FixedVec3& position, s32 out[2]);

// The visited cell of a pixel: ((x − 2) / 8, (y − 48) / 8) with the panel shift taken off.
void mapPixelToCell(s32 px, s32 py, s32* cx, s32* cy);

}  // namespace map2d
