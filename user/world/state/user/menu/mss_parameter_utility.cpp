/*
 * Holds what the menu pages share about the party: condition icons, name, HP and MP text, who may
 * open a page, and comparisons of two condition sets. Work on a member goes through
 * mssPresentMember, which turns empty and inactive orders into null. Two planes, one per screen,
 * are created on first use and own the label sprites and icon sets. Their setup puts sprites on
 * the sprite manager, close merely hides them, and release takes them off and deletes the plane.
 * Callers that must not create a plane ask exists first.
 */
#include "user/world/state/user/menu/mss_parameter_utility.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/character/player/player.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/character/player/player_party.h"
#include "user/character/player/player_tables.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_parameter_utility";
constexpr s32 kLabelPriority = MSSPartyStatusMainPlane::kLabelPriority;
constexpr u32 kLastSubMenu = 11;
constexpr u32 kSubMenuMagic = 2;
constexpr s32 kFloatCondition = 33;
constexpr u32 kFlagBank = 0;
constexpr u32 kNameMessageBase = 51000;
constexpr u32 kLevelLabel = 50401, kHpLabel = 50410, kMpLabel = 50411, kSlash = 50441;
// Bits ORed into the text context's origin by drawPair, so the value ends at its x and the slash
// is centred on its x.
constexpr u32 kOriginRight = 0x20, kOriginCentre = 0x10;

// Condition → icon cell, in the order the icons are given.
struct IconRow {
    s32 condition;
    u8 cell;
};
// The row order decides which sprite an icon lands on: conditions 3 and 5 give cells 2 and 4 on
// sprites 0 and 1. It also decides what is lost when all nine hold, namely the last row, condition
// 15.
constexpr IconRow kIcons[kIconConditions] = {
    {3, 2}, {8, 0}, {7, 7}, {5, 4}, {4, 5}, {12, 6}, {6, 3}, {33, 1}, {15, 9},
};

// Conditions that keep a member from the magic page, and the abilities that open it.
constexpr s32 kNoMagicConditions[] = {9, 5, 3};
// One of these is enough to open the page, and one of the conditions above is enough to close it.
constexpr s32 kMagicAbilities[] = {6, 5, 13, 18, 83};

// Indexed by formation, then order, in units of 8 points. The column alternates between 1 and 16,
// and the two formations mirror each other: order 0 stands at x 1 in formation 0 and at x 16 in
// formation 1.
constexpr FormationCell kFormation[2][kPartyOrders] = {
    {{1, 5}, {16, 7}, {1, 10}, {16, 13}, {1, 15}},
    {{16, 5}, {1, 8}, {16, 10}, {1, 13}, {16, 15}},
};

// Null until the first instance call and again after release; exists tests just this.
MSSPartyStatusMainPlane* g_plane = nullptr;
MSSPartyStatusSubPlane* g_subPlane = nullptr;

// Asks for the index first, so that a sprite set up a second time does not enter the manager's
// list twice.
void registerSprite(sys2d::Sprite& s)
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    if (manager.indexOfSprite(&s) < 0) manager.addSprite(&s);
}

// Accepts a sprite that was never added: the removal is skipped and the flag cleared all the same.
void unregisterSprite(sys2d::Sprite& s)
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    if (manager.indexOfSprite(&s) >= 0) manager.removeSprite(&s);
    s.flags &= ~sys2d::SPRITE_REGISTERED;
}

// Sprite positions are fixed point with 12 fraction bits, so 58 points are stored as 58 * 4096 =
// 237568.
void setSpriteXY(sys2d::Sprite& s, s32 x, s32 y)
{
    s.position[0] = x << 12;
    s.position[1] = y << 12;
}

