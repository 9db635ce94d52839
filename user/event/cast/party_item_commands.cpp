/*
 * Carries out the script commands that change the party, its items, money, levels and spells, or
 * that jump when a test on them holds. A handler first reads all its operands, even those it
 * drops, so that the script stays in step; it then gives up if the context has faulted, and only
 * after that touches the game. The lasting state lives in the PlayerParty singleton and in
 * GameParameter, while the item choice is read from a window in the world-state tree. Joining
 * builds a hidden field model, and removing the leader hands the role on and shows the models of
 * those who remain.
 */
#include "user/event/cast/party_item_commands.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/event/cast/field_nodes.h"
#include "user/script/script_machine.h"
#include "user/item/data/item_bag.h"
#include "user/menu/item_window.h"
#include "user/world/misc/message_tag_values.h"
#include "user/world/object/character_object.h"
#include "user/world/state/wsc_nodes.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u32 kItemUseWindow = 5;  // the event node's item-use window
using object::kMotionStand;
constexpr s32 kStandBlend = 0;
constexpr u16 kNoItem = 0xFFFF;
constexpr u32 kLeaderAlpha = 100;
constexpr s32 kLeaderShadowAlpha = 31;
constexpr FixedVec3 kMemberShadowScale = {5325, 2867, 5325};
constexpr u8 kMaxLevel = 99;

// Spell and ability ids a learned-magic copy walks, in this order.
struct IdRange {
    s32 first;
    s32 last;
};
// Both ends of a range are included, so the first covers 256 ids. A spell outside these ranges is
// not copied even when the source knows it.
constexpr IdRange kMagicCopyRanges[] = {{0, 255}, {4001, 4027}, {4501, 4529}, {1501, 1517}, {4901, 4909}};

pl::PlayerParty& party() { return pl::PlayerParty::instance(); }

// Stops the program on a null pointer, so callers use the reference without a check of their own.
GameParameter& game()
{
    GameParameter* gp = gpGetGameParameter();
    if (gp == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (gp)");
    return *gp;
}

// The member with that character id, or null.
pl::Player* memberOf(u32 characterId)
{
    // The range test comes first, so the party is asked only about ids below kCharacterCount.
    if (characterId >= pl::kCharacterCount || !party().isMember(characterId)) return nullptr;
    return party().findMemberById(characterId);
}

// The character among the fifteen, or null.
pl::Player* characterOf(u32 characterId)
{
    // Membership is not required here, unlike in memberOf: level and equipment commands also reach
    // characters outside the party.
    if (characterId >= pl::kCharacterCount) return nullptr;
    return party().getPlayer(characterId);
}

void addItem(VMContext& c)
{
    const u16 item = c.readU16();
    const u8 count = c.readU8();
    if (c.faulted()) return;
    pl::addItem(item, count);
    // The tag is set whatever pl::addItem does with the item, since its result is not looked at.
    world::setMessageTagItem(item);
}

void subItem(VMContext& c)
{
    const u16 item = c.readU16();
    const u8 count = c.readU8();
    if (!c.faulted()) game().getItemBag()->remove(item, count);
}

void addMoney(VMContext& c)
{
    const s32 amount = c.readS32();
    // These two operands have no effect but must be read to reach the next command.
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    GameParameter& gp = game();
    // The amount is signed, so this command also takes money: 300 with -500 ends at 0 instead of
    // wrapping.
    gp.setMurnel(morvoAddMoney(gp.getMurnel(), amount));
}

// Script orders count from 1 here: order 1 becomes slot 0, and -1 leaves the choice of slot to the
// party.
void addPartyPC(VMContext& c)
{
    const u32 character = c.readU32();
    const u8 order = c.readU8();
    if (c.faulted()) return;
    if (character >= pl::kCharacterCount) return;
    // Order 0 asks for the first free slot, like any order the party cannot give.
    pl::Player* member = party().join(character, order >= 1 && order <= pl::PlayerParty::kMemberCount ? order - 1 : -1);
    // Without an active member there is nobody to give a model or abilities to.
    if (member == nullptr || !member->isActive()) return;
    morvoCreateMemberModel(*member);
    member->setDefaultCurrentAbilities();
}

void subPartyPC(VMContext& c)
{
    const u32 character = c.readU32();
    c.readU8();
    if (c.faulted()) return;
    if (party().getMemberCount() == 0) return;
    if (pl::Player* member = memberOf(character)) {
        // The model is deleted and its id reset before the member leaves, so the player does not
        // keep the index of a deleted model.
        if (member->getModelId() >= 0) {
            CCharacterMng::instance().deleteCharacter(member->getModelId());
            member->resetModel();
        }
        party().leave(static_cast<s32>(character));
    }
    GameParameter& gp = game();
    // The leader role moves only when the current leader is no longer a member, whether through
    // this command or earlier.
    if (memberOf(gp.getLeaderId()) != nullptr) return;
    // Each present member is made leader in turn, so the last one keeps it and every
    // member's model is shown.
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
        pl::Player* m = party().getMember(o);
        if (!m->isActive()) continue;
        const s32 model = m->getModelId();
        if (model >= 0) {
            CCharacterMng& mng = CCharacterMng::instance();
            mng.setHidden(model, false);
            mng.setAlpha(model, kLeaderAlpha);
            mng.setShadowAlpha(model, kLeaderShadowAlpha);
        }
        // The id is set even for a member without a model; morvoPlayerUsesModel ignores the
        // negative index. With active members in slots 0, 1 and 3, the leader ends up as the one
        // in slot 3.
        gp.setLeaderId(static_cast<u32>(m->getCharacterId()));
        morvoPlayerUsesModel(model);
    }
}

