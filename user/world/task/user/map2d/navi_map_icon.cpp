/*
 * Draws the navigation map's icons by copying sprites from templates loaded out of the map
 * archive. The templates an icon needs must be loaded before it is created: common icons panic
 * without theirs, while player and vehicle icons go on without a sprite. Icons live in a pool and
 * are reached through a linked list, over which the broadcast functions pass flags, hiding and
 * updates. In an update, positions come first, since visibility looks up the visited cell under
 * the icon's pixel, and the sprite is then brought in line with the icon's state.
 */
#include "user/world/task/user/map2d/navi_map_icon.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace map2d {

namespace {
constexpr const char* kSrc = "user/world/task/user/map2d/navi_map_icon";

// Backs new and delete of every INaviMapIcon, so it must be set up before the first icon is
// created.
IconPool g_pool;
// Tells whether a template's three entries exist in the archive, as found by the latest load;
// receiptIconCell refuses types whose template is off here.
bool g_templates[kTemplateCount] = {};
// The templates' sprites (lower screen); never registered themselves, only copied.
sys2d::Cell* g_templateCells[kTemplateCount] = {};

// Archive entries (cells, animation, image) of each template; the last is never loaded.
struct TemplateEntries {
    u32 cells, anim, image;
};
constexpr TemplateEntries kTemplateEntries[kTemplateCount] = {
    {924, 922, 925}, {927, 926, 928}, {920, 919, 921}, {596, 595, 597}, {930, 929, 931},
    {933, 932, 934}, {936, 935, 937}, {939, 938, 940}, {942, 941, 943}, {945, 944, 946},
    {616, 615, 617}, {613, 612, 614}, {0, 0, 0},
};

// An index the flag manager rejects counts as off, so isOn is not asked about it.
bool flagOn(u32 bank, s32 index) { return evt::FlagManager::isValid(bank, index) && evt::FlagManager::isOn(bank, index); }

void loadTemplate(s32 tpl)
{
    ds::fs::CMassFile* archive = getNaviMapArchive();
    const TemplateEntries& e = kTemplateEntries[tpl];
    // A closed archive counts as having no entries, so each comparison below fails and the
    // template stays unavailable. The first template, for example, needs at least 926 entries
    // because its image is number 925.
    const u32 count = archive->isOpen() ? archive->getEntryCount() : 0;
    g_templates[tpl] = e.cells < count && e.anim < count && e.image < count;
    // A template loaded earlier keeps its sprite, which makes repeated loads harmless to the
    // pointer held here.
    if (!g_templates[tpl] || g_templateCells[tpl]) return;
    auto* cell = new sys2d::Cell;
    const sys2d::SpriteMassDesc desc{archive, e.cells, e.anim, e.image, sys2d::kNoEntry, 0, 0, 0};
    cell->loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &desc);
    g_templateCells[tpl] = cell;
}

void releaseTemplate(s32 tpl)
{
    g_templates[tpl] = false;
    delete g_templateCells[tpl];
    g_templateCells[tpl] = nullptr;
}

// Whole world units to 20.12 fixed point: 3 becomes 12288. Even the extremes of s16 fit in 32 bits
// after the multiplication.
FixedVec3 units(s16 x, s16 z) { return {static_cast<Fixed32>(x) * 4096, 0, static_cast<Fixed32>(z) * 4096}; }

void placeAt(IconCell* cell, const FixedVec3& world)
{
    FixedVec3 p;
    // The placement is moved by the map's shift first, because worldToMapPixel expects a position
    // that is already shifted.
    VectorAdd(&world, &getNaviMapShift(), &p);
    s32 px[2];
    worldToMapPixel(getNaviMapSize(), p, px);
    cell->x = px[0];
    cell->y = px[1];
}

