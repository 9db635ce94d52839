// The smallest set of master files the game's start-up loads: one record each.
#include <vector>

#include "tools/achievement/achievement_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_battle_records.h"
#include "tools/orv-mkdata/sample_tree_battle_weapons.h"
#include "tools/orv-mkdata/sample_tree_chain.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_formations.h"
#include "tools/orv-mkdata/sample_tree_summon.h"
#include "tools/orv-mkdata/sample_tree_paging.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_victory_view.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

namespace {
constexpr u16 kItemUsable = 1u << 1, kItemFieldUse = 1u << 2;
// The consumable's own flags: bit 0 a recovery item, bit 1 listed by the battle's Item command.
constexpr u32 kConsumableRecovery = 1u << 0, kConsumableInBattle = 1u << 1;
constexpr s32 kPotionEfficacy = 1;
constexpr u16 kPotionHp = 50;
constexpr u16 kAbilityUsable = 1u << 0, kAbilityLearnable = 1u << 1;
constexpr u16 kAbilityShowsWeapons = 1u << 5;  // the member's weapons are out while it acts
constexpr u8 kMagicInBattle = 1u << 4, kMagicInField = 1u << 5;
constexpr s32 kMagicDamage = 0, kMagicRecovery = 1;
constexpr u32 kDwarfCondition = 6;
// "Attack" of morvo_ability.msd. Message numbers are shared by every loaded message file, so
// it must not be one the item names use.
constexpr u32 kAttackName = 62010;
constexpr s32 kTargetOtherOne = 0x0002;
constexpr s32 kTargetTypeOneOpponent = 0;
// The user itself or one member of its own side; by default the first valid member.
constexpr s32 kTargetOwnOne = 0x0010 | 0x0020;
constexpr s32 kTargetTypeOneOwn = 3;
// Defend braces the user itself and is carried out without a target check: the party's Defend
// takes no target, and a monster's guard (the same ability id, listed without a target type)
// would otherwise be dropped when its action starts with no target to check.
constexpr s32 kTargetNoCheckSelf = 0x0001 | 0x0010;
constexpr s32 kTargetTypeSelf = 2;
// Row moves the whole party and is chosen without a target: its action, queued like any turn's,
// must not be checked for targets when it starts, or it is dropped there and the row never
// changes.
constexpr s32 kTargetNoCheck = 0x0001;
constexpr u8 kSchoolWhite = 0, kSchoolBlack = 1;
constexpr s16 kLearnedFromStart = 1;

// A command of the battle's list: usable, its name and field help.
AbilityDesc Command(u32 id, u32 name, u32 help)
{
    AbilityDesc a;
    a.id = id;
    a.flags = kAbilityUsable;
    a.nameMessageId = name;
    a.helpMessageId = help;
    return a;
}

// A spell the member learns: usable under every condition, with its targets.
AbilityDesc Spell(s16 id, u32 name, u32 help, s32 targetFlags, s32 targetType)
{
    AbilityDesc a = Command(static_cast<u32>(id), name, help);
    a.flags = kAbilityUsable | kAbilityLearnable;
    a.allowed = ~u64{0};
    a.targetFlags = targetFlags;
    a.targetType = targetType;
    return a;
}
}  // namespace

