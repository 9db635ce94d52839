/*
 * Prepares the party members' 3D models for the menu pages and animates their form changes.
 * mssArmModelRecord sets a record's jobs, and mssUpdateModelRecords then drives two state machines
 * side by side: mssStepModelRecord rebuilds the model, prepares motions and loads weapons, while
 * mssStepOutlineCopy makes a second model drawn in one toon colour. The first starts the second
 * through copy.state and waits for it, so both must be stepped. Form changes work on g_pairs:
 * mssBindAnimPairs fills in the model indices, mssSetAnimFlags chooses the movements and
 * mssAnimatePair carries them out step by step.
 */
#include "user/world/state/user/menu/mss_chara_model.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "user/character/player/player_party.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"
#include "user/state/param/game_parameter.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/state/world_state_context.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_chara_model";
constexpr s32 kConditionStone = 3;
constexpr s32 kConditionFrog = 4;
constexpr s32 kConditionDwarf = 6;
constexpr s32 kConditionPig = 12;
constexpr s32 kConditionFloat = 15;
constexpr s32 kFrogModelBase = 25;
constexpr s32 kPigModelBase = 41;
constexpr u32 kModelScene = 0;
constexpr u32 kWindowColourSetting = 1;
constexpr Fixed32 kHalfScale = 2048, kFullScale = 4096, kScaleStep = 102;
constexpr Fixed32 kFloatTop = 8192, kFloatStep = 614;
constexpr u32 kPolygonModeModulate = 0, kPolygonModeToon = 2;
constexpr u32 kOpaqueAlpha = 31;

// One pair for each party order, holding plain model indices; they must be bound or set again
// after a rebuild gives a member another model.
MenuAnimPair g_pairs[5];

pl::Player* presentMember(u32 order)
{
    if (order >= 5) return nullptr;
    pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order));
    return p == pl::PlayerParty::nullPlayer() || !p->isActive() ? nullptr : p;
}

// The battle-form model of a member (hidden), or -1.
s32 requestBattleModel(pl::Player* p)
{
    CCharacterMng& characters = CCharacterMng::instance();
    const common::ConditionSet& c = p->getConditions();
    char model[16], texture[16];
    s32 index;
    // Pig is tested before frog and wins when both are set. The members share one model for each
    // form and differ in the texture: character 3 as a pig loads "p41_00" with texture "p44_00",
    // as a frog "p25_00" with "p28_00".
    if (c.test(kConditionPig)) {
        std::snprintf(model, sizeof model, "p%02d_00", kPigModelBase);
        std::snprintf(texture, sizeof texture, "p%02d_00", p->getCharacterId() + kPigModelBase);
        index = characters.setCharacterAsyncWithTexture(model, texture, kModelScene);
    } else if (c.test(kConditionFrog)) {
        std::snprintf(model, sizeof model, "p%02d_00", kFrogModelBase);
        std::snprintf(texture, sizeof texture, "p%02d_00", p->getCharacterId() + kFrogModelBase);
        index = characters.setCharacterAsyncWithTexture(model, texture, kModelScene);
    } else {
        pl::Player::getBattleModelName(model, p->getCharacterId());
        index = characters.setCharacterAsyncSameName(model, kModelScene);
    }
    if (index == -1) ORV_PANIC(kSrc, "\nMiss! Can't Setup.\n");
    characters.setHidden(index, true);
    return index;
}

void releaseCopy(MenuOutlineCopy* copy)
{
    if (copy->model >= 0) {
        copy->motions.release();
        CCharacterMng::instance().deleteCharacter(copy->model);
    }
    copy->model = -1;
    copy->order = kNoOrder;
}

object::CharacterObject* leaderCharacter(WorldStateContext* context)
{
    object::MapObject* p = context ? context->player : nullptr;
    if (!p || !p->moIsKindOf(object::CharacterObject::classTypeId())) return nullptr;
    return static_cast<object::CharacterObject*>(p);
}

bool weaponsLoaded(pl::Player* p)
{
    for (u32 hand = 0; hand < 2; ++hand)
        if (p->getWeaponModelSlot(hand)->loadState() != pl::WeaponModelSlot::kIdle) return false;
    return true;
}
}  // namespace

void MenuModelRecord::init()
{
    *this = MenuModelRecord{};
    order = 0;
    jobs = 0;
    state = kModelStateIdle;
}

void mssArmModelRecord(MenuModelRecord records[5], u32 order, u8 kind, u8 jobs, WorldStateContext* context)
{
    if (order >= 5) return;
    MenuModelRecord& r = records[order];
    r.order = static_cast<u8>(order);
    r.kind = kind;
    r.jobs = jobs;
    r.context = context;
    r.state = 1;
}

