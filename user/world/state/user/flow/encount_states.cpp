/*
 * Leads from the field into a battle. The three direction states handle the camera, the screens
 * and the sound, and they return 0 throughout, ending through wsSetFinished(). The two setting
 * states request the battle part and return 1. WSEncountSetting also makes the choices: it reads
 * the map's rows, draws an enemy party and an opening kind, puts them into BattleOutsideData and
 * stores where the field resumes. The states pass nothing to each other directly; what they share
 * sits in the nodes of the context, such as "sound" and "encount".
 */
#include "user/world/state/user/flow/encount_states.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/utility/ds_random.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/menu_sound.h"
#include "user/framework/part/part_api.h"
#include "user/world/object/map_object.h"
#include "user/world/object/character_object.h"
#include "user/world/object/character_models.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/call_part_states.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/flow/player_place.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/flow/encount_states";
constexpr u32 kSeEncount = 10;
constexpr s32 kBgmFadeFrames = 15;
constexpr s32 kFlagFieldLeft = 2;
constexpr s32 kFlagBattleSituation = 915;
constexpr s32 kMoonShip = 3;

// While this is set, the draws in this file use it instead of ds::rand32, which makes the choices
// repeatable. Its answers must stay below max, since pickParty() uses one as an array index.
EncountRandom g_draw = nullptr;
u32 draw(u32 max) { return g_draw ? g_draw(max) : ds::rand32(max); }

// The cast is unchecked, so T has to match the node's name. A null root gives null, which the
// callers' own null checks then catch.
template <typename T>
T* findNode(WorldStateContext* root, const char* name)
{
    return root ? static_cast<T*>(root->wscFindNode(name)) : nullptr;
}

WSCSound* requireSound(WorldStateContext* root)
{
    auto* sound = findNode<WSCSound>(root, "sound");
    if (!sound) ORV_PANIC(kSrc, "Pointer must not be NULL (pwscs)");
    return sound;
}

// What every opening does first: the field view stops, the player stands, the windows go,
// the encounter sound plays and the field music fades out.
void startOpening(WorldStateContext* root)
{
    if (root) root->camera.enabled = 0;
    wsStartPlayerMotion(root, kMotionStand, 2);
    wsHideFieldWindows(wsFindEventNode(root));
    menuPlaySE(kMenuSeArchive, kSeEncount);
    ds::snd::dssndFadeBgm(&requireSound(root)->bgm[0], 0, kBgmFadeFrames);
}

// The moon ship parked on the looping map moves with the party's wrapped place.
void wsMoveMoonShip(WorldStateContext* root, s32 dx, s32 dz)
{
    // A ship in the air is not parked on the field: it stays where it flies.
    auto* ship = static_cast<object::VehicleObject*>(
        object::findMapObjectByName("vehicle_03", object::VehicleObject::classTypeId()));
    if (!ship || ship->airborne) return;
    const FixedVec3 p = ship->moGetPosition();
    const FixedVec3 moved{p.x + dx, p.y, p.z + dz};
    ship->moSetPosition(moved);
    // The previous position moves along, so the shift does not show up as a distance travelled
    // between the two.
    ship->previousPosition = moved;
    if (ship->getModelIndex() >= 0) object::characterModels().setPosition(ship->getModelIndex(), &moved);
    // The node needs the new place as well, because wscStoreFieldStateTo() saves the position held
    // there and not the object's.
    if (auto* vehicles = findNode<WSCVehicle>(root, "vehicle")) vehicles->wscSetVehiclePosition(kMoonShip, moved);
}

bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
}  // namespace

void wsSetEncountRandom(EncountRandom fn) { g_draw = fn; }

// ---- openings

void WSEncountDirection1::wsInitialize(WorldStateContext* context)
{
    if (context) context->camera.enabled = 0;
    // Skipped if this screen is already black. The other screen stays visible for the rings, and
    // Encount fades it to white later.
    if (!dgs::FadeRecord(1).isFadedOut()) DGSFadeOut(false, true, false);
    m_phase = 0;
    startOpening(context);
}

u32 WSEncountDirection1::wsProcess(WorldStateContext* context)
{
    switch (m_phase) {
    case 0:
        if (dgs::FadeRecord(1).isFadedOut()) m_phase = 1;
        break;
    case 1:
        // The texture is loaded only after the second screen is black, and the rings start on a
        // later call.
        m_ring.initialize();
        m_phase = 2;
        break;
    case 2:
        if (m_ring.loading) break;
        m_ring.start(2, context ? &context->camera : nullptr, 128, 96);
        m_phase = 3;
        break;
    case 3:
        // Updating first means that draw() shows the ring count of this frame.
        m_ring.update();
        m_ring.draw();
        if (m_ring.phase == Encount::kPhaseFinished) wsSetFinished();
        break;
    }
    return 0;
}

