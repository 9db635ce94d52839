/*
 * Builds the effect archive and the effect viewer's loose files out of a few particle recipes.
 * Small builders turn parameters into records, records are grouped into packages, and an id table
 * leads from an effect id and a variant to a record id, so the ids in the table and in the
 * packages must agree. The archive is filled strictly in index order, because the field loads its
 * packages by number. Battle effects join both the table and the archive on the way.
 */
#include "tools/orv-mkdata/sample_tree_effects.h"

#include <algorithm>
#include <filesystem>

#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_effects.h"

#include <cstdio>

#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace orvtool {
namespace {

// A soft white dot: 8 x 8 direct-colour texels, opaque inside a circle.
std::vector<u8> Dot()
{
    sys3dtool::NtpkDesc d;
    d.name = "dot";
    d.format = 7;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Doubling the coordinates measures from the centre between texels 3 and 4 in whole
            // numbers. The outer ring stays clear: x = 0, y = 3 gives 49 + 1 = 50, just over 49,
            // while x = 1, y = 2 gives 25 + 9 = 34 and is opaque.
            const int dx = 2 * x - 7, dy = 2 * y - 7;
            const u16 c = dx * dx + dy * dy <= 49 ? 0xFFFF : 0x0000;
            // Texels are stored low byte first.
            d.texels.push_back(static_cast<u8>(c));
            d.texels.push_back(static_cast<u8>(c >> 8));
        }
    return sys3dtool::WriteNtpk(d);
}

// The look shared by the particles here: they shrink to a quarter of their size (2048 to 512)
// while the fourth colour value drops from 31 to 0.
efptool::GroupAnim Fading(s32 r, s32 g, s32 b)
{
    efptool::GroupAnim a;
    a.pattern = {{1, 0}};
    a.sizeFlags = a.colourFlags = 1u << 30;
    a.size = {{10, 2048, 2048}, {1, 512, 512}};
    a.colour = {{10, {r, b, g, 31}}, {1, {r, b, g, 0}}};
    return a;
}

efptool::RecordDesc Particle(u32 id, const efptool::ParticleParams& p, const efptool::GroupAnim& a)
{
    efptool::RecordDesc r;
    r.key = efptool::ParticleKey();
    r.id = id;
    r.body = efptool::WriteParticleParams(p);
    r.blockA = efptool::WriteGroupAnim(a);
    r.blockB = Dot();
    return r;
}

// A burst of sparks thrown upwards that fall back (record id `id`, colour r, g, b).
efptool::RecordDesc Burst(u32 id, s32 r, s32 g, s32 b)
{
    efptool::ParticleParams p;
    p.flags = 2 | 4;  // trails, ramp
    p.groups = 3;
    p.heads = 8;
    p.trail = 2;
    p.trailEnd[3] = -20;
    p.duration = 6;
    p.life = 12;
    p.interval = 2;
    p.direction[1] = 4096;
    p.speedBase = 1200;
    p.speedRange = 400;
    p.angleSpread[0] = p.angleSpread[2] = 8192;
    p.accelDirection[1] = -4096;
    p.accelBase = 12;
    // The ramp fills the second half of the life: 6 + 6 = 12, so it ends as the particle does.
    // Change these together with the life.
    p.rampStart = 6;
    p.rampDuration = 6;
    p.rampEnd[3] = -31;
    return Particle(id, p, Fading(r, g, b));
}

// A slow looping swirl of motes around the emitter.
efptool::RecordDesc Swirl(u32 id)
{
    efptool::ParticleParams p;
    p.flags = 1 | 8;  // loop, local space
    p.groups = 4;
    p.heads = 4;
    p.duration = 16;
    p.life = 16;
    p.interval = 4;
    p.spread[0] = p.spread[2] = 4096;
    p.direction[1] = 4096;
    p.speedBase = 200;
    p.swirlRadius = 2048;
    p.swirlAngleStep = 2048;
    return Particle(id, p, Fading(20, 28, 31));
}

