#include "tools/orv-mkdata/sample_tree_battle_records.h"

#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_battle_effects.h"
#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {

namespace {
constexpr s16 kPotion = static_cast<s16>(kSamplePotion);
constexpr s16 kSpell = 4001;      // the sample spell
constexpr s16 kReflect = 4017;    // the look of a reflected spell
constexpr s16 kReflectPackage = 11;
constexpr s16 kAttachHitPoint = 0, kAttachGround = 1;
constexpr s32 kUnit = 4096;

ActionLookDesc Look(s16 id, s16 attach, u32 package, s16 number, s16 length)
{
    ActionLookDesc d;
    d.id = id;
    d.attachKind = attach;
    d.package = static_cast<s16>(package);
    d.number = number;
    d.length = length;
    return d;
}
}  // namespace

std::vector<Bytes> SampleActionLooks()
{
    return {
        WriteActionLook(Look(kPotion, kAttachGround, kSampleHealEffect, 0, 16)),
        WriteActionLook(Look(static_cast<s16>(kSampleTonic), kAttachGround, kSampleHealEffect, 0, 16)),
        WriteActionLook(Look(kSpell, kAttachHitPoint, kSampleSpellEffect, 1, 20)),
        WriteActionLook(Look(kSampleFire, kAttachHitPoint, kSampleSpellEffect, 1, 20)),
        WriteActionLook(Look(kReflect, kAttachHitPoint, static_cast<u32>(kReflectPackage), 0, 12)),
    };
}

std::vector<KickDesc> SamplePositionRecords()
{
    // The sample spell cast on a whole side bursts in the middle of that side's line (the party
    // stands on +z, the monsters on -z; sample_tree_battle_param.cpp), facing the other side.
    PositionRecordDesc spell;
    spell.id = kSpell;
    for (auto& layout : spell.at) {
        layout[0] = {0, 0, 9 * kUnit, 180 * kUnit};
        layout[1] = {0, 0, -8 * kUnit, 0};
    }
    return {ToKickDesc(spell)};
}

}  // namespace orvtool