void WSEncountDirection1::wsFinalize(WorldStateContext* context)
{
    ds::snd::dssndPauseBgm(&requireSound(context)->bgm[0], true);
    ds::snd::dssndPopHeapBgm();
}

void WSEncountDirection2::wsInitialize(WorldStateContext* context)
{
    startOpening(context);
    m_blur.setup(false);
}

u32 WSEncountDirection2::wsProcess(WorldStateContext* context)
{
    // While step() answers true the blur is still running. The music is paused only on the call
    // that ends it.
    if (m_blur.step()) return 0;
    wsSetFinished();
    WSCSound* sound = requireSound(context);
    if (sound->battleMusic) ds::snd::dssndPauseBgm(&sound->bgm[0], true);
    return 0;
}

void WSEncountDirection2::wsFinalize(WorldStateContext* context)
{
    m_blur.finish();
    // Goes with the pause in wsProcess() and tests the same field, so battleMusic must not change
    // between the two.
    if (requireSound(context)->battleMusic) ds::snd::dssndPopHeapBgm();
}

void WSEncountDirection3::wsInitialize(WorldStateContext* context)
{
    if (context) context->camera.enabled = 0;
    // This opening does not call startOpening(), so the encounter sound, the standing motion, the
    // window hiding and the music fade are left out.
    DGSFadeOut(true, true, true);
}

u32 WSEncountDirection3::wsProcess(WorldStateContext*)
{
    if (bothFadedOut()) wsSetFinished();
    return 0;
}

// ---- choices

s32 WSEncountSetting::chooseBattleKind(u8 flag, s32 partyLevel, s32 areaLevel)
{
    // Thresholds of the surprise, initiative and back attack draws.
    struct Row {
        u32 surprise, initiative, back;
    };
    static constexpr Row kRows[2][2] = {
        {{3, 7, 3}, {7, 5, 7}},   // flag not 1: party level at or above, below the area's
        {{7, 15, 7}, {3, 5, 3}},  // flag 1: at or above, below
    };
    // Picks the thresholds by flag and level. With the flag not 1 and a party level of 10 in an
    // area of level 12, the row is 7, 5, 7.
    const Row& row = kRows[flag == 1 ? 1 : 0][partyLevel < areaLevel ? 1 : 0];
    // Each test makes a new draw and is reached only if the one before failed. For the row 7, 5, 7
    // an even draw gives 7% surprise, 4.65% initiative, about 6.2% back attack and about 82.2%
    // normal.
    if (draw(100) < row.surprise) return kBattleKindSurprise;
    if (draw(100) < row.initiative) return kBattleKindInitiative;
    if (draw(100) < row.back) return kBattleKindBack;
    return kBattleKindNormal;
}

s32 WSEncountSetting::pickParty(const EnemyPartyRow& row, u32 group)
{
    // Party 1 is the fallback, both for a group out of range and for a group with no entries.
    if (group >= kEnemyGroupCount) return 1;
    u16 candidates[kEnemyGroupSize];
    u32 n = 0;
    // Empty slots are left out, so the draw below hits only filled ones. An id listed twice counts
    // twice and is twice as likely.
    for (u16 id : row.groups[group])
        if (id != kNoEnemyParty) candidates[n++] = id;
    if (n == 0) return 1;
    return candidates[draw(n)];
}

s16 WSEncountSetting::getSpecialParty()
{
    EnemyPartyRow row;
    if (!MapParameter::instance().mpReadEnemyPartyRow(0, &row)) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    return row.rare;
}