// Goes round the ring of five orders, starting beside the given one. The fifth step lands on the
// starting order, so a sole eligible member gets itself back, and only a party with nobody
// eligible is fatal.
u32 walk(u32 order, u32 subMenu, s32 direction)
{
    u32 o = order;
    for (u32 i = 0; i < kPartyOrders; ++i) {
        // Adding kPartyOrders first keeps a step of -1 from ending below zero: from order 0 the
        // sum is 0 + 5 - 1 = 4, the last order.
        o = (o + kPartyOrders + static_cast<u32>(direction)) % kPartyOrders;
        if (mssPresentMember(o) && mssIsMemberEligible(o, subMenu)) return o;
    }
    ORV_PANIC(kSrc, "\nMiss! One Cycle PartyIndex.\n");
}
}  // namespace

// Accepts any input: the formation counts by its low bit and an order of 5 or more is taken as 0,
// so formation 3 with order 7 gives {16, 5}.
FormationCell mssFormationCell(u32 formation, u32 order)
{
    return kFormation[formation & 1][order < kPartyOrders ? order : 0];
}

pl::Player* mssPresentMember(u32 order)
{
    // Tested before the cast to u8 below, which would turn an order of 256 into 0.
    if (order >= kPartyOrders) return nullptr;
    pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order));
    return p == pl::PlayerParty::nullPlayer() || !p->isActive() ? nullptr : p;
}

// Entries past the returned count are not written, so a caller must stop at the count.
u32 mssConditionIconCells(const common::ConditionSet& conditions, u8 cells[kIconConditions])
{
    u32 n = 0;
    for (const IconRow& row : kIcons)
        if (conditions.test(row.condition)) cells[n++] = row.cell;
    return n;
}

// Steps from icon to icon, starting a new row when the next one would begin at or past the wrap
// width. With x 58 and width 36 the icons stand at 58, 70 and 82, and the fourth returns to 58, 12
// points lower. A width of 0 or less keeps one row.
void mssIconPosition(u32 k, s32 x, s32 y, s32 wrapWidth, s32* outX, s32* outY)
{
    s32 px = x, py = y;
    for (u32 i = 0; i < k; ++i) {
        px += kIconSpacing;
        if (wrapWidth > 0 && px >= x + wrapWidth) {
            px = x;
            py += kIconSpacing;
        }
    }
    *outX = px;
    *outY = py;
}

// ---- icons

sys2d::Sprite& IConditionIcons::sprite(u32 i)
{
    if (i >= kIconSprites) ORV_PANIC(kSrc, "\nMiss! Index is Over.\n");
    return at(i);
}

void IConditionIcons::build(const sys2d::Sprite& iconTemplate)
{
    for (u32 i = 0; i < kIconSprites; ++i) {
        sys2d::Sprite& s = at(i);
        s.assign(iconTemplate);
        // Set after assign, so the sprite starts hidden whatever flags the template brought along.
        s.flags |= sys2d::SPRITE_HIDDEN;
        s.setPriority(kLabelPriority);
        registerSprite(s);
    }
    // The other methods loop up to m_count, so on a set that was never built they touch no sprite.
    m_count = kIconSprites;
    m_shown = 0;
}

// Does nothing on a set never built or already cleared, which lets the planes call it for absent
// members too.
void IConditionIcons::clear()
{
    for (u32 i = 0; i < m_count; ++i) {
        at(i).release();
        unregisterSprite(at(i));
    }
    m_count = 0;
    m_shown = 0;
}

u32 IConditionIcons::set(const common::ConditionSet& conditions)
{
    u8 cells[kIconConditions];
    u32 n = mssConditionIconCells(conditions, cells);
    // Eight sprites: a ninth condition has no icon to show.
    if (n > kIconSprites) n = kIconSprites;
    // The cells are set before the sprites are shown below. The test against m_count keeps a set
    // without sprites untouched.
    for (u32 k = 0; k < n && k < m_count; ++k) sprite(k).setCell(cells[k]);
    // Goes over all built sprites, not just the first n, so icons of an earlier call do not
    // linger: going from three conditions to one hides sprites 1 and 2.
    for (u32 k = 0; k < m_count; ++k) {
        if (k < n)
            at(k).flags &= ~sys2d::SPRITE_HIDDEN;
        else
            at(k).flags |= sys2d::SPRITE_HIDDEN;
    }
    m_shown = n;
    return n;
}

