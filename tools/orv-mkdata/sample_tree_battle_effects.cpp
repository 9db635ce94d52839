/*
 * Builds the sample battle's effects as two lists that belong together: compressed packages
 * holding particle records, and the ID table that maps an effect number and variant to a record.
 * The record id is the link between them, so an id changed in one list must change in the other.
 * Every effect comes from the same spark recipe and differs only in id, colour and upward drift.
 */
#include "tools/orv-mkdata/sample_tree_battle_effects.h"

#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace orvtool {

namespace {

// A square spark fading out over its life.
efptool::GroupAnim Spark(s32 r, s32 g, s32 b, s32 size)
{
    efptool::GroupAnim a;
    a.pattern = {{1, 0}};
    a.sizeFlags = a.colourFlags = 1u << 30;
    // The spark shrinks to a quarter of its size, here from 3072 to 768.
    a.size = {{8, size, size}, {1, size / 4, size / 4}};
    a.colour = {{8, {r, b, g, 31}}, {1, {r, b, g, 0}}};
    return a;
}

// An opaque white 8 x 8 direct-colour texture.
std::vector<u8> WhiteTexels()
{
    sys3dtool::NtpkDesc d;
    d.name = "spark";
    d.format = 7;
    // Two bytes for each of the 64 texels, 128 in all. The texture is the same in every record, so
    // differences in hue come from the colour keys alone.
    d.texels.assign(8 * 8 * 2, 0xFF);
    return sys3dtool::WriteNtpk(d);
}

// The counts, timing, speed and spread set here are shared, so changing one alters every effect in
// both the resident and the numbered packages. The rise is 0, 1024 for the condition marks, or
// 4096.
efptool::RecordDesc Sparks(u32 id, s32 r, s32 g, s32 b, s32 rise)
{
    efptool::ParticleParams p;
    p.groups = 2;
    p.heads = 10;
    p.duration = 4;
    p.life = 10;
    p.interval = 1;
    p.direction[1] = rise;
    p.speedBase = 900;
    p.speedRange = 500;
    p.angleSpread[0] = p.angleSpread[1] = p.angleSpread[2] = 16384;
    efptool::RecordDesc rec;
    rec.key = efptool::ParticleKey();
    rec.id = id;
    rec.body = efptool::WriteParticleParams(p);
    rec.blockA = efptool::WriteGroupAnim(Spark(r, g, b, 3072));
    rec.blockB = WhiteTexels();
    return rec;
}

std::vector<u8> Pack(const std::vector<efptool::RecordDesc>& records)
{
    return LzCompress(efptool::WritePackage(records));
}

// The resident common package: a yellow spark, and the condition marks over the party
// members, one colour per mark.
std::vector<efptool::RecordDesc> CommonRecords()
{
    std::vector<efptool::RecordDesc> records = {Sparks(603, 31, 31, 12, 4096)};
    for (u32 i = 0; i < kSampleConditionMarks; ++i) {
        // Over the twelve marks r climbs from 8 to 30 and g drops from 31 to 9. A thirteenth would
        // take r to 32, past the 31 that is the highest colour value used here.
        const u8 r = static_cast<u8>(8 + 2 * i), g = static_cast<u8>(31 - 2 * i);
        records.push_back(Sparks(kSampleConditionMarkRecord + i, r, g, 20, 1024));
    }
    return records;
}

}  // namespace

