// The battle parameter pack of the sample tree: the three party layouts with every member's
// home, a weapon table per character, the pair-magic pairs and small records for the tables
// the sample battles look up by key.
#include "tools/battle/battle_param_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

namespace {
constexpr s32 kUnit = 4096;
constexpr s32 kFacingMonsters = 180 * kUnit;  // the party stands on +z and faces -z

// Layout 0 the normal line, 1 a line pushed back (back attack), 2 spread wide (surprise).
LayoutDesc Layout(u16 id, s32 frontZ, s32 spacing)
{
    LayoutDesc l;
    l.id = id;
    for (s32 row = 0; row < 2; ++row) {
        for (s32 slot = 0; slot < 5; ++slot) {
            HomeDesc& h = l.home[row][slot];
            h.x = (slot - 2) * spacing * kUnit;
            h.y = 0;
            h.z = (frontZ + row * 3) * kUnit;
            h.direction = kFacingMonsters;
        }
    }
    return l;
}
}  // namespace

BattleParamDesc SampleBattleParamDesc()
{
    BattleParamDesc d;
    d.layouts = {Layout(0, 8, 4), Layout(1, 11, 4), Layout(2, 8, 6)};
    for (s32 c = 0; c < 15; ++c) {
        Bytes row(24, 0);
        row[0] = static_cast<u8>(c);  // the character's own model and motion set
        d.characterRows.push_back(row);
        for (s32 kind = 0; kind < 23; ++kind) {
            // Each kind plays the plain swing (motion 1) and hits on its 6th frame.
            d.weapons[static_cast<std::size_t>(c)].push_back({1, 6, {}});
        }
    }
    d.abilityStaging = {{1, {}}, {2, {}}};
    BossOpeningDesc opening;  // no sample monster is a boss; one record keeps the table live
    opening.monsterId = 900;
    opening.camera[1] = 6 * kUnit;
    opening.camera[2] = 20 * kUnit;
    opening.moveFrames = 30;
    d.bossOpenings = {opening};
    EffectPairDesc hits;
    for (auto& pair : hits.pairs) pair[0] = pair[1] = -1;
    hits.pairs[0][0] = 1;  // the plain hit effect
    hits.pairs[0][1] = 0;
    d.effectPairs = {hits};
    d.pairs = {{0, 1, {}}, {2, 3, {}}};
    d.ids = {1};
    return d;
}

void AddBattleParamSample(SampleTree& tree) { tree.putFile("battle_parameter.chain.lz", WriteBattleParamFile(SampleBattleParamDesc())); }

}  // namespace orvtool
