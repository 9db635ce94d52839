/*
 * Shows the navigation map with its fog, icons, marker and percentage, and records the cells the
 * player has visited. openNaviMapData must open the archive first; setMap then chooses the
 * picture, reads placement and cells, loads the saved visits and builds the sprites. Each update
 * turns the last received position into a cell, marks the cells around it and passes the result to
 * the save, the layer masks and the percentage. The area, the received position and the display
 * switches are shared by the whole module rather than kept in the map object.
 */
#include "user/world/task/user/map2d/navi_map.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/utility/egs_utility.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace map2d {

namespace {
constexpr const char* kSrc = "user/world/task/user/map2d/navi_map";
constexpr u32 kMapNameBytes = 32;

ds::fs::CMassFile g_archive;
FixedVec3 g_size{};
FixedVec3 g_shift{};
// Four values are kept, but wtUpdateTask reads only the first two, as x and z in world units.
f32 g_received[4] = {};
// While set, the map is drawn without the side panel, so pixel conversions leave out kPanelX.
u8 g_expanded = 0;
u8 g_playerIconWanted = 0;
u8 g_completionShown = 0;
u8 g_worldMarksSuppressed = 0;
NaviMap* g_naviMap = nullptr;

// The entry's bytes; empty when the archive is closed, the entry is missing or unreadable.
std::vector<u8> readEntry(const char* name)
{
    std::vector<u8> bytes;
    if (!g_archive.isOpen()) return bytes;
    const int index = g_archive.getIndex(name);
    if (index < 0) return bytes;
    bytes.resize(g_archive.getEntrySize(index));
    u32 got = 0;
    if (bytes.empty() || !g_archive.readByIndex(bytes.data(), index, 0, static_cast<s32>(bytes.size()), &got))
        bytes.clear();
    return bytes;
}

bool hasEntry(const char* name) { return g_archive.isOpen() && g_archive.getIndex(name) >= 0; }

// One line for a placement entry that is there but cannot be read; the map then shows no icons.
void reportDamagedPlacement(const char* entry)
{
    // A missing entry stays silent, as a map may simply have no placement.
    if (hasEntry(entry)) std::fprintf(stderr, "%s (%s): damaged icon placement, skipped\n", g_archive.baseName(), entry);
}

u32 registeredMaps()
{
    // The count comes from the save: never trust it beyond the table.
    const u32 count = gpGetGameParameter()->getNaviMapByte();
    return count > kSavedMaps ? kSavedMaps : count;
}

// Bytes are joined low first by hand, so the saved form does not depend on the machine's byte
// order or alignment. Column x is bit 31 - x, which puts column 0 in the top bit of the fourth
// byte.
u32 readRow(const u8* mask, u32 y)
{
    const u8* p = mask + y * 4;
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

void writeRow(u8* mask, u32 y, u32 row)
{
    u8* p = mask + y * 4;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(row >> (8 * i));
}

Fixed32 wholeUnits(s16 v) { return static_cast<Fixed32>(v) * 4096; }

void setArea(const NaviArea& a)
{
    g_size = {wholeUnits(a.sizeX), 0, wholeUnits(a.sizeZ)};
    g_shift = {wholeUnits(a.shiftX), 0, wholeUnits(a.shiftZ)};
}

// An index that is not valid counts as off and never reaches isOn.
bool flagOn(u32 bank, s32 index) { return evt::FlagManager::isValid(bank, index) && evt::FlagManager::isOn(bank, index); }

// A registered copy of the template for one of the map's own sprites.
void attachSprite(NaviSprite* s, s32 tpl)
{
    // Without a template the sprite stays null, which syncSprite and detachSprite accept.
    // Otherwise the copy belongs to the NaviSprite and must go through detachSprite before the
    // struct is overwritten.
    const sys2d::Cell* from = templateCell(tpl);
    if (!from) return;
    s->sprite = new sys2d::Cell;
    s->sprite->assign(*from);
    s->sprite->flags |= sys2d::SPRITE_HIDDEN;
    sys2d::Manager::instance().addSprite(s->sprite);
}

void detachSprite(NaviSprite* s)
{
    if (!s->sprite) return;
    // The manager has to let go of the sprite before it is deleted, or it would keep a dangling
    // pointer.
    sys2d::Manager::instance().removeSprite(s->sprite);
    delete s->sprite;
    s->sprite = nullptr;
}

// Copies the logical state to the real sprite: pixels become fixed point and alpha is held in
// 0..31. Changes to a NaviSprite do not show until this runs.
void syncSprite(const NaviSprite& s)
{
    sys2d::Cell* c = s.sprite;
    if (!c) return;
    c->position[0] = s.x * 4096;
    c->position[1] = s.y * 4096;
    c->setCell(static_cast<u32>(s.cell));
    c->alpha = static_cast<u8>(s.alpha < 0 ? 0 : s.alpha > 31 ? 31 : s.alpha);
    if (s.hidden || !s.registered) c->flags |= sys2d::SPRITE_HIDDEN;
    else c->flags &= ~sys2d::SPRITE_HIDDEN;
}

// The stencil of a visit: five rows of 5, 7, 7, 7 and 5 cells.
struct StencilRow {
    s32 dy, half;
};
constexpr StencilRow kStencil[] = {{-2, 2}, {-1, 3}, {0, 3}, {1, 3}, {2, 2}};

// The % operator keeps the sign in C++, hence the second step: -3 in 32 columns gives 29.
s32 wrapInto(s32 v, s32 n) { return ((v % n) + n) % n; }
s32 clampInto(s32 v, s32 n) { return v < 0 ? 0 : (v > n - 1 ? n - 1 : v); }
}  // namespace

// ---- module

s32 openNaviMapData(const char* path)
{
    // An archive that is already open is kept and the path is then ignored.
    if (!g_archive.isOpen()) g_archive.open(path);
    if (!g_archive.isOpen()) ORV_PANIC(kSrc, "Failed assertion massFile_.isOpen()");
    initIconPool();
    return 0;
}

void releaseNaviMapData()
{
    // The sprites show the templates' images: they go first.
    if (g_naviMap) g_naviMap->releaseSprites();
    deleteAllIcons();
    releaseIconPool();
    if (g_archive.isOpen()) g_archive.close();
}

ds::fs::CMassFile* getNaviMapArchive() { return &g_archive; }

bool giveMapCompletionFlag()
{
    NaviMap* map = g_naviMap;
    if (!map || !map->isComplete()) return false;
    const s16 flag = map->getCompletionFlag();
    // A flag of -1 means the map has none. Because a flag that is already on also gives false,
    // true is returned only by the call that sets it.
    if (flag == -1 || !evt::FlagManager::isValid(1, flag) || evt::FlagManager::isOn(1, flag)) return false;
    evt::FlagManager::set(1, flag);
    return true;
}

void reloadMarkPalette()
{
    if (!g_archive.isOpen()) return;
    const int index = g_archive.getIndex("map_mark.NCLR");
    if (index < 0) return;
    // The palette alone: the platform takes its colours from the images, so nothing of it
    // stays held once it has been read.
    sys2d::Cell* sheet = templateCell(kTplIconSheet);
    sys2d::Nclr local;
    sys2d::Nclr& palette = sheet ? sheet->palette : local;
    palette.release();
    if (palette.load(&g_archive, static_cast<u32>(index), false, false)) palette.tryUnpack();
    palette.release();
}
NaviMap* getNaviMap() { return g_naviMap; }
// The cast relies on no other kind of task using this name.
NaviMap* findNaviMapTask() { return static_cast<NaviMap*>(world::WorldTask::wtFindTask("NaviMap")); }
bool isPlayerIconShown() { return g_playerIconWanted != 0; }
void setCompletionShown(bool on) { g_completionShown = on ? 1 : 0; }
bool isCompletionShown() { return g_completionShown != 0; }
bool isExpanded() { return g_expanded != 0; }
void setWorldMarkSuppress(bool on) { g_worldMarksSuppressed = on ? 1 : 0; }
bool isWorldMarkSuppressed() { return g_worldMarksSuppressed != 0; }
const FixedVec3& getNaviMapSize() { return g_size; }
const FixedVec3& getNaviMapShift() { return g_shift; }

// Finds the map's row in the save or adds one, so even a lookup can change the save. Rows are
// known by the name's hash only. With 3 maps registered, a new name gets number 3 and the count
// becomes 4; a full table gives kNoSaveNumber.
s32 saveMapNumber(const char* name)
{
    GameParameter* gp = gpGetGameParameter();
    const s16 h = static_cast<s16>(egsHashName(name));  // 0..1986: fits the i16 table
    const u32 count = registeredMaps();
    for (u32 i = 0; i < count; ++i)
        if (static_cast<s16>(gp->getNaviMapRowIndex(i)) == h) return static_cast<s32>(i);
    if (count >= kSavedMaps) return kNoSaveNumber;
    gp->setNaviMapRowIndex(count, static_cast<u16>(h));
    gp->setNaviMapByte(static_cast<u8>(count + 1));
    return static_cast<s32>(count);
}

// An unknown name is registered by the lookup. World maps are saved under the name with the "_00"
// that setMap appends, so that is the form to pass.
bool hasVisitData(const char* name)
{
    if (!name || (name[0] != 'f' && name[0] != 'd')) return false;
    const s32 n = saveMapNumber(name);
    if (n < 0) return false;
    const u8* mask = gpGetNaviMapRow(static_cast<u32>(n));
    for (u32 y = 0; y < kCellRows; ++y)
        if (readRow(mask, y) != 0) return true;
    return false;
}

void getMapTitleText(const char* name, s32* out)
{
    if (!name || !out) return;
    // Takes the number from the two characters after the letter: "d05" gives 5 and so 100. A name
    // that is too short gives -1 and falls to 0, while an unknown first letter leaves *out
    // unchanged.
    const s32 number = (name[0] && name[1] && name[2]) ? (name[1] - '0') * 10 + (name[2] - '0') : -1;
    if (name[0] == 'd') {
        static constexpr s32 kDungeons[18] = {0, 4, 44, 64, 80, 100, 124, 164, 196, 288, 321, 345, 357, 453, 457, 465, 477, 505};
        *out = (number >= 1 && number <= 17) ? kDungeons[number] : 0;
    } else if (name[0] == 'f') {
        static constexpr s32 kFields[3] = {598, 602, 606};
        *out = (number >= 0 && number <= 2) ? kFields[number] : 0;
    } else if (name[0] == 't') {
        *out = 618;
    }
}

// The world area is centred on the origin, so half its size is added before dividing; the size
// must not be 0. With a size of 1024 units, x = 256 gives a ratio of 3072/4096 and pixel 192,
// before the offsets below. The caller adds the map's shift first.
void worldToMapPixel(const FixedVec3& size, const FixedVec3& position, s32 out[2])
{
    const Fixed32 u = FixedDiv(position.x + size.x / 2, size.x);
    out[0] = static_cast<s32>(((static_cast<s64>(u) * (256 << 12) + 2048) >> 12) >> 12);
    const Fixed32 v = FixedDiv(position.z + size.z / 2, size.z);
    out[1] = static_cast<s32>(((static_cast<s64>(v) * (192 << 12) + 2048) >> 12) >> 12);
    if (!g_expanded) out[0] += kPanelX;
    out[0] += 2;
    out[1] += 48;
}

// Undoes the offsets of worldToMapPixel and divides by the 8-pixel cell. In the expanded view,
// pixel 194 is column 24.
void mapPixelToCell(s32 px, s32 py, s32* cx, s32* cy)
{
    if (!g_expanded) px -= kPanelX;
    *cx = (px - 2) / 8;
    *cy = (py - 48) / 8;
}

// ---- the task

NaviMap::NaviMap() : world::WorldTask("NaviMap") { g_naviMap = this; }

NaviMap::~NaviMap()
{
    releaseSprites();
    mapScreen.release();
    fogScreen.release();
    // A map created later may already have taken the pointer, which must then stay.
    if (g_naviMap == this) g_naviMap = nullptr;
}

void* NaviMap::operator new(std::size_t size)
{
    void* p = ds::CHeap::alloc_app(static_cast<u32>(size));
    if (!p) ORV_PANIC(kSrc, "Pointer must not be NULL (navi_map)");
    return p;
}

void NaviMap::operator delete(void* block) { ds::CHeap::free_app(block); }

void NaviMap::load(NaviMapSetUp* setUp)
{
    // setMap does not reset these two: a town never computes a percentage, and only a dungeon's
    // placement sets the flag.
    percent = 0;
    completionFlag = -1;
    setMap(setUp);
}

// Changes the map in a fixed order: the name decides the kind, the kind decides what is read and
// whether visits are saved, and the save number decides which visits are loaded. It can be called
// again on a live map.
void NaviMap::setMap(NaviMapSetUp* setUp)
{
    if (!setUp) ORV_PANIC(kSrc, "Failed assertion init_info");
    // The name is edited in the caller's own buffer, so the caller sees the suffix or the replaced
    // digits afterwards.
    char* name = setUp->mapName;
    name[kMapNameBytes - 1] = '\0';
    const std::size_t len = std::strlen(name);

    // 1. The name shown.
    if (name[0] == 'f') {
        // Three characters and the terminator must fit in 32 bytes, so 28 is the longest name that
        // gets the suffix.
        if (len + 3 < kMapNameBytes) std::strcat(name, "_00");
        g_playerIconWanted = 1;
    } else if (name[0] == 'd') {
        g_playerIconWanted = 1;
    } else if (name[0] == 't' && len >= 6 && name[4] == '0' && name[5] == '0') {
        g_playerIconWanted = 1;
    } else if (name[0] == 't' && len >= 6) {
        const s32 town = (name[1] - '0') * 10 + (name[2] - '0');
        // The listed towns show every map under its own name. Town 14 has three such maps and uses
        // t14_02 for the rest. Elsewhere t02_13, for example, becomes t02_00, with '1' kept in
        // buildingDigit before it is overwritten.
        switch (town) {
        case 0: case 4: case 5: case 9: case 11: case 12: case 16:
            g_playerIconWanted = 1;
            break;
        case 14:
            g_playerIconWanted = 1;
            if (std::strcmp(name, "t14_00") != 0 && std::strcmp(name, "t14_01") != 0 && std::strcmp(name, "t14_02") != 0) {
                std::snprintf(name, kMapNameBytes, "%s", "t14_02");
                g_playerIconWanted = 0;
            }
            break;
        default:
            // A building shown on its town's outdoor map.
            buildingDigit = name[4];
            visitsFrozen = 1;
            name[4] = '0';
            name[5] = '0';
            g_playerIconWanted = 0;
            break;
        }
    }

    // 2. The kind.
    if (name[0] == 't') kind = kTown;
    else if (name[0] == 'f') kind = kWorld;
    else if (name[0] == 'd') kind = kDungeon;

    // 3. Placement, icons and cells. What the map before had goes first: a map without a
    // placement or cell file marks nothing and saves nothing, least of all into the saved
    // visits of the map shown before.
    cells = NaviCellTable{};
    saveNumber = kNoSaveNumber;
    if (kind == kTown) loadTown(name);
    else if (kind == kWorld) loadWorld(name);
    else loadDungeon(name, setUp->gatedBoxesAllowed != 0);

    // 4.
    extent[0] = static_cast<s32>(setUp->extentX);
    extent[1] = static_cast<s32>(setUp->extentZ);
    complete = 0;

    // 5. Pictures and visits.
    loadPictures(name);
    loadVisits();
    refreshMasks();

    // 6. The dungeon's percentage.
    if (kind == kDungeon) {
        // The digits are placed first because placing resets their cells, which updateCompletion
        // then fills from the visits loaded above.
        placeDigits();
        updateCompletion();
    }

    // 7. The marker.
    detachSprite(&marker);
    // The old sprite is detached before this assignment, which would otherwise lose its pointer.
    // The marker starts hidden until showOnLowerScreen.
    marker = NaviSprite{240, 160, 0, true, true, 31};
    attachSprite(&marker, kTplMapMarker);

    // 8.
    updateAllIconPositions();
    updateAllIconVisibility();
    syncSprites();
}

bool NaviMap::readCells(const char* name)
{
    char entry[48];
    std::snprintf(entry, sizeof entry, "%s.nmd", name);
    const std::vector<u8> bytes = readEntry(entry);
    cells = NaviCellTable{};
    return readNaviCellTable(ByteSpan(bytes.data(), bytes.size()), &cells);
}

void NaviMap::loadTown(const char* name)
{
    char entry[48];
    std::snprintf(entry, sizeof entry, "%s.nmi", name);
    const std::vector<u8> bytes = readEntry(entry);
    NaviTownPlacement p;
    if (!readNaviTownPlacement(ByteSpan(bytes.data(), bytes.size()), &p)) {
        reportDamagedPlacement(entry);
        return;
    }
    setArea(p.area);
    createTownIcons(p);
    wraps = 0;
}

void NaviMap::loadWorld(const char* name)
{
    char entry[48];
    std::snprintf(entry, sizeof entry, "%s.nmi", name);
    const std::vector<u8> bytes = readEntry(entry);
    NaviWorldPlacement p;
    if (!readNaviWorldPlacement(ByteSpan(bytes.data(), bytes.size()), &p)) {
        reportDamagedPlacement(entry);
        return;
    }
    setArea(p.area);
    createWorldIcons(p);
    readCells(name);
    // While this flag is on, visits are neither loaded nor saved. Otherwise a world map must get a
    // row, and a full table is fatal here, unlike for a dungeon.
    if (!flagOn(0, kNoSaveFlag)) {
        saveNumber = static_cast<s16>(saveMapNumber(name));
        if (saveNumber == kNoSaveNumber) ORV_PANIC(kSrc, "invalid save map no");
    } else {
        // Never the number of the map shown before: its mask is not this map's.
        saveNumber = kNoSaveNumber;
    }
    loaded = 1;
    // A world map wraps at its edges unless the eighth character of its name is '1'; the length
    // test comes first so that the character exists.
    wraps = std::strlen(name) > 7 && name[7] == '1' ? 0 : 1;
}

void NaviMap::loadDungeon(const char* name, bool gatedAllowed)
{
    char entry[48];
    std::snprintf(entry, sizeof entry, "%s.nmi", name);
    const std::vector<u8> bytes = readEntry(entry);
    NaviDungeonPlacement p;
    if (!readNaviDungeonPlacement(ByteSpan(bytes.data(), bytes.size()), &p)) {
        reportDamagedPlacement(entry);
        return;
    }
    setArea(p.area);
    createDungeonIcons(p, gatedAllowed);
    readCells(name);
    completionFlag = p.completionFlag;
    // saveMapNumber is called only when visits are to be saved, as it would add the name to the
    // save.
    saveNumber = static_cast<s16>((!flagOn(0, kNoSaveFlag) && p.saveVisits == 1) ? saveMapNumber(name) : kNoSaveNumber);
    wraps = 0;
}

void NaviMap::loadPictures(const char* name)
{
    if (!g_archive.isOpen()) ORV_PANIC(kSrc, "Failed assertion mass_file.isOpen()");
    char screen[48], character[48];
    std::snprintf(screen, sizeof screen, "%s_00.NSCR", name);
    std::snprintf(character, sizeof character, "%s.NCGR", name);
    // A map without its own screen uses the d00_00 picture.
    if (!hasEntry(screen)) {
        std::snprintf(screen, sizeof screen, "%s", "d00_00_00.NSCR");
        std::snprintf(character, sizeof character, "%s", "d00_00.NCGR");
    }
    mapScreen.release();
    fogScreen.release();
    const int si = g_archive.getIndex(screen);
    const int ci = g_archive.getIndex(character);
    if (si >= 0 && ci >= 0) {
        const sys2d::BgMassDesc desc{&g_archive, static_cast<u32>(si), static_cast<u32>(ci), 0, 0, 0, 0};
        mapScreen.loadMass(&desc);
    }
    const bool world = name[0] == 'f';
    // The fog pictures are taken by fixed index rather than by name, so both are checked against
    // the entry count.
    const u32 fogScreenIndex = world ? kFogScreenWorld : kFogScreenSmall;
    const u32 fogCharIndex = world ? kFogCharWorld : kFogCharSmall;
    if (fogScreenIndex < g_archive.getEntryCount() && fogCharIndex < g_archive.getEntryCount()) {
        const sys2d::BgMassDesc desc{&g_archive, fogScreenIndex, fogCharIndex, 0, 0, 0, 0};
        fogScreen.loadMass(&desc);
    }
}

void NaviMap::releaseImages()
{
    mapScreen.release();
    fogScreen.release();
    positionKnown = 0;
    visitsFrozen = 0;
    buildingDigit = '0';
    // The sprites must be released before the structs are reset below, since those hold the only
    // pointers this class has to them.
    releaseSprites();
    for (NaviSprite& d : percentDigits) d = NaviSprite{};
    marker = NaviSprite{};
}

void NaviMap::releaseSprites()
{
    for (NaviSprite& d : percentDigits) detachSprite(&d);
    detachSprite(&marker);
}

void NaviMap::syncSprites()
{
    for (const NaviSprite& d : percentDigits) syncSprite(d);
    syncSprite(marker);
}

void NaviMap::placeDigits()
{
    // Hundreds, tens, units and the percent sign, from left to right. All start hidden, and
    // updateCompletion chooses their cells.
    static constexpr s32 kX[4] = {326, 334, 342, 353};
    for (int i = 0; i < 4; ++i) {
        detachSprite(&percentDigits[i]);
        percentDigits[i] = NaviSprite{kX[i], 224, kPercentCell, true, true, 31};
        attachSprite(&percentDigits[i], kTplDungeonSheet);
    }
}

void NaviMap::showDigits(bool shown)
{
    for (NaviSprite& d : percentDigits)
        if (d.registered) d.hidden = !shown;
    syncSprites();
}

const f32* NaviMap::setPlayerPosition(const f32 position[4])
{
    for (int i = 0; i < 4; ++i) g_received[i] = position[i];
    // Until a position has arrived, wtUpdateTask marks nothing, so leftover values do not uncover
    // cells.
    positionKnown = 1;
    return g_received;
}

const f32* NaviMap::receivedPlayerPosition() { return g_received; }

void NaviMap::freezeVisits()
{
    // Only one earlier state is kept, so calls do not nest: a second freeze saves the frozen
    // state, and restoring then leaves visits frozen.
    savedFrozen = visitsFrozen;
    visitsFrozen = 1;
}

void NaviMap::restoreVisits() { visitsFrozen = savedFrozen; }

void NaviMap::wtUpdateTask()
{
    // Icons are updated before the frozen test, so they keep following their state while visits
    // stand still.
    updateAllIconPositions();
    updateAllIconVisibility();
    if (marker.registered && !marker.hidden) OS_SetControlMode(1);
    if (visitsFrozen) {
        syncSprites();
        return;
    }
    // World units become fixed point with 12 fraction bits, rounded to nearest: 1.5 becomes 6144.
    // The second value goes into z.
    FixedVec3 p{static_cast<Fixed32>(std::lround(g_received[0] * 4096.0f)), 0,
                static_cast<Fixed32>(std::lround(g_received[1] * 4096.0f))};
    VectorAdd(&p, &g_shift, &p);
    s32 px[2];
    worldToMapPixel(g_size, p, px);
    // Takes off the panel offset that worldToMapPixel has just added. The map's centre then has
    // pixel (130, 144), which is cell (16, 12).
    if (!g_expanded) px[0] -= kPanelX;
    if (kind != kTown && positionKnown) visit((px[0] - 2) / 8, (px[1] - 48) / 8);
    syncSprites();
}

void NaviMap::visit(s32 cx, s32 cy)
{
    for (const StencilRow& row : kStencil) {
        for (s32 dx = -row.half; dx <= row.half; ++dx) {
            s32 x = cx + dx, y = cy + row.dy;
            // A whole turn of the map for wrapping maps (a position far outside the map
            // stays inside the grid), the edge otherwise.
            x = wraps ? wrapInto(x, kCellColumns) : clampInto(x, kCellColumns);
            y = wraps ? wrapInto(y, kCellRows) : clampInto(y, kCellRows);
            // Only visitable cells are marked, so walls and empty areas inside the stencil do not
            // count towards the percentage.
            if (cells.cell[y][x] == kVisitableCell) visited[y][x] = 1;
        }
    }
    // The save and the masks take the cells before updateCompletion, which may fill the whole
    // grid. Such a fill reaches both on the next visit.
    storeVisits();
    refreshMasks();
    updateCompletion();
}

void NaviMap::loadVisits()
{
    // Without a save row the map starts wholly unvisited.
    if (saveNumber == kNoSaveNumber) {
        std::memset(visited, 0, sizeof visited);
        return;
    }
    if (kind == kTown) {
        std::memset(visited, 1, sizeof visited);
        return;
    }
    const u8* mask = gpGetNaviMapRow(static_cast<u32>(saveNumber));
    for (u32 y = 0; y < kCellRows; ++y) {
        const u32 row = readRow(mask, y);
        // A row of 0xC0000000 marks columns 0 and 1. storeVisits must use the same bit order.
        for (u32 x = 0; x < kCellColumns; ++x) visited[y][x] = (row >> (31 - x)) & 1;
    }
}

void NaviMap::storeVisits()
{
    if (saveNumber == kNoSaveNumber) return;
    u8* mask = gpGetNaviMapRow(static_cast<u32>(saveNumber));
    for (u32 y = 0; y < kCellRows; ++y) {
        u32 row = 0;
        for (u32 x = 0; x < kCellColumns; ++x)
            if (visited[y][x] == 1) row |= 1u << (31 - x);
        writeRow(mask, y, row);
    }
}

void NaviMap::updateCompletion()
{
    if (kind != kWorld && kind != kDungeon) return;
    s32 n = 0;
    for (const auto& row : visited)
        for (u8 v : row) n += (v == 1 || v == 2) ? 1 : 0;
    percent = n * 100;
    // Integer division rounds down, so 199 of 200 cells is 99 and not yet complete. A count of 0
    // skips the division.
    if (cells.chipCount != 0) percent /= cells.chipCount;
    if (percent > 100) percent = 100;
    if (kind == kDungeon) {
        // Leading zeros are blank: 74 shows as blank, 7, 4, while 5 leaves both the hundreds and
        // the tens blank.
        percentDigits[0].cell = percent >= 100 ? kDigitCellOne : kDigitCellBlank;
        percentDigits[1].cell = percent < 10 ? kDigitCellBlank : (percent / 10) % 10 + kDigitCellZero;
        percentDigits[2].cell = percent % 10 + kDigitCellZero;
        percentDigits[3].cell = kPercentCell;
        syncSprites();
    }
    if (percent >= 100) {
        // At 100 the whole grid is uncovered, cells that cannot be visited included. Only a
        // dungeon with a flag becomes complete, which giveMapCompletionFlag waits for.
        std::memset(visited, 1, sizeof visited);
        if (kind == kDungeon && completionFlag != -1) complete = 1;
    }
}

void NaviMap::refreshMasks()
{
    u32 shown[kEmu2dCellMaskBytes / 4];
    u32 fog[kEmu2dCellMaskBytes / 4];
    u8 inverse[kCellRows][kCellColumns];
    // The fog mask is the exact opposite of the map mask, so each cell shows either the map or the
    // fog.
    for (u32 y = 0; y < kCellRows; ++y)
        for (u32 x = 0; x < kCellColumns; ++x) inverse[y][x] = visited[y][x] ? 0 : 1;
    std::memcpy(shown, visited, sizeof shown);
    std::memcpy(fog, inverse, sizeof fog);
    Emu2dLoadBgPalette(kMapBg, shown);
    Emu2dLoadBgPalette(kFogBg, fog);
}

void NaviMap::showOnLowerScreen()
{
    setAllIconsHidden(false);
    updateAllIconVisibility();
    // Digits appear only for a dungeon and only while setCompletionShown has them switched on.
    if (kind == kDungeon && g_completionShown) showDigits(true);
    if (marker.registered) marker.hidden = false;
    syncSprites();
    mapScreen.setupDefault(kMapBg, false);
    if (kind != kTown) fogScreen.setupDefault(kFogBg, false);
    // Setting a screen up replaces its layer's mask: hand the masks over again.
    refreshMasks();
    Sub2dSetBg0Offset(0, 18);
    Sub2dSetBg1Offset(0, 18);
}

void NaviMap::hideOnLowerScreen()
{
    if (kind == kDungeon) showDigits(false);
    if (marker.registered) marker.hidden = true;
    syncSprites();
    setAllIconsHidden(true);
    updateAllIconVisibility();
    // Only the layers are released. The loaded pictures stay, so the map can be shown again
    // without reading the archive.
    Emu2dReleaseBgScreens(kMapBg);
    Emu2dReleaseBgScreens(kFogBg);
}

// Shows the whole map without touching the save: the grid is filled in memory only and endReveal
// reads it back. Visits need to stay frozen meanwhile, because visit would store the filled grid.
void NaviMap::revealAll()
{
    g_expanded = 1;
    setAllIconsShown(true);
    if (kind != kTown) {
        std::memset(visited, 1, sizeof visited);
        refreshMasks();
    }
    mapScreen.setupDefault(kMapBg, false);
    refreshMasks();
    Sub2dSetBg0Offset(kPanelX, 18);
}

void NaviMap::endReveal()
{
    // Reloading drops the filled grid; the masks have to follow, or the layers would keep showing
    // everything.
    loadVisits();
    if (kind != kTown) refreshMasks();
    g_expanded = 0;
    setAllIconsShown(false);
    Emu2dReleaseBgScreens(kMapBg);
}

void NaviMap::setAlpha(s32 value)
{
    marker.alpha = value;
    syncSprite(marker);
    // The two weights add up to 31, so 20 gives 20 and 11. The value should be 0..31: syncSprite
    // limits it for the marker, but nothing does here.
    Sub2dSetBlendAlpha(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1, 0, value, 31 - value);
}

}  // namespace map2d
