// The items, magic and map view pages' part of the sample tree: their labels; the place lists of the sample field (its town and
// the woods), of a two-floor dungeon and of the hidden floor d12_99, the town table placing
// the sample town on field 1, and the places' names (our own wording).
#include "tools/farsee/farsee_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {

namespace {
// Each number does two jobs: it stands in a place list below and is the id of that place's name in
// morvo_farseeo.msd. A new place needs both entries under the same number.
constexpr u32 kTownPlace = 61010, kWoodsPlace = 61011, kFirstFloor = 61001, kSecondFloor = 61002, kHiddenFloor = 61099;
// Optional third value of a place entry; the town, the woods and the first floor are written
// without one.
constexpr u32 kSecondFloorFlag = 70;
constexpr u32 kHiddenFloorFlag = 977;
// One whole unit of the town table's coordinates, in fixed point with 12 fractional bits.
constexpr s32 kOne = 4096;
}  // namespace

// AddMenuHostSample also adds to morvo_menu.msd and morvo_item.msd, so the ids used here must stay
// distinct from the ones there.
void AddItemPagesSample(SampleTree& tree)
{
    // 1000115 and 1000116 are also the text ids that choice frames of the sample title and field
    // menu layouts name.
    tree.addMessages("morvo_menu.msd", {{50021, {u"All"}},
                                        {50101, {u"Items"}},
                                        {50102, {u"Arrange"}},
                                        {50103, {u"Key Items"}},
                                        {50110, {u"Arranged: items first."}},
                                        {50111, {u"Arranged: weapons first."}},
                                        {50112, {u"Arranged: armour first."}},
                                        {50113, {u"Nothing to arrange."}},
                                        {50115, {u"Learn this?"}},
                                        {50116, {u"Learned."}},
                                        {50117, {u"Learn this summon?"}},
                                        {50118, {u"The summon answers."}},
                                        {1000115, {u"Yes"}},
                                        {1000116, {u"No"}}});
    // Array position and written number go together: fields[1] is 'f' 1. Fields 0 and 2 have no
    // places but still get an empty list, which keeps field 1 in its position.
    const std::vector<u8> fields[3] = {
        WriteFarseePlaceList('f', 0, {}),
        WriteFarseePlaceList('f', 1, {{1, kTownPlace}, {2, kWoodsPlace}}),
        WriteFarseePlaceList('f', 2, {}),
    };
    // The dungeon number stands in both the file name and the list, and the two must agree. An
    // entry starts with its floor, so 99 in list 12 is d12_99.
    const std::vector<FarseeDungeonDesc> dungeons = {
        {"d01.bbd", WriteFarseePlaceList('d', 1, {{0, kFirstFloor}, {1, kSecondFloor, kSecondFloorFlag}})},
        {"d12.bbd", WriteFarseePlaceList('d', 12, {{99, kHiddenFloor, kHiddenFloorFlag}})},
    };
    tree.addMessages("morvo_item.msd", {{kSampleFarSightName, {u"Far-Sight Glass"}},
                                        {kSampleFarSightHelp, {u"Shows the map of the land around."}},
                                        {kSampleTonicName, {u"Tonic"}},
                                        {kSampleTonicHelp, {u"Restores 50 HP to one member."}},
                                        {kSampleSwordName, {u"Short Sword"}},
                                        {kSampleSwordHelp, {u"A plain blade. Attack 12."}},
                                        {kSampleHelmetName, {u"Leather Cap"}},
                                        {kSampleHelmetHelp, {u"A light helmet. Defence 3."}}});
    tree.addMessages("morvo_ability.msd", {{kSampleWhiteMagicName, {u"White Magic"}},
                                           {kSampleMapViewName, {u"Far Sight"}},
                                           {kSampleMapViewHelp, {u"Shows the map of the land around."}},
                                           {kSampleShrinkName, {u"Shrink"}},
                                           {kSampleShrinkHelp, {u"Makes one member small, or full-sized again."}}});
    // The single row puts the town on field 1 at 12 * 4096 = 49152 and -8 * 4096 = -32768.
    tree.putFile("FARSEE.dat", WriteFarseeArchive(dungeons, fields, WriteFarseeTownTable({{0, 1, 12 * kOne, -8 * kOne}})));
    tree.addMessages("morvo_farseeo.msd", {{kTownPlace, {u"Sample Town"}},
                                           {kWoodsPlace, {u"Eastern Woods"}},
                                           {kFirstFloor, {u"Cellar, First Floor"}},
                                           {kSecondFloor, {u"Cellar, Second Floor"}},
                                           {kHiddenFloor, {u"The Sealed Floor"}}});
}

}  // namespace orvtool
