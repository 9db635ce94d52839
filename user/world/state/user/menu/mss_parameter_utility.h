// What the menu pages share about the party: the formation rows, the condition icons (cells
// chosen from a member's conditions, laid out in rows of 12 points), who may open a page,
// cycling to the previous or next such member, the HP colour, and the tests of condition
// changes that rebuild a member's menu model.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/menu/basic_window.h"
#include "user/common/condition/condition_set.h"

namespace pl {
class Player;
}

namespace world {

inline constexpr u32 kPartyOrders = 5;
inline constexpr u32 kIconSprites = 8;
inline constexpr u32 kIconConditions = 9;
inline constexpr s32 kIconSpacing = 12;

// The row origin of a party order in formation 0 or 1, in 8-point units.
struct FormationCell {
    s16 x, y;
};
FormationCell mssFormationCell(u32 formation, u32 order);

// The member at an order (active), or null.
pl::Player* mssPresentMember(u32 order);

// The icon cells of a condition set, in icon order; the count (at most 9).
u32 mssConditionIconCells(const common::ConditionSet& conditions, u8 cells[kIconConditions]);
// Where icon k of a row starting at (x, y) stands.
void mssIconPosition(u32 k, s32 x, s32 y, s32 wrapWidth, s32* outX, s32* outY);

// A member's condition icons: eight sprites, the k-th condition that holds showing its cell on
// sprite k. The sets differ in their sprites (3D sprites of the upper screen, cells of the
// lower one), reached through the index accessor `at`.
class IConditionIcons {
public:
    virtual ~IConditionIcons() = default;
    // Eight copies of the template, hidden, priority 10, on the sprite manager.
    void build(const sys2d::Sprite& iconTemplate);
    // Every sprite in use released and taken off the sprite manager.
    void clear();
    // Shows the icons of the conditions (the first eight when a member holds all nine).
    u32 set(const common::ConditionSet& conditions);
    void layout(s32 x, s32 y, s32 wrapWidth);
    void setVisible(bool visible);
    void setBgPriority(u8 priority);
    u32 count() const { return m_count; }
    u32 shown() const { return m_shown; }
    // Fatal for an index of 8 or more.
    sys2d::Sprite& sprite(u32 i);

protected:
    virtual sys2d::Sprite& at(u32 i) = 0;

private:
    u32 m_count = 0;
    u32 m_shown = 0;
};

class MainConditionIcons : public IConditionIcons {
protected:
    sys2d::Sprite& at(u32 i) override { return m_sprites[i]; }

private:
    sys2d::Sprite3d m_sprites[kIconSprites];
};

class SubConditionIcons : public IConditionIcons {
protected:
    sys2d::Sprite& at(u32 i) override { return m_sprites[i]; }

private:
    sys2d::Cell m_sprites[kIconSprites];
};

// The party status plane: a container window (closed at once, never opened: its open and
// close notifications do nothing) holding per order three label sprites (level, HP, MP, cells
// 0, 1, 2 of the label sprite) and an icon set.
class MSSPartyStatusMainPlane : public menu::BWContainWindow {
public:
    static constexpr s32 kLabelPriority = 10;

    static MSSPartyStatusMainPlane& instance();
    static bool exists();
    static void release();

    void setup(const sys2d::Sprite3d* labelSprite, const sys2d::Sprite3d* iconTemplate);
    void reset() { menu::BWContainWindow::reset(); }
    // The five order areas cleared (icons and labels hidden, text cleared), the window closed
    // at once, the sprite pool hidden.
    void close();
    void releaseSprites();
    MainConditionIcons& icons(u32 order) { return m_icons[order < kPartyOrders ? order : 0]; }
    // Label k (0 level, 1 HP, 2 MP) of an order.
    sys2d::Sprite3d& label(u32 k, u32 order) { return m_labels[k < 3 ? k : 0][order < kPartyOrders ? order : 0]; }

private:
    sys2d::Sprite3d m_labels[3][kPartyOrders];
    MainConditionIcons m_icons[kPartyOrders];
    bool m_labelsUp = false;
};

// The lower screen's variant of the plane: per order three label cells and a set of icon
// cells. No page makes it; the host releases it when it ends.
class MSSPartyStatusSubPlane : public menu::BWContainWindow {
public:
    static MSSPartyStatusSubPlane& instance();
    static bool exists();
    static void release();

    void setup(const sys2d::Cell* labelCell, const sys2d::Cell* iconTemplate);
    void close();
    void releaseSprites();
    SubConditionIcons& icons(u32 order) { return m_icons[order < kPartyOrders ? order : 0]; }
    sys2d::Cell& label(u32 k, u32 order) { return m_labels[k < 3 ? k : 0][order < kPartyOrders ? order : 0]; }

private:
    sys2d::Cell m_labels[3][kPartyOrders];
    SubConditionIcons m_icons[kPartyOrders];
    bool m_labelsUp = false;
};

// The order's icons at (x, y) from the member's conditions, BG priority 0.
void mssDrawMemberIcons(s32 x, s32 y, s32 wrapWidth, u32 order);

// Text colour of an HP value: with colour 1 the HP state's (3 at 0 HP, 1 above a quarter,
// else 8), otherwise colour.
u32 mssHpColour(s32 hp, s32 hpMax, u32 colour);
void mssDrawNameLevel(s32 x, s32 y, pl::Player* player);
// The same for a name and a level given (a save slot's summary): the name at (x, y), the level
// label under it and the level 40 points to the right of the label.
void mssDrawNameLevel(s32 x, s32 y, const char16_t* name, s32 level);
void mssDrawHpMp(s32 x, s32 y, s32 hp, s32 hpMax, s32 mp, s32 mpMax, u32 colour);
void mssDrawMemberHpMp(s32 x, s32 y, pl::Player* player, u32 colour);

// Sub-menu ids 1..11 (0 or above 11 is fatal).
bool mssIsMemberEligible(u32 order, u32 subMenu);
u32 mssPrevEligibleMember(u32 order, u32 subMenu);
u32 mssNextEligibleMember(u32 order, u32 subMenu);

bool mssConditionsChangeModel(const common::ConditionSet& before, const common::ConditionSet& after);
bool mssConditionsChangeFloat(const common::ConditionSet& before, const common::ConditionSet& after);
bool mssConditionsChangeScale(const common::ConditionSet& before, const common::ConditionSet& after);

// Condition 33 (floating) on every member when the story allows it and the member wears a
// floating item; cleared otherwise.
void mssUpdateFloatCondition();

// 51000 + character id.
u32 mssGetCharacterNameMessage(u32 order);

// Experience still needed for the next level: 0 at the top level or without an experience
// table, else the table's entry for the member's level minus the experience.
s32 mssGetExpToNext(const pl::Player& player);

// The six derived values in the order of their fields in the player: attack (32-bit), hit
// rate (16-bit), defence and evasion (32-bit), magic defence and magic evasion (16-bit).
inline constexpr u32 kDerivedValues = 6;
void mssGetDerivedValues(const pl::Player& player, s32 out[kDerivedValues]);

// The screen colour plane the pages with the party's models reset on entry (colour 0,
// alpha 0 at once) and switch off on leaving.
inline constexpr u32 kMenuColourPlane = 1;
void mssResetMenuColourPlane(bool enable);

}  // namespace world
