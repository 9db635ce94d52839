// The field's part of the sample tree: "MAPPARAMETER.dat" with the town "t00_00" (its save
// point's area) and the field "f01" with four chips.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/mapparam/mapparam_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_road.h"

namespace orvtool {

namespace {
constexpr s16 kSaveArea = 255;  // the battle-map value that marks a save area

// Area level `level`, the three step corrections `steps`; battle map 1 on every ground
// attribute.
MapParamTables SampleTables(s16 level, float steps)
{
    MapParamTables t;
    for (s16& map : t.battleMap[0].battleMap) map = 1;
    t.enemyParty[0].groups[0][0] = 1;
    t.encount[0].areaLevel = level;
    t.encount[0].revise[0] = t.encount[0].revise[1] = t.encount[0].revise[2] = steps;
    return t;
}

// The field f01: encounter group 0 holds parties 12 and 14, battle map 5 on every ground; a
// roll every 31st step (a battle every few seconds of walking).
MapParamTables FieldTables(s16 level)
{
    MapParamTables t = SampleTables(level, 30.0f);
    for (s16& map : t.battleMap[0].battleMap) map = 5;
    t.enemyParty[0].groups[0][0] = 12;
    t.enemyParty[0].groups[0][1] = 14;
    return t;
}
}  // namespace

void AddFieldSample(SampleTree& tree)
{
    std::map<std::string, std::vector<u8>> entries;
    // A town meets no random battles: its step corrections are below 0. Its save point's area
    // is a save area.
    MapParamTables town = SampleTables(1, -1.0f);
    town.battleMap[0].formation[kRoadSaveArea] = kSaveArea;
    entries["t00_00.pak"] = WriteMapParamPack(town);
    // Every chip of the 6 × 6 field has its tables (area levels 2, 3, 4, 5 repeating).
    std::vector<std::optional<MapParamTables>> chips;
    for (s16 i = 0; i < 36; ++i) chips.push_back(FieldTables(static_cast<s16>(2 + i % 4)));
    entries["f01.pak"] = WriteFieldMapParamPack(chips);
    AddWalkMapParameters(entries);
    tree.putFile("MAPPARAMETER.dat", WriteMapParamArchive(entries));
}

}  // namespace orvtool
