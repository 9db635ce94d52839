/*
 * Fills two-column lists either from the bag, filtered by kind, or from the songs book, and keeps
 * the listed ids so that a list index can be turned back into an id. Bag lists take two steps,
 * collecting the ids and then drawing, while the song list does both in one pass. Both builders
 * end in the same step, which restores the earlier cursor on request.
 */
#include "user/battle/command/lists/battle_sub_list_drawer.h"

#include "platform/base/panic.h"
#include "user/battle/command/lists/list_layout.h"

namespace btl {

namespace {
constexpr const char* kVectorSrc = "system/ds/utility/ds_util";
constexpr s32 kEntryHeight = 40;
constexpr s32 kTopY = 62;
constexpr s32 kUnusable = 12;
constexpr s32 kUsable = 1;
}  // namespace

void BattleSubListDrawer::init(BattlePlayer* player)
{
    m_count = 0;
    m_player = player;
}

void BattleSubListDrawer::push(s32 id)
{
    // Checked before the write, so the 128th id still fits and the 129th halts.
    if (m_count >= kCapacity) OS_PanicHalt(kVectorSrc, __LINE__, "vector size over.");
    m_ids[m_count++] = static_cast<s16>(id);
}

// A negative flag value must be rejected before the bit test, because -1 has every bit set and
// would pass it. Songs match nothing here, as they do not come from the bag.
bool BattleSubListDrawer::passes(s32 kind, s32 id) const
{
    const CommandData& data = *m_services.data;
    switch (kind) {
    case kThrow: return data.isWeapon(id) && data.isThrowable(id);
    case kKind2: return data.consumableFlags(id) >= 0 && (data.consumableFlags(id) & kKind2Bit) != 0;
    case kKind3: return data.consumableFlags(id) >= 0 && (data.consumableFlags(id) & kKind3Bit) != 0;
    default: return false;
    }
}

void BattleSubListDrawer::collect(s32 kind)
{
    m_count = 0;
    s32 id = 0, n = 0;
    for (s32 i = 0; m_services.data->bagEntry(i, &id, &n); ++i) {
        if (passes(kind, id)) push(id);
    }
}

// Draws from the bag but does not store ids, so collect must have run for the same kind and an
// unchanged bag. Otherwise entry n on screen and m_ids[n] name different items.
void BattleSubListDrawer::buildList(s32 kind, bool keep)
{
    const s32 previous = m_selectedId;
    CommandListHud& hud = *m_services.lists;
    hud.resetSelectList();
    m_selectedId = -1;
    m_kind = kind;
    const s32 party = m_services.battle ? m_services.battle->partyCountInBattle() : 0;
    s32 id = 0, count = 0, n = 0;
    for (s32 i = 0; m_services.data->bagEntry(i, &id, &count); ++i) {
        if (!passes(kind, id)) continue;
        const s32 x = 2 + kTwoColumnWidth * (n % 2);
        const s32 y = kTopY + kEntryHeight * (n / 2);
        hud.addWidget(kListEntryWidget + n, x, y, kTwoColumnWidth, kEntryHeight, kEntryWidgetFlags);
        // Kind 3 needs one item for each party member in battle: 2 items for a party of 3 are
        // drawn grey. The entry stays in the list all the same.
        const s32 colour = kind == kKind3 && count < party ? kUnusable : kUsable;
        hud.drawMessage(m_services.data->nameMessage(id), x + kNameDx, y + kTextDy, kNameOrigin, colour);
        hud.drawNumber(count, x + kCountDx, y + kTextDy, kCountOrigin, colour);
        if (n == 0) m_selectedId = id;
        ++n;
    }
    hud.openSubList(0, kListBandY, kScreenWidth, kListBandHeight, ((n + 1) / 2) * kEntryHeight, true);
    hud.setSubListLayout(n, 2, kEntryHeight);
    finishBuild(previous, keep);
}

void BattleSubListDrawer::buildSongList(bool keep)
{
    const s32 previous = m_selectedId;
    CommandListHud& hud = *m_services.lists;
    const CommandData& data = *m_services.data;
    hud.resetSelectList();
    m_selectedId = -1;
    m_kind = kSongs;
    m_count = 0;
    s32 spells[256];
    const s32 total = data.bookSpells(*m_player, kSongBook, spells, 256);
    for (s32 i = 0; i < total; ++i) {
        if (data.magicType(spells[i]) == CommandData::kNoMagic) continue;
        // Taken before the push, so it is the new entry's own index; skipped spells leave no gap.
        // Entry 3 lands at x 2 + 229 = 231, y 62 + 40 = 102.
        const s32 n = m_count;
        push(spells[i]);
        const s32 x = 2 + kTwoColumnWidth * (n % 2);
        const s32 y = kTopY + kEntryHeight * (n / 2);
        hud.addWidget(kListEntryWidget + n, x, y, kTwoColumnWidth, kEntryHeight, kEntryWidgetFlags);
        const s32 colour = data.isSongUsable(*m_player, spells[i]) ? kUsable : kUnusable;
        hud.drawMessage(data.nameMessage(spells[i]), x + kNameDx, y + kTextDy, kNameOrigin, colour);
        if (n == 0) m_selectedId = spells[i];
    }
    hud.openSubList(0, kListBandY, kScreenWidth, kListBandHeight, ((m_count + 1) / 2) * kEntryHeight, true);
    hud.setSubListLayout(m_count, 2, kEntryHeight);
    finishBuild(previous, keep);
}

// Without keep, the first entry chosen by the builder stays selected. Entries 0 and 1 share the
// top row and need no scrolling; entry 5 is on row 2 and sets the top to 80.
void BattleSubListDrawer::finishBuild(s32 previous, bool keep)
{
    if (!keep) return;
    m_selectedId = previous;
    s32 index = 0;
    for (s32 i = 0; i < m_count; ++i) {
        if (m_ids[i] == previous) {
            index = i;
            break;
        }
    }
    m_services.lists->focusEntry(index);
    if (index > 1) m_services.lists->setListTop((index / 2) * kEntryHeight);
}

s32 BattleSubListDrawer::selectAt(s32 index)
{
    // Bounded by the stored ids for every kind: the songs list holds only spells with records.
    if (index < 0 || index >= m_count) return 0;
    m_selectedId = m_ids[index];
    return m_selectedId;
}

// The selected id survives, so a later build with keep can still look for it.
void BattleSubListDrawer::clear() { m_count = 0; }

}  // namespace btl
