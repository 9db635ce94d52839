/*
 * Expands the effect file into one heap image and indexes its records by id in a chained hash
 * table. load extracts the image, then buildIndex has ParseBeld check the layout, makes one entry
 * per record and links the entries into buckets. Records are not copied: each entry points into
 * the image, so image, entries and buckets live and go together. Results of find are valid until
 * unload.
 */
#include "user/common/efficacy/efficacy_data.h"

#include <cstdio>
#include <vector>

#include "platform/base/byte_span.h"
#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/heap/ds_heap.h"
#include "user/common/efficacy/beld_format.h"

namespace common {

namespace {
constexpr const char* kSrc = "user/character/common/efficacy_data";
constexpr const char* kSlashes = "///////////////////////////////////////////////\n";

// The header's own checks keep their messages; the bounds it adds name the file.
void failOn(BeldError error)
{
    switch (error) {
    case BeldError::None: return;
    case BeldError::BadCode: OS_PanicHalt(kSrc, __LINE__, "\nMiss! File Code is not Differnt.\n");
    case BeldError::NoTypes: OS_PanicHalt(kSrc, __LINE__, "\nMiss! EffectDataTypeNum == 0.!!");
    case BeldError::NoRecords: OS_PanicHalt(kSrc, __LINE__, "\nMiss! EffectDataNum == 0.!!");
    default: OS_PanicHalt(kSrc, __LINE__, "broken file [ %s ]", EfficacyData::kFileName);
    }
}
}  // namespace

u16 EfficacyRecord::u16At(u32 offset) const
{
    // The zero start value is the answer when the field lies past the end of a short record.
    u16 v = 0;
    ByteSpan(m_data, m_size).readU16(offset, v);
    return v;
}

u32 EfficacyRecord::u32At(u32 offset) const
{
    u32 v = 0;
    ByteSpan(m_data, m_size).readU32(offset, v);
    return v;
}

EfficacyData& EfficacyData::instance()
{
    static EfficacyData data;
    return data;
}

void EfficacyData::load()
{
    // Loading needs some state bit besides kStateLoaded to be set; with one set, a repeated load
    // returns without touching the image.
    if ((m_state & ~kStateLoaded) == 0) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Already .beld File is Loaded.\n");
    if (m_state & kStateLoaded) return;

    ds::Archiver archiver;
    ds::CompressInfo info = {};
    // A missing or unexpandable file stops here, as the other master tables do.
    if (archiver.prepare(&info, kFileName) != ds::ARCHIVER_OK || info.size == 0)
        OS_PanicHalt(kSrc, __LINE__, "not load file [ %s ]", kFileName);
    u8* image = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    if (archiver.extract(image, info.size) != ds::ARCHIVER_FINISHED) {
        ds::CHeap::free_app(image);
        OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Uncompress.!! [ %s ]\n", kFileName);
    }
    archiver.close();
    // The image is recorded before indexing, because the entries will hold pointers into it and
    // unload has to free it.
    m_image = image;
    m_state |= kStateLoaded;

    u32 code = 0;
    ByteSpan(image, info.size).readU32(0, code);
    std::printf("%s", kSlashes);
    std::printf("--- EffectDataConvection Load .BELD File.\n");
    std::printf(" - FILE_CODE: [ %x ]\n", kBeldFileCode);
    std::printf(" - Read File Code: [ %x ]\n", code);
    buildIndex(image, info.size);
}

void EfficacyData::buildIndex(const u8* image, u32 size)
{
    const ByteSpan file(image, size);
    std::vector<BeldType> types;
    const BeldError error = ParseBeld(file, types);
    // These two errors halt before the header is printed, as no type count can be relied on. The
    // other errors wait until after the printout, so the log shows the header values that led to
    // the halt.
    if (error == BeldError::BadCode || error == BeldError::TooShort) failOn(error);
    u8 typeCount = 0;
    file.readU8(4, typeCount);
    if (typeCount == 0) failOn(BeldError::NoTypes);
    std::printf("EffectData Type Num : %d\n", typeCount);
    for (u32 i = 0; i < typeCount; ++i) {
        u32 count = 0;
        file.readU32(8 + 4 * static_cast<u64>(i), count);
        std::printf("EdcDataNum_[%d] = %d\n", static_cast<int>(i), static_cast<int>(count));
        // count also stays 0 when its field lies outside the file. The contains test tells that
        // case from a stored zero, and leaves it to failOn(error) below, which reports a broken
        // file.
        if (count == 0 && file.contains(8 + 4 * static_cast<u64>(i), 4)) failOn(BeldError::NoRecords);
    }
    for (u32 i = 0; i < typeCount; ++i) {
        u32 offset = 0;
        file.readU32(8 + 4 * static_cast<u64>(typeCount) + 4 * static_cast<u64>(i), offset);
        std::printf("EdcDataAddress_[%d] = %x\n", static_cast<int>(i), offset);
    }
    // Returns only for BeldError::None, so from here on types describes records that lie inside
    // the image.
    failOn(error);

    u64 total = 0;
    for (const BeldType& type : types) total += type.count;
    // Every record holds at least 4 bytes of the file, so total fits in 32 bits.
    m_recordCount = static_cast<u32>(total);
    m_entries = static_cast<Entry*>(OS_Alloc(static_cast<u32>(total * sizeof(Entry))));
    u32 e = 0;
    // e runs on across the types, so the records of all types share one array in file order, each
    // with the record size of its type.
    for (const BeldType& type : types) {
        for (u32 r = 0; r < type.count; ++r, ++e) {
            m_entries[e].record.m_data = image + type.firstOffset + static_cast<u64>(r) * type.recordSize;
            m_entries[e].record.m_size = type.recordSize;
            m_entries[e].next = nullptr;
        }
    }
    m_buckets = static_cast<Entry**>(OS_Alloc(kBucketCount * sizeof(Entry*)));
    for (u32 i = 0; i < m_recordCount; ++i) {
        // Masking works as a modulo only while kBucketCount is a power of two. find must use the
        // same mask.
        Entry*& bucket = m_buckets[static_cast<u32>(m_entries[i].record.id()) & (kBucketCount - 1)];
        // Each entry goes in at the head of its chain, so of two records with the same id the
        // later one in the file is found first.
        m_entries[i].next = bucket;
        bucket = &m_entries[i];
    }
}

void EfficacyData::unload()
{
    if (m_image) ds::CHeap::free_app(m_image);
    OS_Free(m_entries);
    OS_Free(m_buckets);
    m_image = nullptr;
    m_entries = nullptr;
    m_buckets = nullptr;
    m_recordCount = 0;
    // Only the loaded bit is cleared; the other bits stay, and load depends on one of them to run
    // again.
    m_state &= ~kStateLoaded;
}

const EfficacyRecord* EfficacyData::find(s32 id) const
{
    // A negative id halts even when nothing is loaded, since this test precedes the one for an
    // absent index.
    if (id < 0) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invalid ID. %d\n", id);
    if (!m_buckets) return nullptr;
    for (const Entry* entry = m_buckets[static_cast<u32>(id) & (kBucketCount - 1)]; entry; entry = entry->next) {
        // Different ids can share a bucket, so the full id is compared along the chain.
        if (entry->record.id() == id) return &entry->record;
    }
    return nullptr;
}

}  // namespace common
