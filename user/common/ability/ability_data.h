// The ability and magic tables, loaded once at start-up and read by id afterwards.
#pragma once

#include "platform/base/types.h"
#include "user/common/ability/ability_record.h"

namespace common {

class AbilityData {
public:
    static constexpr const char* kAbilityFile = "ability.bbd";
    static constexpr const char* kMagicFile = "magic_parameter.bbd";

    static AbilityData& instance();

    // Frees both images, loads "ability.bbd", prints its count, then loadMagicParameter.
    // A file that cannot be loaded is fatal "not load file". Counts are rounded up; the
    // missing bytes of a partial last record read as zeros.
    void load();
    void loadMagicParameter();
    void unload();

    // Linear search by id; null when none.
    const AbilityRecord* findAbility(u32 id) const;
    // Null for id < 1; otherwise linear search by the 16-bit id.
    const MagicRecord* findMagic(s32 id) const;

    u32 abilityCount() const { return m_abilityCount; }
    u32 magicCount() const { return m_magicCount; }

private:
    AbilityRecord* m_abilities = nullptr;  // application heap
    u32 m_abilityCount = 0;
    MagicRecord* m_magic = nullptr;  // application heap
    u32 m_magicCount = 0;
};

}  // namespace common
