// Icons of the navigation map: the player, the vehicles, treasure boxes, hidden items,
// stairs, exits, town landmarks and world places. Each comes from a pool of 32 units of
// 384 bytes and sits in one global list (newest first); every frame the map asks each to
// place itself and to decide whether it shows (mostly: only on a visited cell).
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/message/dgs_linked_list.h"
#include "user/egs/egs_instance_manager.h"
#include "user/world/task/user/map2d/navi_map_data.h"

namespace object {
class PCObject;
class VehicleObject;
}  // namespace object

namespace world {
class WSCVehicle;
}

namespace sys2d {
class Cell;
}

namespace map2d {

inline constexpr u32 kIconUnits = 32;
inline constexpr u32 kIconUnitSize = 384;
using IconPool = egs::EGSInstanceManager<kIconUnits, kIconUnitSize>;

// Icon types.
inline constexpr s32 kIconSheet = 0;
inline constexpr s32 kIconTreasure = 1;
inline constexpr s32 kIconBoxSheet = 2;
inline constexpr s32 kIconTown = 3;
inline constexpr s32 kIconLandmarkFirst = 4;   // 4-9: town landmarks 0-5
inline constexpr s32 kIconWorldFirst = 10;     // 10-13: world places of record type 0-3
inline constexpr s32 kIconExit = 14;
inline constexpr s32 kIconStairs = 15;
inline constexpr s32 kIconVehicleFirst = 16;   // 16-21: vehicles 0-5
inline constexpr s32 kIconNoTemplate = 23;
inline constexpr s32 kBoxOpenedCell = 2;

// The templates the icons copy: the 13 cells loaded from the archive by map kind.
enum IconTemplate : s32 {
    kTplIconSheet,
    kTplWorldPlaces,
    kTplTownLandmarks,
    kTplDungeonSheet,
    kTplVehicle0,
    kTplVehicle5 = kTplVehicle0 + 5,
    kTplBoxes,
    kTplMapMarker,
    kTplUnused,
    kTemplateCount,
};

// The drawn part of an icon: where it is, what it shows, and its hidden bit. The sprite that
// draws it (a copy of the template, registered with the sprite manager) is held apart: a
// sprite is larger than an icon's pool unit on 64-bit builds. It follows these fields at
// every visibility walk (`syncIconSprite`).
struct IconCell {
    static constexpr u32 kHidden = 0x1;
    s32 x = 0, y = 0;
    s32 cell = -1;        // fixed cell shown, -1 animated
    s32 sequence = -1;    // animation sequence played
    bool animating = false;
    s32 priority = 0;
    u32 flags = kHidden;
    bool registered = false;
    sys2d::Cell* sprite = nullptr;  // null: the template was missing, nothing is drawn
    s32 spriteCell = -1;            // what the sprite was last told to show
    s32 spriteSequence = -1;
    bool hidden() const { return (flags & kHidden) != 0; }
    void setHidden(bool on) { flags = on ? (flags | kHidden) : (flags & ~kHidden); }
};

// Removes the cell's sprite from the sprite manager and lets go of it.
void releaseIconSprite(IconCell* cell);
// Hands position, shown cell or sequence, animation, priority and hidden bit to the sprite.
void syncIconSprite(IconCell* cell);

class INaviMapIcon : public dgs::DGSLinkedList<INaviMapIcon> {
public:
    INaviMapIcon() { dgsllLink(); }
    ~INaviMapIcon() override = default;

    virtual void updatePosition() = 0;
    virtual void updateVisibility() = 0;
    virtual void setHidden(bool) = 0;
    virtual void setShown(bool) {}
    virtual void onFlagSet(u32, s32) {}
    virtual void setBoarding(bool, s32) {}
    // Hands the drawn state to the icon's sprite (none for icons that never draw).
    virtual void syncSprite() {}

    static void* operator new(std::size_t size);
    static void operator delete(void* unit);
};

class NMICommon : public INaviMapIcon {
public:
    // A type without a loaded template is fatal.
    NMICommon(s32 type, const FixedVec3& position, s32 sequence, s32 fixedCell);
    ~NMICommon() override;
    void updatePosition() override;
    void updateVisibility() override;
    void setHidden(bool hidden) override { shown = hidden ? 0 : 1; }
    void setShown(bool value) override { shown = value ? 1 : 0; }
    void syncSprite() override { syncIconSprite(&cell); }