// The visited value of the icon's cell; 0 outside the grid or without a map.
u8 visitedAt(const IconCell& cell)
{
    NaviMap* map = getNaviMap();
    if (!map) return 0;
    s32 cx, cy;
    mapPixelToCell(cell.x, cell.y, &cx, &cy);
    // Placements may lie outside the mapped area, and without this test they would index past the
    // 24 by 32 grid.
    if (cx < 0 || cy < 0 || cx >= static_cast<s32>(kCellColumns) || cy >= static_cast<s32>(kCellRows)) return 0;
    return map->visited[cy][cx];
}
}  // namespace

// ---- the type table

s32 vehicleIconType(s32 vehicleType)
{
    // Vehicle types outside 0..5 get the type without a template, which the vehicle icon
    // tolerates.
    return vehicleType >= 0 && vehicleType <= 5 ? kIconVehicleFirst + vehicleType : kIconNoTemplate;
}

s32 iconTemplateOfType(s32 type)
{
    // Several types share one sheet and differ only by cell, while each vehicle type has its own
    // template: type 18 gives kTplVehicle0 + 2.
    if (type == 0) return kTplIconSheet;
    if (type == 1 || type == 2) return kTplBoxes;
    if (type >= 3 && type <= 9) return kTplTownLandmarks;
    if (type >= 10 && type <= 13) return kTplWorldPlaces;
    if (type == 14 || type == 15) return kTplDungeonSheet;
    if (type >= 16 && type <= 21) return kTplVehicle0 + (type - 16);
    return -1;
}

s32 iconCellOfType(s32 type)
{
    // Indexed by icon type; -1 means no fixed cell, as for type 0 and the vehicles 16 to 21, whose
    // picture comes from an animation sequence. Type 10 gives cell 2.
    static constexpr s32 kCells[22] = {-1, 1, 2, 5, 3, 0, 6, 1, 2, 4, 2, 0, 3, 4, 0, 14, -1, -1, -1, -1, -1, -1};
    return type >= 0 && type < 22 ? kCells[type] : -1;
}

s32 iconPriorityOfType(s32 type)
{
    // Vehicles get distinct values 41 apart, so two of them never tie: type 18 takes 3605. A type
    // outside 0..21 ends in the panic below, so callers must filter first.
    static constexpr s32 kVehicle[6] = {3687, 3646, 3605, 3564, 3523, 3482};
    if (type == 0) return 3277;
    if (type >= 1 && type <= 9) return 4096;
    if (type == 10) return 4055;
    if (type >= 11 && type <= 15) return 4096;
    if (type >= 16 && type <= 21) return kVehicle[type - 16];
    ORV_PANIC(kSrc, "Failed assertion FX32_MAX != result");
}

bool receiptIconCell(s32 type, IconCell* cell)
{
    const s32 tpl = iconTemplateOfType(type);
    // On failure the caller's cell is left as it was, including any sprite it already holds.
    if (tpl < 0 || !g_templates[tpl]) return false;
    // The old sprite has to go before the reset below, which would otherwise lose the only pointer
    // to it here.
    releaseIconSprite(cell);
    *cell = IconCell{};
    if (const sys2d::Cell* from = g_templateCells[tpl]) {
        auto* sprite = new sys2d::Cell;
        sprite->assign(*from);
        // The copy enters the manager hidden, since its position and cell are not set yet;
        // syncIconSprite reveals it.
        sprite->flags |= sys2d::SPRITE_HIDDEN;
        sys2d::Manager::instance().addSprite(sprite);
        cell->sprite = sprite;
    }
    return true;
}

void releaseIconSprite(IconCell* cell)
{
    if (!cell->sprite) return;
    // The manager must let go of the sprite before it is deleted, or it would keep a dangling
    // pointer. Clearing the pointer afterwards makes a second release do nothing.
    sys2d::Manager::instance().removeSprite(cell->sprite);
    delete cell->sprite;
    cell->sprite = nullptr;
}

