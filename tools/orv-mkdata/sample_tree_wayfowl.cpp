#include "tools/chaindata/chaindata_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/staging_writer.h"
#include "tools/wayfowl/wayfowl_writer.h"

namespace orvtool {
namespace {

// Three short pages: the upper screen alone, then both screens, then the lower screen.
Bytes SampleEndingPages()
{
    EndingPageDesc first;
    first.screens = 1;
    first.waitFrames = 10;
    first.showFrames = 60;
    first.fadeInFrames = 15;
    first.fadeOutFrames = 15;
    first.rows[0][2] = {1, 0, 16, 0, {{{1, 1}, {}, {}}}};
    EndingPageDesc second = first;
    second.screens = 3;
    second.rows[0][2] = {3, 1, 16, 0, {{{2, 1}, {3, 2}, {4, 1}}}};
    second.rows[1][2] = {2, 2, 16, 0, {{{5, 1}, {6, 1}, {}}}};
    EndingPageDesc third = first;
    third.screens = 2;
    third.rows[0][2] = {};
    third.rows[1][0] = {2, 0, 16, 0, {{{7, 1}, {8, 1}, {}}}};
    return WriteEndingPageFile({first, second, third});
}

// The battle backgrounds the monster view loads by number: background 0 is a green floor.
// The field's battles are fought on 1 (a brown floor) and 5 (a blue floor).
Bytes SampleBattleMaps()
{
    MassWriter mass;
    mass.add("b00.nmdp.lz", LzCompress(stagetool::FlatQuadModel(0x03E0, 28672, 0, false)));
    mass.add("b01.nmdp.lz", LzCompress(SampleBattleFloor(kSampleBattleFloor1)));
    mass.add("b05.nmdp.lz", LzCompress(SampleBattleFloor(kSampleBattleFloor5)));
    return mass.build();
}

}  // namespace

void AddWayfowlSample(SampleTree& tree)
{
    // Two cut-scenes; the first unlocks with event flag 20, the second with flag 21.
    tree.putFile("theater_data.bbd", WriteTheaterTable({{1, 0, 20, 90001}, {2, 1, 21, 90002}}));
    tree.putFile("ending_page_file.epf", SampleEndingPages());
    tree.putFile("battle_map.dat", SampleBattleMaps());
    tree.addMessages("morvo_theater.msd", {{51502, {u"Theatre"}}, {89998, {u"???"}}, {90001, {u"Departure"}}, {90002, {u"Harbour"}}});
    tree.addMessages("morvo_music.msd", {{51503, {u"Music"}}, {81000, {u"Play"}}, {81001, {u"Stop"}}, {81003, {u"Repeat off"}},
                                         {81004, {u"Repeat on"}}, {81005, {u"One"}}, {81006, {u"All"}}, {89998, {u"???"}}});
    tree.addMessages("morvo_battle.msd", {{70001, {u"Slime"}}});
    tree.addMessages("morvo_monster_ref.msd",
                     {{51501, {u"Monsters"}}, {60002, {u"Complete"}}, {60005, {u"Kills"}}, {60009, {u"Items"}},
                      {60010, {u"No data"}}, {60011, {u"Unknown"}}, {61000, {u"About"}}, {50401, {u"Level"}},
                      {50446, {u"Gold"}}, {50451, {u"Exp"}}});
}

}  // namespace orvtool
