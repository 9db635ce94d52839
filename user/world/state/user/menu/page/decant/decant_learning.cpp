/*
 * Applies an ability-teaching item to a party member, shares the ability with a paired character,
 * and answers whether the item is already known or allowed; an item id leads to its important
 * record, whose efficacy id leads to the ability.
 */
#include "user/world/state/user/menu/page/decant/decant_learning.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"

namespace world {

namespace {
constexpr const char* kItemSrc = "user/world/state/user/menu/mss_item";
constexpr u16 kFirstSchoolDecant = 9100, kLastSchoolDecant = 9103;
}  // namespace

s32 mssDecantPartner(s32 characterId)
{
    switch (characterId) {
    case 0: return 1;
    case 1: return 0;
    case 4: return 5;
    case 5: return 4;
    default: return -1;
    }
}

void mssLearnDecantAbility(pl::Player* member, const common::EfficacyRecord& efficacy)
{
    // This is a reference into the member's record, so the increment is stored there. The limit
    // keeps 255 from wrapping to 0, and the count rises even when the ability is 0.
    u8& count = member->getRecordByte1();
    if (count < kMaxDecantCount) ++count;
    const s32 ability = static_cast<s32>(efficacy.abilityId());
    if (ability == 0) return;
    member->learnMagic(ability);
    const s32 partner = mssDecantPartner(member->getCharacterId());
    if (partner < 0) return;
    if (pl::Player* p = pl::PlayerParty::instance().getPlayer(static_cast<u32>(partner)); p && p != member)
        p->learnMagic(ability);
}

const common::EfficacyRecord& mssDecantEfficacy(u16 item)
{
    // Both lookups share one fatal exit: a missing important record leaves the efficacy null as
    // well.
    const ImportantRecord* record = ItemManager::instance().findImportant(static_cast<s16>(item));
    const common::EfficacyRecord* efficacy = record ? common::EfficacyData::instance().find(record->efficacyId) : nullptr;
    if (!efficacy) ORV_PANIC(kItemSrc, "\nMiss! Invalid Data.");
    return *efficacy;
}

bool mssDecantAlreadyLearned(pl::Player* member, u16 item)
{
    // The member must not be null here, unlike in mssDecantCanLearn. Ability 0 is reported as not
    // learned.
    const u32 ability = mssDecantEfficacy(item).abilityId();
    return ability != 0 && member->getAbilityFlags().test(static_cast<s32>(ability));
}

bool mssDecantCanLearn(pl::Player* member, u16 item)
{
    if (!member || !member->isActive()) return false;
    // Item 9104, for example, skips the ability test. Whether the member already knows the item's
    // ability is a separate question for mssDecantAlreadyLearned.
    if (item >= kFirstSchoolDecant && item <= kLastSchoolDecant)
        return member->getAbilityFlags().test(static_cast<s32>(kDecantNeedsAbility));
    return true;
}

// Number 7 gives "o  7" and 512 gives "o512"; even a ten-digit number fits the 16 bytes.
void mssDecantTextureName(u32 textureNumber, char out[16]) { std::snprintf(out, 16, "o%3u", textureNumber); }

}  // namespace world