void mssClearModelRecord(MenuModelRecord* record, WorldStateContext* context)
{
    record->order = kNoOrder;
    record->kind = kNoPageKind;
    record->jobs = 0;
    record->context = context;
}

void mssReleaseModelRecords(MenuModelRecord records[5], u8 mask)
{
    for (u32 i = 0; i < 5; ++i) {
        MenuModelRecord& r = records[i];
        if (r.order >= 5) continue;
        // The mask decides what is let go, but jobs and state are reset whatever it holds, so the
        // record's remaining steps are dropped.
        if (mask & kModelJobOutline) releaseCopy(&r.copy);
        if (mask & kModelJobMotions) r.motions.release();
        r.jobs = 0;
        r.state = kModelStateIdle;
    }
}

bool mssIsModelRecordIdle(const MenuModelRecord& record)
{
    return record.state == kModelStateIdle || record.state == kModelStateDone;
}

bool mssAreModelRecordsIdle(const MenuModelRecord records[5])
{
    for (u32 i = 0; i < 5; ++i)
        if (!mssIsModelRecordIdle(records[i])) return false;
    return true;
}

// Returns without advancing when it has to wait, so the caller must keep calling until the state
// is kModelStateDone. A stage whose job bit is not set is passed without work.
void mssStepModelRecord(MenuModelRecord* r)
{
    pl::Player* p = presentMember(r->order);
    CCharacterMng& characters = CCharacterMng::instance();
    const bool rebuild = (r->jobs & kModelJobRebuild) != 0;
    switch (r->state) {
    case 1:
        // A rebuild hides the member's model and its copy first and deletes them two calls later,
        // in state 3; without a rebuild the case falls through and reaches state 3 at once.
        if (rebuild && p) {
            characters.setHidden(p->getModelId(), true);
            if (r->copy.model >= 0) characters.setHidden(r->copy.model, true);
            mssShowWeaponModels(false, r->order);
            r->state = 2;
            return;
        }
        r->state = 2;
        [[fallthrough]];
    case 2:
        r->state = 3;
        return;
    case 3:
        if (rebuild && p) {
            releaseCopy(&r->copy);
            r->motions.release();
            characters.deleteCharacter(p->getModelId());
            // The member must not keep the index of a deleted model until state 4 supplies the new
            // one.
            p->adoptModel(-1);
        }
        r->state = 4;
        return;
    case 4:
        if (rebuild && p) {
            const s32 model = requestBattleModel(p);
            p->adoptModel(model);
            // The field's player character draws the leader with the same model.
            if (static_cast<u32>(p->getCharacterId()) == gpGetGameParameter()->getLeaderId())
                if (object::CharacterObject* leader = leaderCharacter(r->context)) leader->setModelIndex(model);
        }
        r->state = 5;
        return;
    case 5:
        if (rebuild && characters.isAnyLoading()) return;
        r->state = 8;
        return;
    case 8:
        // Motions are prepared for a model index, so they come after the rebuild has settled it.
        if ((r->jobs & kModelJobMotions) && p) r->motions.prepare(r->order, p->getModelId(), r->kind);
        r->state = 9;
        return;
    case 9:
        if (r->jobs & kModelJobMotions) {
            r->motions.step();
            if (!r->motions.isReady()) return;
        }
        r->state = 10;
        return;
    case 10:
        // Hands the copy over to mssStepOutlineCopy by setting its state to 1; a copy already
        // under way is not started again.
        if ((r->jobs & kModelJobOutline) && r->copy.state == 0) {
            r->copy.order = r->order;
            r->copy.kind = r->kind;
            r->copy.state = 1;
            r->copy.model = -1;
        }
        r->state = 11;
        return;
    case 11:
        // 5 counts as finished too: the copy's motions are ready then, and its last step, colour
        // and scale, sets the state to 0.
        if ((r->jobs & kModelJobOutline) && r->copy.state != 0 && r->copy.state != 5) return;
        r->state = 12;
        return;
    case 12:
        if ((r->jobs & kModelJobWeapons) && p) p->loadWeaponModels(true);
        r->state = 13;
        return;
    case 13:
        if ((r->jobs & kModelJobWeapons) && p && !weaponsLoaded(p)) return;
        r->state = kModelStateDone;
        return;
    default:
        return;
    }
}

