/*
 * Writes one flat quad model, its texture and a palette file into the sample tree for each row of
 * kWeapons, each of them compressed. The file names come from the row's model and item numbers, so
 * a further weapon needs only a further row.
 */
#include "tools/orv-mkdata/sample_tree_battle_weapons.h"

#include <cstdio>
#include <string>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

namespace {
struct SampleWeapon {
    s16 model;
    u16 item;
    u16 colour;
    s16 half;  // 20.12
};
// The shop's sword: a small steel-blue square in the hand.
constexpr SampleWeapon kWeapons[] = {{kSampleSwordModel, kSampleSword, 0x6A52, 2 * 4096}};
}  // namespace

void AddBattleWeaponsSample(SampleTree& tree)
{
    for (const SampleWeapon& w : kWeapons) {
        char model[16], palette[24];
        std::snprintf(model, sizeof model, "w%03d", w.model);
        // Numbers are zero-padded: model 1 with item 12 would give w001_0012.
        std::snprintf(palette, sizeof palette, "w%03d_%04d", w.model, w.item);
        tree.putFile(std::string(model) + ".nmdp.lz", LzCompress(stagetool::FlatQuadModel(w.colour, w.half, 0, false)));
        tree.putFile(std::string(model) + ".ntxp.lz", LzCompress(stagetool::SolidTextureSet(w.colour)));
        tree.putFile(std::string(palette) + ".ntxp.lz", LzCompress(stagetool::SolidTextureSet(w.colour)));
    }
}

}  // namespace orvtool