// A looping fan of pale drops thrown up and back (the hovercraft's spray while it moves).
efptool::RecordDesc Spray(u32 id)
{
    efptool::ParticleParams p;
    p.flags = 1 | 4;  // loop, ramp
    p.groups = 2;
    p.heads = 6;
    p.duration = 4;
    p.life = 8;
    p.interval = 1;
    p.direction[1] = 4096;
    p.speedBase = 900;
    p.speedRange = 300;
    p.angleSpread[0] = p.angleSpread[2] = 12288;
    p.accelDirection[1] = -4096;
    p.accelBase = 16;
    p.rampStart = 4;
    p.rampDuration = 4;
    p.rampEnd[3] = -31;
    return Particle(id, p, Fading(24, 28, 31));
}

// Motes spread over three units on each axis and drawn together. It cannot go through Particle(),
// which sets the particle key, since the key has to match the kind of body.
efptool::RecordDesc Gather(u32 id)
{
    efptool::GatherParams p;
    p.groups = 2;
    p.heads = 12;
    p.duration = 10;
    p.life = 20;
    p.interval = 5;
    p.spread[0] = p.spread[1] = p.spread[2] = 3 * 4096;
    p.speed = 1024;
    p.accel = 64;
    p.spin[1] = 1024;
    efptool::RecordDesc r;
    r.key = efptool::GatherKey();
    r.id = id;
    r.body = efptool::WriteGatherParams(p);
    r.blockA = efptool::WriteGroupAnim(Fading(31, 31, 12));
    r.blockB = Dot();
    return r;
}

// A sequence: a swirl that rises along a path, with a burst at its top.
efptool::RecordDesc Rise(u32 id, u32 swirlEffect, u32 burstEffect)
{
    efptool::RecordDesc r;
    r.key = efptool::SequenceKey();
    r.id = id;
    // The spawned effects are effect ids, rows of the id table, not record ids: Rise(105, 2, 0)
    // reaches records 103 and 101 through rows 2 and 0. The wait of 20 matches the length of the
    // path `up`, so the swirl stops as it arrives.
    r.body = efptool::WriteSequenceBody(false, {efptool::SeqSpawn(swirlEffect, 0, 0, 0, 0, 1, 0), efptool::SeqWait(20),
                                               efptool::SeqStopChild(1), efptool::SeqSpawn(burstEffect, 0, 0, 3, 0, 2, 1),
                                               efptool::SeqEnd()});
    efptool::PathDesc up{20, 2 | 0x10, {{0, 0, 0, 0}, {0, 3 * 4096, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0}};
    // Holds the burst at the height where `up` ends; both heights must change together.
    efptool::PathDesc top{0, 0x10, {{0, 3 * 4096, 0, 0}}, {}};
    r.selfRelativeAt = 0;
    r.selfRelativeBlock = efptool::WritePathTable({up, top});
    return r;
}

std::vector<u8> Packed(const std::vector<efptool::RecordDesc>& records)
{
    return LzCompress(efptool::WritePackage(records));
}

}  // namespace

