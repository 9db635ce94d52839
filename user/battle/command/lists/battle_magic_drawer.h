// The spell list of a magic command: three entries a row from one magic book (or both
// books 0 and 1), unusable spells greyed, the cursor remembered per list, and the pair
// rule for the second spell of a double cast.
#pragma once

#include "platform/base/types.h"
#include "user/battle/command/services/command_services.h"

namespace btl {

class BattleMagicDrawer {
public:
    static constexpr s32 kMaxEntries = 256;
    static constexpr s32 kBothBooks = -1;
    static constexpr s32 kListTypes = 5;
    static constexpr s32 kColumns = 3;
    static constexpr s32 kEntryHeight = 40;
    static constexpr s32 kColumnX[kColumns] = {2, 155, 307};
    static constexpr s32 kColumnWidth[kColumns] = {153, 152, 153};
    static constexpr s32 kTopY = 62;
    // Abilities that open books 0 and 1 of the both-books list.
    static constexpr s32 kAbilityBook0 = 6;
    static constexpr s32 kAbilityBook1 = 5;
    static constexpr s32 kColourUsable = 1;
    static constexpr s32 kColourUnusable = 12;

    explicit BattleMagicDrawer(const CommandServices& services) : m_services(services) {}

    // The book a list type shows; fatal "\nMiss! Invalid Regist Type. [ %d ]" outside 0-4.
    static s32 bookOfListType(s32 listType);

    void reset();
    void setPlayer(BattlePlayer* player) { m_player = player; }
    void open(s32 listType, s32 firstSpell, bool build, bool keep);
    void buildList(s32 book, bool keep);
    // Draws the names again when the MP or a watched condition changed.
    void refreshColours();
    // The spell at a list index (-1 past the list); it becomes the cursor spell.
    s32 selectAt(s32 index);
    s32 getCursorSpell() const { return m_cursorSpell; }
    bool isCursorSpellUsable() const { return isUsable(m_cursorSpell); }
    bool isPairAllowed(s32 spell) const;
    u16 getFirstSpellMpCost() const;
    void forgetCursors() { m_rememberedSpell[0] = m_rememberedSpell[1] = 0; }
    void clearTexts() {}
    void clear();

    s32 count() const { return m_count; }
    s32 spellAt(s32 index) const { return index >= 0 && index < m_count ? m_spells[index] : -1; }

private:
    bool isUsable(s32 spell) const;
    u32 conditionMask() const;
    // Collects the listed spells (those with magic records) of the shown book(s).
    void collect();
    void drawNames(bool build);

    CommandServices m_services;
    BattlePlayer* m_player = nullptr;
    s32 m_listType = -1;
    s32 m_firstSpell = 0;
    s32 m_book = kBothBooks;
    s32 m_cursorSpell = -1;
    s32 m_shownMp = 0;
    u32 m_shownConditionMask = 0;
    s32 m_rememberedSpell[2] = {};
    s32 m_rememberSlot = 0;
    s32 m_spells[kMaxEntries] = {};
    s32 m_count = 0;
};

}  // namespace btl