// Pushes the icon's wanted state to its sprite. Cell and animation are only touched when they
// differ from what was last applied, so calling this on each update does not restart a running
// animation.
void syncIconSprite(IconCell* cell)
{
    sys2d::Cell* s = cell->sprite;
    if (!s) return;
    // Pixels far off the screen (a placement far outside its area) keep the low word of the
    // 20.12 position, as the handheld's arithmetic does.
    s->position[0] = static_cast<s32>(static_cast<u32>(cell->x) << 12);
    s->position[1] = static_cast<s32>(static_cast<u32>(cell->y) << 12);
    if (s->priority != cell->priority) s->setPriority(cell->priority);
    // A fixed cell wins over a sequence. Applying it forgets the last sequence, so returning to
    // that same sequence starts it again.
    if (cell->cell >= 0) {
        if (cell->cell != cell->spriteCell) s->setCell(static_cast<u32>(cell->cell));
        cell->spriteSequence = -1;
    } else if (cell->sequence >= 0 && cell->sequence != cell->spriteSequence) {
        s->playAnim(static_cast<u16>(cell->sequence));
        cell->spriteSequence = cell->sequence;
    }
    // Recorded in the sequence case too, where it becomes negative, so a later return to the same
    // fixed cell is applied anew.
    cell->spriteCell = cell->cell;
    if (cell->animating) s->flags &= ~sys2d::SPRITE_ANIM_STOPPED;
    else s->flags |= sys2d::SPRITE_ANIM_STOPPED;
    if (cell->hidden()) s->flags |= sys2d::SPRITE_HIDDEN;
    else s->flags &= ~sys2d::SPRITE_HIDDEN;
}

sys2d::Cell* templateCell(s32 tpl) { return tpl >= 0 && tpl < kTemplateCount ? g_templateCells[tpl] : nullptr; }

void loadCommonTemplates()
{
    loadTemplate(kTplIconSheet);
    loadTemplate(kTplBoxes);
    loadTemplate(kTplMapMarker);
}

void loadFieldTemplates()
{
    loadTemplate(kTplWorldPlaces);
    for (s32 t = kTplVehicle0; t <= kTplVehicle5; ++t) loadTemplate(t);
}

void loadTownTemplates() { loadTemplate(kTplTownLandmarks); }
void loadDungeonTemplates() { loadTemplate(kTplDungeonSheet); }

void releaseFieldTemplates()
{
    releaseTemplate(kTplWorldPlaces);
    for (s32 t = kTplVehicle0; t <= kTplVehicle5; ++t) releaseTemplate(t);
}

void releaseTownTemplates() { releaseTemplate(kTplTownLandmarks); }
void releaseDungeonTemplates() { releaseTemplate(kTplDungeonSheet); }

void releaseAllTemplates()
{
    for (s32 t = 0; t < kTemplateCount; ++t) releaseTemplate(t);
}

bool isTemplateLoaded(s32 tpl) { return tpl >= 0 && tpl < kTemplateCount && g_templates[tpl]; }

// ---- pool and list

void* INaviMapIcon::operator new(std::size_t size)
{
    void* p = g_pool.allocate(size);
    if (!p) ORV_PANIC(kSrc, "Pointer must not be NULL (ptr)");
    return p;
}

void INaviMapIcon::operator delete(void* unit)
{
    if (!unit) ORV_PANIC(kSrc, "Pointer must not be NULL (ptr)");
    g_pool.deallocate(unit);
}

void initIconPool()
{
    // The pool is set up once, but the common templates are tried on each call, which picks them
    // up if the archive was closed before.
    if (!g_pool.isSetUp()) g_pool.setup();
    loadCommonTemplates();
}

void releaseIconPool()
{
    g_pool.release();
    releaseAllTemplates();
}

u32 iconPoolFreeUnits() { return g_pool.freeCount(); }

u32 countIcons()
{
    u32 n = 0;
    for (INaviMapIcon* i = INaviMapIcon::dgsllHead(); i; i = i->dgsllGetNext()) ++n;
    return n;
}

