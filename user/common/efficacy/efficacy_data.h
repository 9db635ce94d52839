// The effect records that items point to by efficacy id ("efficacy.beld.lz"), indexed by
// their 32-bit id in 128 hash buckets (id & 127). Loaded once at start-up.
#pragma once

#include "platform/base/types.h"

namespace common {

// One record of the file, with its size so that no field is read past it.
class EfficacyRecord {
public:
    s32 id() const { return static_cast<s32>(u32At(0)); }
    // HP value of a recovery effect (+4) and MP value (+8).
    u16 hpValue() const { return u16At(4); }
    u16 mpValue() const { return u16At(8); }
    // The ability an important item grants (+12).
    u32 abilityId() const { return u32At(12); }

    // Little-endian fields by offset; 0 where the record is too short.
    u16 u16At(u32 offset) const;
    u32 u32At(u32 offset) const;
    u32 size() const { return m_size; }

private:
    friend class EfficacyData;
    const u8* m_data = nullptr;
    u32 m_size = 0;
};

class EfficacyData {
public:
    static constexpr const char* kFileName = "efficacy.beld.lz";
    static constexpr u32 kBucketCount = 128;
    enum : u32 {
        kStateEnabled = 1u << 0,
        kStateLoaded = 1u << 1,
    };

    static EfficacyData& instance();

    void enable() { m_state |= kStateEnabled; }
    // Expands and indexes the file. Fatal when never enabled; nothing when loaded already.
    // A missing file, a wrong file code, no types, a type without records and a header that
    // does not fit the file are fatal.
    void load();
    // Frees the image and the index; back to the enabled state.
    void unload();

    // Negative ids are fatal; otherwise the record latest in the file with that id, or null.
    const EfficacyRecord* find(s32 id) const;

    u32 state() const { return m_state; }
    u32 recordCount() const { return m_recordCount; }

private:
    struct Entry {
        EfficacyRecord record;
        Entry* next;
    };

    void buildIndex(const u8* image, u32 size);

    u32 m_state = 0;
    u8* m_image = nullptr;      // expanded file, application heap
    Entry* m_entries = nullptr; // one per record, file order
    Entry** m_buckets = nullptr;
    u32 m_recordCount = 0;
};

}  // namespace common