// Places hidden sprites as well, so layout and set may be called in either order.
void IConditionIcons::layout(s32 x, s32 y, s32 wrapWidth)
{
    for (u32 k = 0; k < m_count; ++k) {
        s32 px, py;
        mssIconPosition(k, x, y, wrapWidth, &px, &py);
        setSpriteXY(at(k), px, py);
    }
}

// Showing turns on every built sprite, whatever conditions hold; a call of set is needed
// afterwards to hide the surplus.
void IConditionIcons::setVisible(bool visible)
{
    for (u32 k = 0; k < m_count; ++k) {
        if (visible)
            at(k).flags &= ~sys2d::SPRITE_HIDDEN;
        else
            at(k).flags |= sys2d::SPRITE_HIDDEN;
    }
}

void IConditionIcons::setBgPriority(u8 priority)
{
    for (u32 k = 0; k < m_count; ++k) at(k).bgPriority = priority;
}

// ---- the plane

MSSPartyStatusMainPlane& MSSPartyStatusMainPlane::instance()
{
    if (!g_plane) g_plane = new MSSPartyStatusMainPlane();
    if (!g_plane) ORV_PANIC(kSrc, "\nMiss! Can't Setup.\n");
    return *g_plane;
}

bool MSSPartyStatusMainPlane::exists() { return g_plane != nullptr; }

void MSSPartyStatusMainPlane::release()
{
    // The sprite manager was given the addresses of sprites inside the plane, so they must come
    // off it before the plane is deleted.
    if (g_plane) g_plane->releaseSprites();
    delete g_plane;
    g_plane = nullptr;
}

// Prepares sprites for the members present at the time of the call; absent orders get none. Either
// template may be null: the labels are then registered without an image assigned here, and the
// icon sets stay empty. Portraits and labels are not hidden, so a page that wants them later calls
// close next, as MSSRoot does.
void MSSPartyStatusMainPlane::setup(const sys2d::Sprite3d* labelSprite, const sys2d::Sprite3d* iconTemplate)
{
    mssSetupSpritePool(nullptr);
    const u32 formation = gpGetGameParameter()->getFormation();
    sys2d::Sprite3d* pool = mssSpritePool();
    for (u32 order = 0; order < kPartyOrders; ++order) {
        pl::Player* p = mssPresentMember(order);
        if (!p) continue;
        const FormationCell cell = mssFormationCell(formation, order);
        const s32 character = p->getCharacterId();
        // The character id doubles as the index into the sprite pool, hence the range test before
        // it is used.
        if (pool && character >= 0 && character < static_cast<s32>(kMssPoolSprites))
            mssShowPoolSprite(cell.x, cell.y, static_cast<u32>(character));
        for (u32 k = 0; k < 3; ++k) {
            sys2d::Sprite3d& label = m_labels[k][order];
            if (labelSprite) label.assign(*labelSprite);
            label.setCell(k);
            label.setPriority(kLabelPriority);
            registerSprite(label);
        }
        if (iconTemplate) m_icons[order].build(*iconTemplate);
    }
    // Set even when nobody is present. releaseSprites then visits all fifteen labels, and
    // unregisterSprite copes with those never added.
    m_labelsUp = true;
    // A lower number is drawn in front on this hardware, so the order from the front is BG3, BG1,
    // BG0, BG2.
    Main2dSetBg0Priority(2);
    Main2dSetBg1Priority(1);
    Main2dSetBg2Priority(3);
    Main2dSetBg3Priority(0);
}