void setPartyOrder(VMContext& c)
{
    const u32 character = c.readU32();
    const u8 order = c.readU8();
    // Unlike addPartyPC, this command takes the slot counted from 0, so an order equal to
    // kMemberCount is already out of range.
    if (c.faulted() || order >= pl::PlayerParty::kMemberCount) return;
    if (character >= pl::kCharacterCount) {
        // Any id past the roster is passed on as -1, whatever number the script wrote.
        party().placeAt(static_cast<u32>(-1), order);
        return;
    }
    // Leaving comes before placing because the character may already hold another slot. The active
    // flag is set last, so it holds whatever the two calls do to it.
    party().leave(static_cast<s32>(character));
    party().placeAt(character, order);
    party().getPlayer(character)->setActive(true);
}

void setFormation(VMContext& c)
{
    const u32 formation = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    const u8 wanted = formation != 0 ? 1 : 0;
    // The party offers a toggle, not a setter, so it is called only when the formation differs.
    // Repeating the command therefore changes nothing.
    if (game().getFormation() != wanted) pl::plToggleFormation();
}

void setLeader(VMContext& c)
{
    const u32 character = c.readU32();
    c.readU32();
    // Only the id changes; models and the player object stay as they are, unlike in the hand-over
    // of subPartyPC.
    if (!c.faulted()) game().setLeaderId(character);
}

void checkTopPlayer(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    // Only the low byte of the operand counts: 0x102 matches leader 2.
    if (game().getLeaderId() == (character & 0xFF)) c.jump(target);
}

void checkItemNum(VMContext& c)
{
    const u16 item = c.readU16();
    const u32 relation = c.readU32();
    const u8 n = c.readU8();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    ItemBag* bag = game().getItemBag();
    ItemBagEntry* entry = bag->find(item);
    // The important items are searched only when the ordinary search finds nothing.
    if (entry == nullptr) entry = bag->findImportant(item);
    // An item found in neither search never jumps, even for a test such as "fewer than 1".
    if (entry == nullptr) return;
    if (morvoRelationHolds(relation, entry->count, n)) c.jump(target);
}

void checkUseItemId(VMContext& c)
{
    const u16 item = c.readU16();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    // The item is widened from 16 bits and so is never negative: a choice of -1 cannot match, not
    // even for item 0xFFFF.
    if (morvoChosenUseItem() == static_cast<s32>(item)) c.jump(target);
}

void useItemFlagOnJump(VMContext& c)
{
    const u32 target = c.readU32();
    if (!c.faulted() && morvoChosenUseItem() != -1) c.jump(target);
}

void useItemFlagOffJump(VMContext& c)
{
    const u32 target = c.readU32();
    // A missing window also reads as -1, so this jump is taken then too.
    if (!c.faulted() && morvoChosenUseItem() == -1) c.jump(target);
}