u32 WSEncountSetting::wsProcess(WorldStateContext* context)
{
    auto* debug = findNode<WSCDebug>(context, "debug");
    if (!debug) ORV_PANIC(kSrc, "Pointer must not be NULL (wscd)");
    MapParameter& parameters = MapParameter::instance();
    // The name can be read here because a null context has already stopped at the debug check:
    // findNode() answers null for it.
    if (context->mapName[0] == 'f') parameters.mpSelectChip(nullptr);
    auto* encount = findNode<WSCEncount>(context, "encount");
    if (!encount) ORV_PANIC(kSrc, "Pointer must not be NULL (c)");
    auto* menu = findNode<WSCMenu>(context, "menu");
    if (!menu) ORV_PANIC(kSrc, "Pointer must not be NULL (wscMenu)");
    auto* player =
        static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    if (!player) ORV_PANIC(kSrc, "null player");
    const s32 area = player->areaAttribute;
    const s32 group = player->encounterAttribute;

    BattleMapRow mapRow;
    if (!parameters.mpReadBattleMapRow(0, &mapRow)) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    // An area that is negative or past the table gets battle map 0, and so does a table value out
    // of range on the next line.
    s32 battleMap = (area >= 0 && area < static_cast<s32>(kFormationCount)) ? mapRow.battleMap[area] : 0;
    if (battleMap < 0 || battleMap > kMaxBattleMap) battleMap = 0;

    EnemyPartyRow partyRow{};
    if (!parameters.mpReadEnemyPartyRow(0, &partyRow)) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    // -1 means that no party is chosen yet.
    s32 party = -1;
    const s16 special = partyRow.rare;
    // The order gives the debug mode priority over the item, and the item over chance. The 5 in
    // 100 draw is made only when neither applies, and the item's mark is cleared only when it
    // decides the party.
    if (debug->encounterMode == kDebugModeSpecialParty) {
        party = special;
    } else if (menu->usedItem == kSpecialPartyItem) {
        party = special;
        menu->usedItem = -1;
    } else if (draw(100) < 5) {
        party = special;
    }
    // A rare value of -1 also ends up here, so the ordinary draw takes over when the special party
    // is -1.
    if (party == -1) {
        // A negative group is turned into the first invalid index, for which pickParty() answers
        // 1.
        const u32 g = group < 0 ? kEnemyGroupCount : static_cast<u32>(group);
        // The values 0 to 50 are 51 of 100, so slightly more than half of the encounters try to
        // avoid the last party.
        if (draw(100) <= 50) {
            // Draws again while the result equals lastParty. If each try repeats it, the repeated
            // party stands, so a group with one entry still works. lastParty changes only here;
            // special parties and the branch below leave it alone.
            for (s32 i = 0; i < kRepeatDraws; ++i) {
                party = pickParty(partyRow, g);
                if (party != encount->lastParty) {
                    encount->lastParty = party;
                    break;
                }
            }
        } else {
            party = pickParty(partyRow, g);
        }
    }

    const u32 situation = evt::FlagManager::isOn(0, kFlagBattleSituation) ? 1 : 0;
    const s32 partyLevel = static_cast<s8>(pl::PlayerParty::instance().getAverageLevel(-1));
    EncountRow encountRow{};
    if (!parameters.mpReadEncountRow(0, &encountRow)) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    s32 kind = chooseBattleKind(encount->flag, partyLevel, encountRow.areaLevel);
    auto* debugAgain = findNode<WSCDebug>(context, "debug");
    if (!debugAgain) ORV_PANIC(kSrc, "Pointer must not be NULL (d)");
    // The forced value is one higher than the kind, since 0 means no forcing: 1 forces kind 0.
    if (debugAgain->forcedBattleKind != 0) kind = debugAgain->forcedBattleKind - 1;

    btl::BattleOutsideData& battle = btl::BattleOutsideData::instance();
    battle.battleMap = static_cast<u32>(battleMap);
    battle.encounterId = static_cast<u16>(party);
    battle.openingKind = static_cast<u32>(kind);
    battle.reserved = 0;
    battle.orSituation(static_cast<s32>(situation));
    evt::FlagManager::set(0, kFlagFieldLeft);

    // Where the field resumes; on the looping moon map the place is wrapped into the field.
    const FixedVec3 position = player->moGetPosition();
    if (std::strncmp(context->mapName, "f02", 3) != 0) {
        context->position = position;
    } else {
        CStageMng& stage = CStageMng::instance();
        if (stage.isFieldLooping()) {
            FixedVec3 origin{}, extent{}, corner{};
            stage.getFieldOrigin(&origin);
            stage.getFieldExtent(&extent);
            stage.getFieldMaxCorner(&corner);
            // Shifts by one whole field extent when the player is past an edge. With origin 0,
            // corner 1000 and extent 1000, x = 1010 gets dx = -1000 and becomes 10, while x = -5
            // becomes 995. Inside the field the shift is 0, and the height is never changed.
            const s32 dx = position.x > corner.x ? -extent.x : (position.x < origin.x ? extent.x : 0);
            const s32 dz = position.z > corner.z ? -extent.z : (position.z < origin.z ? extent.z : 0);
            context->position = FixedVec3{position.x + dx, position.y, position.z + dz};
            std::printf("encount in f02, position correct.\n");
            // The ship gets the same shift, so its distance from the party stays as it was.
            wsMoveMoonShip(context, dx, dz);
        }
    }
    // Only the direction is stored here, because the position was worked out above.
    wsStorePlayerDirection(context);
    wsSetFinished();
    gmRequestPart(kPartBattle);
    return 1;
}

// Writes nothing to BattleOutsideData, so the battle map, party and opening kind keep the values
// they already hold.
u32 WSEventEncountSetting::wsProcess(WorldStateContext* context)
{
    wsSetFinished();
    gmRequestPart(kPartBattle);
    wsStorePlayerPlace(context);
    evt::FlagManager::set(0, kFlagFieldLeft);
    return 1;
}

}  // namespace world
