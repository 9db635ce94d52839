// Walking's part of the sample tree: the party's field models and motions (every character,
// so any party can enter the field), the ground attribute words of the sample floors, and
// the map parameters of the town "t01", whose floor is a save area.
#include <cstdio>
#include <string>

#include "tools/lz/lz_writer.h"
#include "tools/mapparam/mapparam_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

namespace {
constexpr u32 kGroundGroupBit = 1u << 1;  // collision group 1: the ground the rays look for
constexpr u32 kWallGroupBit = 1u << 2;  // collision group 2: the walls the party's probes meet
constexpr u32 kAreaShift = 11;  // area attribute n is bit 11 + n of word A
constexpr s16 kSaveArea = 255;
constexpr s32 kModelHeight = 2 * 4096;  // the size of the squares the figures replaced
}  // namespace

u32 WalkGroundWord(unsigned area) { return kGroundGroupBit | (1u << (kAreaShift + area)); }
u32 WalkWallWord() { return kWallGroupBit; }
u32 WalkFieldGroundWord() { return WalkGroundWord(0); }
u32 WalkSaveTownGroundWord() { return WalkGroundWord(1); }

void AddWalkMapParameters(std::map<std::string, std::vector<u8>>& entries)
{
    // "t01": area 1 is a save area; area level 1 with corrections 20 / 10 / 5.
    MapParamTables t;
    t.battleMap[0].formation[1] = kSaveArea;
    t.enemyParty[0].groups[0][0] = 3;
    t.encount[0].areaLevel = 1;
    t.encount[0].revise[0] = 20.0f;
    t.encount[0].revise[1] = 10.0f;
    t.encount[0].revise[2] = 5.0f;
    entries["t01.pak"] = WriteMapParamPack(t);
}

void AddWalkSample(SampleTree& tree)
{
    using namespace stagetool;
    // Stand, walk, run, the field menu's idle pose (1003, started after 150 frames on the menu's
    // first page) and turn.
    const std::vector<u8> motions = LzCompress(FieldFigureMotions({1000, 1001, 1002, 1003, 1005}, 30));
    auto character = [&](const std::string& model, u16 colour) {
        tree.putFile(model + ".nmdp.lz", LzCompress(FigureModel(FigureLook{colour}, kModelHeight)));
        tree.putFile(model + ".ntxp.lz", LzCompress(SolidTextureSet(colour)));
    };
    // The party's models by character id (character 0 in the look it has on the field, 14
    // under its own number) and the frog and pig forms.
    character("p00_02", 0x001F);
    for (int id = 1; id < 14; ++id) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d_00", id);
        character(name, static_cast<u16>(0x0400 + id * 0x21));
    }
    for (const char* name : {"p40_00", "p25_00", "p41_00"}) character(name, 0x7C1F);
    // Their field motions.
    for (int id = 0; id < 14; ++id) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.ncap.lz", id);
        tree.putFile(name, motions);
    }
    for (const char* name : {"f40.ncap.lz", "f_flog001.ncap.lz", "f_pig001.ncap.lz"}) tree.putFile(name, motions);
}

}  // namespace orvtool