bool WriteEffectSampleData(const std::string& files)
{
    // Effect ids of the resident table: 0 red burst, 1 blue burst, 2 swirl, 3 gathering
    // light, 4 the rising sequence, 5 green burst (towns), 6 white burst (map jumps),
    // 7 golden burst (menus). The ids the field itself starts, each in the package loaded
    // where it plays: the warp (white, jump package), a box opening (yellow, towns), and the
    // hovercraft's dust and spray (field maps).
    std::vector<std::vector<u32>> table = {{101}, {102}, {103}, {104}, {105}, {201}, {301}, {401, 402}};
    // A row's number is the effect id and the place in the row is the variant: row 807 gives
    // record 106 for variants 0 and 1, and 107 for variant 2. Sizing by the highest of the three
    // ids makes room for the other two; unused rows stay empty.
    table.resize(kSampleHovercraftEffect + 1);
    table[kSampleWarpEffect] = {301, 301};
    table[kSampleBoxEffect] = {202, 202};
    table[kSampleHovercraftEffect] = {106, 106, 107};
    const std::vector<BattleEffectPackage> battle = BattleEffectPackages();
    for (const BattleEffectId& id : BattleEffectIds()) {
        // Only ever grows the table, so earlier rows survive, but a battle effect with an id
        // already in use replaces that whole row.
        if (table.size() <= id.effectId) table.resize(id.effectId + 1);
        table[id.effectId] = id.records;
    }
    MassWriter mass;
    int index = 0;
    // Fills the archive up to, not including, `upTo`, with a battle package where one claims the
    // index and a four-byte filler elsewhere. `index` must equal the number of entries added so
    // far, hence the increment after each fixed package. A battle package's index must fall in one
    // of these gaps, below the resident table, or it is not added.
    auto pad = [&](int upTo) {
        for (; index < upTo; ++index) {
            const auto entry = std::find_if(battle.begin(), battle.end(), [&](const auto& p) { return p.entry == index; });
            if (entry != battle.end()) {
                mass.add(entry->name, entry->data);
                continue;
            }
            char name[24];
            std::snprintf(name, sizeof(name), "unused%03d.bin", index);
            mass.add(name, {0, 0, 0, 0});
        }
    };
    pad(kSampleJumpPackage);
    mass.add("jump.efp.lz", Packed({Burst(301, 31, 31, 31)}));
    ++index;
    pad(kSampleTownPackage);
    mass.add("town.efp.lz", Packed({Burst(201, 8, 31, 8), Burst(202, 31, 31, 4)}));
    ++index;
    pad(kSampleFieldPackages[0]);
    mass.add("field_a.efp.lz",
             Packed({Burst(101, 31, 8, 8), Burst(102, 8, 8, 31), Swirl(103), Burst(106, 24, 20, 12), Spray(107)}));
    ++index;
    // Added without padding, which relies on the two field packages having consecutive indexes.
    mass.add("field_b.efp.lz", Packed({Gather(104), Rise(105, 2, 0)}));
    ++index;
    pad(kSampleResidentTable);
    mass.add("resident.efi.lz", LzCompress(efptool::WriteIdTable(table)));
    ++index;
    // From here on entries are found by name, so their position is no longer counted.
    mass.add("e900.efp.lz", Packed({Burst(401, 31, 24, 4)}));
    mass.add("e950.efp.lz", Packed({Burst(402, 31, 28, 12)}));
    for (const BattleEffectPackage& p : battle) {
        // A negative entry means no fixed index; adding these last keeps the numbered entries in
        // place.
        if (p.entry < 0) mass.add(p.name, p.data);
    }
    return mass.write(files + "EFFECT.dat");
}

std::vector<std::pair<std::string, std::vector<u8>>> EffectViewerSampleFiles()
{
    // Rows 0 to 4 match the resident table's, so the sequence's effect ids 2 and 0 work here too.
    // Its package also carries the swirl and the burst it spawns.
    std::vector<std::vector<u32>> table = {{101}, {102}, {103}, {104}, {105}};
    return {
        {"effect.efi", efptool::WriteIdTable(table)},
        {"viewer_bursts.efp", efptool::WritePackage({Burst(101, 31, 8, 8), Burst(102, 8, 8, 31), Swirl(103)})},
        {"viewer_rise.efp", efptool::WritePackage({Burst(101, 31, 8, 8), Swirl(103), Gather(104), Rise(105, 2, 0)})},
    };
}

void AddEffectsSample(SampleTree& tree)
{
    const std::string files = tree.root() + "/files/";
    // The folder must exist before the archive is written; one already there is no error.
    std::filesystem::create_directories(files);
    if (!WriteEffectSampleData(files)) tree.fail("cannot write " + files);
}

}  // namespace orvtool
