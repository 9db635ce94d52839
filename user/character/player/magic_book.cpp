/*
 * Edits the spell lists of the magic books in place inside the equipment block, each list being an
 * id array followed by its count. Every operation works from the clamped count, so entries beyond
 * it are ignored. The set binds each book to its fixed offset and picks one by kind; the books
 * differ only in capacity and name.
 */
#include "user/character/player/magic_book.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"

namespace pl {

namespace {
constexpr const char* kSrc = "user/character/player/player_equip";
}  // namespace

s16 EquipMagicBook::idAt(s32 i) const
{
    s16 id;
    std::memcpy(&id, m_storage + 2 * i, sizeof id);
    return id;
}

void EquipMagicBook::setIdAt(s32 i, s16 id) { std::memcpy(m_storage + 2 * i, &id, sizeof id); }

s32 EquipMagicBook::count() const
{
    if (!m_storage) return 0;
    s32 n;
    // The count lies past capacity + 1 ids and two more bytes: for capacity 40 that is offset 84,
    // making the book 88 bytes, which is why the black book starts at 12 + 88 = 100.
    std::memcpy(&n, m_storage + 2 * (capacity() + 1) + 2, sizeof n);
    if (n < 0) return 0;
    return n > capacity() ? capacity() : n;
}

void EquipMagicBook::setCount(s32 n) { std::memcpy(m_storage + 2 * (capacity() + 1) + 2, &n, sizeof n); }

s32 EquipMagicBook::indexOf(s32 id) const
{
    const s32 n = count();
    for (s32 i = 0; i < n; ++i) {
        if (idAt(i) == id) return i;
    }
    return -1;
}

bool EquipMagicBook::add(s32 id)
{
    // Duplicates are refused before the size test, so adding a known spell to a full book returns
    // false instead of halting.
    if (!m_storage || indexOf(id) >= 0) return false;
    const s32 n = count();
    if (n >= capacity()) OS_PanicHalt(kSrc, __LINE__, "vector size over.");
    setIdAt(n, static_cast<s16>(id));
    setCount(n + 1);
    return true;
}

bool EquipMagicBook::remove(s32 id)
{
    const s32 n = count();
    const s32 i = n > 0 ? indexOf(id) : -1;
    if (i < 0) return false;
    // Fills the gap without shifting, so the order changes: removing 10 from 10, 20, 30 leaves 30,
    // 20.
    setIdAt(i, idAt(n - 1));
    setCount(n - 1);
    return true;
}

s32 EquipMagicBook::at(s32 i) const { return i >= 0 && i < count() ? idAt(i) : kNoSpell; }

void EquipMagicBook::clear()
{
    // Only the count is reset; the old ids stay in storage, out of reach until overwritten.
    if (m_storage) setCount(0);
}

void EquipMagicBook::swap(s32 id1, s32 id2)
{
    const s32 a = indexOf(id1);
    const s32 b = indexOf(id2);
    // Both spells must be present before either entry is written, so a failed swap leaves the book
    // unchanged.
    if (a < 0 || b < 0) {
        std::printf("%s: 入れ替えできません\n", name());
        return;
    }
    const s16 t = idAt(a);
    setIdAt(a, idAt(b));
    setIdAt(b, t);
    std::printf("%s: %d と %d を入れ替えました。\n", name(), id1, id2);
}

void EquipMagicBookSet::bind(u8* block)
{
    m_white.bind(block ? block + 12 : nullptr);
    m_black.bind(block ? block + 100 : nullptr);
    m_summon.bind(block ? block + 188 : nullptr);
    m_songs.bind(block ? block + 260 : nullptr);
    m_ninjutsu.bind(block ? block + 300 : nullptr);
}

EquipMagicBook& EquipMagicBookSet::book(s32 kind)
{
    switch (kind) {
    case 0: return m_white;
    case 1: return m_black;
    case 2: return m_summon;
    case 3: return m_songs;
    case 6: return m_ninjutsu;
    default: OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invalid Magic Book. : type == %d\n", kind);
    }
}

}  // namespace pl