namespace {
template <typename F>
void forEachIcon(F f)
{
    for (INaviMapIcon* i = INaviMapIcon::dgsllHead(); i;) {
        // The successor is fetched first because the callback may delete the current icon. It must
        // not delete the following one.
        INaviMapIcon* next = i->dgsllGetNext();
        f(i);
        i = next;
    }
}
}  // namespace

u8 playerIconShown()
{
    // Answers for the first player icon in the list; 0 when there is none.
    for (INaviMapIcon* i = INaviMapIcon::dgsllHead(); i; i = i->dgsllGetNext())
        if (auto* player = dynamic_cast<NMIPlayer*>(i)) return player->shown;
    return 0;
}

void deleteAllIcons()
{
    forEachIcon([](INaviMapIcon* i) { delete i; });
}
void setAllIconsHidden(bool hidden)
{
    forEachIcon([hidden](INaviMapIcon* i) { i->setHidden(hidden); });
}
void setAllIconsShown(bool shown)
{
    forEachIcon([shown](INaviMapIcon* i) { i->setShown(shown); });
}
void notifyIconsFlag(u32 bank, s32 index)
{
    forEachIcon([bank, index](INaviMapIcon* i) { i->onFlagSet(bank, index); });
}
void setAllIconsBoarding(bool boarded, s32 value)
{
    forEachIcon([boarded, value](INaviMapIcon* i) { i->setBoarding(boarded, value); });
}
void updateAllIconPositions()
{
    forEachIcon([](INaviMapIcon* i) { i->updatePosition(); });
}
// Works from the pixels that updateAllIconPositions stored, so that should run first; the sync
// after each decision is what makes it visible on screen.
void updateAllIconVisibility()
{
    forEachIcon([](INaviMapIcon* i) {
        i->updateVisibility();
        i->syncSprite();
    });
}

// ---- common icons

NMICommon::NMICommon(s32 type_, const FixedVec3& position_, s32 sequence_, s32 fixedCell_)
    : type(type_), position(position_), sequence(sequence_), fixedCell(fixedCell_)
{
    // Reached when the type's template was not loaded, so the template loaders have to run before
    // the placement loaders.
    if (!receiptIconCell(type, &cell)) ORV_PANIC(kSrc, "nmi_receipt_cell failed!! iconType_ = [ %d ]", static_cast<int>(type));
    cell.priority = iconPriorityOfType(type);
    // A fixed cell takes precedence; the sequence only counts when fixedCell is -1. Stairs pass
    // sequence 6 with -1 and animate, while world places pass sequence 0 with a real cell and
    // stand still.
    if (fixedCell == -1 && sequence != -1) {
        cell.animating = true;
        cell.sequence = sequence;
    } else if (fixedCell != -1) {
        cell.cell = fixedCell;
    }
    cell.registered = true;
    syncIconSprite(&cell);
}

NMICommon::~NMICommon()
{
    releaseIconSprite(&cell);
    cell.registered = false;
}

void NMICommon::updatePosition() { placeAt(&cell, position); }

bool NMICommon::onVisitedCell() const
{
    const u8 v = visitedAt(cell);
    // Only the values 1 and 2 reveal an icon; 0, which also stands for outside the grid or no map,
    // keeps it hidden.
    return v == 1 || v == 2;
}

void NMICommon::updateVisibility() { cell.setHidden(!(shown && onVisitedCell())); }

NMICommonWorld::NMICommonWorld(s32 type_, const FixedVec3& position_, s32 sequence_, s32 fixedCell_, s32 flag_)
    : NMICommon(type_, position_, sequence_, fixedCell_), flag(flag_)
{
}

// A place needs its flag as well as a visited cell, and the flag is asked again on each update, so
// it can appear or vanish while the map is open.
void NMICommonWorld::updateVisibility() { cell.setHidden(!(shown && onVisitedCell() && flagOn(bank, flag))); }

