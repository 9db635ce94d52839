#include "tools/orv-mkdata/sample_tree_staging.h"

#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

namespace {
constexpr s32 kChipSize = 8 * 4096;  // the largest flat chip the model format holds
}  // namespace

bool WriteStagingSample(const std::string& files)
{
    using namespace stagetool;
    // The three shadow models every character manager loads.
    bool ok = true;
    for (const char* name : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
        ok = ok && WriteBytes(files + name, FlatQuadModel(0x0000, 4096, 0));
    // Character p001: a standing square with its texture and the field motions stand,
    // walk, run and turn.
    ok = ok && WriteBytes(files + "p001.nmdp.lz", LzCompress(FlatQuadModel(0x001F, 4096, 0, false)));
    ok = ok && WriteBytes(files + "p001.ntxp.lz", LzCompress(SolidTextureSet(0x03E0)));
    ok = ok && WriteBytes(files + "f_p001.ncap.lz", LzCompress(WriteStillMotions({1000, 1001, 1002, 1005}, 30)));
    // Towns t01 and t00_00 (where a new game starts): flat squares with a floor.
    ok = ok && WriteBytes(files + "STAGEMNG_T.dat",
                          WriteTownArchive(std::vector<TownStage>{
                              {"t01", FlatQuadModel(0x4210, 16384, 0), {}, FlatFloorCollision(16384)},
                              {"t00_00", FlatQuadModel(0x2108, 16384, 0), {}, FlatFloorCollision(16384)}}));
    // The ring of the treasure-box battle's opening.
    ok = ok && WriteBytes(files + "ring.ntxp", SolidTextureSet(0x7FFF));
    // Field f01: 6 × 6 chips of 8 units, the walker starting on chip (2, 2) at the origin.
    StageProfileDesc profile;
    profile.mapNumber = 1;
    profile.columns = 6;
    profile.rows = 6;
    profile.originColumn = 2;
    profile.originRow = 2;
    profile.chipWidth = profile.chipDepth = kChipSize;
    ok = ok && WriteBytes(files + "f01.stgprf", WriteStageProfile(profile));
    ok = ok && WriteBytes(files + "f01_.ntxp.lz", LzCompress(SolidTextureSet(0x7FFF)));
    ok = ok && WriteBytes(files + "STAGEMNG_f01.dat", WriteFieldArchive(1, 6, 6, kChipSize));
    return ok;
}

}  // namespace orvtool