// Hides without releasing, so the same sprites can be shown again until releaseSprites runs.
void MSSPartyStatusMainPlane::close()
{
    const u32 formation = gpGetGameParameter()->getFormation();
    for (u32 order = 0; order < kPartyOrders; ++order) {
        const FormationCell cell = mssFormationCell(formation, order);
        m_icons[order].setVisible(false);
        // Formation cells are in units of 8 points: order 1 of formation 0, at {16, 7}, clears 136
        // by 32 points from (128, 56).
        mssClearTextArea(cell.x * 8, cell.y * 8, 136, 32);
        for (auto& labels : m_labels) labels[order].flags |= sys2d::SPRITE_HIDDEN;
    }
    // The class name is needed: a plain close would find this class's own method, which takes no
    // argument.
    menu::BWContainWindow::close(0);
    update();
    if (sys2d::Sprite3d* pool = mssSpritePool())
        for (u32 i = 0; i < kMssPoolSprites; ++i) pool[i].flags |= sys2d::SPRITE_HIDDEN;
}

void MSSPartyStatusMainPlane::releaseSprites()
{
    for (u32 order = 0; order < kPartyOrders; ++order) {
        m_icons[order].clear();
        // The labels count as registered only after setup, so a second call, or one without setup,
        // leaves them alone.
        if (!m_labelsUp) continue;
        for (auto& labels : m_labels) {
            labels[order].release();
            unregisterSprite(labels[order]);
        }
    }
    m_labelsUp = false;
    releaseWindow();
    mssReleaseSpritePool();
}

// ---- the lower screen's plane

MSSPartyStatusSubPlane& MSSPartyStatusSubPlane::instance()
{
    if (!g_subPlane) g_subPlane = new MSSPartyStatusSubPlane();
    if (!g_subPlane) ORV_PANIC(kSrc, "\nMiss! Can't Setup.\n");
    return *g_subPlane;
}

bool MSSPartyStatusSubPlane::exists() { return g_subPlane != nullptr; }

void MSSPartyStatusSubPlane::release()
{
    if (g_subPlane) g_subPlane->releaseSprites();
    delete g_subPlane;
    g_subPlane = nullptr;
}

// Works like the upper plane's setup, but shows no portraits and leaves the BG priorities as they
// are.
void MSSPartyStatusSubPlane::setup(const sys2d::Cell* labelCell, const sys2d::Cell* iconTemplate)
{
    for (u32 order = 0; order < kPartyOrders; ++order) {
        if (!mssPresentMember(order)) continue;
        for (u32 k = 0; k < 3; ++k) {
            sys2d::Cell& label = m_labels[k][order];
            if (labelCell) label.assign(*labelCell);
            label.setCell(k);
            // Labels start hidden here, unlike on the upper plane; whoever wants one seen clears
            // the flag through label.
            label.flags |= sys2d::SPRITE_HIDDEN;
            label.setPriority(kLabelPriority);
            registerSprite(label);
        }
        if (iconTemplate) m_icons[order].build(*iconTemplate);
    }
    m_labelsUp = true;
}

// Clears no text area, unlike the upper plane's close.
void MSSPartyStatusSubPlane::close()
{
    for (u32 order = 0; order < kPartyOrders; ++order) {
        m_icons[order].setVisible(false);
        for (auto& labels : m_labels) labels[order].flags |= sys2d::SPRITE_HIDDEN;
    }
    menu::BWContainWindow::close(0);
    update();
}

void MSSPartyStatusSubPlane::releaseSprites()
{
    for (u32 order = 0; order < kPartyOrders; ++order) {
        m_icons[order].clear();
        if (!m_labelsUp) continue;
        for (auto& labels : m_labels) {
            labels[order].release();
            unregisterSprite(labels[order]);
        }
    }
    m_labelsUp = false;
    releaseWindow();
}

