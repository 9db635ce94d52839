// The staging part of the sample tree: one character with motions and shadows, two town stages
// (the one a new game starts in with its scenery and save point) and a 6 × 6-chip field map.
#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_road.h"
#include "tools/orv-mkdata/sample_tree_scenery.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/scenery_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

namespace {
constexpr s32 kChipSize = 8 * 4096;  // the largest flat chip the model format holds
// The field floor's collision grid reaches 16 units above and below it, as a map's grid
// encloses the space its rays come down through: the vehicles cast theirs from up to 32 units.
constexpr s32 kFieldGridHalfHeight = 16 * 4096;
constexpr s32 kOne = 4096;

// The town's rim: walls on the edges of its floor, taller than the party, so that the party
// leaves the town only by its exit (which lies inside the floor).
constexpr s32 kTownRimHeight = 16 * kOne;
constexpr s32 kTownRimDepth = 4 * kOne;
constexpr s32 kTownGridMargin = 8 * kOne;

// The town t00_00: its scenery (TownScenery) over a flat floor as wide as its grass (area
// kRoadTownArea) that carries the save area on the save point, inside its rim.
stagetool::TownStage StartTown()
{
    using namespace stagetool;
    const RoadBox& save = kRoadSavePlace;
    const FloorPatch patch{save.x0 * kOne, save.z0 * kOne, save.x1 * kOne, save.z1 * kOne,
                           WalkGroundWord(kRoadSaveArea)};
    const FloorRim rim{WalkWallWord(), 0, kTownRimHeight, kTownRimDepth};
    return {"t00_00", SceneryModel(TownScenery()), {},
            RimmedFloorCollision(kRoadTownFloorHalf * kOne, WalkGroundWord(kRoadTownArea), 0, patch, rim,
                                 kTownGridMargin)};
}
}  // namespace

void AddStagingSample(SampleTree& tree)
{
    using namespace stagetool;
    // The three shadow models every character manager loads.
    for (const char* name : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
        tree.putFile(name, FlatQuadModel(0x0000, 4096, 0));
    // Character p001: a figure two units tall with its texture and the field motions stand,
    // walk, run and turn.
    tree.putFile("p001.nmdp.lz", LzCompress(FigureModel(FigureLook{0x001F}, 2 * 4096)));
    tree.putFile("p001.ntxp.lz", LzCompress(SolidTextureSet(0x03E0)));
    tree.putFile("f_p001.ncap.lz", LzCompress(FieldFigureMotions({1000, 1001, 1002, 1005}, 30)));
    // Towns t01 and t00_00 (where a new game starts): flat squares with a floor.
    tree.putFile("STAGEMNG_T.dat",
                 WriteTownArchive(std::vector<TownStage>{
                     {"t01", FlatQuadModel(0x4210, 16384, 0), {}, FlatFloorCollision(16384, WalkSaveTownGroundWord())},
                     StartTown()}));
    // The ring of the treasure-box battle's opening.
    tree.putFile("ring.ntxp", SolidTextureSet(0x7FFF));
    // Field f01: 6 × 6 chips of 8 units, the walker starting on chip (2, 2) at the origin. It
    // wraps at its borders, as a world map does, so a walker never leaves its chips.
    StageProfileDesc profile;
    profile.mapNumber = 1;
    profile.wrap = 1;
    profile.columns = 6;
    profile.rows = 6;
    profile.originColumn = 2;
    profile.originRow = 2;
    profile.chipWidth = profile.chipDepth = kChipSize;
    tree.putFile("f01.stgprf", WriteStageProfile(profile));
    // Its chips: grass of the map's texture set, tinted chip by chip, with low mounds in corners.
    tree.putFile("f01_.ntxp.lz", LzCompress(GrassTextureSet()));
    tree.putFile("STAGEMNG_f01.dat",
                 WriteSceneryFieldArchive(1, 6, 6, kChipSize, WalkFieldGroundWord(), 0, kFieldGridHalfHeight));
}

}  // namespace orvtool