void setPartyPCEquipItem(VMContext& c)
{
    const u32 character = c.readU32();
    u16 items[5];
    for (u16& i : items) i = c.readU16();
    if (c.faulted()) return;
    pl::Player* player = characterOf(character);
    if (player == nullptr) return;
    pl::Equipment& equipment = player->getEquipment();
    // One entry per slot is enough: the ids in kKeptEquipment are all different, so a taken piece
    // matches at most once.
    u16 kept[pl::Equipment::kSlotCount];
    u32 keptCount = 0;
    for (u32 slot = 0; slot < pl::Equipment::kSlotCount; ++slot) {
        const u16 old = static_cast<u16>(equipment.take(slot));
        for (u16 k : kKeptEquipment) {
            if (old == k) kept[keptCount++] = old;
        }
    }
    for (u32 i = 0; i < 5; ++i) {
        // 0xFFFF means no piece for this slot, which stays as the loop above left it.
        if (items[i] == kNoItem) continue;
        // The bag receives the piece before equipItem is called for it.
        pl::addItem(items[i], 1);
        player->equipItem(kForcedEquipSlots[i], items[i], false);
    }
    for (u32 i = 0; i < keptCount; ++i) pl::addItem(kept[i], 1);
    // A single refresh after all the changes covers the removed and the new pieces together.
    player->refresh();
}

void unequipItem(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 slot = c.readU32();
    const u32 item = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    pl::Player* member = memberOf(character);
    if (member == nullptr || slot >= pl::Equipment::kSlotCount) return;
    // Nothing happens unless the slot holds exactly the named item; only the low 16 bits of the
    // operand are compared.
    if (static_cast<u16>(member->getEquipment().get(slot)) != static_cast<u16>(item)) return;
    member->unequipSlot(slot);
    // Only the two hand slots have a weapon model to release.
    if (slot == pl::Equipment::kRightHand || slot == pl::Equipment::kLeftHand) member->releaseWeaponModel(slot);
}

void setPlayerLevel(VMContext& c)
{
    const u32 character = c.readU32();
    const u16 level = c.readU16();
    if (c.faulted()) return;
    pl::Player* player = characterOf(character);
    if (player == nullptr || player->getRecordOrNull() == nullptr) return;
    // The cap is applied before narrowing to 8 bits; otherwise level 300 would become 44.
    const u8 wanted = static_cast<u8>(level > kMaxLevel ? kMaxLevel : level);
    // This command only raises a level; a lower or equal one is ignored.
    if (player->getLevel() < wanted) player->setLevel(wanted);
}

void copyLevelIf(VMContext& c)
{
    // The first two ids are compared, the third receives the level and the fourth supplies it.
    // With relation 2 and levels 10 and 20 the test holds and the copy is made.
    u32 ids[4];
    for (u32& id : ids) id = c.readU32();
    const u32 relation = c.readU32();
    c.readU32();
    if (c.faulted()) return;
    pl::Player* players[4];
    for (u32 i = 0; i < 4; ++i) {
        players[i] = characterOf(ids[i]);
        // All four characters must have a record, even the two that are not compared; otherwise
        // nothing is changed.
        if (players[i] == nullptr || players[i]->getRecordOrNull() == nullptr) return;
    }
    if (!morvoRelationHolds(relation, players[0]->getLevel(), players[1]->getLevel())) return;
    // (Setting the level a character already has changes nothing.)
    players[2]->setLevel(players[3]->getLevel());
}

// Teaching and forgetting treat a non-member as fatal, whereas copyLearnedMagic returns quietly
// for an unknown character.
pl::Player& requireMember(u32 character)
{
    pl::Player* member = memberOf(character);
    if (member == nullptr) ORV_PANIC(kSrc, "invalid player");
    return *member;
}

void learnMagic(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 magic = c.readU32();
    if (!c.faulted()) requireMember(character).learnMagic(static_cast<s32>(magic));
}

void forgetMagic(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 magic = c.readU32();
    if (!c.faulted()) requireMember(character).forgetMagic(static_cast<s32>(magic));
}

void copyLearnedMagic(VMContext& c)
{
    const u32 from = c.readU32();
    const u32 to = c.readU32();
    s32 except[4];
    // All four exceptions are read every time; a value outside the copied ranges simply excludes
    // nothing.
    for (s32& e : except) e = c.readS32();
    if (c.faulted()) return;
    pl::Player* source = characterOf(from);
    pl::Player* target = characterOf(to);
    if (source == nullptr || target == nullptr) return;
    for (const IdRange& r : kMagicCopyRanges) {
        for (s32 id = r.first; id <= r.last; ++id) {
            bool excluded = false;
            for (s32 e : except) excluded = excluded || e == id;
            // Spells are only added: what the target already knows stays, even if the source lacks
            // it.
            if (!excluded && source->getAbilityFlags().test(id)) target->learnMagic(id);
        }
    }
}

void checkCharacterRecordJump(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 value = c.readU32();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    pl::Player* player = characterOf(character);
    // Here a missing character or record is fatal, unlike in the level commands, which return.
    if (player == nullptr || player->getRecordOrNull() == nullptr) ORV_PANIC(kSrc, "\nMiss! Invalid Player.\n");
    if (player->getRecordByte1() == value) c.jump(target);
}