void AddStartupTablesSample(SampleTree& tree)
{
    // music_player.bbd: 12-byte records {music id, flag index, ...}; music 1 marks flag 1.
    std::vector<u8> music(12, 0);
    music[0] = 1;
    music[2] = 1;
    AbilityDesc ability;  // "Fight": listed as a command, one monster by default
    ability.id = 1;
    ability.flags = kAbilityUsable | kAbilityShowsWeapons;
    ability.nameMessageId = kAttackName;
    ability.targetFlags = kTargetOtherOne;
    ability.targetType = kTargetTypeOneOpponent;
    // The party's commands beyond Fight (sample_tree_battle_commands.h).
    AbilityDesc defend = Command(kSampleDefend, kSampleDefendName, kSampleDefendHelp);
    defend.targetFlags = kTargetNoCheckSelf;
    defend.targetType = kTargetTypeSelf;
    const AbilityDesc itemCommand = Command(kSampleItemCommand, kSampleItemName, kSampleItemHelp);
    AbilityDesc row = Command(kSampleRowCommand, kSampleRowName, kSampleRowHelp);
    row.targetFlags = kTargetNoCheck;
    const AbilityDesc cure = Spell(kSampleCure, kSampleCureName, kSampleCureHelp, kTargetOwnOne, kTargetTypeOneOwn);
    const AbilityDesc fire =
        Spell(kSampleFire, kSampleFireName, kSampleFireHelp, kTargetOtherOne, kTargetTypeOneOpponent);
    // The battle uses an item through the ability record of the item's id: the tonic and the
    // potion each heal one member, the user by default, under every condition.
    AbilityDesc tonicUse =
        Spell(static_cast<s16>(kSampleTonic), kSampleTonicName, kSampleTonicHelp, kTargetOwnOne, kTargetTypeOneOwn);
    tonicUse.flags = kAbilityUsable;
    AbilityDesc potionUse = Spell(static_cast<s16>(kSamplePotion), kSamplePotionName, kSamplePotionHelp,
                                  kTargetOwnOne, kTargetTypeOneOwn);
    potionUse.flags = kAbilityUsable;
    MagicDesc cureSpell;  // white magic (school 0)
    cureSpell.id = kSampleCure;
    cureSpell.school = kSchoolWhite;
    cureSpell.power = kSampleCurePower;
    cureSpell.mpCost = kSampleCureCost;
    cureSpell.kind = kMagicRecovery;
    cureSpell.flags = kMagicInBattle;
    MagicDesc fireSpell;  // black magic (school 1)
    fireSpell.id = kSampleFire;
    fireSpell.school = kSchoolBlack;
    fireSpell.power = kSampleFirePower;
    fireSpell.mpCost = kSampleFireCost;
    fireSpell.kind = kMagicDamage;
    fireSpell.flags = kMagicInBattle;
    // White magic and its map view spell (sample_tree_farsight.h): learnable, usable under
    // every condition, the spell cast in the field.
    AbilityDesc white;
    white.id = kSampleWhiteMagic;
    white.nameMessageId = kSampleWhiteMagicName;
    white.flags = kAbilityUsable | kAbilityLearnable;
    white.allowed = ~u64{0};
    AbilityDesc black = white;
    black.id = kSampleBlackMagic;
    black.nameMessageId = kSampleBlackMagicName;
    AbilityDesc mapView = white;
    mapView.id = kSampleMapViewSpell;
    mapView.nameMessageId = kSampleMapViewName;
    mapView.helpMessageId = kSampleMapViewHelp;
    AbilityDesc shrink = white;
    shrink.id = kSampleShrinkSpell;
    shrink.nameMessageId = kSampleShrinkName;
    shrink.helpMessageId = kSampleShrinkHelp;
    MagicDesc shrinkSpell;  // toggles the dwarf condition of its target
    shrinkSpell.id = static_cast<s16>(kSampleShrinkSpell);
    shrinkSpell.mpCost = kSampleShrinkCost;
    shrinkSpell.flags = kMagicInField;
    shrinkSpell.conditions = u64{1} << kDwarfCondition;
    shrinkSpell.fieldEffect = 0;   // the menu's magic effect, its first variant
    shrinkSpell.soundArchive = 0;  // cast from the menu with the decide chime (SE000_01)
    shrinkSpell.soundIndex = 1;
    MagicDesc mapViewSpell;
    mapViewSpell.id = static_cast<s16>(kSampleMapViewSpell);
    mapViewSpell.mpCost = kSampleMapViewCost;
    mapViewSpell.flags = kMagicInField;
    EfficacyTypeDesc efficacy;
    efficacy.records.push_back({});
    efficacy.records.push_back({kPotionEfficacy, kPotionHp, 0, 0});
    std::vector<ItemDesc> items[4];
    items[0].push_back({});
    ItemDesc gift;  // the potion the town hands out: usable in the field menu and in battle
    gift.id = static_cast<s16>(kSamplePotion);
    gift.flags = kItemUsable | kItemFieldUse;
    gift.consumableFlags = kConsumableRecovery | kConsumableInBattle;
    gift.efficacyId = kPotionEfficacy;
    gift.nameMessage = kSamplePotionName;
    gift.helpMessage = kSamplePotionHelp;
    gift.sortKey = 10;
    items[0].push_back(gift);
    // The town shop's goods (sample_tree_shop.h): a tonic, a sword and a helmet that every
    // character may wear.
    ItemDesc tonic;
    tonic.id = static_cast<s16>(kSampleTonic);
    tonic.flags = kItemUsable | kItemFieldUse;
    tonic.consumableFlags = kConsumableRecovery | kConsumableInBattle;
    tonic.efficacyId = kPotionEfficacy;
    tonic.nameMessage = kSampleTonicName;
    tonic.helpMessage = kSampleTonicHelp;
    tonic.sortKey = 11;
    tonic.buyPrice = kSampleTonicPrice;
    tonic.sellPrice = kSampleTonicPrice / 2;
    items[0].push_back(tonic);
    ItemDesc glass;  // the far-sight glass: the map view from the items page
    glass.id = static_cast<s16>(kSampleFarSightItem);
    glass.flags = kItemUsable | kItemFieldUse;
    glass.nameMessage = kSampleFarSightName;
    glass.helpMessage = kSampleFarSightHelp;
    glass.sortKey = 12;
    items[0].push_back(glass);
    ItemDesc sword;
    sword.kind = 2;
    sword.id = static_cast<s16>(kSampleSword);
    sword.characterMask = 0x7FFF;
    sword.slotMask = 1u << 0;
    sword.attack = 12;
    sword.hitRate = 90;
    sword.modelNumber = kSampleSwordModel;
    sword.nameMessage = kSampleSwordName;
    sword.helpMessage = kSampleSwordHelp;
    sword.buyPrice = kSampleSwordPrice;
    sword.sellPrice = kSampleSwordPrice / 2;
    items[1].push_back(sword);
    ItemDesc helmet;
    helmet.kind = 24;
    helmet.id = static_cast<s16>(kSampleHelmet);
    helmet.characterMask = 0x7FFF;
    helmet.slotMask = 1u << 2;
    helmet.defence = 3;
    helmet.nameMessage = kSampleHelmetName;
    helmet.helpMessage = kSampleHelmetHelp;
    helmet.buyPrice = kSampleHelmetPrice;
    helmet.sellPrice = kSampleHelmetPrice / 2;
    items[2].push_back(helmet);
    ItemDesc bareHand;  // the weapon record of an empty hand: its hit rate
    bareHand.kind = 1;
    bareHand.id = 6000;
    bareHand.hitRate = 90;
    items[1].push_back(bareHand);
    // monster_refer.bbd: 32-byte records starting with the monster id.
    std::vector<u8> refer(32, 0);
    refer[0] = 1;
    tree.putFile("music_player.bbd", music);
    tree.putFile("ability.bbd", WriteAbilityTable({ability, defend, itemCommand, black, white, row, cure, fire, mapView,
                                                   shrink, tonicUse, potionUse, PagingAbility(),
                                                   SummonAbility(), OrderedSpellAbility(), SummonSpellAbility(),
                                                   TintAbility()}));
    tree.putFile("magic_parameter.bbd",
                 WriteMagicTable({cureSpell, fireSpell, mapViewSpell, shrinkSpell, SummonSpellMagic(), TintMagic()}));
    tree.putFile("efficacy.beld.lz", WriteEfficacyFile({efficacy}));
    tree.putFile("item_parameter.pak.lz", WriteItemFile(items));
    tree.putFile("condition_parameter.bbd", WriteFullConditionTable());
    PlayerChainDesc players = StandardPlayerChain();
    for (s32 level = 1; level <= 99; ++level)
        players.exp[static_cast<std::size_t>(level - 1)] = SampleExpForLevel(level);
    // The party's first member knows both magic schools and a spell of each from the start.
    players.learn[0] = {{kLearnedFromStart, static_cast<s16>(kSampleWhiteMagic)},
                        {kLearnedFromStart, kSampleCure},
                        {kLearnedFromStart, static_cast<s16>(kSampleBlackMagic)},
                        {kLearnedFromStart, kSampleFire}};
    players.defaultRecords = SampleActionLooks();
    // The Fight's swing (motion 1 of the weapon motions "b_w00", 20 frames): the right hand
    // strikes once on frame 6 and its sound plays on that frame.
    HitTimingDesc swing;
    swing.motion = 1;
    swing.frame[0] = 6;
    swing.soundFrame[0] = 6;
    players.hitTimings = {swing};
    players.placements = SampleVictoryPlacements();
    tree.putFile("player.chaindata.lz", WritePlayerChainData(players));
    tree.putFile("monster_refer.bbd.lz", LzCompress(refer));
    tree.putFile("achievement_param.bbd", WriteAchievementParamFile({}));
    tree.addMessages("morvo_ability.msd", {{kAttackName, {u"Attack"}}});
}

}  // namespace orvtool