void mssDrawMemberIcons(s32 x, s32 y, s32 wrapWidth, u32 order)
{
    pl::Player* p = mssPresentMember(order);
    // exists is asked first because instance would create a plane that nobody has set up.
    if (!p || !MSSPartyStatusMainPlane::exists()) return;
    MainConditionIcons& icons = MSSPartyStatusMainPlane::instance().icons(order);
    // Hides the old icons before they move; set then shows those that apply.
    icons.setVisible(false);
    icons.layout(x, y, wrapWidth);
    icons.set(p->getConditions());
    icons.setBgPriority(0);
}

// ---- texts

u32 mssHpColour(s32 hp, s32 hpMax, u32 colour)
{
    // Any other colour wins over the HP state, so a member drawn in the disabled colour keeps it
    // at low HP too.
    if (colour != kTextColourNormal) return colour;
    // Negative values become 0 before the cast, since -1 would turn into 4294967295 and pass for a
    // huge HP value.
    return pl::plGetHpState(static_cast<u32>(hp < 0 ? 0 : hp), static_cast<u32>(hpMax < 0 ? 0 : hpMax));
}

void mssDrawNameLevel(s32 x, s32 y, pl::Player* player)
{
    if (!player) return;
    mssDrawNameLevel(x, y, player->getName(), static_cast<s32>(player->getLevel()));
}

void mssDrawNameLevel(s32 x, s32 y, const char16_t* name, s32 level)
{
    // Without a name the level line is still drawn.
    if (name) mssDrawShadowText(x, y, name);
    mssDrawShadowMessage(x, y + 16, kLevelLabel, 0, nullptr);
    mssDrawShadowTextFormat(x + 40, y + 16, "%d", level);
}

namespace {
// Draws label, value, slash and maximum on one line: the value ends at x + 64, the slash is
// centred at x + 70 and the maximum starts at x + 76, so the columns line up whatever the number
// of digits. The label keeps the colour in force on entry. The new colour stays in the text
// context afterwards, so the caller must restore it.
void drawPair(s32 x, s32 y, u32 label, s32 value, s32 maximum, u32 colour)
{
    DGSTextContext context = DGSCurrentTextContext();
    const u32 origin = context.origin;
    mssDrawShadowMessage(x, y, label, 0, nullptr);
    context.colour = colour;
    context.origin = origin | kOriginRight;
    mssApplyTextContext(context);
    mssDrawShadowTextFormat(x + 64, y, "%d", value);
    context.origin = origin | kOriginCentre;
    mssApplyTextContext(context);
    mssDrawShadowMessage(x + 70, y, kSlash, 0, nullptr);
    context.origin = origin;
    mssApplyTextContext(context);
    mssDrawShadowTextFormat(x + 76, y, "%d", maximum);
}
}  // namespace

void mssDrawHpMp(s32 x, s32 y, s32 hp, s32 hpMax, s32 mp, s32 mpMax, u32 colour)
{
    // drawPair leaves its colour behind. Restoring this copy after each pair keeps the HP colour
    // off the MP label and off whatever the caller draws next.
    const DGSTextContext saved = DGSCurrentTextContext();
    // Covers both lines of 16 points, so a shorter number leaves no old digits standing.
    mssClearTextArea(x, y, 128, 32);
    drawPair(x, y, kHpLabel, hp, hpMax, mssHpColour(hp, hpMax, colour));
    mssApplyTextContext(saved);
    drawPair(x, y + 16, kMpLabel, mp, mpMax, colour);
    mssApplyTextContext(saved);
}

void mssDrawMemberHpMp(s32 x, s32 y, pl::Player* player, u32 colour)
{
    if (!player) return;
    mssDrawHpMp(x, y, player->getHp().current, player->getHp().maximum, player->getMp().current, player->getMp().maximum,
                colour);
}

// ---- members

