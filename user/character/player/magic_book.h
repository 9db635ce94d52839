// The magic books of a character: the spells of each school in the order the player keeps
// them, stored in the equipment block of the save record (ids, padding, an i32 count).
#pragma once

#include "platform/base/types.h"

namespace pl {

class EquipMagicBook {
public:
    static constexpr s32 kNoSpell = -999;

    virtual ~EquipMagicBook() = default;
    // False when already in the book; a full book is fatal ("vector size over.").
    virtual bool add(s32 id);
    // The last entry moves into the removed one's place; false when absent.
    virtual bool remove(s32 id);
    virtual s32 capacity() const = 0;
    // The stored count, held within 0..capacity (the save is outside input).
    virtual s32 count() const;
    // kNoSpell outside 0..count-1.
    virtual s32 at(s32 i) const;
    virtual void clear();
    // Exchanges two entries, printing the book's line.
    virtual void swap(s32 id1, s32 id2);

    void bind(u8* storage) { m_storage = storage; }

protected:
    virtual const char* name() const = 0;

private:
    s32 indexOf(s32 id) const;
    s16 idAt(s32 i) const;
    void setIdAt(s32 i, s16 id);
    void setCount(s32 n);

    u8* m_storage = nullptr;
};

class EquipWhiteMagicBook : public EquipMagicBook {
public:
    s32 capacity() const override { return 40; }
protected:
    const char* name() const override { return "WhiteMagicBook"; }
};
class EquipBlackMagicBook : public EquipMagicBook {
public:
    s32 capacity() const override { return 40; }
protected:
    const char* name() const override { return "BlackMagicBook"; }
};
class EquipSummonMagicBook : public EquipMagicBook {
public:
    s32 capacity() const override { return 32; }
protected:
    const char* name() const override { return "SummonMagicBook"; }
};
class EquipSongsMagicBook : public EquipMagicBook {
public:
    s32 capacity() const override { return 16; }
protected:
    const char* name() const override { return "SongMagicBook"; }
};
class EquipNinjutsuMagicBook : public EquipMagicBook {
public:
    s32 capacity() const override { return 16; }
protected:
    const char* name() const override { return "NinjutsuMagicBook"; }
};

// The five books; kinds 0 white, 1 black, 2 summon, 3 songs, 6 ninjutsu. Other kinds are
// fatal ("\nMiss! Invalid Magic Book. : type == %d\n").
class EquipMagicBookSet {
public:
    // Points the books at an equipment block (340 bytes).
    void bind(u8* equipmentBlock);

    EquipMagicBook& book(s32 kind);
    bool add(u32 kind, s32 id) { return book(static_cast<s32>(kind)).add(id); }
    bool remove(u32 kind, s32 id) { return book(static_cast<s32>(kind)).remove(id); }
    void swap(s32 kind, s32 id1, s32 id2) { book(kind).swap(id1, id2); }
    s32 getSpell(s32 kind, s32 index) { return book(kind).at(index); }
    s32 getSpellCount(s32 kind) { return book(kind).count(); }

private:
    EquipWhiteMagicBook m_white;
    EquipBlackMagicBook m_black;
    EquipSummonMagicBook m_summon;
    EquipSongsMagicBook m_songs;
    EquipNinjutsuMagicBook m_ninjutsu;
};

}  // namespace pl