void checkGameCounterJump(VMContext& c)
{
    const u8 value = c.readU8();
    const u32 target = c.readU32();
    if (!c.faulted() && game().getSaveCounter() == value) c.jump(target);
}

}  // namespace

bool morvoRelationHolds(u32 relation, s64 a, s64 b)
{
    switch (relation) {
    case 0: return a > b;
    case 1: return a >= b;
    case 2: return a < b;
    case 3: return a <= b;
    case 4: return a == b;
    default: return false;
    }
}

u32 morvoAddMoney(u32 money, s64 amount)
{
    // For example, 9,999,000 plus 5,000 gives 10,004,000 and is cut to 9,999,999.
    const s64 sum = s64{money} + amount;
    if (sum < 0) return 0;
    return sum > kMaxMoney ? kMaxMoney : static_cast<u32>(sum);
}

s32 morvoChosenUseItem()
{
    world::WorldStateContext* root = world::wscGetRoot();
    if (root == nullptr) return -1;
    auto* event = static_cast<world::WSCEvent*>(root->wscFindNode("event"));
    if (event == nullptr || event->windows[kItemUseWindow] == nullptr) return -1;
    // The cast is unchecked, so this window slot must hold nothing but an ItemWindow.
    return static_cast<menu::ItemWindow*>(event->windows[kItemUseWindow])->getChosenItem();
}

void morvoCreateMemberModel(pl::Player& member)
{
    char model[16];
    char motion[16];
    // Character 3 gives "p03_00" and "f03".
    std::snprintf(model, sizeof model, "p%02d_00", member.getCharacterId());
    std::snprintf(motion, sizeof motion, "f%02d", member.getCharacterId());
    CCharacterMng& mng = CCharacterMng::instance();
    const s32 index = mng.setCharacterSameName(model, 0);
    // On failure the member is left without a new model, yet addPartyPC still goes on to set the
    // default abilities.
    if (index < 0) return;
    mng.addMotion(index, motion);
    mng.startMotion(index, kMotionStand, true, kStandBlend);
    mng.setHidden(index, true);
    mng.setShadowType(index, 0);
    mng.setShadowScale(index, &kMemberShadowScale);
    // The member takes the index last, once motion, visibility and shadow are set up.
    member.adoptModel(index);
}

void morvoPlayerUsesModel(s32 modelIndex)
{
    world::WorldStateContext& root = morvoRoot();
    if (root.player == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (pc)");
    object::MapObject* character = object::asMapObjectOf(root.player, object::CharacterObject::classTypeId(), true);
    // The object's class is checked before the downcast, and a negative index leaves the present
    // model in place.
    if (character != nullptr && modelIndex >= 0)
        static_cast<object::CharacterObject*>(character)->setModelIndex(modelIndex);
}

// Plain assignment: registering another handler for one of these opcodes later replaces it.
void registerPartyItemCommands(CommandTable& t)
{
    t.rows[kOpSetFormation] = setFormation;
    t.rows[kOpSetPartyOrder] = setPartyOrder;
    t.rows[kOpAddItem] = addItem;
    t.rows[kOpUnequipItem] = unequipItem;
    t.rows[kOpAddPartyPC] = addPartyPC;
    t.rows[kOpSubPartyPC] = subPartyPC;
    t.rows[kOpCopyLevelIf] = copyLevelIf;
    t.rows[kOpSubItem] = subItem;
    t.rows[kOpUseItemFlagOnJump] = useItemFlagOnJump;
    t.rows[kOpUseItemFlagOffJump] = useItemFlagOffJump;
    t.rows[kOpCheckUseItemId] = checkUseItemId;
    t.rows[kOpCheckItemNum] = checkItemNum;
    t.rows[kOpAddMoney] = addMoney;
    t.rows[kOpCheckGameCounterJump] = checkGameCounterJump;
    t.rows[kOpSetPartyPCEquipItem] = setPartyPCEquipItem;
    t.rows[kOpSetLeader] = setLeader;
    t.rows[kOpSetPlayerLevel] = setPlayerLevel;
    t.rows[kOpCheckTopPlayer] = checkTopPlayer;
    t.rows[kOpLearnMagic] = learnMagic;
    t.rows[kOpForgetMagic] = forgetMagic;
    t.rows[kOpCheckCharacterRecordJump] = checkCharacterRecordJump;
    t.rows[kOpCopyLearnedMagic] = copyLearnedMagic;
}

}  // namespace evt