void mssStepOutlineCopy(MenuModelRecord* r)
{
    MenuOutlineCopy& copy = r->copy;
    pl::Player* p = presentMember(copy.order);
    CCharacterMng& characters = CCharacterMng::instance();
    if (copy.state == 0) {
        if (copy.order >= kNoOrder || !p || copy.model < 0) return;
        u16 x, y, z;
        characters.getRotation(p->getModelId(), &x, &y, &z);
        // A finished copy rests in state 0 and takes over the member's rotation on each call,
        // turned by a fixed yaw. The cast to u16 wraps a sum past 65535 round to the low end.
        characters.setRotation(copy.model, x, static_cast<u16>(y + kOutlineYawOffset), z);
        return;
    }
    // Nothing is copied or prepared while loading runs anywhere, so copyCharacter meets a fully
    // loaded model.
    if (!p || characters.isAnyLoading() || characters.isAnyMotionLoading()) return;
    switch (copy.state) {
    case 1:
        copy.model = characters.copyCharacter(p->getModelId(), kModelScene);
        if (copy.model >= 0) {
            characters.setHidden(copy.model, true);
            mssSetOutlineDrawing(copy.model, true);
        }
        mssSetOutlineDrawing(p->getModelId(), false);
        characters.rebindPaletteTexture(p->getModelId());
        copy.state = 2;
        break;
    case 2:
        copy.state = 3;
        break;
    case 3:
        copy.motions.prepare(copy.order, copy.model, copy.kind);
        copy.state = 4;
        break;
    case 4:
        copy.motions.step();
        if (copy.motions.isReady()) copy.state = 5;
        break;
    case 5: {
        u16 table[32];
        const u16 colour = mssOutlineToonColour(gpGetGameParameter()->getSetting(kWindowColourSetting) & 7u);
        // With all 32 entries alike, every brightness level maps to the same colour and the copy
        // shows no toon shading.
        for (u16& entry : table) entry = colour;
        Geo3dSetToonTable(table);
        const common::ConditionSet& c = p->getConditions();
        if (copy.model >= 0) {
            characters.setMotionPause(copy.model, c.test(kConditionStone));
            // A dwarf's copy gets half the usual outline scale: a height of 4711 becomes 2355.
            if (c.test(kConditionDwarf)) {
                FixedVec3 s = mssOutlineScale(p->getCharacterId(), c.test(kConditionFrog) || c.test(kConditionPig));
                s = {s.x / 2, s.y / 2, s.z / 2};
                characters.setScale(copy.model, &s);
            }
        }
        copy.state = 0;
        break;
    }
    default:
        break;
    }
}

void mssSetOutlineDrawing(s32 model, bool outline)
{
    CCharacterMng& characters = CCharacterMng::instance();
    // Also clears every material's own polygon mode.
    characters.setPolygonMode(model, outline ? kPolygonModeToon : kPolygonModeModulate);
    // The member's own model is often the field's model too: it keeps its lights and alphas,
    // which would otherwise stay changed after the menu closes.
    if (!outline) return;
    characters.setLightMask(model, 0);
    characters.setAlphaRaw(model, kOpaqueAlpha);
    characters.setDiffuse(model, 0);
    characters.setAmbient(model, 0);
}

void mssUpdateModelRecords(MenuModelRecord records[5])
{
    // Several passes can take a record through more than one state in a frame. The copy is stepped
    // even when the record is idle or done, because its state 0 keeps the rotation up to date.
    for (u32 pass = 0; pass < kModelPassesPerFrame; ++pass) {
        for (u32 i = 0; i < 5; ++i) {
            MenuModelRecord& r = records[i];
            if (r.state != kModelStateIdle && r.state != kModelStateDone) mssStepModelRecord(&r);
            mssStepOutlineCopy(&r);
        }
    }
}

// Scales are fixed point with 4096 as 1.0: 4711 makes the outline about 1.15 times as high. A
// changed form or an id outside the table takes the default scale.
FixedVec3 mssOutlineScale(s32 characterId, bool changedForm)
{
    static constexpr Fixed32 kY[15] = {4711, 4506, 4670, 4506, 4711, 4793, 4505, 4629, 4629, 4629, 4588, 4711, 4711, 4711, 4711};
    if (changedForm || characterId < 0 || characterId >= 15) return {4096, 4711, 4096};
    const Fixed32 z = characterId == 1 ? 3932 : characterId == 6 ? 4505 : 4096;
    return {4096, kY[characterId], z};
}

u16 mssOutlineToonColour(u32 windowColour)
{
    switch (windowColour) {
    case 1: return 13950;
    case 2: return 14601;
    case 3: return 13769;
    case 4: return 10606;
    case 5: return 9690;
    default: return 18059;
    }
}

// ---- form-change animation

MenuAnimPair* mssAnimPairs() { return g_pairs; }