bool mssIsMemberEligible(u32 order, u32 subMenu)
{
    // The id is checked before anything else, so a bad one is fatal even for an empty order.
    if (subMenu == 0 || subMenu > kLastSubMenu) ORV_PANIC(kSrc, "Failed assertion %s", "0 < subMenu && subMenu <= 11");
    // Every other page accepts any order, even an empty one, which is why walk and MSSRoot test
    // mssPresentMember as well.
    if (subMenu != kSubMenuMagic) return true;
    pl::Player* p = mssPresentMember(order);
    if (!p) return false;
    for (s32 c : kNoMagicConditions)
        if (p->getConditions().test(c)) return false;
    for (s32 a : kMagicAbilities)
        if (p->getAbilityFlags().test(a)) return true;
    return false;
}

u32 mssPrevEligibleMember(u32 order, u32 subMenu) { return walk(order, subMenu, -1); }
u32 mssNextEligibleMember(u32 order, u32 subMenu) { return walk(order, subMenu, 1); }

namespace {
bool differs(const common::ConditionSet& a, const common::ConditionSet& b, s32 bit) { return a.test(bit) != b.test(bit); }
}  // namespace

// True when at least one of conditions 12, 4 and 3 came or went. Replacing 12 by 4 counts, while a
// change in any other condition does not.
bool mssConditionsChangeModel(const common::ConditionSet& before, const common::ConditionSet& after)
{
    return differs(before, after, 12) || differs(before, after, 4) || differs(before, after, 3);
}
bool mssConditionsChangeFloat(const common::ConditionSet& before, const common::ConditionSet& after)
{
    return differs(before, after, 15);
}
// Condition 6 is also the one under which mssRestoreMemberPose leaves the model's scale alone.
bool mssConditionsChangeScale(const common::ConditionSet& before, const common::ConditionSet& after)
{
    return differs(before, after, 6);
}

void mssUpdateFloatCondition()
{
    // Flag 915 must be on, and 134 and 136 must both be off.
    const bool allowed = evt::FlagManager::isOn(kFlagBank, 915) && !evt::FlagManager::isOn(kFlagBank, 134) &&
                         !evt::FlagManager::isOn(kFlagBank, 136);
    for (u32 order = 0; order < kPartyOrders; ++order) {
        pl::Player* p = mssPresentMember(order);
        if (!p) continue;
        // Worked out anew on each call, so the condition also goes when the item is taken off or
        // the flags change.
        if (allowed && p->hasFlaggedEquipment())
            p->getConditions().set(kFloatCondition);
        else
            p->getConditions().clear(kFloatCondition);
    }
}

// An absent member gives 51000, the same message as character 0, so callers test for presence if
// that matters.
u32 mssGetCharacterNameMessage(u32 order)
{
    pl::Player* p = mssPresentMember(order);
    return kNameMessageBase + static_cast<u32>(p ? p->getCharacterId() : 0);
}

s32 mssGetExpToNext(const pl::Player& player)
{
    const u32 level = player.getRecord()->level;
    const s32* table = pl::PlayerParty::instance().getExpTable();
    // Keeps the index below kMaxLevel. Otherwise, with a table entry of 1000 and 940 experience,
    // 60 is returned.
    if (!table || level >= pl::kMaxLevel) return 0;
    return table[level] - player.getExp();
}

void mssGetDerivedValues(const pl::Player& player, s32 out[kDerivedValues])
{
    out[0] = static_cast<s32>(player.getAttack().attack);
    out[1] = player.getAttack().hitRate;
    out[2] = static_cast<s32>(player.getDefence().defence);
    out[3] = static_cast<s32>(player.getDefence().evasion);
    out[4] = player.getMagicDefence().magicDefence;
    out[5] = player.getMagicDefence().magicEvasion;
}

// Colour and alpha are cleared before the plane is switched, so turning it on does not bring back
// an earlier tint.
void mssResetMenuColourPlane(bool enable)
{
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(kMenuColourPlane);
    plane.fadeColor(0, 0);
    plane.fadeAlpha(0, 0);
    plane.setEnable(enable);
}

}  // namespace world