NMITBox::NMITBox(const FixedVec3& position_, s32 bank_, s32 flag_)
    : NMICommon(kIconTreasure, position_, -1, 1), bank(bank_), flag(flag_)
{
}

void NMITBox::updateVisibility()
{
    NMICommon::updateVisibility();
    // Reading the flag here also covers boxes opened before the icon existed, for which no
    // notification arrives.
    if (flagOn(static_cast<u32>(bank), flag)) cell.cell = kBoxOpenedCell;
}

void NMITBox::onFlagSet(u32 bank_, s32 index)
{
    // The flag is read again because the notification carries only its bank and index, not its new
    // value.
    if (static_cast<s32>(bank_) == bank && index == flag && flagOn(bank_, index)) cell.cell = kBoxOpenedCell;
}

// No sprite copy is requested here: the icon keeps a map position and its found state without a
// picture of its own.
NMIHiddenItem::NMIHiddenItem(const FixedVec3& position_, s32 bank_, s32 flag_)
    : position(position_), bank(bank_), flag(flag_)
{
}

void NMIHiddenItem::updatePosition() { placeAt(&cell, position); }

void NMIHiddenItem::onFlagSet(u32 bank_, s32 index)
{
    if (static_cast<s32>(bank_) == bank && index == flag && flagOn(bank_, index)) {
        shown = 0;
        found = 1;
    }
}

// ---- player

NMIPlayer::NMIPlayer(object::PCObject* player) : pco_(player)
{
    if (!pco_) ORV_PANIC(kSrc, "Pointer must not be NULL (pco_)");
    // The result is ignored on purpose of the flow: without the template the icon still exists and
    // tracks the player, and syncIconSprite returns early.
    receiptIconCell(kIconSheet, &cell);
    cell.priority = 3277;
    cell.animating = true;
    cell.registered = true;
    syncIconSprite(&cell);
}

NMIPlayer::~NMIPlayer()
{
    releaseIconSprite(&cell);
    cell.registered = false;
}

void NMIPlayer::updatePosition() { placeAt(&cell, pco_->moGetPosition()); }

// ---- vehicles

NMIVehicle::NMIVehicle(object::VehicleObject* vehicle) : obj_(vehicle)
{
    if (!obj_) ORV_PANIC(kSrc, "Pointer must not be NULL (obj_)");
    const s32 type = vehicleIconType(obj_->getType());
    receiptIconCell(type, &cell);  // a vehicle without its template still gets an icon
    // The bound keeps types beyond the table away from iconPriorityOfType, which would panic on
    // them.
    cell.priority = type <= 21 ? iconPriorityOfType(type) : 0;
    cell.setHidden(false);
    cell.registered = true;
    // Places the icon at once even for a parked vehicle, whose later updates skip the position.
    place(true);
    syncIconSprite(&cell);
}

NMIVehicle::~NMIVehicle()
{
    releaseIconSprite(&cell);
    cell.registered = false;
}

// Changes the shown state rather than the sprite, and a request to show is refused while the
// vehicle is unavailable.
void NMIVehicle::setHidden(bool hidden) { shown = (!hidden && object::isVehicleAvailable(obj_->getType())) ? 1 : 0; }

void NMIVehicle::place(bool moving)
{
    if (moving) {
        FixedVec3 p = obj_->moGetPosition();
        const CStageMng& stage = CStageMng::instance();
        FixedVec3 origin, extent, far;
        stage.getFieldOrigin(&origin);
        stage.getFieldExtent(&extent);
        stage.getFieldMaxCorner(&far);
        // On a wrapping field the object may be past an edge; one field extent brings it back.
        // With origin 0, far corner 100 and extent 100, x = -5 becomes 95 and 105 becomes 5. Only
        // one extent is corrected.
        if (p.x < origin.x) p.x += extent.x;
        else if (p.x > far.x) p.x -= extent.x;
        if (p.z < origin.z) p.z += extent.z;
        else if (p.z > far.z) p.z -= extent.z;
        placeAt(&cell, p);
    }
    // Splits a turn of 65536 into eight directions of 8192: 20000 gives 2, and -1 gives 7 through
    // the mask. The direction doubles as the animation sequence and is renewed even when the
    // position is not.
    const s32 d = (obj_->rotation[1] >> 13) & 7;
    if (d != direction) {
        direction = d;
        cell.sequence = d;
    }
}