// Packages with entry -1 are found by name, so the three digits must equal the effect's number in
// BattleEffectIds: "e011" serves effect 11.
std::vector<BattleEffectPackage> BattleEffectPackages()
{
    return {
        {154, "battle_hits.efp.lz", Pack({Sparks(600, 31, 8, 4, 0), Sparks(601, 31, 31, 31, 0)})},
        {503, "battle_hits_b.efp.lz", Pack({Sparks(602, 8, 12, 31, 0)})},
        {504, "battle_common.efp.lz", Pack(CommonRecords())},
        {-1, "e011.efp.lz", Pack({Sparks(610, 20, 31, 31, 0)})},
        {-1, "e202.efp.lz", Pack({Sparks(613, 31, 24, 8, 0)})},
        {-1, "e286.efp.lz", Pack({Sparks(614, 28, 28, 20, 0)})},
        {-1, "e240.efp.lz", Pack({Sparks(611, 24, 24, 24, 0)})},
        {-1, "e262.efp.lz", Pack({Sparks(612, 26, 22, 14, 4096)})},
        {-1, "e680.efp.lz",
         Pack({Sparks(620, 12, 31, 8, 4096), Sparks(621, 8, 8, 8, 4096), Sparks(622, 31, 31, 8, 4096),
               Sparks(623, 20, 20, 20, 4096), Sparks(624, 31, 8, 31, 4096), Sparks(625, 8, 8, 31, 4096),
               Sparks(626, 31, 16, 31, 4096), Sparks(627, 31, 20, 8, 4096)})},
        {-1, "e813.efp.lz", Pack({Sparks(630, 10, 4, 14, 4096)})},
        {-1, "e600.efp.lz", Pack({Sparks(650, 31, 31, 8, 4096)})},
        {-1, "e300.efp.lz", Pack({Sparks(640, 8, 31, 12, 4096)})},
        {-1, "e301.efp.lz", Pack({Sparks(641, 31, 14, 4, 0), Sparks(642, 31, 28, 8, 4096)})},
        {-1, "e265.efp.lz", Pack({Sparks(643, 28, 31, 31, 4096)})},
        {-1, "e266.efp.lz", Pack({Sparks(644, 31, 12, 28, 4096)})},
        {-1, "e277.efp.lz", Pack({Sparks(645, 31, 26, 6, 4096)})},
        {-1, "e725.efp.lz", Pack({Sparks(646, 20, 16, 10, 4096)})},
        {-1, "e700.efp.lz", Pack({Sparks(661, 24, 31, 30, 4096)})},
        {-1, "e710.efp.lz", Pack({Sparks(662, 18, 12, 6, 4096)})},
        {-1, "e701.efp.lz", Pack({Sparks(663, 31, 30, 18, 4096)})},
    };
}

namespace {
// The position in the list is the variant, so this must count up from the same first record as
// CommonRecords does.
std::vector<u32> ConditionMarkRecords()
{
    std::vector<u32> records;
    for (u32 i = 0; i < kSampleConditionMarks; ++i) records.push_back(kSampleConditionMarkRecord + i);
    return records;
}
}  // namespace

// A variant is an index into its record list. Many effects are asked for from variant 1, so their
// first record is given twice to fill variant 0 as well: the slime's blow names effect 262, number
// 1, and gets record 612. Effect 680 likewise has nine entries for its eight marks.
std::vector<BattleEffectId> BattleEffectIds()
{
    return {
        {kSampleBattleHitEffect, {600, 601, 602}},
        {11, {610, 610}},
        {202, {613, 613}},
        {286, {614, 614}},  // the common package of attack commands other than Fight
        {240, {611, 611}},
        {262, {612, 612}},
        {680, {620, 620, 621, 622, 623, 624, 625, 626, 627}},
        {kSampleDefeatEffect, {630, 630}},
        {600, {650, 650}},  // the opening's mark
        {670, ConditionMarkRecords()},
        {kSampleHealEffect, {640, 640}},
        {kSampleSpellEffect, {641, 641, 642}},
        {kSampleWhiteCastingEffect, {643, 643}},
        {kSampleBlackCastingEffect, {644, 644}},
        {277, {645, 645}},  // the steal's glint on its target
        {725, {646, 646}},  // the dust of a monster's approach
        {700, {661, 661}},  // the mist boss's change into mist
        {710, {662, 662}},  // the dust of the many-legged boss's rearranged legs
        {701, {663, 663}},  // the flash of a member leaving its temporary form
    };
}

}  // namespace orvtool
