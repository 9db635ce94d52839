// The party's possessions: up to 384 normal entries with counts 0-99 and a reserved count,
// and up to 128 important entries. The bag is part of the saved game block, so its bytes are
// its layout: 2,064 bytes, little-endian, no pointers.
#pragma once

#include <bit>

#include "platform/base/types.h"

static_assert(std::endian::native == std::endian::little, "the saved bag is little-endian");

#pragma pack(push, 1)
struct ItemBagEntry {
    static constexpr s32 kMaxCount = 99;

    u16 id;
    u8 count;     // 0-99
    u8 reserved;  // taken for pending actions

    // Fatal "item reserve failed." when count < n; then reserved += n, count -= n.
    void reserve(s32 n);
    // Fatal "item reserve cancel failed." when reserved < n; then reserved -= n and
    // count = min(count + n, 99).
    void cancelReserve(s32 n);
    // Fatal "item use failed." when reserved < n; then reserved -= n.
    void useReserved(s32 n);
};
static_assert(sizeof(ItemBagEntry) == 4);

// A fixed-capacity list with its count, as saved.
template <s32 N>
struct ItemBagList {
    u8 tableWord[4];  // where the handheld kept the list's table pointer; written as 0
    ItemBagEntry entries[N];
    s32 count;
};

class ItemBag {
public:
    static constexpr s32 kCapacity = 384;
    static constexpr s32 kImportantCapacity = 128;

    s16 getCount() const;
    // Index at or beyond the count: fatal "vector invalid reference position.".
    ItemBagEntry& getEntry(s32 i);
    ItemBagEntry* find(u16 id);
    s16 getImportantCount() const;
    ItemBagEntry& getImportantEntry(s32 i);
    ItemBagEntry* findImportant(u16 id);

    // Ids below 1 or naming no item do nothing. An existing entry's count becomes
    // clamp(count + n, 0, 99) and the entry goes when it reaches 0 with nothing reserved;
    // a new entry {id, clamp(n, 0, 99), 0} is appended (fatal "vector size over." when full).
    void add(s32 id, s32 n);
    void addImportant(s32 id, s32 n);
    // The list is chosen by the item's kind (28: important). count = clamp(count - n, 0, 99);
    // at 0 the entry is erased unless items of it are reserved.
    void remove(s32 id, s32 n);
    void clear() { m_normal.count = 0; }
    void clearImportant() { m_important.count = 0; }
    // Erases empty entries (count 0, nothing reserved, id above 0) and entries whose id
    // names no item, keeping the order.
    void compact();
    void compactImportant();
    // Every normal entry: count = min(count + reserved, 99), reserved = 0.
    void releaseAllReserved();
    // Makes a bag read from a save whole, so that no rule above can be broken by its bytes:
    // in each list the count is held to the capacity, entries of one id are merged into the
    // first (counts added and held to 99, reservations added and held to 255), every count is
    // held to 99, and entries left with count 0 and nothing reserved are erased. The order of
    // the entries kept stays.
    void makeWhole();

    ItemBagList<kCapacity> m_normal;
    ItemBagList<kImportantCapacity> m_important;
};
#pragma pack(pop)

static_assert(sizeof(ItemBagList<384>) == 1544);
static_assert(sizeof(ItemBagList<128>) == 520);
static_assert(sizeof(ItemBag) == 2064);