    IconCell cell;
    s32 type;
    FixedVec3 position;
    s32 sequence;
    s32 fixedCell;
    u8 shown = 0;

protected:
    bool onVisitedCell() const;
};

class NMICommonWorld : public NMICommon {
public:
    NMICommonWorld(s32 type, const FixedVec3& position, s32 sequence, s32 fixedCell, s32 flag);
    void updateVisibility() override;
    s32 bank = 0;
    s32 flag;
};

class NMITBox : public NMICommon {
public:
    NMITBox(const FixedVec3& position, s32 bank, s32 flag);
    void updateVisibility() override;
    void onFlagSet(u32 bank, s32 index) override;
    s32 bank;
    s32 flag;
};

class NMIHiddenItem : public INaviMapIcon {
public:
    NMIHiddenItem(const FixedVec3& position, s32 bank, s32 flag);
    void updatePosition() override;
    void updateVisibility() override { cell.setHidden(true); }
    void setHidden(bool hidden) override { shown = hidden ? 0 : 1; }
    void setShown(bool value) override { shown = value ? 1 : 0; }
    void onFlagSet(u32 bank, s32 index) override;

    IconCell cell;
    FixedVec3 position;
    s32 bank;
    s32 flag;
    u8 shown = 0;
    u8 found = 0;
};

class NMIPlayer : public INaviMapIcon {
public:
    explicit NMIPlayer(object::PCObject* player);
    ~NMIPlayer() override;
    void updatePosition() override;
    void updateVisibility() override { cell.setHidden(!(shown && !boarded)); }
    void setHidden(bool hidden) override { shown = hidden ? 0 : 1; }
    void setBoarding(bool boarded_, s32) override { boarded = boarded_ ? 1 : 0; }
    void syncSprite() override { syncIconSprite(&cell); }

    object::PCObject* pco_;
    IconCell cell;
    u8 shown = 0;
    u8 boarded = 0;
};

class NMIVehicle : public INaviMapIcon {
public:
    explicit NMIVehicle(object::VehicleObject* vehicle);
    ~NMIVehicle() override;
    void updatePosition() override;
    void updateVisibility() override { cell.setHidden(!shown); }
    void setHidden(bool hidden) override;
    void setBoarding(bool boarded, s32) override { cell.animating = boarded; }
    void syncSprite() override { syncIconSprite(&cell); }

    IconCell cell;
    object::VehicleObject* obj_;
    s32 direction = -1;
    u8 shown = 0;

protected:
    void place(bool moving);
};

class NMIVehicleWayfowl : public NMIVehicle {
public:
    using NMIVehicle::NMIVehicle;
    void setBoarding(bool, s32) override {}
};

class NMIVehicleBlackWayfowl : public NMIVehicle {
public:
    using NMIVehicle::NMIVehicle;
    void updateVisibility() override;
};

class NMIVehicleHover : public NMIVehicle {
public:
    NMIVehicleHover(object::VehicleObject* vehicle, world::WSCVehicle* node);
    void updatePosition() override;
    world::WSCVehicle* node_;
};

// Every kind fits a pool unit.
static_assert(sizeof(NMICommonWorld) <= kIconUnitSize);
static_assert(sizeof(NMITBox) <= kIconUnitSize);
static_assert(sizeof(NMIHiddenItem) <= kIconUnitSize);
static_assert(sizeof(NMIPlayer) <= kIconUnitSize);
static_assert(sizeof(NMIVehicleHover) <= kIconUnitSize);

// The type table.
s32 vehicleIconType(s32 vehicleType);
// The template of a type, -1 none.
s32 iconTemplateOfType(s32 type);
// The fixed cell of a type, -1 none (animated).
s32 iconCellOfType(s32 type);
// A type outside 0..21 is fatal.
s32 iconPriorityOfType(s32 type);
// Copies the type's template into the cell (a registered sprite on the lower screen); false
// when the template is not loaded.
bool receiptIconCell(s32 type, IconCell* cell);
// The template's sprite; null when it is not loaded or could not be read.
sys2d::Cell* templateCell(s32 tpl);

// Templates per map kind (from the open archive).
void loadCommonTemplates();
void loadFieldTemplates();
void loadTownTemplates();
void loadDungeonTemplates();
void releaseFieldTemplates();
void releaseTownTemplates();
void releaseDungeonTemplates();
void releaseAllTemplates();
bool isTemplateLoaded(s32 tpl);

// The pool and the list.
void initIconPool();
void releaseIconPool();
u32 iconPoolFreeUnits();
u32 countIcons();
// Walks from the head; the next icon is read before each call, so an icon may delete
// itself.
void deleteAllIcons();
// The shown flag of the first player icon; 0 when there is none.
u8 playerIconShown();
void setAllIconsHidden(bool hidden);
void setAllIconsShown(bool shown);
void notifyIconsFlag(u32 bank, s32 index);
void setAllIconsBoarding(bool boarded, s32 value);
void updateAllIconPositions();
void updateAllIconVisibility();

// The placement loaders' icons.
void createTownIcons(const NaviTownPlacement& p);
void createWorldIcons(const NaviWorldPlacement& p);
void createDungeonIcons(const NaviDungeonPlacement& p, bool gatedAllowed);

}  // namespace map2d
