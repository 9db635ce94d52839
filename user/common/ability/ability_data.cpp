/*
 * Loads the ability and magic tables as heap blocks of packed records and answers lookups by
 * scanning them in file order. load replaces both tables, while loadMagicParameter can also
 * replace the magic table alone. Lookups return pointers into the blocks, so a reload or unload
 * leaves earlier results dangling.
 */
#include "user/common/ability/ability_data.h"

#include <cstdio>

#include "system/ds/heap/ds_heap.h"
#include "user/common/condition/table_file.h"

namespace common {

namespace {
constexpr const char* kSrc = "user/character/common/ability_data";
constexpr const char* kSlashes = "///////////////////////////////////////////////\n";
}  // namespace

AbilityData& AbilityData::instance()
{
    static AbilityData data;
    return data;
}

void AbilityData::unload()
{
    // Clearing pointers and counts after the free makes a second unload free nothing and later
    // lookups return null.
    if (m_abilities) ds::CHeap::free_app(m_abilities);
    if (m_magic) ds::CHeap::free_app(m_magic);
    m_abilities = nullptr;
    m_magic = nullptr;
    m_abilityCount = 0;
    m_magicCount = 0;
}

void AbilityData::load()
{
    unload();
    // Rounding up keeps a partial last record: a 100-byte file gives 3 records of 44 bytes in a
    // 132-byte block.
    const TableFileRequest request = {kAbilityFile, sizeof(AbilityRecord), true, kSrc, __LINE__, "not load file"};
    m_abilities = static_cast<AbilityRecord*>(LoadTableFile(request, &m_abilityCount));
    std::printf("\u3000- Max Ability Number : [%d]\n", static_cast<int>(m_abilityCount));
    std::printf("%s", kSlashes);
    loadMagicParameter();
}

void AbilityData::loadMagicParameter()
{
    if (m_magic) ds::CHeap::free_app(m_magic);
    m_magic = nullptr;
    m_magicCount = 0;
    const TableFileRequest request = {kMagicFile, sizeof(MagicRecord), true, kSrc, __LINE__, "not load file"};
    m_magic = static_cast<MagicRecord*>(LoadTableFile(request, &m_magicCount));
}

const AbilityRecord* AbilityData::findAbility(u32 id) const
{
    for (u32 i = 0; i < m_abilityCount; ++i) {
        if (m_abilities[i].id == id) return &m_abilities[i];
    }
    return nullptr;
}

const MagicRecord* AbilityData::findMagic(s32 id) const
{
    // Ids are positive 16-bit values in the records, so an id above 32767 matches nothing either.
    if (id < 1) return nullptr;
    for (u32 i = 0; i < m_magicCount; ++i) {
        if (m_magic[i].id == id) return &m_magic[i];
    }
    return nullptr;
}

}  // namespace common
