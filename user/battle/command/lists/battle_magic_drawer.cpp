/*
 * Builds and draws a three-column spell list and answers which listed spell can be cast. Opening
 * it picks a book, collects the spells that have magic records, draws them, and snapshots the MP
 * and watched conditions. The later colour refresh compares against that snapshot, so a list must
 * be built before it is refreshed. Selecting an entry stores its spell for the cursor and for the
 * next build that keeps the position.
 */
#include "user/battle/command/lists/battle_magic_drawer.h"

#include "platform/base/panic.h"
#include "user/battle/command/lists/list_layout.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_item_drawer";
// Indexed by list type: type 0 shows book 1, type 3 book 6, and type 4 the merged list.
constexpr s32 kBooks[BattleMagicDrawer::kListTypes] = {1, 0, 2, 6, BattleMagicDrawer::kBothBooks};
// Watched conditions and their bits in the shown mask.
constexpr s32 kWatched[3][2] = {{4, 0x10}, {5, 0x20}, {12, 0x1000}};
}  // namespace

s32 BattleMagicDrawer::bookOfListType(s32 listType)
{
    if (listType < 0 || listType >= kListTypes) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invalid Regist Type. [ %d ]", listType);
    return kBooks[listType];
}

void BattleMagicDrawer::reset() { m_count = 0; }

// Without build only the type and first spell change; the listed spells and their colours stay as
// drawn. The first and second picks of a pair remember their cursors in separate slots, so
// choosing one never moves the other.
void BattleMagicDrawer::open(s32 listType, s32 firstSpell, bool build, bool keep)
{
    m_listType = listType;
    m_firstSpell = firstSpell;
    if (!build) return;
    m_rememberSlot = firstSpell == 0 ? 0 : 1;
    if (!keep) m_rememberedSpell[m_rememberSlot] = 0;
    buildList(bookOfListType(listType), keep);
}

void BattleMagicDrawer::collect()
{
    m_count = 0;
    const CommandData& data = *m_services.data;
    s32 books[2] = {m_book, -1};
    s32 bookCount = 1;
    // Book 0 comes before book 1, each only if its ability is learned; with neither learned the
    // list is empty.
    if (m_book == kBothBooks) {
        bookCount = 0;
        if (data.hasLearned(*m_player, kAbilityBook0)) books[bookCount++] = 0;
        if (data.hasLearned(*m_player, kAbilityBook1)) books[bookCount++] = 1;
    }
    for (s32 b = 0; b < bookCount; ++b) {
        s32 spells[kMaxEntries];
        const s32 n = data.bookSpells(*m_player, books[b], spells, kMaxEntries);
        for (s32 i = 0; i < n && m_count < kMaxEntries; ++i) {
            if (data.magicType(spells[i]) == CommandData::kNoMagic) continue;
            m_spells[m_count++] = spells[i];
        }
    }
}

// With build false the widgets already exist and only the text is redrawn. Entry 4 is column 1 of
// row 1: x 155, y 62 + 40 = 102, its name at 179, 122.
void BattleMagicDrawer::drawNames(bool build)
{
    CommandListHud& hud = *m_services.lists;
    for (s32 n = 0; n < m_count; ++n) {
        const s32 c = n % kColumns;
        const s32 x = kColumnX[c];
        const s32 y = kTopY + kEntryHeight * (n / kColumns);
        if (build) hud.addWidget(kListEntryWidget + n, x, y, kColumnWidth[c], kEntryHeight, kEntryWidgetFlags);
        const s32 colour = isUsable(m_spells[n]) ? kColourUsable : kColourUnusable;
        hud.drawMessage(m_services.data->nameMessage(m_spells[n]), x + kNameDx, y + kTextDy, kNameOrigin, colour);
    }
}

void BattleMagicDrawer::buildList(s32 book, bool keep)
{
    CommandListHud& hud = *m_services.lists;
    hud.resetSelectList();
    m_cursorSpell = -1;
    m_book = book;
    collect();
    drawNames(true);
    if (m_count > 0) m_cursorSpell = m_spells[0];
    // The content height rounds up to whole rows: 7 spells give (7 + 2) / 3 = 3 rows, 120 points.
    hud.openSubList(0, kListBandY, kScreenWidth, kListBandHeight, ((m_count + 2) / kColumns) * kEntryHeight, true);
    hud.setSubListLayout(m_count, kColumns, kEntryHeight);
    if (keep) {
        // A remembered spell that is no longer listed falls back to entry 0. Entry 7 lies on row
        // 2, so the list top becomes 80.
        s32 matched = 0;
        for (s32 i = 0; i < m_count; ++i) {
            if (m_spells[i] == m_rememberedSpell[m_rememberSlot]) {
                matched = i;
                break;
            }
        }
        m_cursorSpell = m_count > 0 ? m_spells[matched] : -1;
        hud.focusEntry(matched);
        if (matched > 1) hud.setListTop((matched / kColumns) * kEntryHeight);
    }
    m_shownMp = m_services.data->currentMp(*m_player);
    m_shownConditionMask = conditionMask();
}

// Each bit is 1 shifted by the condition number, so a change in one watched condition cannot hide
// a change in another.
u32 BattleMagicDrawer::conditionMask() const
{
    u32 mask = 0;
    for (const auto& w : kWatched) {
        if (m_player->hasCondition(w[0])) mask |= static_cast<u32>(w[1]);
    }
    return mask;
}

void BattleMagicDrawer::refreshColours()
{
    if (!m_player) return;
    const s32 mp = m_services.data->currentMp(*m_player);
    const u32 mask = conditionMask();
    if (mp == m_shownMp && mask == m_shownConditionMask) return;
    m_shownMp = mp;
    m_shownConditionMask = mask;
    drawNames(false);
}

s32 BattleMagicDrawer::selectAt(s32 index)
{
    // Indexed over the listed spells, so a spell without a record never shifts the choice.
    const s32 spell = spellAt(index);
    m_cursorSpell = spell;
    m_rememberedSpell[m_rememberSlot] = spell;
    return spell;
}

// The list colour and the cursor query share this test; -1 from an empty list fails before any
// data lookup.
bool BattleMagicDrawer::isUsable(s32 spell) const
{
    if (!m_player || spell <= 0) return false;
    const CommandData& data = *m_services.data;
    return data.canUseItem(*m_player, spell) && data.canCastMagic(*m_player, spell) && isPairAllowed(spell);
}

bool BattleMagicDrawer::isPairAllowed(s32 spell) const
{
    if (m_firstSpell == 0) return true;
    const CommandData& data = *m_services.data;
    if (spell == 0 || data.magicType(spell) == CommandData::kNoMagic || data.magicType(m_firstSpell) == CommandData::kNoMagic) {
        return false;
    }
    // Both costs must be covered together: 30 and 25 need 55 MP, so at 54 the second spell is
    // refused.
    const s32 total = static_cast<u16>(data.mpCost(*m_player, m_firstSpell)) + static_cast<u16>(data.mpCost(*m_player, spell));
    return total <= data.currentMp(*m_player);
}

u16 BattleMagicDrawer::getFirstSpellMpCost() const
{
    if (m_firstSpell == 0 || !m_player || m_services.data->magicType(m_firstSpell) == CommandData::kNoMagic) return 0;
    return static_cast<u16>(m_services.data->mpCost(*m_player, m_firstSpell));
}

void BattleMagicDrawer::clear()
{
    m_count = 0;
    m_listType = -1;
}

}  // namespace btl