// Also clears the flags, so a movement still running stops where it is.
void mssBindAnimPairs(const MenuModelRecord records[5])
{
    for (u32 order = 0; order < 5; ++order) {
        if (pl::Player* p = presentMember(order))
            g_pairs[order] = {p->getModelId(), records[order].copy.model, 0, static_cast<u8>(order)};
        else
            g_pairs[order] = {-1, -1, 0, kNoOrder};
    }
}

void mssSetPairModels(MenuAnimPair* pair, s32 model, s32 menuModel)
{
    pair->model = model;
    pair->menuModel = menuModel;
}

void mssSetAnimFlags(MenuAnimPair* pair, u64 oldConditions, u64 newConditions)
{
    const auto gained = [&](s32 bit) { return !(oldConditions >> bit & 1) && (newConditions >> bit & 1); };
    const auto lost = [&](s32 bit) { return (oldConditions >> bit & 1) && !(newConditions >> bit & 1); };
    if (gained(kConditionDwarf)) pair->flags = static_cast<u16>((pair->flags | kAnimShrinking) & ~kAnimGrowing);
    if (lost(kConditionDwarf)) pair->flags = static_cast<u16>((pair->flags | kAnimGrowing) & ~kAnimShrinking);
    if (gained(kConditionFloat)) pair->flags |= kAnimRising;
    // Rising may still be set here; mssAnimatePair then finishes the rise before it sinks.
    if (lost(kConditionFloat)) pair->flags |= kAnimSinking;
}

namespace {
void scaleBoth(const MenuAnimPair& pair, Fixed32 delta, Fixed32 limit, bool shrink, u16* flags, u16 flag)
{
    CCharacterMng& characters = CCharacterMng::instance();
    FixedVec3 s;
    characters.getScale(pair.model, &s);
    s = {s.x + delta, s.y + delta, s.z + delta};
    // Only y is compared, then all three axes snap to the limit. From 4096 in steps of 102, twenty
    // steps reach 2056, and the 21st, at 1954, is set to 2048.
    const bool reached = shrink ? s.y <= limit : s.y >= limit;
    if (reached) {
        s = {limit, limit, limit};
        *flags = static_cast<u16>(*flags & ~flag);
    }
    characters.setScale(pair.model, &s);
    if (pair.menuModel >= 0) characters.setScale(pair.menuModel, &s);
}

void moveBoth(const MenuAnimPair& pair, Fixed32 dy)
{
    CCharacterMng& characters = CCharacterMng::instance();
    // Each model moves from its own position, so the distance between the two stays as it was.
    for (s32 model : {pair.model, pair.menuModel}) {
        if (model < 0) continue;
        FixedVec3 p;
        characters.getPosition(model, &p);
        p.y += dy;
        characters.setPosition(model, &p);
    }
}
}  // namespace

void mssAnimatePair(MenuAnimPair* pair)
{
    if (pair->order >= kNoOrder || pair->flags == 0 || pair->model < 0) return;
    if (pair->flags & kAnimShrinking)
        scaleBoth(*pair, -kScaleStep, kHalfScale, true, &pair->flags, kAnimShrinking);
    else if (pair->flags & kAnimGrowing)
        scaleBoth(*pair, kScaleStep, kFullScale, false, &pair->flags, kAnimGrowing);

    FixedVec3 position;
    CCharacterMng::instance().getPosition(pair->model, &position);
    if (pair->flags & kAnimRising) {
        // From 0, steps of 614 pass 8192 on the 14th, at 8596; the next call only switches to
        // sinking, and 14 steps down end at 0 again.
        if (position.y < kFloatTop) {
            moveBoth(*pair, kFloatStep);
        } else {
            pair->flags = static_cast<u16>((pair->flags & ~kAnimRising) | kAnimSinking);
        }
    } else if (pair->flags & kAnimSinking) {
        if (position.y > 0) {
            moveBoth(*pair, -kFloatStep);
        } else {
            pl::Player* p = presentMember(pair->order);
            pair->flags = static_cast<u16>(pair->flags & ~kAnimSinking);
            // While the float condition lasts the pair rises again, so it bobs up and down;
            // without it the movement ends here.
            if (p && p->getConditions().test(kConditionFloat)) pair->flags |= kAnimRising;
        }
    }
}

// The first argument is true to hide the weapons and false to show them; showing also applies the
// weapon motion. An absent member is ignored.
void mssShowWeaponModels(bool hide, u32 order)
{
    pl::Player* p = presentMember(order);
    if (!p) return;
    // Kept as the game has it: a frog's weapons never get the hidden flag.
    const bool hidden = p->getConditions().test(kConditionFrog) ? false : hide;
    p->setWeaponModelsVisible(!hidden);
    if (!hide) p->applyKind19WeaponMotion(false);
}

}  // namespace world