// A vehicle that is not airborne keeps its last map position and only follows its heading.
void NMIVehicle::updatePosition() { place(obj_->airborne != 0); }

void NMIVehicleBlackWayfowl::updateVisibility()
{
    // Availability is asked on each update, not just when setHidden runs, and visited cells play
    // no part, so this icon can show over fog.
    cell.setHidden(!(shown && object::isVehicleAvailable(object::kBlackWayfowl)));
}

NMIVehicleHover::NMIVehicleHover(object::VehicleObject* vehicle, world::WSCVehicle* node)
    : NMIVehicle(vehicle), node_(node)
{
}

// Also follows the vehicle while its node reports someone on board; the node may be null, and then
// only the airborne test counts.
void NMIVehicleHover::updatePosition() { place(obj_->airborne != 0 || (node_ && node_->wscIsHoverOnboard())); }

// ---- placement loaders

void createTownIcons(const NaviTownPlacement& p)
{
    for (u32 i = 0; i < NaviTownPlacement::kLandmarks; ++i) {
        // Bit i hides landmark i: a mask of 5 leaves out landmarks 0 and 2.
        if (p.hiddenLandmarks & (1 << i)) continue;
        const s32 type = kIconLandmarkFirst + static_cast<s32>(i);
        // The pointer is not kept, here or in the other loaders; the icon is reached through the
        // icon list, and deleteAllIcons frees it.
        new NMICommon(type, units(p.landmarkX[i], p.landmarkZ[i]), -1, iconCellOfType(type));
    }
    for (s32 i = 0; i < p.recordCount; ++i) {
        const auto& r = p.records[i];
        if (r.kind == 0)
            new NMITBox(units(r.x, r.z), 1, r.flag);
        else
            new NMIHiddenItem(units(r.x, r.z), 1, r.flag);
    }
}

void createWorldIcons(const NaviWorldPlacement& p)
{
    for (s32 i = 0; i < p.recordCount; ++i) {
        const auto& r = p.records[i];
        // readNaviWorldPlacement has limited the record's type to 0..3, so the sum stays among the
        // world place icons.
        const s32 type = r.type + kIconWorldFirst;
        new NMICommonWorld(type, units(r.x, r.z), 0, iconCellOfType(type), r.flag);
    }
}

void createDungeonIcons(const NaviDungeonPlacement& p, bool gatedAllowed)
{
    for (s32 i = 0; i < p.boxCount; ++i) new NMITBox(units(p.boxes[i].x, p.boxes[i].z), 1, p.boxes[i].flag);
    for (s32 i = 0; i < p.stairsCount; ++i) new NMICommon(kIconStairs, units(p.stairs[i].x, p.stairs[i].z), 6, -1);
    // An exit at (0, 0) means the dungeon has none to draw.
    if (p.exitX != 0 || p.exitZ != 0) new NMICommon(kIconExit, units(p.exitX, p.exitZ), -1, 0);
    if (!gatedAllowed) return;
    for (s32 i = 0; i < p.gatedBoxCount; ++i) {
        const auto& g = p.gatedBoxes[i];
        // The condition, in bank 0, is tested only once here; a flag turned on later adds no box
        // until the icons are created again. The box's own opened flag is in bank 1.
        if (flagOn(0, g.condition)) new NMITBox(units(g.x, g.z), 1, g.flag);
    }
}

}  // namespace map2d
